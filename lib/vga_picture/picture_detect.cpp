// Telling PNG from PCX by their first bytes (see header).
#include "picture_detect.h"

#include <algorithm>
#include <array>

namespace vga_picture {

PictureKind DetectPicture(std::span<const std::uint8_t> head) {
  static constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (head.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), head.begin()))
    return PictureKind::kPng;
  // The versions PCX has had: 0 (2.5), 2 and 3 (2.8), 4 (Paintbrush for Windows) and 5 (3.0).
  const auto pcxVersion = [](std::uint8_t v) { return v == 0 || v == 2 || v == 3 || v == 4 || v == 5; };
  if (head.size() >= 4 && head[0] == 0x0A && pcxVersion(head[1]) && head[2] == 1 && head[3] == 8)
    return PictureKind::kPcx;
  return PictureKind::kUnknown;
}

std::string_view KindName(PictureKind kind) {
  switch (kind) {
    case PictureKind::kPng:
      return "png";
    case PictureKind::kPcx:
      return "pcx";
    case PictureKind::kUnknown:
      break;
  }
  return "unknown";
}

}  // namespace vga_picture
