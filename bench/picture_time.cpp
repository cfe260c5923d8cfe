// picture_time: how long the picture of a text screen takes on one core: DrawScreenPicture (cells
// and a font in, dots out) for 25-row screens and a 400-row piece, and EncodePng of each (the
// palette, the bit depth and the trials of zlib settings). The screens are the given 4000-byte
// files (each timed; the slowest is shown), or every attribute with every character when none is
// given; the 400-row piece is the screens one under the other, over again until 400 rows. Median
// of RUNS runs each (BENCH_RUNS, default 21), in milliseconds.
//   picture_time FONT [SCREEN.BIN...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "psf_font.h"
#include "screen_picture.h"
#include "screen_png.h"

namespace {

std::vector<std::uint8_t> ReadFile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "picture_time: cannot read %s\n", name);
    std::exit(1);
  }
  return {std::istreambuf_iterator<char>(in), {}};
}

template <typename F>
double MedianMilliseconds(int runs, F&& run) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: picture_time FONT [SCREEN.BIN] [RUNS]\n");
    return 1;
  }
  const dos_console::FontReading font = dos_console::ReadConsoleFont(ReadFile(argv[1]));
  if (!font.ok) {
    std::fprintf(stderr, "picture_time: %s: %s\n", argv[1], font.fault.c_str());
    return 1;
  }
  std::vector<std::vector<std::uint8_t>> screens;
  for (int i = 2; i < argc; ++i) {
    screens.push_back(ReadFile(argv[i]));
    screens.back().resize(4000);
  }
  if (screens.empty()) {
    screens.emplace_back();
    for (int i = 0; i < 2000; ++i) {
      screens.back().push_back(static_cast<std::uint8_t>(i * 7 + i / 256));
      screens.back().push_back(static_cast<std::uint8_t>(i));
    }
  }
  const char* runsText = std::getenv("BENCH_RUNS");
  const int runs = runsText != nullptr ? std::max(1, std::atoi(runsText)) : 21;
  std::vector<std::uint8_t> tall;
  for (std::size_t i = 0; tall.size() < 400 * 160; ++i) tall.insert(tall.end(), screens[i % screens.size()].begin(), screens[i % screens.size()].end());
  tall.resize(400 * 160);
  std::size_t sink = 0;
  // The slowest of the screens, then the tall piece.
  struct Figures {
    double draw = 0;
    double encode = 0;
    std::size_t bytes = 0;
  };
  const auto measure = [&](const std::vector<std::uint8_t>& cells) {
    Figures f;
    const dos_console::ScreenPicture picture = dos_console::DrawScreenPicture(cells, font.font, {});
    f.draw = MedianMilliseconds(runs, [&] { sink += dos_console::DrawScreenPicture(cells, font.font, {}).dots[7]; });
    f.encode = MedianMilliseconds(std::max(1, runs / 4), [&] { f.bytes = screen_png::EncodePng(picture).size(); });
    return f;
  };
  Figures slowest;
  double encodeTotal = 0;
  for (const auto& screen : screens) {
    const Figures f = measure(screen);
    slowest.draw = std::max(slowest.draw, f.draw);
    slowest.encode = std::max(slowest.encode, f.encode);
    encodeTotal += f.encode;
  }
  std::printf(" 25 rows (720x400), %zu screens: draw %.2f ms at most, PNG %.1f ms at most (%.1f ms on average)\n",
              screens.size(), slowest.draw, slowest.encode, encodeTotal / static_cast<double>(screens.size()));
  const Figures t = measure(tall);
  std::printf("400 rows (720x6400): draw %.2f ms, PNG %.1f ms (%zu bytes)\n", t.draw, t.encode, t.bytes);
  return sink == 12345 ? 2 : 0;
}
