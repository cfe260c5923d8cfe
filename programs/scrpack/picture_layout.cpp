// A VGA picture read, packed, checked and reported (see header).
#include "picture_layout.h"

#include <cstdio>

#include "pcx_reader.h"
#include "picture_pack.h"
#include "picture_unpack.h"
#include "picture_writer.h"
#include "png_reader.h"
#include "screen_png.h"

namespace scrpack {

PictureInput ReadPictureFile(vga_picture::PictureKind kind, std::span<const std::uint8_t> content) {
  PictureInput input;
  if (kind == vga_picture::PictureKind::kPcx) {
    vga_picture::PcxReading reading = vga_picture::ReadPcx(content);
    input.fault = vga_picture::FaultText(reading);
    input.picture = std::move(reading.picture);
  } else {
    vga_picture::PngReading reading = vga_picture::ReadPng(content);
    input.fault = vga_picture::FaultText(reading);
    input.picture = std::move(reading.picture);
  }
  input.ok = input.fault.empty() && input.picture.pixels.size() == vga_picture::kDots;
  if (!input.ok && input.fault.empty()) input.fault = "the reader gave no picture";
  return input;
}

std::optional<PictureResult> PackVgaPicture(const vga_picture::Picture& picture) {
  const std::array<std::uint8_t, 768> dac = vga_picture::DacPalette(picture);
  picture_adaptive::PackedPicture packed = picture_adaptive::PackPicture(picture.pixels, dac);
  if (!packed.ok) return std::nullopt;
  PictureResult result;
  result.stream = std::move(packed.stream);
  result.colours = packed.colours;
  result.unpackerBytes = PictureUnpackerBytes();
  return result;
}

std::string VerifyPicture(const PictureResult& result, const vga_picture::Picture& picture) {
  const picture_adaptive::UnpackedPicture unpacked = picture_adaptive::UnpackPicture(result.stream);
  if (unpacked.fault != picture_adaptive::UnpackFault::kNone) return picture_adaptive::FaultText(unpacked);
  for (std::size_t k = 0; k < vga_picture::kDots; ++k)
    if (unpacked.pixels[k] != picture.pixels[k])
      return "dot " + std::to_string(k % vga_picture::kWidth) + "," + std::to_string(k / vga_picture::kWidth) +
             " is " + std::to_string(unpacked.pixels[k]) + ", not " + std::to_string(picture.pixels[k]);
  const std::bitset<256> used = vga_picture::UsedEntries(picture);
  const std::array<std::uint8_t, 768> dac = vga_picture::DacPalette(picture);
  for (std::size_t entry = 0; entry < 256; ++entry)
    for (std::size_t c = 0; c < 3; ++c)
      if (used[entry] && unpacked.palette[entry * 3 + c] != dac[entry * 3 + c])
        return "palette entry " + std::to_string(entry) + " is not the DAC's colour";
  return "";
}

std::vector<std::uint8_t> PicturePng(const vga_picture::Picture& picture) {
  const std::bitset<256> used = vga_picture::UsedEntries(picture);
  const std::array<std::uint8_t, 768> dac = vga_picture::DacPalette(picture);
  std::size_t entries = 256;
  while (entries > 1 && !used[entries - 1]) --entries;
  std::vector<std::uint8_t> palette(3 * entries, 0);
  for (std::size_t at = 0; at < palette.size(); ++at)
    if (used[at / 3]) palette[at] = vga_picture::ShownValue(dac[at]);
  return screen_png::EncodeIndexedPng(vga_picture::kWidth, vga_picture::kHeight, picture.pixels, palette);
}

std::string PictureUnpackTime(std::size_t streamBytes) {
  const std::size_t ms = 450 + 145 * streamBytes / 1000;
  return "about " + std::to_string((ms + 50) / 100 * 100) + " ms";
}

std::string PictureReportLines(const std::string& inputName, vga_picture::PictureKind kind, const std::string& reason,
                               const vga_picture::Picture& picture, const PictureResult& result) {
  const std::size_t used = vga_picture::UsedEntries(picture).count();
  // Which used entries the DAC shows darker: a component with low bits set.
  std::size_t losing = 0;
  const std::bitset<256> usedEntries = vga_picture::UsedEntries(picture);
  for (std::size_t entry = 0; entry < 256; ++entry) {
    if (!usedEntries[entry]) continue;
    bool loses = false;
    for (std::size_t c = 0; c < 3; ++c) loses |= (picture.palette[entry * 3 + c] & 3) != 0;
    losing += loses ? 1 : 0;
  }
  char share[32];
  constexpr double kPictureBytes = vga_picture::kDots + 768.0;
  std::snprintf(share, sizeof share, "%.1f %%", 100.0 * static_cast<double>(result.WholeBytes()) / kPictureBytes);
  std::string t;
  t += "input: " + inputName + ", " + (kind == vga_picture::PictureKind::kPcx ? "PCX" : "PNG") + " picture (" + reason +
       ")\n";
  t += "picture: 320x200, " + std::to_string(used) + " of 256 palette entries used (";
  if (losing == 0)
    t += "none loses bits in the DAC's 6 bits)\n";
  else
    t += std::to_string(losing) + (losing == 1 ? " of them loses its" : " of them lose their") +
         " 2 low bits in the DAC's 6 bits)\n";
  t += "layout picture: " + std::to_string(result.stream.size()) + " bytes of stream, " +
       std::to_string(result.unpackerBytes) + " of unpacker: " + std::to_string(result.WholeBytes()) + " bytes\n";
  t += "unpacking at DOSBox cycles=fixed 3000: " + PictureUnpackTime(result.stream.size()) + "\n";
  t += "chosen: picture (the smallest that fits)\n";
  t += "size: " + std::to_string(result.stream.size()) + " bytes of data + " + std::to_string(result.unpackerBytes) +
       " bytes of unpacker = " + std::to_string(result.WholeBytes()) + " bytes, " + share +
       " of 64768 (the dots and the palette)\n";
  return t;
}

}  // namespace scrpack
