#pragma once
// Files named from outside (the command line, a scenario, a record) that the game reads or
// writes must be plain files: a device, a pipe or a socket would block a reader or a writer for
// good, or be replaced by what the game writes.
#include <filesystem>
#include <string>

namespace engine {

bool isSpecialFile(std::filesystem::file_type type);
// Why `file` cannot be read or written as a plain file: "" when it is a regular file or does not
// exist yet; else "is not a regular file" or "cannot be checked: REASON".
std::string plainFileProblem(const std::filesystem::path& file);

}  // namespace engine
