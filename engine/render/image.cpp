#include "engine/render/image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/prefs/plain_file.h"
#include "engine/render/gl.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

Image readFramebuffer(int x, int y, int width, int height) {
  Image img;
  // A size that is not positive gives an empty 0 by 0 Image without touching GL; writePng refuses
  // such an image.
  if (width <= 0 || height <= 0) return img;
  img.width = width;
  img.height = height;
  std::size_t row = static_cast<std::size_t>(width) * 4;
  img.rgba.resize(row * height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  // GL hands rows bottom-up; files and Image keep them top-down.
  std::vector<std::uint8_t> tmp(row);
  // With height 3, rows 0 and 2 swap and row 1 stays where it is.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::uint8_t* a = &img.rgba[top * row];
    std::uint8_t* b = &img.rgba[bottom * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return img;
}

namespace {

void appendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

void writePng(const Image& image, const std::filesystem::path& file) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
    throw ImageWriteError("cannot write " + file.string() + ": the image is empty or its pixels do not fit its size");
  // Only a plain file is replaced: never a device, a pipe or a socket, nor a file that is
  // read-only (renaming over it would need nothing but a writable folder).
  if (std::string problem = plainFileProblem(file); !problem.empty())
    throw ImageWriteError("cannot write " + file.string() + ": it " + problem);
  // By its mode bits too: a superuser may write anything, but a file marked read-only stays so.
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::file_status st = fs::status(file, ec);
  if (fs::exists(st) && (::access(file.c_str(), W_OK) != 0 ||
                         (st.permissions() & (fs::perms::owner_write | fs::perms::group_write |
                                              fs::perms::others_write)) == fs::perms::none))
    throw ImageWriteError("cannot write " + file.string() + ": it is read-only");
  std::string png;
  if (!stbi_write_png_to_func(appendBytes, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4))
    throw ImageWriteError("cannot write " + file.string() + ": the picture cannot be encoded");
  // A fresh temporary of our own beside the target (O_EXCL: never one that is there already).
  std::string tmp = file.string() + ".XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) throw ImageWriteError("cannot write " + file.string() + ": " + std::strerror(errno));
  bool written = true;
  for (std::size_t at = 0; written && at < png.size();) {
    ssize_t n = ::write(fd, png.data() + at, png.size() - at);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) at += static_cast<std::size_t>(n);
  }
  int err = written ? 0 : errno;
  ::fchmod(fd, 0644);
  if (::close(fd) != 0 && written) {
    written = false;
    err = errno;
  }
  if (!written) {
    ::unlink(tmp.c_str());
    throw ImageWriteError("cannot write " + file.string() + ": " + std::strerror(err));
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    throw ImageWriteError("cannot write " + file.string() + ": " + std::strerror(err));
  }
}

}  // namespace engine
