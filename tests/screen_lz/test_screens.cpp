// The screens of the screen LZ tests (see header).
#include "test_screens.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "screen_source.h"

namespace screen_lz_test {
namespace fs = std::filesystem;
namespace {

// Builds screens as flat byte vectors: a cell is its character byte, then its attribute byte, with
// 80 cells to a row. Real screens go from a folder's .ans files through scrpack::ScreenFromAnsi
// into named entries; the generators compute cells from their arguments alone. The seeded ones
// start a fresh engine per call, so a seed repeats its screen.
constexpr std::size_t kRowBytes = 160;

std::string TestName(const std::string& prefix, const fs::path& file) {
  std::string name = prefix;
  // The cast is needed because std::isalnum is undefined for a negative char, which a file name
  // byte above 7Fh can be.
  for (char c : file.stem().string()) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

std::vector<NamedScreen> AnsiScreens(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> files;
  std::error_code error;
  // With the error_code, an absent folder gives the end iterator instead of throwing, so the list
  // stays empty.
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == ".ans") files.push_back(entry.path());
  // Directory order is unspecified; sorting keeps the order of the cases steady between runs.
  std::sort(files.begin(), files.end());
  std::vector<NamedScreen> screens;
  for (const fs::path& file : files) {
    NamedScreen screen{TestName(prefix, file), {}, {}};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      // A file that fails still becomes an entry, with no bytes, so its test fails by name instead
      // of vanishing.
      screen.fault = "cannot open " + file.string();
    } else {
      const Bytes content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      const scrpack::SourceScreen shown = scrpack::ScreenFromAnsi(content);
      screen.fault = shown.fault;
      if (shown.ok) screen.bytes.assign(shown.bytes.begin(), shown.bytes.end());
    }
    screens.push_back(std::move(screen));
  }
  return screens;
}

}  // namespace

std::vector<NamedScreen> SampleScreens(const fs::path& sourceRoot) {
  return AnsiScreens(sourceRoot / "samples", "sample_");
}

// ZARN_SHARED_ART names the shared art folder where the project's clone has none beside it.
fs::path SharedArtFolder(const fs::path& sourceRoot) {
  if (const char* art = std::getenv("ZARN_SHARED_ART"); art != nullptr && *art != '\0') return fs::path(art) / "bbs";
  return sourceRoot / ".." / "shared" / "art" / "bbs";
}

std::vector<NamedScreen> SharedScreens(const fs::path& sourceRoot) {
  return AnsiScreens(SharedArtFolder(sourceRoot), "bbs_");
}

Bytes OneValue(std::size_t rows, std::uint8_t character, std::uint8_t attribute) {
  Bytes screen(rows * kRowBytes);
  for (std::size_t at = 0; at < screen.size(); at += 2) screen[at] = character, screen[at + 1] = attribute;
  return screen;
}

Bytes EveryCellDifferent(std::size_t rows) {
  Bytes screen(rows * kRowBytes);
  for (std::size_t cell = 0; cell < screen.size() / 2; ++cell) {
    screen[2 * cell] = static_cast<std::uint8_t>(cell & 0xFF);
    // Cell 300 is 12Ch: character 2Ch, attribute 1.
    screen[2 * cell + 1] = static_cast<std::uint8_t>(cell >> 8);
  }
  return screen;
}

Bytes RandomCells(unsigned seed, std::size_t rows, std::size_t values, std::size_t longestRun) {
  std::mt19937 rng(seed);
  // Both values and longestRun must be at least 1; values - 1 would wrap around for 0.
  std::uniform_int_distribution<std::size_t> pick(0, values - 1);
  std::uniform_int_distribution<std::size_t> run(1, longestRun);
  Bytes screen;
  while (screen.size() < rows * kRowBytes) {
    const auto character = static_cast<std::uint8_t>(0xB0 + pick(rng));
    const auto attribute = static_cast<std::uint8_t>(0x10 + pick(rng));
    // The size check cuts the last run short, so the screen ends exactly at its last row.
    for (std::size_t n = run(rng); n > 0 && screen.size() < rows * kRowBytes; --n) {
      screen.push_back(character);
      screen.push_back(attribute);
    }
  }
  return screen;
}

Bytes RandomBytes(unsigned seed, std::size_t rows) {
  std::mt19937 rng(seed);
  Bytes screen(rows * kRowBytes);
  for (auto& b : screen) b = static_cast<std::uint8_t>(rng() & 0xFF);
  return screen;
}

void CopyCells(Bytes& screen, std::size_t at, std::size_t offset, std::size_t count) {
  // Ascending order lets a copy read cells it has just written: at 5, offset 1, count 3 puts cell
  // 4 into cells 5, 6 and 7. The caller keeps offset <= at and the end inside the screen.
  for (std::size_t cell = at; cell < at + count; ++cell) {
    screen[2 * cell] = screen[2 * (cell - offset)];
    screen[2 * cell + 1] = screen[2 * (cell - offset) + 1];
  }
}

}  // namespace screen_lz_test
