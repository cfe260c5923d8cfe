// The .inc and the .COM of a VGA picture (see header). The .inc's order is the .COM's too: the
// call code falling into the routines, the palette entry, the stream; the table in .bss after
// everything.
#include "picture_writer.h"

#include <string_view>

#include "com_bytes.h"
#include "unpacker_code.h"

namespace scrpack {
namespace {

// mov si, stream / mov bx, table; and mov si, table / jmp short to the layout's palette routine.
constexpr std::size_t kUnpackEntryBytes = 6;
constexpr std::size_t kPaletteEntryBytes = 5;
// NASM -f bin starts .bss at a multiple of 4 after the file's bytes.
constexpr std::size_t kBssAlignment = 4;
constexpr std::string_view kNoRoom = "Not enough memory for the unpacker of the picture.\r\n$";

std::size_t ViewerStartBytes() {
  return 2 + 3 + 4 + 2 + 3 + 4 + 5 + 5 + 5 + 1 + 3 + 3 + 4 + 5 + 1 + kNoRoom.size();
}

const UnpackRoutine& RoutineOf(PictureLayout layout) {
  return layout == PictureLayout::kMix ? PictureMixRoutine() : PictureRoutine();
}

std::size_t PaletteEntryOf(PictureLayout layout) {
  return layout == PictureLayout::kMix ? kPictureMixPaletteEntry : kPictureAdaptivePaletteEntry;
}

std::string PaletteRoutineOf(PictureLayout layout) {
  return layout == PictureLayout::kMix ? "picture_mix_palette" : "picture_adaptive_palette";
}

// The header's lines on the memory the routine takes beyond the caller's stack, and its time.
std::string MemoryLines(const PictureResult& result) {
  std::string t;
  if (result.layout == PictureLayout::kMix) {
    static_assert(kPictureMixMemoryBytes == 279808, "the tables' size in words below");
    t += "; Memory: 279,808 bytes (262,144 + 17,664) from the segment CS + PICTURE_MIX_TABLES paragraphs\n";
    t += "; (1000h unless the intro defines it before the first picture's .inc: the memory after the\n";
    t += "; program's own 64 KiB), set up at each call; they may overlap neither the stream, the dots nor\n";
    t += "; the palette table. A .COM checks that DOS gave it that memory: CS + PICTURE_MIX_TABLES + " +
         std::to_string(kPictureMixMemoryBytes / 16) + "\n";
    t += "; paragraphs at most the PSP's word at 2.\n";
    t += "; Time: " + PictureUnpackTime(result.layout, result.stream.size()) + " at DOSBox cycles=fixed 3000, " +
         PictureUnpackTime(result.layout, result.stream.size(), kFastCycles) +
         " at cycles=fixed 50000\n";
    t += "; (a fast machine).\n";
    return t;
  }
  t += "; Memory: " + std::to_string(kPictureAdaptiveTableBytes) +
       " bytes at DS:PICTURE_ADAPTIVE_TABLE (0F000h unless the intro defines it, a multiple\n";
  static_assert(kPictureAdaptiveTreesBytes == 132608, "the trees' size in words below");
  t += "; of 256, before the first picture's .inc) and 132,608"
       " bytes from the segment CS + PICTURE_ADAPTIVE_TREES\n";
  t += "; paragraphs (1000h unless defined: the 64 KiB after the program's own), set up at each call;\n";
  t += "; neither may overlap the stream, the dots or the palette table. A .COM checks that DOS gave it\n";
  t += "; that memory: CS + PICTURE_ADAPTIVE_TREES + " + std::to_string(kPictureAdaptiveTreesBytes / 16) +
       " paragraphs at most the PSP's word at 2.\n";
  t += "; Time: " + PictureUnpackTime(result.layout, result.stream.size()) + " at DOSBox cycles=fixed 3000.\n";
  return t;
}

}  // namespace

std::size_t PictureUnpackerBytes(PictureLayout layout) {
  return kUnpackEntryBytes + RoutineOf(layout).code.size() + kPaletteEntryBytes;
}

std::uint16_t PictureMemoryEnd(PictureLayout layout) {
  if (layout == PictureLayout::kMix) return static_cast<std::uint16_t>(kPictureMixTables + kPictureMixMemoryBytes / 16);
  return static_cast<std::uint16_t>(kPictureAdaptiveTrees + kPictureAdaptiveTreesBytes / 16);
}

std::string PictureIncludeText(const PictureResult& result, const IncludeFacts& facts) {
  const UnpackRoutine& routine = RoutineOf(result.layout);
  const std::string paletteRoutine = PaletteRoutineOf(result.layout);
  const std::string entry = EntryLabel(facts.label);
  const std::string palette = facts.label + "_palette";
  const std::string table = palette + "_table";
  const std::string stream = facts.label + "_stream";
  std::string t;
  t += "; " + facts.fileName + ": the VGA picture (320x200 dots of 256 colours, mode 13h) of " + facts.inputName +
       ", packed by scrpack\n";
  t += ";\n";
  t += "; In an intro: %include \"" + facts.fileName + "\" after the code, then\n";
  t += ";     call " + entry + "\n";
  t += "; with ES the segment the 64000 dots go to (ES:0 to ES:63999, row by row; A000h in mode 13h),\n";
  t += "; DS the segment of this file's data (as in a .COM) and DF = 0 (cld). It fills " + table + "\n";
  t += "; (768 bytes: R, G, B of each of the 256 entries, 0 to 63, as the DAC takes them; the entries\n";
  t += "; the picture does not use are 0) and leaves the DAC alone; then\n";
  t += ";     call " + palette + "\n";
  t += "; sets the DAC's 256 entries from " + table + " (at once, or after a fade of the intro's own).\n";
  t += "; " + entry + " changes AX, BX, CX, DX, SI (just past the stream), DI and the flags, and keeps BP,\n";
  t += "; SP and the segment registers; " + palette + " changes AX, CX, DX, SI and the flags.\n";
  t += "; Stack: " +
       std::to_string(result.layout == PictureLayout::kMix ? kPictureMixStackBytes : kPictureAdaptiveStackBytes) +
       " bytes with the return address.\n";
  t += MemoryLines(result);
  t += "; " + table + " is in section .bss: it costs no bytes of the file (NASM -f bin puts .bss\n";
  t += "; after all the file's bytes); the .inc goes back to section .text after it.\n";
  t += ";\n";
  t += "; " + std::to_string(result.stream.size()) + " bytes of stream, " + std::to_string(result.unpackerBytes) +
       " of code (" + std::string(routine.label) + " and " + paletteRoutine + " " +
       std::to_string(routine.code.size()) + ", " + entry + " " + std::to_string(kUnpackEntryBytes) + ", " + palette +
       " " + std::to_string(kPaletteEntryBytes) + "):\n";
  t += "; " + std::to_string(result.WholeBytes()) +
       " bytes in all. Every picture of an intro shares one copy of the routines:\n";
  t += "; a second .inc of the same layout jumps to them instead.\n";
  t += ";\n";
  t += "\n        cpu     8086\n\n";
  t += entry + ":\n";
  t += "        mov     si, " + stream + "\n";
  t += "        mov     bx, " + table + "\n";
  t += "%ifndef " + std::string(routine.guard) + "\n";
  t += "%define " + std::string(routine.guard) + "\n";
  t += routine.source;
  if (!routine.source.empty() && routine.source.back() != '\n') t += "\n";
  t += "%else\n";
  t += "        jmp     " + std::string(routine.label) + "\n";
  t += "%endif\n\n";
  t += palette + ":\n";
  t += "        mov     si, " + table + "\n";
  t += "        jmp     " + paletteRoutine + "\n\n";
  t += stream + ":\n";
  t += DataLines(result.stream);
  t += "\nsection .bss\n";
  t += table + ":\n";
  t += "        resb    768\n";
  t += "section .text\n";
  return t;
}

std::size_t PictureViewerTableEnd(const PictureResult& result) {
  const std::size_t end = kComOrigin + ViewerStartBytes() + result.WholeBytes();
  return (end + kBssAlignment - 1) / kBssAlignment * kBssAlignment + 768;
}

// Each group of bytes carries the instructions of picture_viewer.asm it stands for; the tests
// compare the whole with NASM's assembly of that file.
std::vector<std::uint8_t> PictureViewerProgram(const PictureResult& result) {
  std::vector<std::uint8_t> out;
  const std::uint16_t end = PictureMemoryEnd(result.layout);
  Append(out, {0x8C, 0xC8});  // mov ax, cs
  out.push_back(0x05);        // add ax, PICTURE_MEMORY_END
  AppendWord(out, end);
  Append(out, {0x3B, 0x06, 0x02, 0x00});  // cmp ax, [2]
  Append(out, {0x76, 0x0C});              // jbe room
  out.push_back(0xBA);                    // mov dx, no_room (filled in below)
  const std::size_t noRoomAt = out.size();
  AppendWord(out, 0);
  Append(out, {0xB4, 0x09, 0xCD, 0x21});        // mov ah, 09h / int 21h
  Append(out, {0xB8, 0x08, 0x4C, 0xCD, 0x21});  // mov ax, 4C08h / int 21h
  Append(out, {0xB8, 0x13, 0x00, 0xCD, 0x10});  // room: mov ax, 0013h / int 10h
  Append(out, {0xB8, 0x00, 0xA0, 0x8E, 0xC0});  // mov ax, 0A000h / mov es, ax
  out.push_back(0xFC);                          // cld
  const std::size_t unpackCallAt = out.size();
  Append(out, {0xE8, 0x00, 0x00});              // call PICTURE_UNPACK (filled in below)
  const std::size_t paletteCallAt = out.size();
  Append(out, {0xE8, 0x00, 0x00});              // call PICTURE_PALETTE (filled in below)
  Append(out, {0x30, 0xE4, 0xCD, 0x16});        // xor ah, ah / int 16h
  Append(out, {0xB8, 0x03, 0x00, 0xCD, 0x10});  // mov ax, 0003h / int 10h
  out.push_back(0xC3);                          // ret
  SetWord(out, noRoomAt, Address(out));
  for (const char c : kNoRoom) out.push_back(static_cast<std::uint8_t>(c));

  // The .inc: LABEL_unpack, the routines, LABEL_palette, the stream; the table after the file.
  const UnpackRoutine& routine = RoutineOf(result.layout);
  const std::uint16_t entryAt = Address(out);
  const auto routineAt = static_cast<std::uint16_t>(entryAt + kUnpackEntryBytes);
  const auto paletteAt = static_cast<std::uint16_t>(routineAt + routine.code.size());
  const auto streamAt = static_cast<std::uint16_t>(paletteAt + kPaletteEntryBytes);
  const auto tableAt = static_cast<std::uint16_t>(PictureViewerTableEnd(result) - 768);
  out.push_back(0xBE);  // mov si, stream
  AppendWord(out, streamAt);
  out.push_back(0xBB);  // mov bx, table
  AppendWord(out, tableAt);
  out.insert(out.end(), routine.code.begin(), routine.code.end());
  out.push_back(0xBE);  // mov si, table
  AppendWord(out, tableAt);
  // jmp short to the palette routine: back from the end of these 5 bytes.
  const auto back = static_cast<std::uint8_t>(
      static_cast<std::uint16_t>(routineAt + PaletteEntryOf(result.layout) - (paletteAt + kPaletteEntryBytes)) & 0xFF);
  Append(out, {0xEB, back});
  out.insert(out.end(), result.stream.begin(), result.stream.end());

  const auto callTo = [&out](std::size_t callAt, std::uint16_t target) {
    SetWord(out, callAt + 1, static_cast<std::uint16_t>(target - (kComOrigin + callAt + 3)));
  };
  callTo(unpackCallAt, entryAt);
  callTo(paletteCallAt, paletteAt);
  return out;
}

}  // namespace scrpack
