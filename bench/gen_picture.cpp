// Benchmark input generator: writes a deterministic picture-like file of 12 byte values, one byte
// per pixel, frame after frame of 1920x1080 until the asked size. Each frame has horizontal bands,
// filled rectangles of every size, dithered areas (singles and pairs), thin lines and scattered
// noise, so the file has runs of every length and many single bytes.
//   gen_picture OUTPUT SIZE_IN_BYTES
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::uint8_t kPalette[12] = {0x00, 0x07, 0x10, 0x1F, 0x2A, 0x3C,
                                       0x4E, 0x55, 0x6B, 0x7F, 0x8C, 0x9A};

struct Rng {
  std::uint64_t state;
  std::uint64_t Next() {  // xorshift64*, fixed seed: the same file on every machine
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  std::uint8_t Colour() { return kPalette[Below(12)]; }
};

void Fill(std::vector<std::uint8_t>& f, int x0, int y0, int w, int h, std::uint8_t v) {
  for (int y = y0; y < y0 + h && y < kHeight; ++y)
    for (int x = x0; x < x0 + w && x < kWidth; ++x)
      f[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = v;
}

void Frame(Rng& rng, std::vector<std::uint8_t>& f) {
  for (int y = 0; y < kHeight;) {  // bands
    const int h = 1 + rng.Below(120);
    Fill(f, 0, y, kWidth, h, rng.Colour());
    y += h;
  }
  for (int i = 0; i < 400; ++i) {  // rectangles, mostly small, some large
    const int scale = 1 << rng.Below(10);
    Fill(f, rng.Below(kWidth), rng.Below(kHeight), 1 + rng.Below(scale), 1 + rng.Below(scale),
         rng.Colour());
  }
  for (int i = 0; i < 40; ++i) {  // dithered areas: checkers (singles) and stripes (pairs)
    const int x0 = rng.Below(kWidth), y0 = rng.Below(kHeight);
    const int w = 8 + rng.Below(200), h = 8 + rng.Below(100), period = 1 + rng.Below(3);
    const std::uint8_t a = rng.Colour(), b = rng.Colour();
    for (int y = y0; y < y0 + h && y < kHeight; ++y)
      for (int x = x0; x < x0 + w && x < kWidth; ++x)
        f[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] =
            ((x / period + y) & 1) ? a : b;
  }
  for (int i = 0; i < 300; ++i)  // thin lines
    Fill(f, rng.Below(kWidth), rng.Below(kHeight), 1 + rng.Below(kWidth / 2), 1, rng.Colour());
  const int noise = 20000 + rng.Below(60000);
  for (int i = 0; i < noise; ++i)  // scattered single pixels
    f[static_cast<std::size_t>(rng.Below(kWidth * kHeight))] = rng.Colour();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gen_picture OUTPUT SIZE_IN_BYTES\n");
    return 1;
  }
  const long long size = std::atoll(argv[2]);
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr || size < 0) {
    std::perror(argv[1]);
    return 1;
  }
  Rng rng{0x5EED0F0DDBA11ull};
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(kWidth) * kHeight);
  for (long long left = size; left > 0;) {
    Frame(rng, frame);
    const auto n = static_cast<std::size_t>(left < static_cast<long long>(frame.size())
                                                ? left
                                                : static_cast<long long>(frame.size()));
    if (std::fwrite(frame.data(), 1, n, out) != n) {
      std::perror(argv[1]);
      return 1;
    }
    left -= static_cast<long long>(n);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
