#include "app/beside_executable.h"

#include <system_error>

namespace app {

namespace fs = std::filesystem;

fs::path executableFolder() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path{} : self.parent_path();
}

fs::path defaultContent() {
  const fs::path here = executableFolder();
  if (!here.empty()) {
    std::error_code ec;
    for (const fs::path& folder : {here / "content", here / ".." / "share" / "knockabout" / "content"}) {
      if (fs::is_directory(folder, ec) && !fs::is_empty(folder, ec)) return folder;
      if (folder == here / "content" && fs::is_regular_file(here / "content.zip", ec)) return here / "content.zip";
    }
  }
  return "content";
}

fs::path defaultJavaClasses() { return executableFolder() / "java" / "classes"; }

}  // namespace app
