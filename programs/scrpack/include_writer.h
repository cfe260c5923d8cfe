// The text of BASE.inc: a NASM include (cpu 8086) that holds the unpacker of the layout (behind
// a guard, so that every screen of an intro shares one copy), the screen's call code under the
// name LABEL_unpack, and its dictionaries, streams and counts, or the table of its segments.
// Text only: the driver writes it.
#pragma once

#include <string>
#include <string_view>

#include "layout_packer.h"

namespace scrpack {

// The label the .inc's names begin with, made of a file's base name: every character other
// than a letter, a digit or "_" becomes "_", and a leading digit (or a name that is no plain
// label) gets "s_" before it.
std::string LabelFromBaseName(std::string_view baseName);
// A label given by the user must be a plain NASM name: a letter or "_", then letters, digits
// and "_"; and not "varnox", "screen_lz" or "screen_model", whose LABEL_unpack would be a
// routine's own name.
bool IsPlainLabel(std::string_view label);

struct IncludeFacts {
  std::string fileName;   // the .inc's own name, for its first line
  std::string inputName;  // what the screen came from
  std::string label;
  std::string headerLines;  // comment lines of the art's record (title, author, group), or none
};

std::string IncludeText(const LayoutResult& result, const IncludeFacts& facts);

// The name of the routine the .inc defines, as an intro calls it.
std::string EntryLabel(const std::string& label);

}  // namespace scrpack
