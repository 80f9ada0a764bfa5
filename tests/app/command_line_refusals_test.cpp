// Command lines and scenario lines that once hung, passed silently or aborted: each is refused
// with an error line naming what is wrong and exit code 2. They run the real game program,
// bounded by timeout(1), so a regression to a hang fails instead of hanging the suite.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct GameRun {
  int rc = -1;
  std::string output;  // stdout and stderr together
};

std::string quoted(const std::string& s) { return "'" + s + "'"; }

GameRun runGame(const std::string& args) {
  const std::string command = "timeout -k 5 30 " + quoted(KA_GAME_EXE) + " " + args + " 2>&1";
  GameRun r;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
  int status = ::pclose(pipe);
  r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

struct Refusal {
  const char* name;
  const char* scenario;  // written to DIR/run.scn when set; "{scn}" in args names it
  const char* args;      // "{dir}" is a fresh folder, "{fifo}" a named pipe in it
  const char* says;      // part of the error line
  friend void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
};

class CommandLineRefusal : public ::testing::TestWithParam<Refusal> {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("knockabout-cli-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string expand(std::string s) {
    for (auto [key, value] : {std::pair<std::string, std::string>{"{scn}", (dir / "run.scn").string()},
                              {"{dir}", (dir / "folder").string()},
                              {"{fifo}", (dir / "fifo").string()},
                              {"{prefs}", (dir / "prefs.json").string()}})
      for (std::size_t at; (at = s.find(key)) != std::string::npos;) s.replace(at, key.size(), value);
    return s;
  }

  fs::path dir;
};

TEST_P(CommandLineRefusal, ExitsTwoWithAnErrorLine) {
  const Refusal& c = GetParam();
  fs::create_directory(dir / "folder");
  if (c.scenario) std::ofstream(dir / "run.scn") << c.scenario;
  GameRun r = runGame(expand(c.args));
  EXPECT_EQ(r.rc, 2) << r.output;
  EXPECT_NE(r.output.find(expand(c.says)), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir / "prefs.json")) << "a refused run saves nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRefusal,
    ::testing::Values(
        // The scenario runner's lines.
        Refusal{"FrameTimeTooSmall", "seconds 1 1e-300\n", "--headless --scenario {scn}", "[E] scenario line 1: DT"},
        Refusal{"EndlessDuration", "seconds inf\n", "--headless --scenario {scn}", "[E] scenario line 1: S"},
        Refusal{"FramesOfNoNumber", "frames 10 nan\n", "--headless --scenario {scn}", "[E] scenario line 1: DT"},
        Refusal{"SecondsOfNoNumberDt", "seconds 1 nan\n", "--headless --scenario {scn}", "[E] scenario line 1: DT"},
        Refusal{"DurationOfNoNumber", "seconds nan\n", "--headless --scenario {scn}", "[E] scenario line 1: S"},
        Refusal{"NegativeFrameTime", "frames 1 -0.5\n", "--headless --scenario {scn}", "[E] scenario line 1: DT"},
        Refusal{"ServeAnAbsoluteFolder", "serve /\n", "--headless --scenario {scn}",
                "[E] scenario line 1: serve: expected a relative path"},
        Refusal{"ServeAboveTheScenario", "serve sub/../..\n", "--headless --scenario {scn}",
                "[E] scenario line 1: serve: sub/../.. leaves the folder"},
        Refusal{"ScreenshotAnywhere", "screenshot /tmp/ka-anywhere.png\n", "--headless --scenario {scn}",
                "[E] scenario line 1: screenshot: expected a relative path"},
        // A record (its first command is `record`, or it is played with --replay) is data.
        Refusal{"RecordWithAScreenshot", "record v 0\nscreenshot x.png\n", "--headless --scenario {scn}",
                "[E] scenario line 2: a session record plays only"},
        Refusal{"ReplayWithAServe", "serve .\n", "--headless --replay {scn}", "[E] scenario line 1: a session record plays only"},
        // The command line.
        Refusal{"ScenarioIsAFolder", nullptr, "--headless --scenario {dir}", "[E] scenario line 0: cannot open {dir}"},
        Refusal{"SecondsNotANumber", nullptr, "--headless --prefs {prefs} --seconds nan", "--seconds"},
        Refusal{"SecondsNegative", nullptr, "--headless --prefs {prefs} --seconds -1", "--seconds"},
        Refusal{"SecondsEndless", nullptr, "--headless --prefs {prefs} --seconds inf", "--seconds"},
        Refusal{"VideoSecondsNotANumber", nullptr, "--headless --prefs {prefs} --seconds 0 --video-seconds nan",
                "--video-seconds"},
        Refusal{"MarketUnknown", nullptr, "--headless --prefs {prefs} --seconds 0 --market APP", "--market"},
        Refusal{"MarketLowerCase", nullptr, "--headless --prefs {prefs} --seconds 0 --market cn", "CN"},
        Refusal{"PrefsEndlessDevice", nullptr, "--headless --seconds 0 --prefs /dev/zero", "/dev/zero"},
        Refusal{"PrefsNamedPipe", nullptr, "--headless --seconds 0 --prefs {fifo}", "{fifo}"},
        Refusal{"PrefsFolder", nullptr, "--headless --seconds 0 --prefs {dir}", "{dir}"},
        Refusal{"PrefsOnAScenario", "frames 1\n", "--headless --scenario {scn} --prefs {fifo}", "{fifo}"},
        Refusal{"SceneUnknown", nullptr, "--headless --prefs {prefs} --seconds 0 --scene NoSuchScene",
                "--scene: no built-in scene \"NoSuchScene\""},
        Refusal{"SceneWithAPath", nullptr, "--headless --prefs {prefs} --seconds 0 --scene ../scenes/Boot",
                "--scene: a built-in scene name has no path in it"},
        Refusal{"SceneUnknownOnAScenario", "boot\n", "--headless --scenario {scn} --scene Nope", "--scene: no built-in scene"},
        Refusal{"SecondsPastADay", nullptr, "--headless --prefs {prefs} --seconds 1e308", "--seconds"},
        Refusal{"ScreenWithJunk", nullptr, "--headless --prefs {prefs} --seconds 0 --screen 540x960junk", "--screen"},
        Refusal{"ScreenTooLarge", nullptr, "--headless --prefs {prefs} --seconds 0 --screen 540x99999", "--screen"},
        Refusal{"AudioCaptureIntoAPipe", nullptr, "--headless --prefs {prefs} --seconds 0 --audio-capture {fifo}",
                "--audio-capture: {fifo} is not a regular file"},
        Refusal{"ScreenshotOntoADevice", nullptr, "--headless --prefs {prefs} --seconds 0 --screenshot /dev/null",
                "--screenshot: /dev/null is not a regular file"},
        Refusal{"ScenarioEndlessDevice", nullptr, "--headless --scenario /dev/zero",
                "[E] scenario line 0: cannot open /dev/zero: it is not a regular file"},
        Refusal{"ScenarioNamedPipe", nullptr, "--headless --scenario {fifo}", "it is not a regular file"},
        Refusal{"JvmRefusesItsOptions", nullptr, "--headless --prefs {prefs} --seconds 0 --host jni --jvm-option -Xmx1",
                "--host jni: "},
        Refusal{"SceneOnAReplay", "boot\n", "--replay {scn} --scene Demo", "--scene: a replay opens the scene its record names"},
        // Phone screens: an unknown device, and insets that are no numbers or leave no screen.
        Refusal{"UnknownDevice", nullptr, "--headless --seconds 0 --device phone-1x1", "--device: no device named phone-1x1"},
        Refusal{"SafeAreaOfNoNumbers", nullptr, "--headless --seconds 0 --safe-area top,20", "--safe-area: expects TOP,BOTTOM"},
        Refusal{"SafeAreaOverHalfTheScreen", nullptr, "--headless --seconds 0 --screen 540x960 --safe-area 300,200",
                "--safe-area: expects TOP,BOTTOM"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// The good values of --market, beside the refused ones: the headless play takes the market as if
// the scenes said so, and the pages come up in that language (the language manager's line says
// display language + authored language).
TEST(MarketOption, TheHeadlessPlayShowsTheChosenMarketsLanguage) {
  fs::path prefs = fs::temp_directory_path() / ("knockabout-market-" + std::to_string(::getpid()) + ".json");
  for (auto [market, line] : {std::pair{"CN", "[I] 1+2\n"}, std::pair{"EN", "[I] 2+2\n"}}) {
    fs::remove(prefs);
    GameRun r = runGame("--headless --seconds 0.2 --log info --prefs " + quoted(prefs.string()) + " --market " + market);
    EXPECT_EQ(r.rc, 0) << r.output;
    EXPECT_NE(r.output.find(line), std::string::npos) << market << "\n" << r.output;
  }
  fs::remove(prefs);
}

}  // namespace
