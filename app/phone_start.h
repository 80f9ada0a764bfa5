#pragma once
// The phone's way into the game: what an Android activity hands its native library when SDL's
// activity starts the game thread (android/native/sdl_main.cpp), turned into the same window
// game the desktop plays (runWindowGame, which assembles the run through game::GameRun). Only
// the folders and the host differ from the desktop's.
#include <filesystem>
#include <functional>
#include <memory>

#include "app/window_game.h"

namespace app {

struct PhoneStart {
  // The package's content.zip (the build's archive, carried in the APK's assets and copied out
  // of it once, or the APK itself mounted as the archive it is).
  std::filesystem::path content;
  // The app's own folder (Context.getFilesDir()): preferences and session records live there.
  std::filesystem::path filesFolder;
  // The host activity, reached through JNI on the activity's VM.
  std::function<std::unique_ptr<engine::Host>(engine::Engine&)> makeHost;
  // Real seconds after which the game quits by itself (tests); 0: until the activity ends.
  double quitAfterSeconds = 0;
};

// The window game's options for a phone: the content and preferences from its folders, its host,
// the speakers, the records beside the preferences. Throws std::invalid_argument without a host.
WindowGameOptions phoneWindowOptions(const PhoneStart& start);

// Plays on the phone's surface until the activity ends; the result is SDL_main's.
int playOnPhone(const PhoneStart& start);

}  // namespace app
