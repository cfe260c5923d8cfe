// The SAUCE record of the shown file, for the preview (see header).
#include "art_record_reader.h"

#include <cstdint>
#include <vector>

#include "platform.h"

namespace scrgrab {

namespace {

// Far beyond any art file; a larger one is not read again for its record.
constexpr std::int64_t kLargestArt = 4 * 1024 * 1024;

} // namespace

dos_console::SauceRecord ReadArtRecord(const std::string& name) {
  platform::FileHandle file;
  if (platform::OpenForReading(name, file) != 0) {
    return {};
  }
  std::int64_t size = 0;
  int e = platform::FileSize(file, size);
  std::vector<std::uint8_t> content;
  if (e == 0 && size <= kLargestArt) {
    std::uint8_t block[16384];
    for (std::size_t got = 1; e == 0 && got > 0 && static_cast<std::int64_t>(content.size()) <= kLargestArt;) {
      e = platform::ReadBlock(file, block, sizeof block, got);
      content.insert(content.end(), block, block + got);
    }
  }
  const int closeError = platform::CloseFile(file);
  if (e != 0 || closeError != 0 || size > kLargestArt || static_cast<std::int64_t>(content.size()) > kLargestArt) {
    return {};
  }
  return dos_console::ReadSauceRecord(content);
}

} // namespace scrgrab
