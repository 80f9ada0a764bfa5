#pragma once

namespace game {

// The names of the events on the bus.
struct EventName {
  static constexpr const char* CHOOSE_LEVEL = "CHOOSE_LEVEL";
  static constexpr const char* BACK_TO_LEVELPAGE = "BACK_TO_LEVELPAGE";
  static constexpr const char* OPEN_SETTING_PANEL = "OPEN_SETTING_PANEL";
  static constexpr const char* CLOSE_SETTING_PANEL = "CLOSE_SETTING_PANEL";
  static constexpr const char* NEXT_LEVEL = "NEXT_LEVEL";
  static constexpr const char* CAMERA_SHAKE = "CAMERA_SHAKE";
  static constexpr const char* RESET_CAMERA_POS = "RESET_CAMERA_POS";
  static constexpr const char* ROLE_COLLIDE = "ROLE_COLLIDE";
  static constexpr const char* ROLE_TURN = "ROLE_TURN";
  // Our own, for the play feedback: a punch left the hand; a role went down (its name).
  static constexpr const char* PUNCH_THROWN = "PUNCH_THROWN";
  static constexpr const char* ROLE_DOWN = "ROLE_DOWN";
};

}  // namespace game
