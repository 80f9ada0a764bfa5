#include "engine/net/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

// Bounds a single wait, and so roughly how long an idle loop takes to notice stopping_.
constexpr int kPollMs = 50;
constexpr std::size_t kMaxRequest = 16 * 1024;

const char* reasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 400: return "Bad Request";
    default: return "Status";
  }
}

void sendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;  // the client went away, or took nothing within the send time limit
    sent += static_cast<std::size_t>(n);
  }
}

// "a/b.png" from "/a/b.png?x"; empty when it would leave the served folder.
std::string relativePath(const std::string& path) {
  std::string p = path.substr(0, path.find_first_of("?#"));
  while (!p.empty() && p.front() == '/') p.erase(p.begin());
  std::filesystem::path rel(p);
  if (p.empty() || rel.is_absolute()) return {};
  // Compared part by part, so a name such as "a..b" is allowed while "a/../b" is refused.
  for (const auto& part : rel)
    if (part == "..") return {};
  return p;
}

}  // namespace

LocalHttpServer::LocalHttpServer(Handler handler, LocalServerLimits limits)
    : handler_(std::move(handler)), limits_(limits) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listenFd_ < 0) throw std::runtime_error(std::string("local server: no socket: ") + std::strerror(errno));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;  // a free port
  socklen_t len = sizeof addr;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::string why = std::strerror(errno);
    ::close(listenFd_);
    throw std::runtime_error("local server: cannot listen on 127.0.0.1: " + why);
  }
  port_ = ntohs(addr.sin_port);
  for (int i = 0; i < std::max(1, limits_.workers); ++i) workers_.emplace_back([this] { work(); });
  acceptor_ = std::thread([this] { acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  acceptor_.join();
  for (auto& t : workers_) t.join();
  for (int fd : waiting_) ::close(fd);
  ::close(listenFd_);
}

std::string LocalHttpServer::address() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LocalHttpServer::acceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    {
      std::lock_guard lock(mutex_);
      if (waiting_.size() < limits_.waiting) {
        waiting_.push_back(fd);
        fd = -1;
      }
    }
    if (fd >= 0) ::close(fd);  // the pool and its queue are full
    else wake_.notify_one();
  }
}

void LocalHttpServer::work() {
  for (;;) {
    int fd = -1;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      fd = waiting_.front();
      waiting_.pop_front();
    }
    serve(fd);
  }
}

void LocalHttpServer::serve(int fd) {
  auto limitMs = std::chrono::milliseconds(static_cast<long long>(limits_.requestSeconds * 1000));
  timeval sendLimit{static_cast<time_t>(limitMs.count() / 1000), static_cast<suseconds_t>(limitMs.count() % 1000 * 1000)};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
  auto deadline = std::chrono::steady_clock::now() + limitMs;
  std::string request;
  char buf[2048];
  while (!stopping_ && request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequest) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);  // no request in time: the connection goes
      return;
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    request.append(buf, static_cast<std::size_t>(n));
  }
  std::optional<HttpReply> reply;
  std::istringstream line(request.substr(0, request.find("\r\n")));
  std::string method, path;
  line >> method >> path;
  if (method != "GET" || path.empty()) {
    reply = HttpReply{400, "text/plain", "bad request\n", {}};
  } else {
    try {
      reply = handler_(path);
    } catch (const std::exception& e) {
      reply = HttpReply{500, "text/plain", std::string(e.what()) + "\n", {}};
    }
  }
  if (!reply) {
    // Says nothing until the server stops.
    while (!stopping_) ::poll(nullptr, 0, kPollMs);
    ::close(fd);
    return;
  }
  std::string head = "HTTP/1.0 " + std::to_string(reply->status) + " " + reasonOf(reply->status) + "\r\n";
  head += "Content-Type: " + reply->contentType + "\r\n";
  head += "Content-Length: " + std::to_string(reply->body.size()) + "\r\n";
  for (auto& [k, v] : reply->headers) head += k + ": " + v + "\r\n";
  head += "Connection: close\r\n\r\n";
  sendAll(fd, head);
  sendAll(fd, reply->body);
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

std::string LocalHttpServer::contentTypeOf(const std::string& path) {
  auto ext = std::filesystem::path(path).extension().string();
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".webp") return "image/webp";
  if (ext == ".txt") return "text/plain";
  return "application/octet-stream";
}

LocalHttpServer::Handler LocalHttpServer::files(std::function<std::optional<std::string>(const std::string&)> read) {
  return [read = std::move(read)](const std::string& path) -> std::optional<HttpReply> {
    std::string rel = relativePath(path);
    // A refused path and a failed read both end in the same 404.
    std::optional<std::string> body = rel.empty() ? std::nullopt : read(rel);
    if (!body) return HttpReply{404, "text/plain", "not found\n", {}};
    return HttpReply{200, contentTypeOf(rel), std::move(*body), {}};
  };
}

LocalHttpServer::Handler LocalHttpServer::folder(std::filesystem::path folder) {
  return files([folder = std::move(folder)](const std::string& rel) -> std::optional<std::string> {
    std::filesystem::path file = folder / rel;
    std::error_code ec;
    // The error_code overload reports failure as false instead of throwing, and directories are
    // ruled out too.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  });
}

}  // namespace engine
