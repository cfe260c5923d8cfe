// The text of BASE.inc (see header). Its order is the .COM's too: the routine, the call code,
// then each stream's dictionary and bitstream; com_builder lays out the same bytes.
#include "include_writer.h"

#include <cctype>

#include "layout_table.h"
#include "unpacker_code.h"

namespace scrpack {
namespace {

// The cast matters where char is signed: std::isalnum is undefined for a negative value other than
// EOF, as a byte of 80h or more would be.
bool IsLabelCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string Hex(std::uint8_t v) {
  // The leading 0 is needed because NASM takes a number that starts with a letter for a name: ABh
  // would be a symbol, 0ABh is 171. Both digits are written even for small values, as StreamData
  // accepts exactly four characters.
  static const char kDigits[] = "0123456789ABCDEF";
  return std::string("0") + kDigits[v >> 4] + kDigits[v & 15] + "h";
}

std::string StreamLabel(const std::string& label, const PackedStream& s, const char* what) {
  // With an empty labelPart the name is LABEL_stream, otherwise LABEL_PART_stream. The call code,
  // the equates and the data take their names from here, so they agree.
  return label + "_" + (s.labelPart.empty() ? "" : std::string(s.labelPart) + "_") + what;
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  // The extra space comes after the padding, so a name of the full width or longer still stands
  // apart from the equ behind it.
  return text + " ";
}

// "row 3 column 17" of a plane's cell.
std::string CellPlace(std::size_t cell) {
  // Cells count from 0, rows and columns from 1. Cell 176 gives 176 / 80 + 1 = 3 and 176 % 80 + 1
  // = 17.
  return "row " + std::to_string(cell / 80 + 1) + " column " + std::to_string(cell % 80 + 1);
}

// The entry and the table of the segments layout, in the order varnox_unpack_segments reads it.
std::string SegmentsText(const LayoutResult& result, const std::string& label) {
  const std::string entry = EntryLabel(label);
  std::string t;
  t += entry + ":\n";
  t += "        mov     si, " + label + "_segments\n";
  t += "        jmp     varnox_unpack_segments  ; it returns to the caller\n";
  t += "\n";
  t += "; The segments of the characters, then of the attributes: for each, its dictionary's length,\n";
  t += "; the dictionary, the cells it covers and its stream (whole); a 0 ends a plane.\n";
  t += label + "_segments:\n";
  for (std::size_t k = 0; k < result.streams.size(); ++k) {
    const PackedStream& s = result.streams[k];
    const std::string name = label + "_" + std::string(s.labelPart) + "_" + std::to_string(s.segment);
    // Cell n has its character at offset 2n and its attribute at 2n + 1, and the division gives n
    // for both: 352 and 353 are cell 176.
    const std::size_t first = s.firstOffset / 2;  // its first cell
    t += "; " + std::string(s.role) + ", segment " + std::to_string(s.segment) + ": " + std::to_string(s.count) +
         " cells, " + CellPlace(first) + " to " + CellPlace(first + s.count - 1) + "\n";
    t += name + ":\n";
    // The length is one byte, and 0 in its place means the end of a plane, so a segment with an
    // empty dictionary would cut the plane short.
    t += "        db      " + std::to_string(s.dictionary.size()) + "\n";
    t += name + "_dictionary:\n";
    t += DataLines(s.dictionary);
    t += "        dw      " + std::to_string(s.count) + "\n";
    t += name + "_stream:\n";
    t += DataLines(s.stream);
    // The plane ends where the next stream has another role, so result.streams must hold each
    // plane's segments together and in order. The test for the last stream comes first and keeps
    // the index k + 1 in range.
    if (k + 1 == result.streams.size() || result.streams[k + 1].role != s.role) {
      t += label + "_" + std::string(s.labelPart) + "_end:\n";
      t += "        db      0\n";
    }
  }
  return t;
}

// The header's lines on how an intro calls the screen's entry: where the bytes go and what it
// expects; a piece taller than the screen goes to a buffer, not to B800h.
std::string HowToCall(const std::string& fileName, const std::string& entry, std::size_t bytes) {
  const std::size_t rows = bytes / screen_lz::kRowBytes;
  std::string t;
  t += "; In an intro: %include \"" + fileName + "\" after the code, then\n";
  t += ";     call " + entry + "\n";
  // A screen of 4000 bytes is 4000 / 160 = 25 rows and gets the B800h text; another number of rows
  // gets the buffer text.
  if (rows != 25) {
    t += "; with ES:DI where the " + std::to_string(bytes) + " bytes of its " + std::to_string(rows) +
         " rows go (160 bytes a row, the top row first: more than the\n";
    t += "; 4000 of B800h:0000h; a buffer from which an intro shows 25 rows at a time),\n";
  } else {
    t += "; with ES:DI where the " + std::to_string(bytes) + " screen bytes go (B800h:0000h for the colour text screen),\n";
  }
  t += "; DS the segment of this file's data (as in a .COM) and DF = 0 (cld).\n";
  return t;
}

// The code and data of an .inc in the lz or the model layout: the call code, which falls into
// the routine the first time an intro includes it and jumps to it after that, then the stream.
std::string FallThroughText(const LayoutResult& result, const IncludeFacts& facts, const UnpackRoutine& routine) {
  const std::string stream = facts.label + "_stream";
  const std::size_t rows = result.streams[0].count / screen_lz::kRowBytes;
  std::string t;
  t += "\n        cpu     8086\n\n";
  if (rows != 25)  // --rows all: the rows that scrolled off, then the screen
    t += Padded(facts.label + "_rows", 24) + "equ     " + std::to_string(rows) + "    ; rows of 160 bytes, the top row first\n\n";
  t += EntryLabel(facts.label) + ":\n";
  // No instruction may come between this one and the routine: in the first .inc control runs on
  // from here into its source, in a later one it reaches the jmp. Either way SI holds this
  // screen's stream and the routine's return goes back to the intro.
  t += "        mov     si, " + stream + "\n";
  t += "%ifndef " + std::string(routine.guard) + "\n";
  // The define stands inside the guard with the setting and the source, so the first .inc that
  // brings the routine also turns it off for the later ones.
  t += "%define " + std::string(routine.guard) + "\n";
  t += routine.setting;
  t += routine.source;
  // Without a newline at the end of the source, the %else would join its last line and NASM would
  // not see it as a directive.
  if (!routine.source.empty() && routine.source.back() != '\n') t += "\n";
  t += "%else\n";
  t += "        jmp     " + std::string(routine.label) + "\n";
  t += "%endif\n\n";
  // The stream goes last because StreamData looks for the last label that ends in _stream and
  // reads the db lines after it.
  t += stream + ":\n";
  t += DataLines(result.streams[0].stream);
  return t;
}

// The last lines of an lz or model header: the stream and the code, and that the routine is
// shared.
std::string SharedRoutineLines(const LayoutResult& result, const UnpackRoutine& routine, const std::string& entry) {
  std::string t = "; " + std::to_string(result.dataBytes) + " bytes of stream, " +
                  std::to_string(result.unpackerBytes) + " of code (" + std::string(routine.label) + " " +
                  std::to_string(routine.code.size()) + ", " + entry + " " +
                  std::to_string(CallCodeBytes(result.layout)) + "):\n";
  t += "; " + std::to_string(result.WholeBytes()) + " bytes in all. Every screen of an intro shares one copy of\n";
  t += "; " + std::string(routine.label) + ": a second .inc jumps to it instead.\n";
  return t;
}

// The sizes, the routines and the data of an .inc of varnox streams: each routine behind its
// guard, the counts, the call code and each stream's dictionary and bitstream, or the table of
// the segments.
std::string VarnoxCode(const LayoutResult& result, const IncludeFacts& facts, bool segments) {
  const std::vector<const UnpackRoutine*> routines = RoutinesFor(result.layout);
  const std::string entry = EntryLabel(facts.label);
  // True for the layout of two whole planes. It governs the saving and moving of DI in the call
  // code below; the segments layout also has several streams but leaves that work to its routine.
  const bool planes = result.streams.size() > 1 && !segments;
  std::size_t streamBytes = 0;
  std::size_t dictionaryBytes = 0;
  std::size_t bytes = 0;  // 4000, or the rows of a piece taller than the screen
  for (const PackedStream& s : result.streams) {
    streamBytes += s.stream.size();
    dictionaryBytes += s.dictionary.size();
    // The counts add up to the screen's bytes in every varnox layout: 4000 for one interleaved
    // stream, 2000 + 2000 for two planes, and the cells of all segments of both planes.
    bytes += s.count;
  }
  const std::size_t rows = bytes / screen_lz::kRowBytes;
  std::string codeParts;
  std::string shared;
  for (const UnpackRoutine* routine : routines) {
    // Each part ends in a comma because the entry's own name and size follow the last one in the
    // header line.
    codeParts += std::string(routine->label) + " " + std::to_string(routine->code.size()) + ", ";
    shared += (shared.empty() ? "" : " and ") + std::string(routine->label);
  }
  std::string t;
  t += "; " + std::to_string(streamBytes) + " bytes of streams, " + std::to_string(dictionaryBytes) +
       " of dictionaries, " +
       (segments ? std::to_string(result.tableBytes) + " of the segments' headers and ends, " : "") +
       std::to_string(result.unpackerBytes) + " of code (" + codeParts + entry + " " +
       std::to_string(CallCodeBytes(result.layout)) + "):\n";
  t += "; " + std::to_string(result.WholeBytes()) + " bytes in all. Every screen of an intro shares one copy of\n";
  t += "; " + shared + (routines.size() == 1 ? ": a second .inc leaves it out.\n" : ": a second .inc leaves them out.\n");
  t += "\n        cpu     8086\n\n";
  // The routines stand before the entry, each with a guard of its own, so an intro that mixes
  // layouts still gets one copy of a routine they share.
  for (const UnpackRoutine* routine : routines) {
    t += "%ifndef " + std::string(routine->guard) + "\n";
    t += "%define " + std::string(routine->guard) + "\n";
    t += routine->source;
    if (!routine->source.empty() && routine->source.back() != '\n') t += "\n";
    t += "%endif\n\n";
  }
  if (rows != 25)
    t += Padded(facts.label + "_rows", 24) + "equ     " + std::to_string(rows) + "    ; rows of 160 bytes, the top row first\n\n";
  // SegmentsText writes its own entry and table, so the count equates and the call code below are
  // for the interleaved and planes layouts.
  if (segments) return t + SegmentsText(result, facts.label);
  for (const PackedStream& s : result.streams)
    t += Padded(StreamLabel(facts.label, s, "count"), 24) + "equ     " + std::to_string(s.count) +
         "    ; " + std::string(s.role) + (s.stride == 2 ? ", every second byte" : "") + "\n";
  t += "\n";
  t += entry;
  t += ":\n";
  // The start is saved because the first call moves DI on. With DI = 0 the characters go to 0, 2,
  // ... 3998; the pop and the inc then give 1, and the attributes go to 1, 3, ... 3999.
  if (planes) t += "        push    di                      ; the characters from DI on\n";
  for (std::size_t i = 0; i < result.streams.size(); ++i) {
    const PackedStream& s = result.streams[i];
    if (planes && i == 1) {
      t += "        pop     di\n";
      t += "        inc     di                      ; the attributes from DI+1 on\n";
    }
    // SI, BX and CX are loaded anew before each call: the stream, its dictionary and the number of
    // bytes to write.
    t += "        mov     si, " + StreamLabel(facts.label, s, "stream") + "\n";
    t += "        mov     bx, " + StreamLabel(facts.label, s, "dictionary") + "\n";
    t += "        mov     cx, " + StreamLabel(facts.label, s, "count") + "\n";
    t += "        call    " + std::string(routines[0]->label) + "\n";
  }
  // After 2000 attributes from 1 on, two bytes apart, DI is 4001; the dec makes it 4000, the end
  // of the screen.
  if (planes) t += "        dec     di                      ; " + std::to_string(bytes) + " past the start\n";
  t += "        ret\n";
  // The data follows the ret, so control never runs into it. The dictionary comes before its
  // stream, the order the .COM has too.
  for (const PackedStream& s : result.streams) {
    t += "\n";
    t += StreamLabel(facts.label, s, "dictionary");
    t += ":\n";
    t += DataLines(s.dictionary);
    t += StreamLabel(facts.label, s, "stream");
    t += ":\n";
    t += DataLines(s.stream);
  }
  return t;
}

}  // namespace

std::string LabelFromBaseName(std::string_view baseName) {
  std::string label;
  // One byte gives one character, so the label keeps the name's length: "my-art" becomes "my_art".
  for (const char c : baseName) label += IsLabelCharacter(c) ? c : '_';
  // The length is tested before label[0] is read. "3d" becomes "s_3d", an empty name "s_", and
  // "varnox" becomes "s_varnox", since its entry would otherwise carry the routine's name.
  if (label.empty() || std::isdigit(static_cast<unsigned char>(label[0])) != 0 || !IsPlainLabel(label))
    label = "s_" + label;
  return label;
}

bool IsPlainLabel(std::string_view label) {
  if (label.empty() || std::isdigit(static_cast<unsigned char>(label[0])) != 0) return false;
  for (const char c : label)
    if (!IsLabelCharacter(c)) return false;
  // The clash is tested last, on a label already known to be well formed; it matters because NASM
  // refuses a name defined twice.
  return !GivesRoutineName(label);
}

std::string DataLines(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Every 16th byte opens a line and the others follow a comma without a space. 17 bytes give a
    // line of 16 and a line of one; no bytes give no text at all, not an empty db.
    text += i % 16 == 0 ? "        db      " : ",";
    text += Hex(bytes[i]);
    if (i % 16 == 15 || i + 1 == bytes.size()) text += "\n";
  }
  return text;
}

bool GivesRoutineName(std::string_view label) {
  const std::string entry = EntryLabel(std::string(label));
  // The picture routines are asked for by themselves, besides those the layout table gives.
  if (entry == PictureRoutine().label || entry == PictureMixRoutine().label) return true;
  for (const LayoutEntry& e : LayoutEntries())
    for (const screen_lz::Order order : {screen_lz::Order::kInterleaved, screen_lz::Order::kPlanes})
      for (const UnpackRoutine* routine : e.routines(order, kModelTables))
        if (routine->label == entry) return true;
  return false;
}

// The header text, the code and the clash test in GivesRoutineName all form the name here, so a
// new ending stays the same in all three.
std::string EntryLabel(const std::string& label) { return label + "_unpack"; }

std::string IncludeText(const LayoutResult& result, const IncludeFacts& facts) {
  const LayoutEntry& layout = EntryOf(result.layout);
  std::size_t bytes = 0;  // 4000, or the rows of a piece taller than the screen
  for (const PackedStream& s : result.streams) bytes += s.count;
  std::string t;
  // UnpackWritten reads this line back: it needs the "; " at the start, ": the 80x" with the rows
  // right after it, and the layout's name between the words of kPackedBy and a space. All of it
  // must stay in the first line.
  t += "; " + facts.fileName + ": the 80x" + std::to_string(bytes / screen_lz::kRowBytes) + " text screen of " +
       facts.inputName + ", packed by scrpack in the " + std::string(layout.name) + " layout" +
       layout.includeTitle(result);
  t += facts.headerLines;
  t += ";\n";
  t += HowToCall(facts.fileName, EntryLabel(facts.label), bytes);
  t += layout.includeNotes(result);
  t += ";\n";
  // The set's lines come after the header's last ";" and before the code, whose own text opens
  // with the comment lines of the sizes.
  return t + facts.setLines + layout.includeCode(result, facts);
}

std::string IncludeCalls(const LayoutResult& result, const IncludeFacts& facts) {
  return VarnoxCode(result, facts, false);
}

std::string IncludeSegments(const LayoutResult& result, const IncludeFacts& facts) {
  return VarnoxCode(result, facts, true);
}

std::string IncludeFallThrough(const LayoutResult& result, const IncludeFacts& facts) {
  // The order picks the routine here, and the same one then serves the header and the code, so the
  // label and size named are those of the source included.
  const UnpackRoutine& routine = RoutineFor(result.layout, result.lzOrder);
  // FallThroughText writes streams[0] and no dictionary, so this form suits layouts that pack the
  // screen into one stream without one.
  return SharedRoutineLines(result, routine, EntryLabel(facts.label)) + FallThroughText(result, facts, routine);
}

}  // namespace scrpack
