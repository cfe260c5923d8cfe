// The bytes of BASE.COM (see header). Each group of bytes below carries the instructions of
// viewer.asm it stands for; the tests compare the whole with NASM's assembly of that file.
#include "com_builder.h"

#include <string_view>

#include "com_bytes.h"
#include "layout_table.h"
#include "unpacker_code.h"

namespace scrpack {
namespace {


// The call at offset callAt of the program is to target.
void SetCall(std::vector<std::uint8_t>& out, std::size_t callAt, std::uint16_t target) {
  const auto displacement = static_cast<std::uint16_t>(target - (kComOrigin + callAt + 3));
  out[callAt + 1] = static_cast<std::uint8_t>(displacement & 0xFF);
  out[callAt + 2] = static_cast<std::uint8_t>(displacement >> 8);
}

}  // namespace

std::vector<std::uint8_t> ViewerProgram(const LayoutResult& result, const ViewerOptions& options) {
  std::vector<std::uint8_t> out;
  // A routine that takes memory beyond the program's segment (ROUTINE_MEMORY): the paragraphs
  // from CS up to its end must be the program's.
  const std::size_t memory = EntryOf(result.layout).memoryBytes;
  std::size_t noRoomAt = 0;
  if (memory > 0) {
    const auto end = static_cast<std::uint16_t>(kModelTables + (memory + 15) / 16);
    Append(out, {0x8C, 0xC8});                                                  // mov ax, cs
    Append(out, {0x05, static_cast<std::uint8_t>(end & 0xFF), static_cast<std::uint8_t>(end >> 8)});  // add ax, end
    Append(out, {0x3B, 0x06, 0x02, 0x00});                                      // cmp ax, [2]
    Append(out, {0x76, 0x0C});                                                  // jbe room
    noRoomAt = out.size() + 1;
    Append(out, {0xBA, 0x00, 0x00});  // mov dx, no_room (filled in below)
    Append(out, {0xB4, 0x09, 0xCD, 0x21});        // mov ah, 09h / int 21h
    Append(out, {0xB8, 0x08, 0x4C, 0xCD, 0x21});  // mov ax, 4C08h / int 21h
  }
  Append(out, {0xB8, 0x03, 0x00, 0xCD, 0x10});  // mov ax, 0003h / int 10h
  if (options.noBlink) Append(out, {0xB8, 0x03, 0x10, 0xB3, 0x00, 0xCD, 0x10});  // mov ax, 1003h / mov bl, 0 / int 10h
  Append(out, {0xB4, 0x01, 0xB9, 0x00, 0x20, 0xCD, 0x10});  // mov ah, 01h / mov cx, 2000h / int 10h
  Append(out, {0xB8, 0x00, 0xB8, 0x8E, 0xC0});  // mov ax, 0B800h / mov es, ax
  Append(out, {0x31, 0xFF, 0xFC});              // xor di, di / cld
  const std::size_t callAt = out.size();
  Append(out, {0xE8, 0x00, 0x00});              // call SCREEN_UNPACK (filled in below)
  Append(out, {0x30, 0xE4, 0xCD, 0x16});        // xor ah, ah / int 16h
  Append(out, {0xB8, 0x03, 0x00, 0xCD, 0x10});  // mov ax, 0003h / int 10h
  Append(out, {0xC3});                          // ret
  if (memory > 0) {
    const std::uint16_t noRoom = Address(out);
    out[noRoomAt] = static_cast<std::uint8_t>(noRoom & 0xFF);
    out[noRoomAt + 1] = static_cast<std::uint8_t>(noRoom >> 8);
    for (const char c : std::string_view("Not enough memory for the unpacker of the screen.\r\n$"))
      out.push_back(static_cast<std::uint8_t>(c));
  }

  SetCall(out, callAt, AppendInclude(out, result));
  return out;
}

std::uint16_t AppendInclude(std::vector<std::uint8_t>& out, const LayoutResult& result, std::uint16_t tables) {
  return EntryOf(result.layout).appendProgram(out, result, tables);
}

std::uint16_t AppendFallThrough(std::vector<std::uint8_t>& out, const LayoutResult& result, std::uint16_t tables) {
  const LayoutEntry& layout = EntryOf(result.layout);
  const UnpackRoutine& routine = *layout.routines(result.lzOrder, tables).front();
  const std::uint16_t entryAt = Address(out);
  const auto streamAt = static_cast<std::uint16_t>(entryAt + CallCodeBytes(result.layout) + routine.code.size());
  const StreamPlace place{0, streamAt, static_cast<std::uint16_t>(result.streams[0].count)};
  Append(out, layout.callCode({&place, 1}, entryAt, 0));
  out.insert(out.end(), routine.code.begin(), routine.code.end());
  Append(out, result.streams[0].stream);
  return entryAt;
}

namespace {

// The routines in their order; returns the last one's address, the call code's target.
std::uint16_t AppendRoutines(std::vector<std::uint8_t>& out, const LayoutResult& result, std::uint16_t tables) {
  std::uint16_t routineAt = 0;
  for (const UnpackRoutine* routine : EntryOf(result.layout).routines(result.lzOrder, tables)) {
    routineAt = Address(out);
    out.insert(out.end(), routine->code.begin(), routine->code.end());
  }
  return routineAt;
}

}  // namespace

std::uint16_t AppendSegments(std::vector<std::uint8_t>& out, const LayoutResult& result, std::uint16_t tables) {
  const std::uint16_t routineAt = AppendRoutines(out, result, tables);
  const std::uint16_t entryAt = Address(out);
  const StreamPlace table{0, static_cast<std::uint16_t>(entryAt + CallCodeBytes(result.layout)), 0};
  Append(out, EntryOf(result.layout).callCode({&table, 1}, entryAt, routineAt));
  Append(out, SegmentTable(result));
  return entryAt;
}

std::uint16_t AppendCalls(std::vector<std::uint8_t>& out, const LayoutResult& result, std::uint16_t tables) {
  const std::uint16_t routineAt = AppendRoutines(out, result, tables);
  const std::uint16_t entryAt = Address(out);
  std::vector<StreamPlace> places;
  std::uint16_t dataAt = static_cast<std::uint16_t>(entryAt + CallCodeBytes(result.layout));
  for (const PackedStream& s : result.streams) {
    StreamPlace place;
    place.dictionary = dataAt;
    place.stream = static_cast<std::uint16_t>(dataAt + s.dictionary.size());
    place.count = static_cast<std::uint16_t>(s.count);
    dataAt = static_cast<std::uint16_t>(place.stream + s.stream.size());
    places.push_back(place);
  }
  Append(out, EntryOf(result.layout).callCode(places, entryAt, routineAt));
  for (const PackedStream& s : result.streams) {
    Append(out, s.dictionary);
    Append(out, s.stream);
  }
  return entryAt;
}

}  // namespace scrpack
