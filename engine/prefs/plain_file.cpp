#include "engine/prefs/plain_file.h"

namespace engine {

namespace fs = std::filesystem;

bool isSpecialFile(fs::file_type t) {
  return t == fs::file_type::character || t == fs::file_type::block || t == fs::file_type::fifo ||
         t == fs::file_type::socket;
}

std::string plainFileProblem(const fs::path& file) {
  std::error_code ec;
  fs::file_status st = fs::status(file, ec);
  if (st.type() == fs::file_type::not_found) return "";
  if (ec) return "cannot be checked: " + ec.message();
  if (st.type() != fs::file_type::regular) return "is not a regular file";
  return "";
}

}  // namespace engine
