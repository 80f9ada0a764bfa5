// The local picture server under idle connections: a fixed pool of threads, connections that send
// no request in time are closed, and the server goes on answering.
#include "engine/net/local_http_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace engine {
namespace {

int threadsOfThisProcess() {
  int n = 0;
  for (auto& entry : std::filesystem::directory_iterator("/proc/self/task")) n += entry.is_directory();
  return n;
}

int connectTo(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The whole reply to one GET, or "" when the connection was closed without one.
std::string get(int port, const std::string& path) {
  int fd = connectTo(port);
  if (fd < 0) return "";
  timeval limit{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::string request = "GET " + path + " HTTP/1.0\r\n\r\n";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string reply;
  char buf[4096];
  for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return reply;
}

TEST(LocalHttpServer, IdleConnectionsKeepTheThreadsBoundedAndTimeOut) {
  int before = threadsOfThisProcess();
  LocalHttpServer server([](const std::string& path) -> std::optional<HttpReply> { return HttpReply{200, "text/plain", "hi " + path, {}}; },
                         {.workers = 4, .waiting = 16, .requestSeconds = 0.2});
  std::vector<int> idle;
  for (int i = 0; i < 100; ++i) {
    int fd = connectTo(server.port());
    if (fd >= 0) idle.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_LE(threadsOfThisProcess(), before + 4 + 1) << "a thread per connection";
  // The idle ones are closed (the queue's at once, the others after the request time), and a
  // real request is answered.
  std::string reply;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (reply.empty() && std::chrono::steady_clock::now() < end) reply = get(server.port(), "/x");
  EXPECT_NE(reply.find("200 OK"), std::string::npos) << reply;
  EXPECT_NE(reply.find("hi /x"), std::string::npos) << reply;
  for (int fd : idle) ::close(fd);
}

}  // namespace
}  // namespace engine
