// The pictures the picture adaptive tests pack: made ones (one colour, all 256 colours, noise,
// noise in the top half, a gradient, a sheet of repeated tiles) and the real ones of ../shared/art/pics beside the clone,
// each with a 6-bit palette. The library's tests and the 8086 routine's share them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace picture_adaptive_test {

using Bytes = std::vector<std::uint8_t>;

struct TestPicture {
  std::string name;
  Bytes pixels;   // 64000 indices
  Bytes palette;  // 768 values 0 to 63
};

// Test names show the picture's name, not its bytes.
inline void PrintTo(const TestPicture& picture, std::ostream* out) { *out << picture.name; }

std::vector<TestPicture> MadePictures();
// The folder of the real pictures for a source tree at root; it may not exist.
std::filesystem::path SharedPictureFolder(const std::filesystem::path& root);
// Every NAME.raw with its NAME.pal there (the palette's 8-bit values taken to 6), by name; none
// when the folder is missing.
std::vector<TestPicture> SharedPictures(const std::filesystem::path& root);
// The made pictures and then the real ones; when there are none of those, in their place one
// named "shared_pictures" with no pixels, for a test to skip.
std::vector<TestPicture> AllPictures(const std::filesystem::path& root);

// The offset of the first palette byte an unpacker gave other than the picture's (its used
// entries' colours, 0 for every entry the pixels leave out), or -1 when there is none.
long PaletteDifference(const TestPicture& picture, const Bytes& palette);

}  // namespace picture_adaptive_test
