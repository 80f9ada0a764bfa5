#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/scenario.h"
#include "engine/host/recording_host.h"
#include "engine/prefs/plain_file.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/fields.h"
#include "engine/scene/screen_orientation.h"
#include "game/core/event_manager.h"
#include "engine/math/parse_number.h"

namespace app {

namespace {

// Keeps references to the stream and the variables, so both must outlive it. The variables are
// read at each write, so one set in the middle of a run masks the log lines that follow.
class ScenarioLogSink final : public engine::LogSink {
 public:
  ScenarioLogSink(std::ostream& out, const ScenarioVariables& variables, engine::LogLevel least)
      : out_(out), variables_(variables), least_(least) {}
  void write(engine::LogLevel level, std::string_view text) override {
    if (level < least_) return;
    out_ << '[' << engine::logLevelLetter(level) << "] " << variables_.mask(std::string(text)) << '\n';
  }

 private:
  std::ostream& out_;
  const ScenarioVariables& variables_;
  engine::LogLevel least_;
};

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // An empty text is found at every position, so the loop below would never end; mask gets here
  // when a variable's value is empty.
  if (from.empty()) return text;
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again: "a" to "aa" ends after one pass.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

double parseNumber(const std::string& s, const char* what) {
  if (auto v = engine::parseDouble(s)) return *v;
  throw ScenarioError(std::string("not a number for ") + what + ": " + s);
}

int parseInt(const std::string& s, const char* what) {
  try {
    std::size_t used = 0;
    long v = std::stol(s, &used);
    // A long may have 64 bits, so 4294967296 can pass stol; the range check keeps the cast below
    // from changing the value.
    if (used != s.size() || v < INT32_MIN || v > INT32_MAX) throw std::invalid_argument(s);
    return static_cast<int>(v);
  } catch (const std::exception&) {
    throw ScenarioError(std::string("not an integer for ") + what + ": " + s);
  }
}

// Shorter frames would take for ever to add up to a scripted duration; a duration must end.
constexpr double kMinFrameSeconds = 1e-4;

double parseFrameTime(const std::string& s) {
  double dt = parseNumber(s, "DT");
  // NaN compares false with everything and would pass the minimum check, hence the separate test
  // for a finite number.
  if (!std::isfinite(dt) || dt < kMinFrameSeconds)
    throw ScenarioError("DT must be a finite number of seconds, at least 0.0001: " + s);
  return dt;
}

double parseDuration(const std::string& s) {
  double sec = parseNumber(s, "S");
  if (!std::isfinite(sec) || sec < 0) throw ScenarioError("S must be a finite number of seconds, not negative: " + s);
  return sec;
}

// A sibling index: digits only.
int parseCount(const std::string& s, const std::string& path) {
  // Six digits at most, so the largest index is 999999 and stoi cannot overflow.
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 6)
    throw ScenarioError("expected an index from 0 in " + path + ": [" + s + "]");
  return std::stoi(s);
}

bool parseBool(const std::string& s, const char* what) {
  if (s == "true") return true;
  if (s == "false") return false;
  throw ScenarioError(std::string("expected true or false for ") + what + ": " + s);
}

void needArgs(const std::vector<std::string>& a, std::size_t min, std::size_t max, const char* usage) {
  if (a.size() < min || a.size() > max) throw ScenarioError(std::string("usage: ") + usage);
}

// Turns an event argument into a value by its prefix: "v:1,2,3" is a vector, "q:0,0,0,1" a
// quaternion with its parts in the written order, and other text stays a string. A wrong count of
// numbers, as in "v:1,2", is an error.
game::Value parseValue(const std::string& s) {
  auto numbers = [&](const std::string& body, std::size_t n) {
    std::vector<float> out;
    std::stringstream ss(body);
    std::string part;
    while (std::getline(ss, part, ',')) out.push_back(static_cast<float>(parseNumber(part, "a vector")));
    if (out.size() != n) throw ScenarioError("expected " + std::to_string(n) + " numbers in " + s);
    return out;
  };
  if (s.rfind("v:", 0) == 0) {
    auto v = numbers(s.substr(2), 3);
    return engine::Vec3{v[0], v[1], v[2]};
  }
  if (s.rfind("q:", 0) == 0) {
    auto v = numbers(s.substr(2), 4);
    return engine::Quat{v[0], v[1], v[2], v[3]};
  }
  return s;
}

// Splits at the first dot, so "A.b.c" gives the type "A" and the operation "b.c". Both sides must
// be non-empty.
std::pair<std::string, std::string> splitTypeOp(const std::string& s) {
  auto dot = s.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == s.size()) throw ScenarioError("expected TYPE.OP: " + s);
  return {s.substr(0, dot), s.substr(dot + 1)};
}

// Prints one line for each field, "LABEL.FIELD = VALUE". A component whose type is not registered
// or has no printer gives no lines and no error.
void printFields(ScenarioSession& s, const std::string& label, engine::Component& c) {
  const engine::TypeInfo* t = s.engine().registry().of(c);
  if (!t || !t->print) return;
  engine::FieldPrinter p;
  t->print(c, p);
  for (auto& [name, value] : p.lines) s.print(label + "." + name + " = " + value);
}

}  // namespace

ScenarioSession::ScenarioSession(ScenarioOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out), sink_(std::make_unique<ScenarioLogSink>(out, variables_, options_.printLevel)) {
  game::GameRunOptions run = options_.run;
  run.logSinks.push_back(sink_.get());
  run.lockstepContent = true;
  run_ = std::make_unique<game::GameRun>(std::move(run));
  options_.screenShape.applyTo(run_->engine().statics<engine::ScreenSettings>());
  // The recording host prints each call it takes the moment it takes it.
  if (engine::RecordingHost* host = run_->recordingHost(); host && !quiet())
    host->sink = [o = &out_, v = &variables_](const std::string& line) { *o << "[H] " << v->mask(line) << '\n'; };
}

// The run goes before the runner's extensions, as it came after them.
ScenarioSession::~ScenarioSession() { run_.reset(); }

void ScenarioSession::boot() { boot(run_->options().firstScene); }

// A session boots once; a second call throws and leaves the run as it is.
void ScenarioSession::boot(std::string_view scene) {
  if (booted()) throw ScenarioError("already booted");
  run_->boot(scene);
}

// Quiet mutes these lines and the host's, but not the log, which is filtered by its level alone.
void ScenarioSession::print(const std::string& text) {
  if (!quiet()) out_ << "[D] " << variables_.mask(text) << '\n';
}

// Variables are replaced one after another, so a value that itself contains {other} is expanded
// too if that variable comes later in the list.
std::string ScenarioVariables::expand(std::string text) const {
  for (const auto& [name, value] : values) text = replaceAll(std::move(text), "{" + name + "}", value);
  return text;
}

// The reverse of expand: with port = 8080, the text "at 8080" prints as "at {port}". It goes by
// text alone, so 18080 prints as 1{port}.
std::string ScenarioVariables::mask(std::string text) const {
  for (const auto& [name, value] : values) text = replaceAll(std::move(text), value, "{" + name + "}");
  return text;
}

void ScenarioSession::runFrames(int n, double dt) {
  for (int i = 0; i < n; ++i) {
    engine().frame(dt);
    tally_.afterFrame(engine());
  }
}

void ScenarioSession::runSeconds(double seconds, double dt) {
  if (engine().inBackground()) {
    secondsAway_ += seconds;
    return;
  }
  double t = 0;
  while (t + 1e-9 < seconds) {
    engine().frame(dt);
    tally_.afterFrame(engine());
    t += dt;
  }
}

double ScenarioSession::takeSecondsAway() {
  double away = secondsAway_;
  secondsAway_ = 0;
  return away;
}

// Never returns null: a bad path or a missing object throws. Only a path with a '[' takes the
// indexed search; the others go to the engine's own.
engine::SceneObject& ScenarioSession::objectAt(const std::string& path) {
  if (path.empty() || path[0] != '/') throw ScenarioError("expected a path starting with /: " + path);
  engine::SceneObject* o = path.find('[') == std::string::npos ? engine().findPath(path) : findIndexedPath(path);
  if (!o) throw ScenarioError("no object at " + path);
  return *o;
}

// "/A/B[2]/C": a name with [N] is the N-th (from 0) of the siblings of that name; a name
// without is the first of them.
engine::SceneObject* ScenarioSession::findIndexedPath(const std::string& path) {
  // The objects the next name of the path is matched against: the roots at first, then the
  // children of the object chosen last.
  std::vector<engine::SceneObject*> candidates;
  // The roots in the order the engine's own path search takes them: loaded scenes first.
  for (bool persistent : {false, true})
    for (auto& scene : engine().scenes())
      if (scene->persistent == persistent)
        for (engine::SceneObject* r : scene->roots) candidates.push_back(r);
  engine::SceneObject* current = nullptr;
  std::size_t start = 1;
  // After the last name, start is set one past the size, which ends the loop. A path that ends in
  // a slash still has one empty name to match.
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    start = slash == std::string::npos ? path.size() + 1 : slash + 1;
    std::size_t index = 0;
    if (auto open = part.find('['); open != std::string::npos) {
      if (part.back() != ']' || open == 0) throw ScenarioError("expected NAME[N] in " + path + ": " + part);
      index = static_cast<std::size_t>(parseCount(part.substr(open + 1, part.size() - open - 2), path));
      part.resize(open);
    }
    current = nullptr;
    // The index goes down only when the name matches, so siblings of other names do not count: for
    // B[2] among B, C, B, B it goes 2, 1, 0 and the last B is taken.
    for (engine::SceneObject* c : candidates)
      if (c->name() == part && index-- == 0) {
        current = c;
        break;
      }
    // The search does not go back: if the chosen A has no child B, a later sibling A that has one
    // is not tried.
    if (!current) return nullptr;
    candidates.clear();
    for (int i = 0; i < current->transform().childCount(); ++i)
      candidates.push_back(&current->transform().child(i)->object());
  }
  return current;
}

// Finds a component of the named type anywhere in the run, or throws. With activeOnly false,
// inactive ones are found as well.
engine::Component& ScenarioSession::componentOf(const std::string& typeName, bool activeOnly) {
  const engine::TypeInfo* t = engine().registry().find(typeName);
  if (!t) throw ScenarioError("unknown type " + typeName);
  engine::Component* c = engine().findComponentByType(*t, !activeOnly);
  if (!c) throw ScenarioError(std::string("no ") + (activeOnly ? "active " : "") + "component of type " + typeName);
  return *c;
}

void addCoreCommands(CommandTable& t) {
  t["prefs"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    needArgs(a, 1, 1000, "prefs KEY=VALUE ...");
    for (auto& kv : a) {
      auto eq = kv.find('=');
      if (eq == std::string::npos || eq == 0) throw ScenarioError("expected KEY=VALUE: " + kv);
      // Pairs are stored as they are read, so those before a faulty pair have already been set
      // when it throws.
      s.engine().prefs().setInt(kv.substr(0, eq), parseInt(kv.substr(eq + 1), "a preference"));
    }
  };
  t["boot"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    needArgs(a, 0, 0, "boot");
    s.boot();
  };
  t["frames"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    needArgs(a, 1, 2, "frames N [DT]");
    int n = parseInt(a[0], "N");
    double dt = a.size() > 1 ? parseFrameTime(a[1]) : 1.0 / 60;
    // The frame loop would silently do nothing for a negative count; the error makes the mistake
    // visible.
    if (n < 0) throw ScenarioError("the number of frames must not be negative");
    s.runFrames(n, dt);
  };
  t["seconds"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    needArgs(a, 1, 2, "seconds S [DT]");
    double sec = parseDuration(a[0]);
    double dt = a.size() > 1 ? parseFrameTime(a[1]) : 1.0 / 60;
    s.runSeconds(sec, dt);
  };
  t["touch"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    needArgs(a, 3, 3, "touch PHASE X Y");
    engine::TouchPhase phase;
    if (!engine::parseTouchPhase(a[0], phase)) throw ScenarioError("unknown touch phase " + a[0]);
    engine::Touch touch;
    touch.phase = phase;
    touch.position = {static_cast<float>(parseNumber(a[1], "X")), static_cast<float>(parseNumber(a[2], "Y"))};
    // Queued before the frame, so that this frame can handle it. Each touch command thus also
    // moves the game on by one frame.
    s.engine().input().queueTouch(touch);
    s.engine().frame(1.0 / 60);
  };
  t["emit"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    needArgs(a, 1, 1000, "emit EVENT [ARG ...]");
    game::ValueArray args;
    // The arguments are all parsed before the event is sent, so a faulty one stops the script with
    // no handler run.
    for (std::size_t i = 1; i < a.size(); ++i) args.push_back(parseValue(a[i]));
    game::EventManager_ZAP& bus = game::EventManager_ZAP::Instance();
    // A failing handler reaches the emitter; here that is the runner, which logs it as the
    // engine would at its boundary.
    s.engine().guarded([&] { bus.Emit(a[0], args); });
  };
  t["call"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    needArgs(a, 1, 1000, "call TYPE.OP [ARG ...]");
    auto [type, op] = splitTypeOp(a[0]);
    engine::Component& c = s.componentOf(type, true);
    // Operations are looked up on the type of the component found, which need not be the type
    // named in the script.
    const engine::TypeInfo* info = s.engine().registry().of(c);
    if (!info || !info->findOperation(op)) throw ScenarioError(type + " has no operation " + op);
    // The arguments stay text; the operation converts them by its parameters' types.
    engine::OpArgs args(std::vector<std::string>(a.begin() + 1, a.end()));
    engine::OpResult result;
    // The init-capture makes a copy of op, since a structured binding could not be captured by a
    // lambda before C++20.
    s.engine().guarded([&, op = op] { result = s.engine().callOperation(c, op, args); });
    // Stays empty, and nothing is printed, when the operation gives no result or fails before the
    // assignment.
    if (result) s.print(a[0] + " -> " + *result);
  };
  t["timescale"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    needArgs(a, 1, 1, "timescale X");
    double scale = parseNumber(a[0], "X");
    // Written as a negation so that NaN is refused too; the upper limit also keeps out infinity.
    if (!(scale >= 0) || scale > 100) throw ScenarioError("the time scale goes from 0 to 100: " + a[0]);
    s.engine().time().timeScale = static_cast<float>(scale);
  };
  t["setactive"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    needArgs(a, 2, 2, "setactive /PATH true|false");
    engine::SceneObject& o = s.objectAt(a[0]);
    bool active = parseBool(a[1], "setactive");
    s.engine().guarded([&] { o.setActive(active); });
  };
  t["inspect"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    needArgs(a, 1, 2, "inspect TYPE  or  inspect /PATH TYPE");
    if (a.size() == 1) {
      if (a[0].starts_with("/")) throw ScenarioError("usage: inspect /PATH TYPE");
      printFields(s, a[0], s.componentOf(a[0], false));
      return;
    }
    engine::SceneObject& o = s.objectAt(a[0]);
    const engine::TypeInfo* t = s.engine().registry().find(a[1]);
    if (!t) throw ScenarioError("unknown type " + a[1]);
    // Takes the first match in the object's own order; isInstance decides it, and the lines are
    // labelled with the type as typed in the script.
    for (auto& c : o.components())
      if (t->isInstance(*c)) {
        printFields(s, a[1], *c);
        return;
      }
    throw ScenarioError("no component of type " + a[1] + " at " + a[0]);
  };
  t["active"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    needArgs(a, 1, 1, "active TYPE  or  active /PATH");
    // The type form also looks among inactive components; otherwise an inactive one would be an
    // error instead of "false".
    bool active = a[0].starts_with("/") ? s.objectAt(a[0]).activeInHierarchy()
                                        : s.componentOf(a[0], false).object().activeInHierarchy();
    s.print("active " + a[0] + " = " + (active ? "true" : "false"));
  };
  t["children"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    needArgs(a, 1, 1, "children /PATH");
    s.print("children " + a[0] + " = " + std::to_string(s.objectAt(a[0]).transform().childCount()));
  };
  t["dump"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    needArgs(a, 1, 1, "dump prefs");
    if (a[0] != "prefs") throw ScenarioError("usage: dump prefs");
    std::string line = "prefs";
    for (auto& [k, v] : s.engine().prefs().entries()) line += " " + k + "=" + std::to_string(v);
    s.print(line);
  };
}

std::filesystem::path pathInside(const std::filesystem::path& base, const std::string& written, const char* command) {
  std::filesystem::path p(written);
  if (written.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory())
    throw ScenarioError(std::string(command) + ": expected a relative path, not " + written);
  std::filesystem::path normal = p.lexically_normal();
  if (!normal.empty() && *normal.begin() == "..")
    throw ScenarioError(std::string(command) + ": " + written + " leaves the folder it is relative to");
  return base / normal;
}

void CommandTable::Registration::operator=(ScenarioCommand command) {
  if (!map_.emplace(name_, std::move(command)).second)
    throw std::logic_error("scenario command " + name_ + " is registered twice");
}

const ScenarioCommand& CommandTable::at(std::string_view name) const {
  auto it = commands_.find(name);
  if (it == commands_.end()) throw ScenarioError("unknown command " + std::string(name));
  return it->second;
}

CommandTable allScenarioCommands() {
  CommandTable table;
  addCoreCommands(table);
  addUiCommands(table);
  addAudioCommands(table);
  addHostCommands(table);
  addPhysicsCommands(table);
  addRenderCommands(table);
  addContactSheetCommands(table);
  addAutoplayCommands(table);
  addLevelCurveCommands(table);
  addReplayCommands(table);
  addClockCommands(table);
  addNetCommands(table);
  addContentCommands(table);
  addLifecycleCommands(table);
  return table;
}

namespace {

// The longest line a scenario may have: a record's longest (a host callback's text, escaped) is a
// few kilobytes. A file that never ends a line stops here instead of filling the memory.
constexpr std::size_t kMostLineBytes = 1 << 20;

// One line without its '\n'; false at the end of the file. A line past the bound is cut there and
// marked too long.
bool readScenarioLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  std::streambuf* buffer = in.rdbuf();
  for (;;) {
    int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return !line.empty();
    }
    if (c == '\n') return true;
    if (line.size() == kMostLineBytes) {
      tooLong = true;
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
}

}  // namespace

int runScenario(const std::filesystem::path& file, ScenarioOptions options, std::ostream& out,
                const std::function<void(ScenarioSession&)>& prepare) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    out << "[E] scenario line 0: cannot open " << file.string() << ": it is a folder\n";
    return 2;
  }
  // A device or a pipe would be read for ever (/dev/zero never ends a line).
  if (std::string problem = engine::plainFileProblem(file); !problem.empty()) {
    out << "[E] scenario line 0: cannot open " << file.string() << ": it " << problem << '\n';
    return 2;
  }
  std::ifstream in(file);
  if (!in) {
    out << "[E] scenario line 0: cannot open " << file.string() << '\n';
    return 2;
  }
  CommandTable table = allScenarioCommands();
  std::unique_ptr<ScenarioSession> run;
  try {
    run = std::make_unique<ScenarioSession>(std::move(options), out);
  } catch (const game::GameRunError& e) {
    out << "[E] scenario line 0: " << e.what() << '\n';
    return 2;
  }
  ScenarioSession& session = *run;
  session.setScenarioFolder(file.parent_path());
  if (prepare) prepare(session);
  ScenarioLanguage language = session.options().language;
  std::string line;
  int number = 0;
  bool tooLong = false;
  while (readScenarioLine(in, line, tooLong)) {
    ++number;
    if (tooLong) {
      out << "[E] scenario line " << number << ": longer than " << kMostLineBytes << " bytes\n";
      out.flush();
      return 2;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    try {
      std::vector<std::string> args = splitScenarioLine(line);
      std::string command = args.front();
      args.erase(args.begin());
      for (std::string& a : args) a = session.variables().expand(std::move(a));
      // The first command tells a record from a script, unless the player said which it is.
      if (language == ScenarioLanguage::Auto)
        language = command == "record" ? ScenarioLanguage::RecordOnly : ScenarioLanguage::Full;
      auto it = table.find(command);
      if (it == table.end()) throw ScenarioError("unknown command " + command);
      if (language == ScenarioLanguage::RecordOnly && !isRecordCommand(command))
        throw ScenarioError("a session record plays only the commands a record is written in (" + recordCommandNames() +
                            "), not " + command + "; --full-scenario plays every command");
      it->second(session, args);
    } catch (const std::exception& e) {
      out << "[E] scenario line " << number << ": " << e.what() << '\n';
      out.flush();
      return 2;
    }
  }
  if (in.bad()) {
    out << "[E] scenario line " << number << ": cannot read " << file.string() << '\n';
    out.flush();
    return 2;
  }
  try {
    writeFinalScreenshot(session);
  } catch (const std::exception& e) {
    out << "[E] screenshot: " << e.what() << '\n';
    out.flush();
    return 2;
  }
  out.flush();
  return 0;
}

}  // namespace app
