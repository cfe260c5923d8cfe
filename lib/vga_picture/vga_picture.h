// A VGA mode 13h picture (320x200 dots, each an index into a palette of 256 colours) as the
// readers give it, and what a packer asks of it: the palette entries its dots use, the palette
// as the VGA DAC takes it (6 bits a component), and the colour the DAC shows for each value.
//
// Reading VGA pictures: what the readers accept and refuse.
// - Only whole 320x200 pictures: any other size is refused with the size the file gives ("the
//   picture is W x H pixels; a VGA picture is 320 x 200"), before anything is decoded.
// - PCX (pcx_reader.h): version 5, 8 bits a pixel in one plane, RLE-encoded, the 256-colour
//   palette at the end (0Ch and 768 bytes). Lines may be padded (an even number of bytes a
//   line, at least 320); runs may go on from one line to the next; a run past the picture's
//   data, data that ends before the picture is complete and a missing end palette are refused.
//   Bytes between the picture's data and the end palette are ignored.
// - PNG (png_reader.h): indexed colour at 1, 2, 4 or 8 bits a pixel (the indices as stored,
//   the palette as the file gives it, perhaps fewer than 256 entries); grey or truecolour, with
//   or without alpha, of at most 256 distinct colours, which get a palette of just those
//   colours in the order they first appear (row by row, top row first); more colours are
//   refused with their count. 16-bit channels, alpha too, are reduced to their high byte.
//   Alpha (an alpha channel or a tRNS chunk) is ignored when every pixel is opaque; a pixel
//   that is not is refused with its place. A pixel whose index is past the end of the palette
//   is refused. Interlaced files are read. Gamma, colour profiles and text chunks are ignored:
//   the values are taken as stored. A file cut short before its IEND chunk, a bad CRC in a
//   critical chunk or damaged compressed data is refused, with libpng's own words for what it
//   found; bytes after IEND are ignored; libpng's warnings (a bad CRC in an ancillary chunk,
//   which is skipped) are kept in the result, never printed.
// - Which reader a file needs is told by its first bytes (picture_detect.h).
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vga_picture {

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 200;
inline constexpr std::size_t kDots = static_cast<std::size_t>(kWidth) * kHeight;

struct Picture {
  std::vector<std::uint8_t> pixels;         // kDots palette indices, row by row, top row first
  std::array<std::uint8_t, 768> palette{};  // 8-bit R, G, B of each entry as the file stores
                                            // them; 0 for the entries the file does not give
  int paletteEntries = 0;                   // how many entries the file gives (0 to 256)
};

// The palette entries that some dot uses.
std::bitset<256> UsedEntries(const Picture& picture);

// The palette as the VGA DAC takes it: each 8-bit value v as v >> 2.
std::array<std::uint8_t, 768> DacPalette(const Picture& picture);

// The 8-bit value a DAC value v (0 to 63) shows as: v * 255 / 63, rounded, which gives the
// text colours' values (2Ah as AAh, 15h as 55h, 3Fh as FFh); its v >> 2 is v again.
std::uint8_t ShownValue(std::uint8_t dacValue);

// True when a used entry has a component whose two low bits are not 0, so that the DAC shows
// it a little darker than the file's colour.
bool LosesBitsInDac(const Picture& picture);

}  // namespace vga_picture
