// The bytes of the tall viewer (see header). The array below is tall_viewer.asm's code and its
// line_mask word, each line the instruction it stands for at its offset; the fields that depend on the piece are
// zero there and filled in by TallViewerProgram. The tests compare the whole with NASM's
// assembly of tall_viewer.asm around the .inc.
#include "tall_com_builder.h"

#include <array>
#include <string_view>

#include "com_builder.h"
#include "com_bytes.h"
#include "layout_table.h"
#include "unpacker_code.h"

namespace scrpack {
namespace {

constexpr std::array<std::uint8_t, 0x140> kViewerCode = {
    0x8C, 0xCB,  // 0000h mov bx, cs
    0x81, 0xC3, 0x00, 0x10,  // 0002h add bx, 1000h
    0x89, 0xD8,  // 0006h mov ax, bx
    0x05, 0x00, 0x00,  // 0008h add ax, PARAGRAPHS
    0x3B, 0x06, 0x02, 0x00,  // 000Bh cmp ax, [2]
    0x76, 0x0C,  // 000Fh jbe room
    0xBA, 0x40, 0x02,  // 0011h mov dx, no_room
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
    0xB8, 0x03, 0x10,  // 002Ah mov ax, 1003h
    0xB3, 0x00,  // 002Dh mov bl, BLINK
    0xCD, 0x10,  // 002Fh int 10h
    0xB4, 0x01,  // 0031h mov ah, 01h
    0xB9, 0x00, 0x20,  // 0033h mov cx, 2000h
    0xCD, 0x10,  // 0036h int 10h
    0x31, 0xED,  // 0038h xor bp, bp
    0xBE, 0x00, 0x00,  // 003Ah mov si, SCROLL * 80
    0x85, 0xF6,  // 003Dh test si, si
    0x74, 0x77,  // 003Fh jz show
    0xB8, 0x00, 0x1A,  // 0041h mov ax, 1A00h
    0xCD, 0x10,  // 0044h int 10h
    0x3C, 0x1A,  // 0046h cmp al, 1Ah
    0x74, 0x06,  // 0048h je .vga
    0xC7, 0x06, 0x3E, 0x02, 0xF0, 0xFF,  // 004Ah mov word [line_mask], 0FFF0h
    0xE8, 0xCA, 0x00,  // 0050h call draw
    0xB8, 0x40, 0x00,  // 0053h mov ax, 40h
    0x8E, 0xC0,  // 0056h mov es, ax
    0x26, 0x8B, 0x3E, 0x6C, 0x00,  // 0058h mov di, [es:6Ch]
    0xB4, 0x01,  // 005Dh mov ah, 01h
    0xCD, 0x16,  // 005Fh int 16h
    0x75, 0x46,  // 0061h jnz stop
    0xB8, 0x40, 0x00,  // 0063h mov ax, 40h
    0x8E, 0xC0,  // 0066h mov es, ax
    0x26, 0xA1, 0x6C, 0x00,  // 0068h mov ax, [es:6Ch]
    0x29, 0xF8,  // 006Ch sub ax, di
    0xF7, 0xE6,  // 006Eh mul si
    0x83, 0xFA, 0x5B,  // 0070h cmp dx, 91
    0x73, 0x3B,  // 0073h jae bottom
    0xB9, 0x5B, 0x00,  // 0075h mov cx, 91
    0xF7, 0xF1,  // 0078h div cx
    0x3D, 0x00, 0x00,  // 007Ah cmp ax, TOP_LAST * 16
    0x73, 0x31,  // 007Dh jae bottom
    0x23, 0x06, 0x3E, 0x02,  // 007Fh and ax, [line_mask]
    0x89, 0xC3,  // 0083h mov bx, ax
    0x83, 0xE3, 0x0F,  // 0085h and bx, 15
    0xB1, 0x04,  // 0088h mov cl, 4
    0xD3, 0xE8,  // 008Ah shr ax, cl
    0x50,  // 008Ch push ax
    0xBA, 0xDA, 0x03,  // 008Dh mov dx, 3DAh
    0xEC,  // 0090h in al, dx
    0xA8, 0x08,  // 0091h test al, 08h
    0x75, 0xFB,  // 0093h jnz .in_retrace
    0xEC,  // 0095h in al, dx
    0xA8, 0x08,  // 0096h test al, 08h
    0x74, 0xFB,  // 0098h jz .before_retrace
    0x58,  // 009Ah pop ax
    0x39, 0xE8,  // 009Bh cmp ax, bp
    0x74, 0x05,  // 009Dh je .line
    0x89, 0xC5,  // 009Fh mov bp, ax
    0xE8, 0x79, 0x00,  // 00A1h call draw
    0xE8, 0x66, 0x00,  // 00A4h call preset_row_scan
    0xEB, 0xB4,  // 00A7h jmp scroll
    0x31, 0xDB,  // 00A9h xor bx, bx
    0xE8, 0x5F, 0x00,  // 00ABh call preset_row_scan
    0xEB, 0x08,  // 00AEh jmp show
    0x31, 0xDB,  // 00B0h xor bx, bx
    0xE8, 0x58, 0x00,  // 00B2h call preset_row_scan
    0xBD, 0x00, 0x00,  // 00B5h mov bp, TOP_LAST
    0xE8, 0x62, 0x00,  // 00B8h call draw
    0x30, 0xE4,  // 00BBh xor ah, ah
    0xCD, 0x16,  // 00BDh int 16h
    0x3C, 0x1B,  // 00BFh cmp al, 1Bh
    0x74, 0x44,  // 00C1h je done
    0x3C, 0x0D,  // 00C3h cmp al, 0Dh
    0x74, 0x40,  // 00C5h je done
    0x89, 0xEB,  // 00C7h mov bx, bp
    0x80, 0xFC, 0x48,  // 00C9h cmp ah, 48h
    0x75, 0x01,  // 00CCh jne .down
    0x4B,  // 00CEh dec bx
    0x80, 0xFC, 0x50,  // 00CFh cmp ah, 50h
    0x75, 0x01,  // 00D2h jne .page_up
    0x43,  // 00D4h inc bx
    0x80, 0xFC, 0x49,  // 00D5h cmp ah, 49h
    0x75, 0x03,  // 00D8h jne .page_down
    0x83, 0xEB, 0x19,  // 00DAh sub bx, 25
    0x80, 0xFC, 0x51,  // 00DDh cmp ah, 51h
    0x75, 0x03,  // 00E0h jne .home
    0x83, 0xC3, 0x19,  // 00E2h add bx, 25
    0x80, 0xFC, 0x47,  // 00E5h cmp ah, 47h
    0x75, 0x02,  // 00E8h jne .end
    0x31, 0xDB,  // 00EAh xor bx, bx
    0x80, 0xFC, 0x4F,  // 00ECh cmp ah, 4Fh
    0x75, 0x03,  // 00EFh jne .clamp
    0xBB, 0x00, 0x00,  // 00F1h mov bx, TOP_LAST
    0x85, 0xDB,  // 00F4h test bx, bx
    0x79, 0x02,  // 00F6h jns .not_above
    0x31, 0xDB,  // 00F8h xor bx, bx
    0x81, 0xFB, 0x00, 0x00,  // 00FAh cmp bx, TOP_LAST
    0x76, 0x03,  // 00FEh jbe .not_below
    0xBB, 0x00, 0x00,  // 0100h mov bx, TOP_LAST
    0x89, 0xDD,  // 0103h mov bp, bx
    0xEB, 0xB1,  // 0105h jmp show
    0xB8, 0x03, 0x00,  // 0107h mov ax, 0003h
    0xCD, 0x10,  // 010Ah int 10h
    0xC3,  // 010Ch ret
    0x80, 0x3E, 0x3E, 0x02, 0xF0,  // 010Dh cmp byte [line_mask], 0F0h
    0x74, 0x08,  // 0112h je .done
    0xBA, 0xD4, 0x03,  // 0114h mov dx, 3D4h
    0xB0, 0x08,  // 0117h mov al, 08h
    0x88, 0xDC,  // 0119h mov ah, bl
    0xEF,  // 011Bh out dx, ax
    0xC3,  // 011Ch ret
    0x56,  // 011Dh push si
    0x57,  // 011Eh push di
    0x1E,  // 011Fh push ds
    0xB8, 0x00, 0xB8,  // 0120h mov ax, 0B800h
    0x8E, 0xC0,  // 0123h mov es, ax
    0x8C, 0xC8,  // 0125h mov ax, cs
    0x05, 0x00, 0x10,  // 0127h add ax, 1000h
    0x8E, 0xD8,  // 012Ah mov ds, ax
    0xB8, 0xA0, 0x00,  // 012Ch mov ax, 160
    0xF7, 0xE5,  // 012Fh mul bp
    0x89, 0xC6,  // 0131h mov si, ax
    0x31, 0xFF,  // 0133h xor di, di
    0xB9, 0x20, 0x08,  // 0135h mov cx, 26 * 80
    0xF3, 0xA5,  // 0138h rep movsw
    0x1F,  // 013Ah pop ds
    0x5F,  // 013Bh pop di
    0x5E,  // 013Ch pop si
    0xC3,  // 013Dh ret
    0xFF, 0xFF,  // 013Eh line_mask dw 0FFFFh
};

// Where the fields lie in kViewerCode.
constexpr std::size_t kParagraphsAt = 0x09;                           // add ax, PARAGRAPHS
constexpr std::size_t kCallAt = 0x22;                                 // call SCREEN_UNPACK
constexpr std::size_t kBlinkAt = 0x2E;                                // mov bl, BLINK
constexpr std::size_t kScrollAt = 0x3B;                               // mov si, SCROLL * 80
constexpr std::size_t kLastLineAt = 0x7B;                             // cmp ax, TOP_LAST * 16
constexpr std::size_t kTopLastAt[] = {0xB6, 0xF2, 0xFC, 0x101};  // TOP_LAST

constexpr char kNoRoom[] = "Not enough memory for the rows of the piece.\r\n$";


}  // namespace

std::vector<std::uint8_t> TallViewerProgram(const LayoutResult& result, const TallViewerOptions& options) {
  std::size_t bytes = 0;
  for (const PackedStream& s : result.streams) bytes += s.count;
  const auto rows = static_cast<std::uint16_t>(bytes / 160);
  std::vector<std::uint8_t> out(kViewerCode.begin(), kViewerCode.end());
  // The paragraphs from CS + 1000h on that must be the program's: the rows', or up to the end
  // of the memory the routine takes from CS + kTallModelTables on.
  const std::size_t memory = EntryOf(result.layout).memoryBytes;
  const std::size_t paragraphs = memory > 0 ? kTallModelTables - 0x1000 + (memory + 15) / 16 : (rows * 160U + 15) / 16;
  SetWord(out, kParagraphsAt, static_cast<std::uint16_t>(paragraphs));
  out[kBlinkAt] = options.noBlink ? 0 : 1;
  SetWord(out, kScrollAt, static_cast<std::uint16_t>(options.scroll * 80));
  SetWord(out, kLastLineAt, static_cast<std::uint16_t>((rows - 25) * 16));
  for (const std::size_t at : kTopLastAt) SetWord(out, at, static_cast<std::uint16_t>(rows - 25));
  for (const char c : std::string_view(kNoRoom)) out.push_back(static_cast<std::uint8_t>(c));

  const std::uint16_t entryAt = AppendInclude(out, result, kTallModelTables);  // %include SCREEN_INCLUDE
  SetWord(out, kCallAt + 1, static_cast<std::uint16_t>(entryAt - (kComOrigin + kCallAt + 3)));
  return out;
}

}  // namespace scrpack
