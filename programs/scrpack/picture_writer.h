// What scrpack writes of a VGA picture in either layout: the text of BASE.inc (the layout's
// routines behind their guard, LABEL_unpack, LABEL_palette, the stream, and LABEL_palette_table
// in .bss), and the bytes of BASE.COM (picture_viewer.asm around that .inc), laid out without an
// assembler. Memory only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "include_writer.h"
#include "picture_layout.h"

namespace scrpack {

// What the .inc of the layout adds as code: the routines, LABEL_unpack and LABEL_palette.
std::size_t PictureUnpackerBytes(PictureLayout layout);

// The paragraphs from CS that the layout's routine needs DOS to have given the program: up to
// the end of its trees (adaptive) or tables (mix). The viewer checks them.
std::uint16_t PictureMemoryEnd(PictureLayout layout);

// The whole .inc of the picture.
std::string PictureIncludeText(const PictureResult& result, const IncludeFacts& facts);

// The bytes of BASE.COM: it checks that DOS gave it the routine's memory (else it says so and
// ends with errorlevel 8), sets mode 13h, unpacks the picture into A000h:0000h, sets the DAC,
// waits for a key and sets the text mode 3 again.
std::vector<std::uint8_t> PictureViewerProgram(const PictureResult& result);

// The highest offset the .COM's palette table may end at: below the adaptive routine's table,
// with the stack above that (the mix layout's .COM keeps the same room for its stack).
inline constexpr std::size_t kPictureViewerEnd = 0xF000;
// Where the .COM's palette table ends (NASM puts .bss after the file, at a multiple of 4).
std::size_t PictureViewerTableEnd(const PictureResult& result);

}  // namespace scrpack
