// The game on the JNI host: the settings panel's skip through a rewarded video that the Java
// host plays on a thread of its own, and the ad manager's failure path when the Java side
// throws, against the same steps on the recording host.
#include <chrono>
#include <sstream>
#include <thread>

#include "app/scenario.h"
#include "engine/host/jni/jni_host.h"
#include "engine/host/recording_host.h"
#include "game/platform/ad_manager.h"
#include "jvm.h"

using Lines = std::vector<std::string>;

namespace {

struct Play {
  std::ostringstream out;
  app::CommandTable table = app::allScenarioCommands();
  std::unique_ptr<app::ScenarioSession> session;

  explicit Play(bool jni) {
    app::ScenarioOptions options;
    options.run.contentRoot = KA_CONTENT_DIR;
    if (jni) {
      options.run.host = game::RunHost::Given;
      options.run.makeHost = [](engine::Engine&) { return std::make_unique<engine::JniHost>(jnitest::vm()); };
    }
    session = std::make_unique<app::ScenarioSession>(options, out);
  }
  void run(const std::string& line) {
    std::vector<std::string> args = app::splitScenarioLine(line);
    std::string command = args.front();
    args.erase(args.begin());
    table.at(command)(*session, args);
  }
  // Frames in real time until the log shows `text`: Java's threads keep the wall clock.
  bool frameUntil(const std::string& text) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (out.str().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > until) return false;
      session->runFrames(1, 1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // The output without host lines and errors, which differ between hosts by design.
  Lines gameLines() const {
    Lines lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);)
      if (l.rfind("[H] ", 0) != 0 && l.rfind("[E] ", 0) != 0) lines.push_back(l);
    return lines;
  }
};

struct JniGameTest : jnitest::JvmTest {};

TEST_F(JniGameTest, TheSkipButtonsRewardedVideoPlayedByTheJavaHostSkipsTheLevel) {
  jnitest::configure("videoMillis", "200");
  Play p(true);
  for (const char* line : {"boot", "emit CHOOSE_LEVEL", "frames 1", "emit OPEN_SETTING_PANEL", "frames 1",
                           "press /Canvas/SettingPanel/Bg/BtnSkip"})
    p.run(line);
  ASSERT_TRUE(p.frameUntil("diaoyong")) << p.out.str();
  for (const char* line : {"seconds 3.1", "active ResultPanel", "active /LevelRoot/Level_2", "dump prefs"}) p.run(line);

  std::string out = p.out.str();
  EXPECT_NE(out.find("[I] ==onVideoShow==\n"), std::string::npos) << out;
  EXPECT_LT(out.find("[I] ==onVideoShow=="), out.find("[I] ==onVideoComplete==\n[I] diaoyong-----------------------"));
  EXPECT_NE(out.find("[D] active ResultPanel = true\n[D] active /LevelRoot/Level_2 = true\n"
                     "[D] prefs LastLevelID=2 MusicSwitch=1 SoundSwitch=1\n"),
            std::string::npos)
      << out;
  // What the Java host was asked, from the first query to the toasts of the video's answers.
  Lines calls = jnitest::takeCalls();
  Lines want = {"activity.getGGtype() -> 1", "activity.getLanguageType() -> 2", "showBanner()", "showInsert()", "showVideo()",
                "androidToast(\"Watch the full video for a reward\")", "androidToast(\"Reward for success\")"};
  Lines first(calls.begin(), calls.begin() + std::min<std::size_t>(calls.size(), want.size()));
  EXPECT_EQ(first, want);
}

TEST_F(JniGameTest, AJavaExceptionInTheAdTypeQueryTakesTheSamePathAsAFailingRecordingHost) {
  const std::vector<const char*> steps = {"boot", "inspect ADManager", "emit CHOOSE_LEVEL", "frames 1",
                                          "call GameManager_ZAP.Skilp", "seconds 3.1", "active ResultPanel"};
  jnitest::launch("jnitest.Throwing");
  Play jni(true);
  for (const char* s : steps) jni.run(s);

  Play recording(false);
  recording.session->run().recordingHost()->failMethod("getGGtype");
  for (const char* s : steps) recording.run(s);

  EXPECT_NE(jni.out.str().find("[E] the activity's getGGtype threw java.lang.IllegalStateException: the ad SDK is not ready\n"),
            std::string::npos)
      << jni.out.str();
  EXPECT_NE(jni.out.str().find("[D] ADManager.ggtype = 0\n"), std::string::npos) << "ads stay off";
  EXPECT_EQ(jni.gameLines(), recording.gameLines());
  // The toast of the reward still reached the host class: only the activity was broken.
  Lines calls = jnitest::takeCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "androidToast(\"Reward for success\")"), calls.end());
}

}  // namespace
