// The files of the screen's picture, shared by scrgrab and scrpack: the console font read from
// its PSF file, the picture (or any indexed picture, as a VGA picture) encoded as a PNG by
// libpng, and the PNG written whole under its name (or to standard output). Each failure goes
// back as a line that names the file and the reason; the program decides what it means for its
// run.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "psf_font.h"
#include "screen_picture.h"

namespace screen_png {

// The VGA font of the PC, as Debian's console-data package installs it.
inline constexpr char kDefaultFont[] = "/usr/share/consolefonts/default8x16.psf.gz";

struct FontLoad {
  bool ok = false;
  std::string problem;
  dos_console::ConsoleFont font;
};

// The font of --font, or, when name is empty, the default one (found by defaultName), whose
// absence names the package that installs it and --font.
FontLoad LoadFont(const std::string& name, const std::string& defaultName = kDefaultFont);

// The picture as a PNG: indexed colour with only the colours it uses in its palette, at the
// smallest bit depth they fit, with the smallest of a few filter and zlib settings. Empty when
// libpng fails (it fails only for want of memory).
std::vector<std::uint8_t> EncodePng(const dos_console::ScreenPicture& picture);

// A picture of width x height palette indices, row by row, as an indexed PNG that keeps each
// index as it is, with the palette given (R, G, B of each entry, 8 bits; at most 256 entries),
// at the smallest bit depth its entries fit, with the smallest of a few filter and zlib
// settings. Empty when libpng fails, or when the sizes do not agree or an index is past the
// palette.
std::vector<std::uint8_t> EncodeIndexedPng(int width, int height, std::span<const std::uint8_t> indices,
                                           std::span<const std::uint8_t> palette);

// Writes bytes as the file name, or to standard output for "-". A file is written beside its
// name first and renamed into place once complete, so a failure leaves the old file (or none)
// under the name, never part of the new one. Empty when written; otherwise the problem.
std::string WritePng(const std::string& name, const std::vector<std::uint8_t>& bytes);

// True when "-" would put the PNG on a terminal, which is refused before anything is done.
bool PngWouldGoToTerminal(const std::string& name);

}  // namespace screen_png
