// Compares two folders of pictures of the same names (the screenshots of every level before and
// after a renderer change): for each pair, how many pixels differ, the mean difference over all
// channels of all pixels and the largest, in 8-bit levels; then the pairs that differ, most first.
// Built and run by tools/compare_pictures.sh.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace {

struct Difference {
  std::string name;
  long pixels = 0;
  double mean = 0;
  int max = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: compare_pictures BEFORE_DIR AFTER_DIR\n");
    return 2;
  }
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(argv[1]))
    if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::vector<Difference> all;
  int failures = 0;
  for (const std::string& name : names) {
    std::string a = std::string(argv[1]) + "/" + name, b = std::string(argv[2]) + "/" + name;
    int wa, ha, wb, hb, n;
    unsigned char* pa = stbi_load(a.c_str(), &wa, &ha, &n, 4);
    unsigned char* pb = stbi_load(b.c_str(), &wb, &hb, &n, 4);
    if (!pa || !pb || wa != wb || ha != hb) {
      std::printf("%s: %s\n", name.c_str(), !pa || !pb ? "missing or unreadable" : "sizes differ");
      ++failures;
    } else {
      Difference d{name};
      long total = 0;
      for (long i = 0; i < static_cast<long>(wa) * ha; ++i) {
        bool differs = false;
        for (int c = 0; c < 3; ++c) {
          int delta = std::abs(pa[i * 4 + c] - pb[i * 4 + c]);
          total += delta;
          d.max = std::max(d.max, delta);
          differs = differs || delta != 0;
        }
        d.pixels += differs;
      }
      d.mean = static_cast<double>(total) / (3.0 * wa * ha);
      all.push_back(d);
      std::printf("%s: %ld pixels differ, mean %.5f, max %d\n", name.c_str(), d.pixels, d.mean, d.max);
    }
    stbi_image_free(pa);
    stbi_image_free(pb);
  }
  std::sort(all.begin(), all.end(), [](const Difference& x, const Difference& y) { return x.mean > y.mean; });
  long differing = std::count_if(all.begin(), all.end(), [](const Difference& d) { return d.pixels > 0; });
  std::printf("%zu pairs, %ld differ; most first:\n", all.size(), differing);
  for (const Difference& d : all)
    if (d.pixels > 0) std::printf("  %s: %ld pixels, mean %.5f, max %d\n", d.name.c_str(), d.pixels, d.mean, d.max);
  return failures ? 1 : 0;
}
