// Telling which kind of picture file some bytes are, from their first bytes alone: a PNG by its
// signature, a PCX of 8-bit indices by its header (first byte 0Ah, a PCX version, RLE encoding,
// 8 bits a pixel). Memory only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vga_picture {

enum class PictureKind { kUnknown, kPng, kPcx };

// The kind of the file whose first bytes (the whole file, or at least its first 8) are given.
PictureKind DetectPicture(std::span<const std::uint8_t> head);

// "png", "pcx" or "unknown".
std::string_view KindName(PictureKind kind);

}  // namespace vga_picture
