// A content archive as an update might bring it: the game's own reading of its central directory,
// then the archive mounted through the content's file system, its catalog read and every entry
// read. Each may refuse the archive with its reason; none may crash, read out of bounds, or
// reserve more than an entry's ceiling (the run's memory limit catches that).
#include "engine/content/content_catalog.h"
#include "engine/content/content_files.h"
#include "engine/content/zip_directory.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::ZipDirectory directory;
  try {
    directory = engine::ZipDirectory::read(std::span<const std::uint8_t>(data, size));
  } catch (const engine::ZipDirectoryError&) {
    return 0;
  }
  const std::filesystem::path archive = fuzz::scratchDir() / "content.zip";
  fuzz::writeFile(archive, data, size);
  engine::ContentFiles files({archive});
  if (!files.mountError().empty()) return 0;
  try {
    engine::ContentCatalog::read(files);
  } catch (const engine::ContentCatalogError&) {
  }
  for (const auto& [name, entry] : directory.entries) {
    try {
      files.read(name);
    } catch (const engine::ContentFileError&) {
    } catch (const std::invalid_argument&) {
    }
  }
  return 0;
}
