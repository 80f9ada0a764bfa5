#include "engine/content/png_reader.h"

#include <zlib.h>

#include <climits>
#include <cstring>
#include <memory>

namespace engine {

namespace {

std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

bool is(const std::uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

struct Inflater {
  z_stream z{};
  bool open = false;
  ~Inflater() {
    if (open) inflateEnd(&z);
  }
};

// The predictor of the PNG standard, in a branch-free form (stb_image's) that gives the same
// choice: the one of a (left), b (up), c (up-left) nearest to a + b - c, ties to a, then b.
int paeth(int a, int b, int c) {
  int threshold = c * 3 - (a + b);
  int lo = a < b ? a : b;
  int hi = a < b ? b : a;
  int t0 = hi <= threshold ? lo : c;
  return threshold <= lo ? hi : t0;
}

// Undoes one row's filter in place; `up` is the row above, already undone (zeros for the first).
template <std::size_t kBpp>
bool unfilter(int filter, std::uint8_t* row, const std::uint8_t* up, std::size_t length) {
  switch (filter) {
    case 0:
      return true;
    case 1:
      for (std::size_t i = kBpp; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - kBpp]);
      return true;
    case 2:
      for (std::size_t i = 0; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + up[i]);
      return true;
    case 3:
      for (std::size_t i = 0; i < kBpp; ++i) row[i] = static_cast<std::uint8_t>(row[i] + (up[i] >> 1));
      for (std::size_t i = kBpp; i < length; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - kBpp] + up[i]) >> 1));
      return true;
    case 4:
      for (std::size_t i = 0; i < kBpp; ++i) row[i] = static_cast<std::uint8_t>(row[i] + up[i]);
      for (std::size_t i = kBpp; i < length; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + paeth(row[i - kBpp], up[i], up[i - kBpp]));
      return true;
    default:
      return false;
  }
}

// The zlib header (deflate, no preset dictionary), checked as inflate would; the stream after it
// is inflated raw, without the trailing checksum, which stb_image does not check either.
bool zlibHeader(const std::uint8_t* p) {
  return (p[0] & 0x0F) == 8 && (p[0] >> 4) <= 7 && (p[0] * 256 + p[1]) % 31 == 0 && (p[1] & 0x20) == 0;
}

}  // namespace

std::optional<PlainPng> readPlainPng(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return std::nullopt;
  const std::uint8_t* file = bytes.data();
  std::size_t pos = 8;
  int width = 0, height = 0;
  std::size_t channels = 0, stride = 0;
  std::unique_ptr<std::uint8_t[]> raw;  // each row: its filter byte, then its bytes (left uninitialised)
  std::size_t rawSize = 0;
  Inflater inflater;
  bool headerSeen = false, streamEnded = false, ended = false;
  while (!ended && bytes.size() - pos >= 12) {
    std::uint32_t length = be32(file + pos);
    const std::uint8_t* type = file + pos + 4;
    const std::uint8_t* data = file + pos + 8;
    if (length > bytes.size() - pos - 12) return std::nullopt;
    std::size_t next = pos + 12 + length;
    if (pos == 8) {
      if (!is(type, "IHDR") || length != 13) return std::nullopt;
      std::uint32_t w = be32(data), h = be32(data + 4);
      int depth = data[8], colour = data[9], compression = data[10], filtering = data[11], interlace = data[12];
      if (depth != 8 || (colour != 2 && colour != 6) || compression != 0 || filtering != 0 || interlace != 0)
        return std::nullopt;
      if (w == 0 || h == 0 || std::uint64_t{w} * h > kMostContentPicturePixels) return std::nullopt;
      // Every row inflates from the IDAT bytes, which the file holds: more than those can give is
      // no picture (and would reserve gigabytes for a few bytes).
      if ((std::uint64_t{w} * (colour == 6 ? 4 : 3) + 1) * h > std::uint64_t{bytes.size()} * kMostInflateRatio)
        return std::nullopt;
      width = static_cast<int>(w);
      height = static_cast<int>(h);
      channels = colour == 6 ? 4 : 3;
      stride = w * channels;
      rawSize = (stride + 1) * h;
      raw.reset(new std::uint8_t[rawSize]);
      if (inflateInit2(&inflater.z, -15) != Z_OK) return std::nullopt;
      inflater.open = true;
      inflater.z.next_out = raw.get();
      inflater.z.avail_out = static_cast<uInt>(rawSize);
    } else if (is(type, "IDAT")) {
      if (!streamEnded && length > 0) {
        if (!headerSeen) {
          // The two header bytes may in principle be split over two chunks: then decline.
          if (length < 2 || !zlibHeader(data)) return std::nullopt;
          headerSeen = true;
          data += 2;
          length -= 2;
        }
        if (length > 0) {
          inflater.z.next_in = const_cast<Bytef*>(data);
          inflater.z.avail_in = length;
          int result = inflate(&inflater.z, Z_NO_FLUSH);
          if (result == Z_STREAM_END) {
            streamEnded = true;
          } else if (result != Z_OK || inflater.z.avail_in != 0) {
            return std::nullopt;  // broken, or more pixels than the image holds
          }
        }
      }
    } else if (is(type, "IEND")) {
      ended = true;
    } else if ((type[0] & 0x20) == 0 || is(type, "tRNS")) {
      // A palette, an unknown critical chunk or a transparent colour: left to the general decoder.
      return std::nullopt;
    }
    pos = next;
  }
  if (!ended || !streamEnded || inflater.z.total_out != rawSize) return std::nullopt;

  PlainPng out;
  out.width = width;
  out.height = height;
  // Rows of four channels are appended as they stand, without first zeroing the whole picture.
  if (channels == 4) out.rgba.reserve(static_cast<std::size_t>(width) * height * 4);
  else out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  const std::vector<std::uint8_t> zeros(stride, 0);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = raw.get() + (stride + 1) * y;
    const std::uint8_t* up = y ? row - stride : zeros.data();
    bool known = channels == 4 ? unfilter<4>(row[0], row + 1, up, stride) : unfilter<3>(row[0], row + 1, up, stride);
    if (!known) return std::nullopt;
    const std::uint8_t* from = row + 1;
    if (channels == 4) {
      out.rgba.insert(out.rgba.end(), from, from + stride);
    } else {
      std::uint8_t* to = out.rgba.data() + static_cast<std::size_t>(width) * 4 * y;
      for (int x = 0; x < width; ++x, from += 3, to += 4) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = 255;
      }
    }
  }
  return out;
}

}  // namespace engine
