// Fuzz target: any bytes as a PCX file. A reading has a text exactly when it has a fault, places
// in the file for the faults in the data, and no picture with a fault; a picture is 320x200
// dots of a file whose header is one the reader takes, with the file's last 768 bytes as its
// palette, and coded again, line by line, it reads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pcx_reader.h"
#include "require.h"

using fuzzing::Require;

namespace {

std::vector<std::uint8_t> Encode(const vga_picture::Picture& picture) {
  std::vector<std::uint8_t> file(128, 0);
  file[0] = 0x0A, file[1] = 5, file[2] = 1, file[3] = 8;
  file[8] = 319 & 0xFF, file[9] = 319 >> 8, file[10] = 199, file[65] = 1, file[66] = 320 & 0xFF, file[67] = 320 >> 8;
  for (std::size_t y = 0; y < 200; ++y)
    for (std::size_t x = 0; x < 320;) {
      const std::uint8_t v = picture.pixels[y * 320 + x];
      std::size_t run = 1;
      while (run < 63 && x + run < 320 && picture.pixels[y * 320 + x + run] == v) ++run;
      if (run > 1 || v >= 0xC0) file.push_back(static_cast<std::uint8_t>(0xC0 | run));
      file.push_back(v);
      x += run;
    }
  file.push_back(0x0C);
  file.insert(file.end(), picture.palette.begin(), picture.palette.end());
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vga_picture;
  const std::span<const std::uint8_t> file(data, size);
  const PcxReading r = ReadPcx(file);
  Require(FaultText(r).empty() == (r.fault == PcxFault::kNone), "a text for every fault");
  if (r.fault == PcxFault::kDataCut || r.fault == PcxFault::kRunPastEnd)
    Require(r.offset >= 128 && r.offset + 769 <= size, "a fault in the data is placed in the data");
  if (r.fault != PcxFault::kNone) {
    Require(r.picture.pixels.empty(), "no picture with a fault");
    return 0;
  }
  Require(r.picture.pixels.size() == kDots && r.picture.paletteEntries == 256, "a whole picture and palette");
  Require(size >= 128 + 769 && data[0] == 0x0A && data[1] == 5 && data[2] == 1 && data[3] == 8 && data[65] == 1,
          "only a header the reader takes");
  Require(data[size - 769] == 0x0C && std::equal(r.picture.palette.begin(), r.picture.palette.end(), data + size - 768),
          "the palette is the file's last 768 bytes");
  const PcxReading again = ReadPcx(Encode(r.picture));
  Require(again.fault == PcxFault::kNone && again.picture.pixels == r.picture.pixels &&
              again.picture.palette == r.picture.palette,
          "the picture coded again reads back the same");
  return 0;
}
