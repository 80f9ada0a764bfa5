// The runner's web commands: a local picture server for the run, and what the run downloaded.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "app/scenario.h"
#include "engine/net/local_http_server.h"
#include "engine/net/web_downloads.h"
#include "engine/math/parse_number.h"

namespace app {

namespace {

// Lives in the session's extensions, so the server stays up between commands and is destroyed with
// the session.
struct ServeState {
  std::unique_ptr<engine::LocalHttpServer> server;
};

engine::WebDownloads& downloadsOf(ScenarioSession& s) {
  auto* d = s.engine().system<engine::WebDownloads>();
  if (!d) throw ScenarioError("the run has no web downloads");
  return *d;
}

}  // namespace

void addNetCommands(CommandTable& t) {
  t["serve"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    if (a.size() != 1) throw ScenarioError("usage: serve DIR");
    auto& state = s.extension<ServeState>();
    if (state.server) throw ScenarioError("serve: a server is running already");
    std::filesystem::path dir = pathInside(s.scenarioFolder(), a[0], "serve");
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) throw ScenarioError("serve: no folder " + dir.string());
    try {
      state.server = std::make_unique<engine::LocalHttpServer>(engine::LocalHttpServer::folder(dir));
    } catch (const std::exception& e) {
      throw ScenarioError(std::string("serve: ") + e.what());
    }
    s.variables().values.emplace_back("SERVE", state.server->address());
  };
  t["downloads"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    if (!a.empty()) throw ScenarioError("usage: downloads");
    auto& downloads = downloadsOf(s);
    s.print("downloads pending=" + std::to_string(downloads.pending()));
    std::vector<engine::FinishedDownload> done = downloads.finished();
    std::stable_sort(done.begin(), done.end(), [](auto& x, auto& y) { return x.address < y.address; });
    for (const auto& d : done)
      s.print("download " + d.address + " status=" + (d.ok ? "ok" : "failed") + " size=" + std::to_string(d.width) +
              "x" + std::to_string(d.height));
  };
  t["until-downloaded"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    if (a.size() > 1) throw ScenarioError("usage: until-downloaded [S]");
    double limit = 10;
    if (!a.empty()) {
      auto v = engine::parseDouble(a[0]);
      if (!v) throw ScenarioError("not a number for S: " + a[0]);
      limit = *v;
      if (!std::isfinite(limit) || limit < 0) throw ScenarioError("S must be a finite number of seconds, not negative: " + a[0]);
    }
    auto& downloads = downloadsOf(s);
    // Downloads take real time: frames of 1/60 s, each after a short real pause.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (downloads.pending() > 0) {
      if (std::chrono::steady_clock::now() >= end)
        throw ScenarioError("until-downloaded: " + std::to_string(downloads.pending()) + " still pending after " +
                            (a.empty() ? std::string("10") : a[0]) + " s");
      s.runFrames(1, 1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
}

}  // namespace app
