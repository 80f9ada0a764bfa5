#pragma once
// A small HTTP/1.0 server on 127.0.0.1 at a free port: one thread accepts, a fixed pool of
// threads serves the connections, every reply closes its connection. Idle connections cannot
// pile up threads: a request must arrive within the request time, a reply must be taken within
// it too, and connections past the pool and its short queue are closed at once. It serves a
// folder (or any handler) to this machine only; the scenario runner, the desktop host and the
// download tests start one.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct HttpReply {
  int status = 200;
  std::string contentType = "application/octet-stream";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // extra ones ("Location", ...)
};

struct LocalServerLimits {
  int workers = 8;
  std::size_t waiting = 32;      // accepted connections waiting for a worker; past it: closed
  double requestSeconds = 5;     // to send the request, and to take each part of the reply
};

class LocalHttpServer {
 public:
  // The reply to a request's path ("/a/b.png"); none keeps the connection open without a word
  // until the server stops (a server that never answers).
  using Handler = std::function<std::optional<HttpReply>(const std::string& path)>;

  // Throws std::runtime_error when no socket can be opened.
  explicit LocalHttpServer(Handler handler, LocalServerLimits limits = {});
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT"
  std::string address() const;

  // Files below `folder` by their path; 404 for anything else, also for paths that would leave it.
  static Handler folder(std::filesystem::path folder);
  // The same through a reader of files by relative path (a content store's files); the reader
  // gives none when there is no such file.
  static Handler files(std::function<std::optional<std::string>(const std::string& relative)> read);
  static std::string contentTypeOf(const std::string& path);

 private:
  void acceptLoop();
  void work();
  void serve(int fd);

  Handler handler_;
  LocalServerLimits limits_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<int> waiting_;  // accepted, not yet taken by a worker
  std::vector<std::thread> workers_;
};

}  // namespace engine
