#include "engine/net/ca_bundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {
namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(CaBundle, TheUsersChoiceFirstThenTheSystemsBundle) {
  {
    ScopedVariable a("SSL_CERT_FILE", "/somewhere/mine.pem"), b("CURL_CA_BUNDLE", "/elsewhere/theirs.pem");
    EXPECT_EQ(findCaBundle(), "/somewhere/mine.pem");
  }
  {
    ScopedVariable a("SSL_CERT_FILE", ""), b("CURL_CA_BUNDLE", "/elsewhere/theirs.pem");
    EXPECT_EQ(findCaBundle(), "/elsewhere/theirs.pem");
  }
  ScopedVariable a("SSL_CERT_FILE", nullptr), b("CURL_CA_BUNDLE", nullptr);
  const std::string found = findCaBundle();
  if (std::filesystem::is_regular_file("/etc/ssl/certs/ca-certificates.crt")) {
    EXPECT_EQ(found, "/etc/ssl/certs/ca-certificates.crt");
  } else if (!found.empty()) {
    EXPECT_TRUE(std::filesystem::is_regular_file(found)) << found;
  }
}

}  // namespace
}  // namespace engine
