// The made and the real test pictures.
#include "test_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace picture_adaptive_test {
namespace {

// Builds pictures by arithmetic from fixed seeds and reads others from a folder, all as 64000
// indices with a 6-bit palette. AllPictures joins the two lists for the round-trip test, and
// PaletteDifference checks the palette that comes back. Tests pick made pictures by position, so a
// new one belongs at the end of that list.
constexpr std::size_t kWidth = 320, kHeight = 200;

// The 256 colours all differ: the red value fixes an entry's low six bits and the blue its high
// six. Entry 7 is 49, 27, 1.
Bytes MadePalette() {
  Bytes palette(768);
  for (std::size_t n = 0; n < 256; ++n) {
    palette[3 * n] = static_cast<std::uint8_t>(n * 7 & 63);
    palette[3 * n + 1] = static_cast<std::uint8_t>(n * 13 & 63);
    palette[3 * n + 2] = static_cast<std::uint8_t>(n >> 2);
  }
  return palette;
}

struct Random {
  std::uint32_t state;
  std::uint8_t Next() {
    // Unsigned overflow wraps, so a seed gives the same bytes on every run. The low bits of such a
    // generator repeat soonest, hence the shift by 16.
    state = state * 1103515245u + 12345u;
    return static_cast<std::uint8_t>(state >> 16);
  }
};

Bytes ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::vector<TestPicture> MadePictures() {
  std::vector<TestPicture> pictures;
  const Bytes palette = MadePalette();
  pictures.push_back({"one_colour", Bytes(kWidth * kHeight, 7), palette});

  Bytes all(kWidth * kHeight);
  // The sum runs to 518 and wraps at 256; the first row alone already holds every index.
  for (std::size_t at = 0; at < all.size(); ++at) all[at] = static_cast<std::uint8_t>(at % kWidth + at / kWidth);
  pictures.push_back({"all_256_colours", all, palette});

  Random random{1};
  Bytes noise(kWidth * kHeight);
  for (auto& v : noise) v = random.Next();
  pictures.push_back({"noise", noise, palette});
  // Its stream is larger than a segment: the top half alone for the routine.
  Bytes halfNoise(kWidth * kHeight, 0);
  std::copy(noise.begin(), noise.begin() + kWidth * kHeight / 2, halfNoise.begin());
  pictures.push_back({"half_noise", halfNoise, palette});

  Bytes gradient(kWidth * kHeight);
  // Bands 20 dots wide and 25 high, from 100 up to 100 + 15 + 7 = 122.
  for (std::size_t y = 0; y < kHeight; ++y)
    for (std::size_t x = 0; x < kWidth; ++x) gradient[y * kWidth + x] = static_cast<std::uint8_t>(100 + x / 20 + y / 25);
  pictures.push_back({"gradient", gradient, palette});

  // Four 16x16 tiles of four colours each, in a grid, on a background, some left out.
  Bytes tiles(4 * 256);
  // The generator goes on from where the noise left it, so a change to the noise changes this
  // sheet too.
  for (auto& v : tiles) v = static_cast<std::uint8_t>(200 + (random.Next() & 3));
  Bytes sheet(kWidth * kHeight, 3);
  for (std::size_t ty = 0; ty < 11; ++ty)
    for (std::size_t tx = 0; tx < 18; ++tx) {
      const std::uint8_t pick = random.Next();
      if ((pick & 7) == 0) continue;
      // The top two bits choose the tile, apart from the low three that leave out about one place
      // in eight.
      const std::size_t tile = pick >> 6;
      for (std::size_t y = 0; y < 16; ++y)
        for (std::size_t x = 0; x < 16; ++x)
          sheet[(4 + ty * 18 + y) * kWidth + 8 + tx * 17 + x] = tiles[tile * 256 + y * 16 + x];
    }
  pictures.push_back({"sprite_sheet", sheet, palette});
  return pictures;
}

// ZARN_SHARED_ART names the shared art folder where the project's clone has none beside it (CI).
std::filesystem::path SharedPictureFolder(const std::filesystem::path& root) {
  // An empty variable counts as unset.
  if (const char* art = std::getenv("ZARN_SHARED_ART"); art != nullptr && *art != '\0') return std::filesystem::path(art) / "pics";
  return root / ".." / "shared" / "art" / "pics";
}

std::vector<TestPicture> SharedPictures(const std::filesystem::path& root) {
  std::vector<TestPicture> pictures;
  const std::filesystem::path folder = SharedPictureFolder(root);
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return pictures;
  for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
    const std::filesystem::path raw = item.path();
    if (raw.extension() != ".raw") continue;
    std::filesystem::path pal = raw;
    pal.replace_extension(".pal");
    TestPicture picture{raw.stem().string(), ReadAll(raw), ReadAll(pal)};
    for (auto& v : picture.palette) v = static_cast<std::uint8_t>(v >> 2);
    pictures.push_back(std::move(picture));
  }
  // Directory order is unspecified; sorting keeps the test order steady.
  std::sort(pictures.begin(), pictures.end(), [](const TestPicture& a, const TestPicture& b) { return a.name < b.name; });
  return pictures;
}

std::vector<TestPicture> AllPictures(const std::filesystem::path& root) {
  std::vector<TestPicture> pictures = MadePictures();
  std::vector<TestPicture> shared = SharedPictures(root);
  if (shared.empty()) pictures.push_back({"shared_pictures", {}, {}});
  pictures.insert(pictures.end(), shared.begin(), shared.end());
  return pictures;
}

long PaletteDifference(const TestPicture& picture, const Bytes& palette) {
  std::vector<bool> used(256);
  for (const std::uint8_t v : picture.pixels) used[v] = true;
  // With entry 7 unused, bytes 21 to 23 must be 0. A palette that is too short differs at its own
  // size, one too long at the picture's palette size.
  for (std::size_t at = 0; at < picture.palette.size(); ++at)
    if (at >= palette.size() || palette[at] != (used[at / 3] ? picture.palette[at] : 0)) return static_cast<long>(at);
  return palette.size() == picture.palette.size() ? -1 : static_cast<long>(picture.palette.size());
}

}  // namespace picture_adaptive_test
