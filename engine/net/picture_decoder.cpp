#include "engine/net/picture_decoder.h"

// Downloaded bytes come from anywhere: they are decoded by the maintained libraries (libpng,
// libjpeg-turbo, libwebp), not by the single-file decoder the content's own pictures use, which
// is not made for hostile input. The size a header declares is checked before any pixel buffer.
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <webp/decode.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {

bool isWebP(std::span<const std::uint8_t> b) {
  // Bytes 4 to 7 hold the RIFF length, which differs from file to file, so the comparison skips
  // them.
  return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WEBP", 4) == 0;
}

bool isPng(std::span<const std::uint8_t> b) { return b.size() >= 8 && png_sig_cmp(b.data(), 0, 8) == 0; }

bool isJpeg(std::span<const std::uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

// Both sides may be exactly kMaxPictureSide: 4096 x 4096 passes and 4097 x 1 does not. This bounds
// the RGBA buffer of a caller to 4096 * 4096 * 4 bytes, which is 64 MiB.
void checkSize(unsigned long long w, unsigned long long h, const char* format) {
  if (w == 0 || h == 0) throw std::runtime_error(std::string("no picture: a ") + format + " without pixels");
  if (w > kMaxPictureSide || h > kMaxPictureSide)
    throw std::runtime_error(std::string("no picture: a ") + format + " of " + std::to_string(w) + " x " +
                             std::to_string(h) + " pixels, more than " + std::to_string(kMaxPictureSide) +
                             " on a side");
}

struct Size {
  int w, h;
};

// The size a picture is shown at: its own, or scaled down to kMaxShownSide on the longer side.
Size shownSize(int w, int h) {
  int longer = std::max(w, h);
  if (longer <= kMaxShownSide) return {w, h};
  auto scaled = [&](int side) {
    return std::max(1, static_cast<int>((static_cast<std::int64_t>(side) * kMaxShownSide + longer / 2) / longer));
  };
  return {scaled(w), scaled(h)};
}

// Each shown pixel is the mean of the box of pixels it covers.
std::vector<std::uint8_t> shrink(const std::vector<std::uint8_t>& rgba, int w, int h, Size to) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(to.w) * to.h * 4);
  for (int y = 0; y < to.h; ++y) {
    int y0 = static_cast<int>(static_cast<std::int64_t>(y) * h / to.h);
    int y1 = std::max(y0 + 1, static_cast<int>(static_cast<std::int64_t>(y + 1) * h / to.h));
    for (int x = 0; x < to.w; ++x) {
      int x0 = static_cast<int>(static_cast<std::int64_t>(x) * w / to.w);
      int x1 = std::max(x0 + 1, static_cast<int>(static_cast<std::int64_t>(x + 1) * w / to.w));
      std::uint32_t sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(sy) * w + x0) * 4];
        for (int sx = x0; sx < x1; ++sx, p += 4)
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
      }
      std::uint32_t n = static_cast<std::uint32_t>((y1 - y0) * (x1 - x0));
      std::uint8_t* o = &out[(static_cast<std::size_t>(y) * to.w + x) * 4];
      for (int c = 0; c < 4; ++c) o[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return out;
}

std::shared_ptr<Texture> decodeWebP(std::span<const std::uint8_t> bytes, std::string name) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) throw std::runtime_error("no picture: libwebp cannot start");
  if (WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK)
    throw std::runtime_error("no picture: a broken WebP");
  int w = config.input.width, h = config.input.height;
  checkSize(static_cast<unsigned>(w), static_cast<unsigned>(h), "WebP");
  // Scaled while it decodes: the full size is never held.
  Size shown = shownSize(w, h);
  if (shown.w != w || shown.h != h) {
    config.options.use_scaling = 1;
    config.options.scaled_width = shown.w;
    config.options.scaled_height = shown.h;
  }
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(shown.w) * shown.h * 4);
  config.output.colorspace = MODE_RGBA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = rgba.data();
  config.output.u.RGBA.stride = shown.w * 4;
  config.output.u.RGBA.size = rgba.size();
  VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) throw std::runtime_error("no picture: a broken WebP");
  return std::make_shared<Texture>(std::move(name), shown.w, shown.h, std::move(rgba));
}

std::shared_ptr<Texture> decodePng(std::span<const std::uint8_t> bytes, std::string name) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    std::string why = image.message;
    png_image_free(&image);
    throw std::runtime_error("no picture: a broken PNG: " + why);
  }
  try {
    checkSize(image.width, image.height, "PNG");
    // libpng decodes the whole picture before it can be scaled.
    if (std::uint64_t{image.width} * image.height > kMaxDecodedPngPixels)
      throw std::runtime_error("no picture: a PNG of " + std::to_string(image.width) + " x " +
                               std::to_string(image.height) + " pixels, more than the " +
                               std::to_string(kMaxDecodedPngPixels) + " pixels a downloaded PNG may have");
  } catch (...) {
    png_image_free(&image);
    throw;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    std::string why = image.message;
    png_image_free(&image);
    throw std::runtime_error("no picture: a broken PNG: " + why);
  }
  int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  png_image_free(&image);
  Size shown = shownSize(w, h);
  if (shown.w != w || shown.h != h) rgba = shrink(rgba, w, h, shown);
  return std::make_shared<Texture>(std::move(name), shown.w, shown.h, std::move(rgba));
}

// libjpeg reports errors through a callback that must not return: it jumps back to the decode
// below, which keeps nothing but plain data across the jump.
struct JpegErrors {
  // Must stay the first member: libjpeg hands back a pointer to this part, and jpegFailed casts it
  // to the whole JpegErrors.
  jpeg_error_mgr mgr;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX];
};

// Gives the progress callback a way to the jump buffer and the message. `mgr` must come first here
// too, for the cast in jpegProgress.
struct JpegProgress {
  jpeg_progress_mgr mgr;
  JpegErrors* errors;
};

// A progressive JPEG may hold thousands of tiny scans, each a pass over the whole picture.
constexpr int kMaxJpegScans = 100;

[[noreturn]] void jpegFailed(j_common_ptr c) {
  auto* errors = reinterpret_cast<JpegErrors*>(c->err);
  if (c->err->msg_code == JERR_NO_BACKING_STORE)
    std::snprintf(errors->message, sizeof errors->message, "it needs more than %ld MB to decode",
                  kMaxJpegWorkBytes >> 20);
  else
    (*c->err->format_message)(c, errors->message);
  std::longjmp(errors->back, 1);
}

// Warnings of corrupt data (level -1) fail the picture, so that none is half decoded.
void jpegMessage(j_common_ptr c, int level) {
  // Levels of 0 and above are trace messages and are dropped.
  if (level < 0) jpegFailed(c);
}

void jpegProgress(j_common_ptr c) {
  auto* d = reinterpret_cast<j_decompress_ptr>(c);
  auto* progress = reinterpret_cast<JpegProgress*>(c->progress);
  // Scans count from 1, so scan 100 is still decoded and the start of scan 101 ends the picture.
  if (d->input_scan_number > kMaxJpegScans) {
    std::snprintf(progress->errors->message, sizeof progress->errors->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(progress->errors->back, 1);
  }
}

// 0 on success with *pixels (malloc'ed RGBA) and the size; else 1 with the reason in `message`.
int decodeJpegRaw(const std::uint8_t* data, std::size_t size, std::uint8_t** pixels, unsigned* width,
                  unsigned* height, char (&message)[JMSG_LENGTH_MAX]) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  JpegProgress progress;
  std::uint8_t* volatile out = nullptr;
  info.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = jpegFailed;
  errors.mgr.emit_message = jpegMessage;
  errors.message[0] = '\0';
  progress.mgr.progress_monitor = jpegProgress;
  progress.errors = &errors;
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&info);
    std::free(out);
    std::memcpy(message, errors.message, sizeof message);
    return 1;
  }
  jpeg_create_decompress(&info);
  // Past this libjpeg fails (it has no backing store) instead of holding a progressive picture's
  // every coefficient.
  info.mem->max_memory_to_use = kMaxJpegWorkBytes;
  info.progress = &progress.mgr;
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxPictureSide ||
      info.image_height > kMaxPictureSide) {
    std::snprintf(message, sizeof message, "%u x %u pixels, more than %d on a side or none", info.image_width,
                  info.image_height, kMaxPictureSide);
    jpeg_destroy_decompress(&info);
    return 1;
  }
  info.out_color_space = JCS_EXT_RGBA;
  // libjpeg scales by M/8 while it decodes: the largest M that fits the shown size.
  info.scale_denom = 8;
  info.scale_num = 8;
  while (info.scale_num > 1 && (static_cast<std::uint64_t>(info.image_width) * info.scale_num + 7) / 8 > kMaxShownSide)
    --info.scale_num;
  while (info.scale_num > 1 && (static_cast<std::uint64_t>(info.image_height) * info.scale_num + 7) / 8 > kMaxShownSide)
    --info.scale_num;
  jpeg_start_decompress(&info);
  const std::size_t stride = static_cast<std::size_t>(info.output_width) * 4;
  out = static_cast<std::uint8_t*>(std::malloc(stride * info.output_height));
  if (!out) {
    std::snprintf(message, sizeof message, "out of memory");
    jpeg_destroy_decompress(&info);
    return 1;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  *width = info.output_width;
  *height = info.output_height;
  *pixels = out;
  jpeg_destroy_decompress(&info);
  return 0;
}

std::shared_ptr<Texture> decodeJpeg(std::span<const std::uint8_t> bytes, std::string name) {
  std::uint8_t* pixels = nullptr;
  unsigned w = 0, h = 0;
  char message[JMSG_LENGTH_MAX];
  if (decodeJpegRaw(bytes.data(), bytes.size(), &pixels, &w, &h, message) != 0)
    throw std::runtime_error(std::string("no picture: a broken JPEG: ") + message);
  // Copies the malloc'ed pixels into the vector that the texture takes over; the C buffer belongs
  // to this function and is freed next.
  std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  std::free(pixels);
  return std::make_shared<Texture>(std::move(name), static_cast<int>(w), static_cast<int>(h), std::move(rgba));
}

}  // namespace

std::shared_ptr<Texture> decodePicture(std::span<const std::uint8_t> bytes, std::string name) {
  // Checked first so that an empty body gets its own message. The order of the signature checks
  // below does not matter, since the three formats differ in their first byte.
  if (bytes.empty()) throw std::runtime_error("no picture: the body is empty");
  if (isWebP(bytes)) return decodeWebP(bytes, std::move(name));
  if (isPng(bytes)) return decodePng(bytes, std::move(name));
  if (isJpeg(bytes)) return decodeJpeg(bytes, std::move(name));
  throw std::runtime_error("no picture: neither PNG, JPEG nor WebP");
}

}  // namespace engine
