// The bytes of BASE.COM, the DOS viewer of one packed screen, laid out without an assembler:
// the viewer's start (viewer.asm), then what BASE.inc assembles to (the routines, the call code,
// the dictionaries and streams or the table of the segments). Memory only.
#pragma once

#include <cstdint>
#include <vector>

#include "layout_packer.h"
#include "unpacker_code.h"

namespace scrpack {

struct ViewerOptions {
  bool noBlink = false;  // attribute bit 7 as bright background (INT 10h AX=1003h, BL=0)
};

std::vector<std::uint8_t> ViewerProgram(const LayoutResult& result, const ViewerOptions& options);

// What BASE.inc assembles to, appended to a .COM's bytes out (org 100h), as the layout's entry
// lays it out; returns the address of its entry, LABEL_unpack. tables: SCREEN_MODEL_TABLES as the
// program defines it before the include (a routine that takes memory differs in it alone).
std::uint16_t AppendInclude(std::vector<std::uint8_t>& out, const LayoutResult& result,
                            std::uint16_t tables = kModelTables);

// The ways the layouts' entries lay out what the .inc assembles to, with AppendInclude's
// arguments. Calls: the routines, the call code, then each dictionary and stream; segments: the
// routine and its loop, the call code, the table; fall-through: the call code, the routine it
// falls into, the stream.
std::uint16_t AppendCalls(std::vector<std::uint8_t>& out, const LayoutResult& result, std::uint16_t tables);
std::uint16_t AppendSegments(std::vector<std::uint8_t>& out, const LayoutResult& result, std::uint16_t tables);
std::uint16_t AppendFallThrough(std::vector<std::uint8_t>& out, const LayoutResult& result, std::uint16_t tables);

}  // namespace scrpack
