// A contact sheet: many frames of a run side by side in one picture, each numbered.
//   sheet-cell LABEL          draws the run as it stands and keeps the frame, a third of its size,
//                             with LABEL (digits) in its top-left corner
//   sheet-write FILE COLUMNS  writes every kept frame into one PNG, COLUMNS to a row, in order
//                             (FILE inside the working folder, as a screenshot's)
#include <algorithm>
#include <array>

#include "app/scenario.h"
#include "app/scenario_render.h"
#include "engine/render/image.h"

namespace app {

namespace {

constexpr int kShrink = 3;  // a cell is a third of the frame each way
constexpr int kGap = 6;

struct ContactSheet {
  std::vector<engine::Image> cells;
};

// Each frame averaged over kShrink x kShrink pixels.
engine::Image shrink(const engine::Image& frame) {
  engine::Image out;
  out.width = frame.width / kShrink;
  out.height = frame.height / kShrink;
  out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < kShrink; ++dy)
          for (int dx = 0; dx < kShrink; ++dx)
            sum += frame.rgba[((static_cast<std::size_t>(y) * kShrink + dy) * frame.width + x * kShrink + dx) * 4 + c];
        out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4 + c] = static_cast<std::uint8_t>(sum / (kShrink * kShrink));
      }
  return out;
}

void fill(engine::Image& img, int x0, int y0, int w, int h, engine::Rgba8 colour) {
  for (int y = std::max(0, y0); y < std::min(img.height, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x0 + w); ++x) {
      std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
      p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = colour.a;
    }
}

// Digits of a 3 x 5 pixel font, one row of three bits each, top row first.
constexpr std::array<std::array<int, 5>, 10> kDigits{{{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7},
                                                      {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
                                                      {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7},
                                                      {7, 5, 7, 1, 7}}};

void label(engine::Image& img, const std::string& text) {
  constexpr int kDot = 4;
  int digits = 0;
  for (char ch : text) digits += ch >= '0' && ch <= '9';
  fill(img, 0, 0, digits * 4 * kDot + 2 * kDot, 7 * kDot, {20, 24, 32, 255});
  int x = kDot;
  for (char ch : text) {
    if (ch < '0' || ch > '9') continue;
    const auto& rows = kDigits[ch - '0'];
    for (int r = 0; r < 5; ++r)
      for (int b = 0; b < 3; ++b)
        if (rows[r] & (4 >> b)) fill(img, x + b * kDot, kDot + r * kDot, kDot, kDot, {255, 255, 255, 255});
    x += 4 * kDot;
  }
}

int columnsOf(const std::string& text) {
  try {
    std::size_t used = 0;
    int n = std::stoi(text, &used);
    if (used != text.size() || n < 1 || n > 100) throw std::invalid_argument(text);
    return n;
  } catch (const std::exception&) {
    throw ScenarioError("COLUMNS must be a whole number from 1 to 100: " + text);
  }
}

}  // namespace

void addContactSheetCommands(CommandTable& t) {
  t["sheet-cell"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    if (a.size() != 1) throw ScenarioError("usage: sheet-cell LABEL");
    GameView& view = scenarioView(s);
    view.render(s.engine());
    engine::Image cell = shrink(view.readPixels());
    auto& sheet = s.extension<ContactSheet>();
    if (!sheet.cells.empty() && (cell.width != sheet.cells[0].width || cell.height != sheet.cells[0].height))
      throw ScenarioError("sheet-cell: the screen changed size since the first cell");
    label(cell, a[0]);
    sheet.cells.push_back(std::move(cell));
  };
  t["sheet-write"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    if (a.size() != 2) throw ScenarioError("usage: sheet-write FILE COLUMNS");
    // Inside the working folder, as a screenshot's.
    int columns = columnsOf(a[1]);
    std::filesystem::path file = pathInside(".", a[0], "sheet-write").lexically_normal();
    auto& sheet = s.extension<ContactSheet>();
    if (sheet.cells.empty()) throw ScenarioError("sheet-write: no sheet-cell before it");
    const int n = static_cast<int>(sheet.cells.size());
    columns = std::min(columns, n);
    const int rows = (n + columns - 1) / columns;
    const int w = sheet.cells[0].width, h = sheet.cells[0].height;
    engine::Image out;
    out.width = columns * w + (columns + 1) * kGap;
    out.height = rows * h + (rows + 1) * kGap;
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    fill(out, 0, 0, out.width, out.height, {40, 44, 52, 255});
    for (int i = 0; i < n; ++i) {
      int x0 = kGap + (i % columns) * (w + kGap), y0 = kGap + (i / columns) * (h + kGap);
      for (int y = 0; y < h; ++y)
        std::copy_n(&sheet.cells[i].rgba[static_cast<std::size_t>(y) * w * 4], w * 4,
                    &out.rgba[(static_cast<std::size_t>(y0 + y) * out.width + x0) * 4]);
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    try {
      engine::writePng(out, file);
    } catch (const std::exception& e) {
      throw ScenarioError(e.what());
    }
    s.print("sheet-write " + a[0] + " " + std::to_string(n) + " cells");
  };
}

}  // namespace app
