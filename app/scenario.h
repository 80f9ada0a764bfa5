#pragma once
// The scenario runner: plays a scripted session on the real engine and scenes, headless, and
// prints what the game does, one line each ("[I] text", "[H] call(...)", "[D] ...").
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "app/scenario_quoting.h"
#include "engine/log/log.h"
#include "app/play_tally.h"
#include "app/screen_shapes.h"
#include "engine/scene/engine.h"
#include "engine/scene/type_order.h"
#include "game/game_run.h"

namespace app {

struct ScenarioError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Which commands a scenario file may run. A session record (a file whose first command is
// `record`, and whatever --replay plays) runs only the commands a recorder writes, so that a
// record from someone else cannot write files, serve folders or change the run; the full
// language is there when the player asks for it (--full-scenario).
enum class ScenarioLanguage { Auto, RecordOnly, Full };

struct ScenarioOptions {
  game::GameRunOptions run;  // the runner adds its own log sink
  ScenarioLanguage language = ScenarioLanguage::Auto;
  std::optional<std::filesystem::path> screenshot;
  // Log lines below this level are not printed; above Info the "[D]" and "[H]" lines are left
  // out too (a quiet play). The scenario runner prints everything.
  engine::LogLevel printLevel = engine::LogLevel::Info;
  // A phone's screen (--device, --safe-area): the shapes it takes, its cut-out and gesture bar.
  ScreenShapeOptions screenShape{};
};

// Values that later lines write as "{NAME}"; the output shows them as "{NAME}" again, so that
// what varies from run to run (a server's port) stays out of the expected output.
struct ScenarioVariables {
  std::vector<std::pair<std::string, std::string>> values;  // name, value
  std::string expand(std::string text) const;
  std::string mask(std::string text) const;
};

class ScenarioSession;
using ScenarioCommand = std::function<void(ScenarioSession&, const std::vector<std::string>& args)>;

// One run and its output. Subsystems keep their own state for the runner in `extensions` (the
// GL view, ...). Throws game::GameRunError when the run cannot be put together.
class ScenarioSession {
 public:
  ScenarioSession(ScenarioOptions options, std::ostream& out);
  ~ScenarioSession();

  game::GameRun& run() { return *run_; }
  engine::Engine& engine() { return run_->engine(); }
  std::ostream& out() { return out_; }
  const ScenarioOptions& options() const { return options_; }
  bool booted() const { return run_->booted(); }
  // The run's boot into its first scene, or the one named (a ScenarioError when it has booted
  // already).
  void boot();
  void boot(std::string_view scene);

  // "[D] text" (not in a quiet play)
  void print(const std::string& text);
  // The folder of the scenario file: the base of the paths its lines name.
  const std::filesystem::path& scenarioFolder() const { return folder_; }
  void setScenarioFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
  ScenarioVariables& variables() { return variables_; }
  bool quiet() const { return options_.printLevel > engine::LogLevel::Info; }
  // Levels won, punches and screenshots so far; frames run through the session count.
  PlayTally& tally() { return tally_; }
  // Runs frames of dt until at least `seconds` have passed (or exactly n frames).
  void runFrames(int n, double dt);
  // In the background no frame runs: the seconds are wall time gone by, for `foreground` to tell.
  void runSeconds(double seconds, double dt);
  double takeSecondsAway();
  // The object at an absolute path, or a ScenarioError; "/A/B[2]" is the third B below A.
  engine::SceneObject& objectAt(const std::string& path);
  // The first component of a registered type name (active or not unless activeOnly).
  engine::Component& componentOf(const std::string& typeName, bool activeOnly);

  template <typename T>
  T& extension() {
    auto& slot = extensions_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }


 private:
  engine::SceneObject* findIndexedPath(const std::string& path);

  ScenarioOptions options_;
  std::ostream& out_;
  ScenarioVariables variables_;
  std::filesystem::path folder_;
  std::unique_ptr<engine::LogSink> sink_;
  std::unique_ptr<game::GameRun> run_;
  PlayTally tally_;
  double secondsAway_ = 0;
  std::map<std::type_index, std::shared_ptr<void>, engine::TypeOrder> extensions_;
};

// The runner's commands by name. Each name is registered once: `t["name"] = command` for a name
// that is there already throws, so two areas cannot silently take the same command.
class CommandTable {
 public:
  using Map = std::map<std::string, ScenarioCommand, std::less<>>;
  class Registration {
   public:
    Registration(Map& map, std::string_view name) : map_(map), name_(name) {}
    void operator=(ScenarioCommand command);
   private:
    Map& map_;
    std::string name_;
  };
  Registration operator[](std::string_view name) { return Registration(commands_, name); }
  Map::const_iterator find(std::string_view name) const { return commands_.find(name); }
  Map::const_iterator begin() const { return commands_.begin(); }
  Map::const_iterator end() const { return commands_.end(); }
  const ScenarioCommand& at(std::string_view name) const;

 private:
  Map commands_;
};

// Each area adds its own commands; the runner calls these in order.
void addCoreCommands(CommandTable& t);     // prefs, boot, frames, seconds, touch, emit, call, timescale, setactive, inspect, active, children, dump
void addUiCommands(CommandTable& t);       // press, text, sprite, translate
void addAudioCommands(CommandTable& t);    // audio, mixer
void addHostCommands(CommandTable& t);     // host, set, callback
void addPhysicsCommands(CommandTable& t);  // seed, tap, tap-object, screen, transform, anim, body
void addRenderCommands(CommandTable& t);   // screenshot, render-stats
void addContactSheetCommands(CommandTable& t);  // sheet-cell, sheet-write
void addAutoplayCommands(CommandTable& t);  // autoplay
void addLevelCurveCommands(CommandTable& t);  // level-curve
void addNetCommands(CommandTable& t);       // serve, downloads, until-downloaded
void addReplayCommands(CommandTable& t);    // record, resize, post, step, digest
void addClockCommands(CommandTable& t);     // today
void addLifecycleCommands(CommandTable& t);  // background, foreground, low-memory, back
void addContentCommands(CommandTable& t);   // load-scene, slider, loads, until-loaded, content, hold-load, release-load, textures
// Writes the last frame into the options' screenshot file, when they name one.
void writeFinalScreenshot(ScenarioSession& s);

// Every command of every area.
CommandTable allScenarioCommands();
// The commands a session record is written in (all a record-only play runs), and their names
// for messages.
bool isRecordCommand(std::string_view name);
std::string recordCommandNames();

// A path a scenario line names, relative to `base` (the scenario's folder, or the working
// folder): refused with a ScenarioError when it is absolute or leaves `base`.
std::filesystem::path pathInside(const std::filesystem::path& base, const std::string& written, const char* command);

// Runs a scenario file; returns the process exit code (0, or 2 after "[E] scenario line N: reason").
// `prepare`, when given, sees the session before its first line (the replay window's hooks).
int runScenario(const std::filesystem::path& file, ScenarioOptions options, std::ostream& out,
                const std::function<void(ScenarioSession&)>& prepare = {});

}  // namespace app
