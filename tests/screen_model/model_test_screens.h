// The screens the screen model tests pack: the screen LZ tests' real and generated screens, and
// text-like ones (words and spaces in a few colours, a frame), as a table of named cases.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "test_screens.h"

namespace screen_model_test {

using screen_lz_test::Bytes;

struct ScreenCase {
  std::string name;   // a test name
  Bytes screen;
  std::string skip;   // why there is no screen to pack
  std::string fault;  // the console's reason, for an .ans it cannot show
};

// Lines of words in a few colours on a blue field inside a frame of box characters.
Bytes TextScreen(unsigned seed, std::size_t rows);

// The file of a 4-row text screen whose stream's last bit leaves the coder's range at 8000h, with
// the stream ending on a byte boundary.
std::filesystem::path RangeAtItsLeastAtTheEnd(const std::filesystem::path& sourceRoot);

// Every kind of screen the round trips take, the real ones first.
const std::vector<ScreenCase>& Screens();

}  // namespace screen_model_test
