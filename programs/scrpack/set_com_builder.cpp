// The bytes of the set viewer (see header). The array below is set_viewer.asm's code, each line
// the instruction it stands for at its offset; the fields that depend on the set are zero there
// and filled in by SetViewerProgram. The tests compare the whole with NASM's assembly of
// set_viewer.asm around the .inc and a table of the same pieces.
#include "set_com_builder.h"

#include <array>
#include <string_view>

#include "com_builder.h"
#include "com_bytes.h"
#include "layout_table.h"
#include "unpacker_code.h"

namespace scrpack {
namespace {

constexpr std::array<std::uint8_t, 0xC5> kViewerCode = {
    0x8C, 0xCB,  // 0000h mov bx, cs
    0x81, 0xC3, 0x00, 0x10,  // 0002h add bx, 1000h
    0x89, 0xD8,  // 0006h mov ax, bx
    0x05, 0x00, 0x00,  // 0008h add ax, PARAGRAPHS
    0x3B, 0x06, 0x02, 0x00,  // 000Bh cmp ax, [2]
    0x76, 0x0C,  // 000Fh jbe room
    0xBA, 0xC5, 0x01,  // 0011h mov dx, no_room
    0xB4, 0x09,  // 0014h mov ah, 09h
    0xCD, 0x21,  // 0016h int 21h
    0xB8, 0x08, 0x4C,  // 0018h mov ax, 4C08h
    0xCD, 0x21,  // 001Bh int 21h
    0x8E, 0xC3,  // 001Dh mov es, bx
    0x31, 0xFF,  // 001Fh xor di, di
    0xFC,  // 0021h cld
    0xE8, 0x00, 0x00,  // 0022h call SCREEN_UNPACK
    0xB8, 0x03, 0x00,  // 0025h mov ax, 0003h
    0xCD, 0x10,  // 0028h int 10h
    0xB4, 0x01,  // 002Ah mov ah, 01h
    0xB9, 0x00, 0x20,  // 002Ch mov cx, 2000h
    0xCD, 0x10,  // 002Fh int 10h
    0xBE, 0x00, 0x00,  // 0031h mov si, pieces
    0x8B, 0x2C,  // 0034h mov bp, [si]
    0xB8, 0x03, 0x10,  // 0036h mov ax, 1003h
    0x8A, 0x5C, 0x04,  // 0039h mov bl, [si + 4]
    0xCD, 0x10,  // 003Ch int 10h
    0x56,  // 003Eh push si
    0x1E,  // 003Fh push ds
    0xB8, 0x00, 0xB8,  // 0040h mov ax, 0B800h
    0x8E, 0xC0,  // 0043h mov es, ax
    0x8C, 0xC8,  // 0045h mov ax, cs
    0x05, 0x00, 0x10,  // 0047h add ax, 1000h
    0x8E, 0xD8,  // 004Ah mov ds, ax
    0xB8, 0xA0, 0x00,  // 004Ch mov ax, 160
    0xF7, 0xE5,  // 004Fh mul bp
    0x89, 0xC6,  // 0051h mov si, ax
    0x31, 0xFF,  // 0053h xor di, di
    0xB9, 0xD0, 0x07,  // 0055h mov cx, 25 * 80
    0xF3, 0xA5,  // 0058h rep movsw
    0x1F,  // 005Ah pop ds
    0x5E,  // 005Bh pop si
    0x30, 0xE4,  // 005Ch xor ah, ah
    0xCD, 0x16,  // 005Eh int 16h
    0x3C, 0x1B,  // 0060h cmp al, 1Bh
    0x74, 0x5B,  // 0062h je done
    0x3C, 0x0D,  // 0064h cmp al, 0Dh
    0x74, 0x57,  // 0066h je done
    0x3C, 0x20,  // 0068h cmp al, ' '
    0x74, 0x37,  // 006Ah je next
    0x80, 0xFC, 0x51,  // 006Ch cmp ah, 51h
    0x74, 0x32,  // 006Fh je next
    0x80, 0xFC, 0x4D,  // 0071h cmp ah, 4Dh
    0x74, 0x2D,  // 0074h je next
    0x80, 0xFC, 0x49,  // 0076h cmp ah, 49h
    0x74, 0x38,  // 0079h je before
    0x80, 0xFC, 0x4B,  // 007Bh cmp ah, 4Bh
    0x74, 0x33,  // 007Eh je before
    0x80, 0xFC, 0x47,  // 0080h cmp ah, 47h
    0x74, 0xAC,  // 0083h je first
    0x80, 0xFC, 0x4F,  // 0085h cmp ah, 4Fh
    0x74, 0x24,  // 0088h je last
    0x80, 0xFC, 0x48,  // 008Ah cmp ah, 48h
    0x74, 0x0D,  // 008Dh je up
    0x80, 0xFC, 0x50,  // 008Fh cmp ah, 50h
    0x75, 0xC8,  // 0092h jne wait_key
    0x3B, 0x6C, 0x02,  // 0094h cmp bp, [si + 2]
    0x73, 0xC3,  // 0097h jae wait_key
    0x45,  // 0099h inc bp
    0xEB, 0xA2,  // 009Ah jmp show
    0x3B, 0x2C,  // 009Ch cmp bp, [si]
    0x76, 0xBC,  // 009Eh jbe wait_key
    0x4D,  // 00A0h dec bp
    0xEB, 0x9B,  // 00A1h jmp show
    0x81, 0xFE, 0x00, 0x00,  // 00A3h cmp si, last_piece
    0x73, 0xB3,  // 00A7h jae wait_key
    0x83, 0xC6, 0x05,  // 00A9h add si, ENTRY_BYTES
    0xEB, 0x86,  // 00ACh jmp enter
    0xBE, 0x00, 0x00,  // 00AEh mov si, last_piece
    0xEB, 0x81,  // 00B1h jmp enter
    0x81, 0xFE, 0x00, 0x00,  // 00B3h cmp si, pieces
    0x76, 0xA3,  // 00B7h jbe wait_key
    0x83, 0xEE, 0x05,  // 00B9h sub si, ENTRY_BYTES
    0xE9, 0x75, 0xFF,  // 00BCh jmp enter
    0xB8, 0x03, 0x00,  // 00BFh mov ax, 0003h
    0xCD, 0x10,  // 00C2h int 10h
    0xC3,  // 00C4h ret
};

// Where the fields lie in kViewerCode.
constexpr std::size_t kParagraphsAt = 0x09;               // add ax, PARAGRAPHS
constexpr std::size_t kCallAt = 0x22;                     // call SCREEN_UNPACK
constexpr std::size_t kPiecesAt[] = {0x32, 0xB5};         // pieces
constexpr std::size_t kLastPieceAt[] = {0xA5, 0xAF};      // last_piece

constexpr char kNoRoom[] = "Not enough memory for the rows of the set.\r\n$";

// A piece's entry in the table: its first row, the row at the top when its bottom is shown (a
// word each, low byte first), then the blink byte.
constexpr std::size_t kEntryBytes = 5;

// The rows of a set fill at most the 64000 bytes of one segment.
constexpr std::size_t kLargestSetRows = 400;


}  // namespace

std::vector<std::uint8_t> SetViewerProgram(const LayoutResult& result, const std::vector<SetViewerPiece>& pieces) {
  std::size_t bytes = 0;
  for (const PackedStream& s : result.streams) bytes += s.count;
  std::size_t rows = 0;
  for (const SetViewerPiece& piece : pieces) {
    if (piece.rows < 25) return {};
    rows += static_cast<std::size_t>(piece.rows);
  }
  if (pieces.empty() || rows > kLargestSetRows || rows * 160 != bytes) return {};

  std::vector<std::uint8_t> out(kViewerCode.begin(), kViewerCode.end());
  // The paragraphs from CS + 1000h on that must be the program's: the rows', or up to the end
  // of the memory the routine takes from CS + kTallModelTables on.
  const std::size_t memory = EntryOf(result.layout).memoryBytes;
  const std::size_t paragraphs = memory > 0 ? kTallModelTables - 0x1000 + (memory + 15) / 16 : (rows * 160 + 15) / 16;
  SetWord(out, kParagraphsAt, static_cast<std::uint16_t>(paragraphs));
  for (const char c : std::string_view(kNoRoom)) out.push_back(static_cast<std::uint8_t>(c));

  const std::uint16_t entryAt = AppendInclude(out, result, kTallModelTables);  // %include SCREEN_INCLUDE
  SetWord(out, kCallAt + 1, static_cast<std::uint16_t>(entryAt - (kComOrigin + kCallAt + 3)));

  const auto tableAt = static_cast<std::uint16_t>(kComOrigin + out.size());
  const auto lastAt = static_cast<std::uint16_t>(tableAt + (pieces.size() - 1) * kEntryBytes);
  for (const std::size_t at : kPiecesAt) SetWord(out, at, tableAt);
  for (const std::size_t at : kLastPieceAt) SetWord(out, at, lastAt);
  std::uint16_t first = 0;
  for (const SetViewerPiece& piece : pieces) {
    AppendWord(out, first);
    AppendWord(out, static_cast<std::uint16_t>(first + piece.rows - 25));
    out.push_back(piece.noBlink ? 0 : 1);
    first = static_cast<std::uint16_t>(first + piece.rows);
  }
  return out;
}

}  // namespace scrpack
