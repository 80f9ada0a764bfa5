// Draws the interface's pictures that carry words, in English under content/sprites and their
// Chinese replacements in the language manager's resource folders, with the content's own fonts
// (DejaVu Sans, WenQuanYi Micro Hei). Build and run it with tools/gen_language_pictures.sh.
//
// Where a replacement goes follows from how the language manager looks it up:
// - an image's picture is found by the name of the sprite it replaces, among the sprites of the
//   last folder only ("chinese/UI 2.0/2.0");
// - a sprite-swap button's state pictures are found in every folder (the first folder wins) under
//   NAME_W_H, the replaced sprite's name and its pixel size. The Next button's three states are
//   spread over the other three folders: highlighted in "chinese/Textures", disabled in
//   "chinese/Textures/LevelIcon", pressed in "chinese/UI 2.0".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace fs = std::filesystem;

struct Rgba {
  float r, g, b, a;
};

Rgba hex(std::uint32_t v, float a = 1) {
  return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, a};
}

struct Canvas {
  int w, h;
  std::vector<float> px;  // premultiplied RGBA
  Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<std::size_t>(w_) * h_ * 4, 0) {}
  void blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= w || y >= h || coverage <= 0) return;
    float a = c.a * std::min(coverage, 1.0f);
    float* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
  }
  void roundedBox(Rgba c, float radius) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float qx = std::abs(x + 0.5f - w / 2.0f) - (w / 2.0f - radius), qy = std::abs(y + 0.5f - h / 2.0f) - (h / 2.0f - radius);
        float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
        blend(x, y, c, 0.5f - d);
      }
  }
  bool write(const fs::path& file) const {
    std::vector<std::uint8_t> out(px.size());
    for (std::size_t i = 0; i < px.size(); i += 4) {
      float a = px[i + 3];
      for (int k = 0; k < 3; ++k) out[i + k] = static_cast<std::uint8_t>(std::lround(std::clamp(a > 0 ? px[i + k] / a : 0.0f, 0.0f, 1.0f) * 255));
      out[i + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
    }
    fs::create_directories(file.parent_path());
    return stbi_write_png(file.string().c_str(), w, h, 4, out.data(), w * 4) != 0;
  }
};

struct Face {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  explicit Face(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes.empty() || !stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
      std::fprintf(stderr, "cannot read the font %s\n", file.string().c_str());
      std::exit(1);
    }
  }
};

std::u32string decode(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

// The words centred in the canvas, at most `px` pixels tall and shrunk to fit its width, with a
// soft shadow below them when one is given.
void words(Canvas& c, Face& f, const std::string& text, float px, Rgba ink, const Rgba* shadow = nullptr) {
  std::u32string cps = decode(text);
  auto widthAt = [&](float scale) {
    float w = 0;
    for (char32_t cp : cps) {
      int adv = 0, lsb = 0;
      stbtt_GetCodepointHMetrics(&f.info, static_cast<int>(cp), &adv, &lsb);
      w += adv * scale;
    }
    return w;
  };
  float scale = stbtt_ScaleForPixelHeight(&f.info, px);
  float maxWidth = c.w * 0.9f;
  if (widthAt(scale) > maxWidth) scale *= maxWidth / widthAt(scale);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
  float baseline = (c.h + (ascent + descent) * scale) / 2.0f;
  for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
    float x = (c.w - widthAt(scale)) / 2.0f;
    int off = pass == 0 ? std::max(2, static_cast<int>(px / 20)) : 0;
    for (char32_t cp : cps) {
      int adv = 0, lsb = 0, x0, y0, x1, y1;
      stbtt_GetCodepointHMetrics(&f.info, static_cast<int>(cp), &adv, &lsb);
      stbtt_GetCodepointBitmapBox(&f.info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
      int bw = x1 - x0, bh = y1 - y0;
      if (bw > 0 && bh > 0) {
        std::vector<unsigned char> bm(static_cast<std::size_t>(bw) * bh);
        stbtt_MakeCodepointBitmap(&f.info, bm.data(), bw, bh, bw, scale, scale, static_cast<int>(cp));
        int ox = static_cast<int>(std::lround(x)) + x0 + off, oy = static_cast<int>(std::lround(baseline)) + y0 + off;
        for (int y = 0; y < bh; ++y)
          for (int xx = 0; xx < bw; ++xx) c.blend(ox + xx, oy + y, pass == 0 ? *shadow : ink, bm[y * bw + xx] / 255.0f);
      }
      x += adv * scale;
    }
  }
}

int main(int argc, char** argv) {
  fs::path content = argc > 1 ? fs::path(argv[1]) : fs::path("content");
  Face latin(content / "fonts/DejaVuSans.ttf");
  Face cjk(content / "fonts/wqy-microhei.ttc");
  fs::path sprites = content / "sprites";
  bool ok = true;

  // The result panel's title.
  const Rgba gold = hex(0xffd54f), shade = hex(0x000000, 0.45f);
  for (auto [face, text, file] : {std::tuple{&latin, "Level Clear!", sprites / "result_title.png"},
                                  std::tuple{&cjk, "过关！", sprites / "chinese/UI 2.0/2.0/result_title.png"}}) {
    Canvas c(900, 160);
    words(c, *face, text, 120, gold, &shade);
    ok = c.write(file) && ok;
  }

  // The result panel's Next button: its face and its three state pictures.
  struct State {
    const char* suffix;
    std::uint32_t colour;
    const char* folder;  // of the Chinese replacement
  };
  const State states[] = {{"", 0x43a047, "chinese/UI 2.0/2.0"},
                          {"_highlighted", 0x5cb860, "chinese/Textures"},
                          {"_pressed", 0x2e7d32, "chinese/UI 2.0"},
                          {"_disabled", 0x9e9e9e, "chinese/Textures/LevelIcon"}};
  const int w = 340, h = 130;
  for (const State& s : states) {
    std::string name = std::string("btn_next") + s.suffix;
    for (bool chinese : {false, true}) {
      Canvas c(w, h);
      c.roundedBox(hex(s.colour), 18);
      words(c, chinese ? cjk : latin, chinese ? "下一关" : "Next", 60, hex(0xffffff));
      // The face is an image (found by its own name); a state picture is a button's (NAME_W_H).
      std::string stem = chinese && *s.suffix ? name + "_" + std::to_string(w) + "_" + std::to_string(h) : name;
      ok = c.write(chinese ? sprites / s.folder / (stem + ".png") : sprites / (stem + ".png")) && ok;
    }
  }
  if (!ok) std::fprintf(stderr, "a picture could not be written\n");
  return ok ? 0 : 1;
}
