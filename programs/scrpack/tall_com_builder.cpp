// The bytes of the tall viewer (see header). The array below is tall_viewer.asm's code, each
// line the instruction it stands for at its offset; the fields that depend on the piece are
// zero there and filled in by TallViewerProgram. The tests compare the whole with NASM's
// assembly of tall_viewer.asm around the .inc.
#include "tall_com_builder.h"

#include <array>
#include <string_view>

#include "unpacker_code.h"

namespace scrpack {
namespace {

constexpr std::uint16_t kComOrigin = 0x100;

constexpr std::array<std::uint8_t, 0xF4> kViewerCode = {
    0x8C, 0xCB,  // 0000h mov bx, cs
    0x81, 0xC3, 0x00, 0x10,  // 0002h add bx, 1000h
    0x89, 0xD8,  // 0006h mov ax, bx
    0x05, 0x00, 0x00,  // 0008h add ax, PARAGRAPHS
    0x3B, 0x06, 0x02, 0x00,  // 000Bh cmp ax, [2]
    0x76, 0x0C,  // 000Fh jbe room
    0xBA, 0xF4, 0x01,  // 0011h mov dx, no_room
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
    0xBE, 0x00, 0x00,  // 003Ah mov si, SCROLL * 5
    0x85, 0xF6,  // 003Dh test si, si
    0x74, 0x3D,  // 003Fh jz show
    0xE8, 0x8F, 0x00,  // 0041h call draw
    0xB8, 0x40, 0x00,  // 0044h mov ax, 40h
    0x8E, 0xC0,  // 0047h mov es, ax
    0x26, 0x8B, 0x3E, 0x6C, 0x00,  // 0049h mov di, [es:6Ch]
    0xB4, 0x01,  // 004Eh mov ah, 01h
    0xCD, 0x16,  // 0050h int 16h
    0x75, 0x2D,  // 0052h jnz wait_key
    0xB8, 0x40, 0x00,  // 0054h mov ax, 40h
    0x8E, 0xC0,  // 0057h mov es, ax
    0x26, 0xA1, 0x6C, 0x00,  // 0059h mov ax, [es:6Ch]
    0x29, 0xF8,  // 005Dh sub ax, di
    0x3D, 0x58, 0x1B,  // 005Fh cmp ax, 7000
    0x73, 0x17,  // 0062h jae bottom
    0xF7, 0xE6,  // 0064h mul si
    0xB9, 0x5B, 0x00,  // 0066h mov cx, 91
    0xF7, 0xF1,  // 0069h div cx
    0x3D, 0x00, 0x00,  // 006Bh cmp ax, TOP_LAST
    0x73, 0x0B,  // 006Eh jae bottom
    0x39, 0xE8,  // 0070h cmp ax, bp
    0x74, 0xDA,  // 0072h je scroll
    0x89, 0xC5,  // 0074h mov bp, ax
    0xE8, 0x5A, 0x00,  // 0076h call draw
    0xEB, 0xD3,  // 0079h jmp scroll
    0xBD, 0x00, 0x00,  // 007Bh mov bp, TOP_LAST
    0xE8, 0x52, 0x00,  // 007Eh call draw
    0x30, 0xE4,  // 0081h xor ah, ah
    0xCD, 0x16,  // 0083h int 16h
    0x3C, 0x1B,  // 0085h cmp al, 1Bh
    0x74, 0x44,  // 0087h je done
    0x3C, 0x0D,  // 0089h cmp al, 0Dh
    0x74, 0x40,  // 008Bh je done
    0x89, 0xEB,  // 008Dh mov bx, bp
    0x80, 0xFC, 0x48,  // 008Fh cmp ah, 48h
    0x75, 0x01,  // 0092h jne .down
    0x4B,  // 0094h dec bx
    0x80, 0xFC, 0x50,  // 0095h cmp ah, 50h
    0x75, 0x01,  // 0098h jne .page_up
    0x43,  // 009Ah inc bx
    0x80, 0xFC, 0x49,  // 009Bh cmp ah, 49h
    0x75, 0x03,  // 009Eh jne .page_down
    0x83, 0xEB, 0x19,  // 00A0h sub bx, 25
    0x80, 0xFC, 0x51,  // 00A3h cmp ah, 51h
    0x75, 0x03,  // 00A6h jne .home
    0x83, 0xC3, 0x19,  // 00A8h add bx, 25
    0x80, 0xFC, 0x47,  // 00ABh cmp ah, 47h
    0x75, 0x02,  // 00AEh jne .end
    0x31, 0xDB,  // 00B0h xor bx, bx
    0x80, 0xFC, 0x4F,  // 00B2h cmp ah, 4Fh
    0x75, 0x03,  // 00B5h jne .clamp
    0xBB, 0x00, 0x00,  // 00B7h mov bx, TOP_LAST
    0x85, 0xDB,  // 00BAh test bx, bx
    0x79, 0x02,  // 00BCh jns .not_above
    0x31, 0xDB,  // 00BEh xor bx, bx
    0x81, 0xFB, 0x00, 0x00,  // 00C0h cmp bx, TOP_LAST
    0x76, 0x03,  // 00C4h jbe .not_below
    0xBB, 0x00, 0x00,  // 00C6h mov bx, TOP_LAST
    0x89, 0xDD,  // 00C9h mov bp, bx
    0xEB, 0xB1,  // 00CBh jmp show
    0xB8, 0x03, 0x00,  // 00CDh mov ax, 0003h
    0xCD, 0x10,  // 00D0h int 10h
    0xC3,  // 00D2h ret
    0x56,  // 00D3h push si
    0x57,  // 00D4h push di
    0x1E,  // 00D5h push ds
    0xB8, 0x00, 0xB8,  // 00D6h mov ax, 0B800h
    0x8E, 0xC0,  // 00D9h mov es, ax
    0x8C, 0xC8,  // 00DBh mov ax, cs
    0x05, 0x00, 0x10,  // 00DDh add ax, 1000h
    0x8E, 0xD8,  // 00E0h mov ds, ax
    0xB8, 0xA0, 0x00,  // 00E2h mov ax, 160
    0xF7, 0xE5,  // 00E5h mul bp
    0x89, 0xC6,  // 00E7h mov si, ax
    0x31, 0xFF,  // 00E9h xor di, di
    0xB9, 0xD0, 0x07,  // 00EBh mov cx, 2000
    0xF3, 0xA5,  // 00EEh rep movsw
    0x1F,  // 00F0h pop ds
    0x5F,  // 00F1h pop di
    0x5E,  // 00F2h pop si
    0xC3,  // 00F3h ret
};

// Where the fields lie in kViewerCode.
constexpr std::size_t kParagraphsAt = 0x09;                          // add ax, PARAGRAPHS
constexpr std::size_t kCallAt = 0x22;                                // call SCREEN_UNPACK
constexpr std::size_t kBlinkAt = 0x2E;                               // mov bl, BLINK
constexpr std::size_t kScrollAt = 0x3B;                              // mov si, SCROLL * 5
constexpr std::size_t kTopLastAt[] = {0x6C, 0x7C, 0xB8, 0xC2, 0xC7};  // TOP_LAST

constexpr char kNoRoom[] = "Not enough memory for the rows of the piece.\r\n$";

void SetWord(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::vector<std::uint8_t> TallViewerProgram(const LayoutResult& result, const TallViewerOptions& options) {
  const std::size_t bytes = result.streams[0].count;
  const auto rows = static_cast<std::uint16_t>(bytes / 160);
  std::vector<std::uint8_t> out(kViewerCode.begin(), kViewerCode.end());
  SetWord(out, kParagraphsAt, static_cast<std::uint16_t>((rows * 160U + 15) / 16));
  out[kBlinkAt] = options.noBlink ? 0 : 1;
  SetWord(out, kScrollAt, static_cast<std::uint16_t>(options.scroll * 5));
  for (const std::size_t at : kTopLastAt) SetWord(out, at, static_cast<std::uint16_t>(rows - 25));
  for (const char c : std::string_view(kNoRoom)) out.push_back(static_cast<std::uint8_t>(c));

  // %include SCREEN_INCLUDE: the lz call code, the routine it falls into, the stream.
  const UnpackRoutine& routine = RoutineFor(result.layout, result.lzOrder);
  const auto entryAt = static_cast<std::uint16_t>(kComOrigin + out.size());
  const auto streamAt = static_cast<std::uint16_t>(entryAt + CallCodeBytes(result.layout) + routine.code.size());
  const StreamPlace place{0, streamAt, static_cast<std::uint16_t>(bytes)};
  const std::vector<std::uint8_t> call = CallCode(result.layout, {&place, 1}, entryAt, 0);
  out.insert(out.end(), call.begin(), call.end());
  out.insert(out.end(), routine.code.begin(), routine.code.end());
  out.insert(out.end(), result.streams[0].stream.begin(), result.streams[0].stream.end());
  SetWord(out, kCallAt + 1, static_cast<std::uint16_t>(entryAt - (kComOrigin + kCallAt + 3)));
  return out;
}

}  // namespace scrpack
