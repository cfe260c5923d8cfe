// The screens the screen LZ tests pack and unpack: the real ones (the project's samples and the
// shared art beside the project, each the 4000 bytes the project's console shows for its .ans
// file) and generated ones of any number of 80-column rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "screen_pack.h"

namespace screen_lz {

// The order's name in test parameters.
inline void PrintTo(Order order, std::ostream* os) { *os << OrderName(order); }

}  // namespace screen_lz

namespace screen_lz_test {

using Bytes = std::vector<std::uint8_t>;

struct NamedScreen {
  std::string name;   // letters, digits and _ only: a test name
  Bytes bytes;        // 4000 bytes, or empty when fault says why not
  std::string fault;  // the console's reason, for an .ans it cannot show
};

// samples/*.ans of the project, by name.
std::vector<NamedScreen> SampleScreens(const std::filesystem::path& sourceRoot);

// The shared art beside the project (../shared/art/bbs from its root); a clone elsewhere has none.
std::filesystem::path SharedArtFolder(const std::filesystem::path& sourceRoot);
// Its .ans screens, by name; none when the folder is absent.
std::vector<NamedScreen> SharedScreens(const std::filesystem::path& sourceRoot);

// Every cell the same.
Bytes OneValue(std::size_t rows, std::uint8_t character = 0xB1, std::uint8_t attribute = 0x1E);
// Cell i holds character i mod 256 and attribute i / 256 (every cell differs up to 409 rows).
Bytes EveryCellDifferent(std::size_t rows);
// Cells of `values` distinct characters and attributes, in runs of 1 to longestRun cells.
Bytes RandomCells(unsigned seed, std::size_t rows, std::size_t values, std::size_t longestRun);
// Every byte drawn from all 256 values.
Bytes RandomBytes(unsigned seed, std::size_t rows);
// From cell `at` on, `count` cells copied one by one from `offset` cells back (a run when the
// offset is less than the count).
void CopyCells(Bytes& screen, std::size_t at, std::size_t offset, std::size_t count);

}  // namespace screen_lz_test
