// The text of BASE.inc: a NASM include (cpu 8086) that holds the unpacker of the layout (behind
// a guard, so that every screen of an intro shares one copy), the screen's call code under the
// name LABEL_unpack, and its dictionaries, streams and counts, or the table of its segments.
// Text only: the driver writes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "layout_packer.h"

namespace scrpack {

// The label the .inc's names begin with, made of a file's base name: every character other
// than a letter, a digit or "_" becomes "_", and a leading digit (or a name that is no plain
// label) gets "s_" before it.
std::string LabelFromBaseName(std::string_view baseName);
// A label given by the user must be a plain NASM name: a letter or "_", then letters, digits
// and "_"; and not one whose LABEL_unpack would be a routine's own name ("varnox", "screen_lz",
// "screen_model", "screen_adaptive", "picture_adaptive", "picture_mix").
bool IsPlainLabel(std::string_view label);
// Whether LABEL_unpack is the name of one of the layouts' routines.
bool GivesRoutineName(std::string_view label);
// Bytes as the .inc's data lines: 16 a line, "        db      0ABh,...".
std::string DataLines(const std::vector<std::uint8_t>& bytes);

struct IncludeFacts {
  std::string fileName;   // the .inc's own name, for its first line
  std::string inputName;  // what the screen came from
  std::string label;
  std::string headerLines;  // comment lines of the art's record (title, author, group), or none
  std::string setLines;     // a set's: its pieces' names and equates, before the code; or none
};

// The whole .inc: its first line, the record's lines and how to call it, then what the layout's
// entry says.
std::string IncludeText(const LayoutResult& result, const IncludeFacts& facts);

// The sizes, code and data of the .inc of the layouts' entries. Calls: the varnox routines
// behind their guards, the call code calling one of them for each stream, each stream's
// dictionary and bitstream; segments: the routine and its loop, and the table of the segments;
// fall-through: the call code, which falls into the routine the first time an intro includes
// it and jumps to it after that, then the stream.
std::string IncludeCalls(const LayoutResult& result, const IncludeFacts& facts);
std::string IncludeSegments(const LayoutResult& result, const IncludeFacts& facts);
std::string IncludeFallThrough(const LayoutResult& result, const IncludeFacts& facts);

// The name of the routine the .inc defines, as an intro calls it.
std::string EntryLabel(const std::string& label);

}  // namespace scrpack
