#pragma once
// The host application as this game knows it: what each of its methods (game/core/host_names.h)
// does on a desktop.
#include "engine/host/desktop_host.h"
#include "game/core/host_names.h"

namespace engine {
class RecordingHost;
}

namespace game {

// Every static method with its argument kinds and its desktop counterpart, the queries, and
// the callbacks of a video and of the back key.
const engine::DesktopHostTable& desktopHostTable();

// The native ad the desktop host answers with: the game's own pictures (content/ad_assets) at
// `address` ("http://127.0.0.1:PORT").
std::string desktopNativeReply(const std::string& address);

// The recording host answers the queries as a desktop with these settings would, until a script
// sets its own answers.
void answerLikeTheDesktop(engine::RecordingHost& host, const engine::DesktopHostSettings& settings = {});

}  // namespace game
