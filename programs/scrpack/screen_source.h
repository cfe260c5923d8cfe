// What scrpack packs: the 4000 bytes of an 80x25 text screen, taken from an ANSI file (shown
// through the same console and display loop as scrgrab), from 4000 raw screen bytes, or from a
// screen listing in the form scrgrab writes; and which of these a file is, by its content and
// its name. Memory only: no files, no messages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scrpack {

inline constexpr std::size_t kScreenBytes = 4000;
inline constexpr std::size_t kScreenCells = kScreenBytes / 2;
using ScreenBytes = std::array<std::uint8_t, kScreenBytes>;

enum class InputKind { kAnsi, kRaw, kListing };

// The words of the --input option: ansi, raw, listing.
std::optional<InputKind> InputKindFromWord(std::string_view word);
std::string_view InputKindWord(InputKind kind);
// How the report names the kind: "ANSI art", "raw screen bytes", "screen listing".
std::string_view InputKindText(InputKind kind);

struct KindChoice {
  InputKind kind = InputKind::kAnsi;
  std::string reason;  // "by its extension .ans", "by its content", "by its size (4000 bytes)"
};

// A listing is known by its first line; then the extension decides (.asm a listing, .bin raw
// bytes, .ans and the other art extensions ANSI); a file of any other name is raw when it holds
// exactly 4000 bytes and ANSI otherwise.
KindChoice ChooseInputKind(std::string_view fileName, std::span<const std::uint8_t> content);

struct SourceScreen {
  bool ok = false;
  std::string fault;  // why the content is no screen of its kind, when !ok
  ScreenBytes bytes{};
  std::int64_t rowsScrolledOff = 0;  // ANSI only: rows the display moved off the top
};

// The screen scrgrab captures of the file: the console cleared, the bytes shown up to the
// first 1Ah or the end, a byte 0Ch clearing the screen and going on as 0Dh.
SourceScreen ScreenFromAnsi(std::span<const std::uint8_t> content);
// Exactly 4000 bytes, character and attribute per cell.
SourceScreen ScreenFromRaw(std::span<const std::uint8_t> content);
// Exactly scrgrab's form: an empty line, then 250 lines of a tab, "db", a tab and 16 values
// 0XXh (upper-case digits) joined by commas; every line ends in CR LF or in LF alone, and nothing
// follows the last one.
SourceScreen ScreenFromListing(std::span<const std::uint8_t> content);

SourceScreen ScreenFromInput(InputKind kind, std::span<const std::uint8_t> content);

// A piece taller than the screen (--rows all): every row the display showed, the rows that
// scrolled off the top, oldest first, then the 25 rows of the final screen; 160 bytes a row.
inline constexpr std::size_t kRowBytes = 160;
inline constexpr std::size_t kScreenRows = 25;
inline constexpr std::size_t kMostRows = 400;
struct TallScreen {
  bool ok = false;
  std::string fault;          // when !ok: no screen of its kind, or more than kMostRows rows
  bool tooTall = false;       // the fault is the height
  std::size_t rows = 0;       // 25 or more
  std::vector<std::uint8_t> bytes;  // rows * 160
  std::size_t firstRow = 1;   // with RowsOfInput: the first row taken, counted from 1
  std::size_t shownRows = 0;  // with RowsOfInput: every row the display showed
};

// ANSI art as ScreenFromAnsi shows it, with the rows kept that scrolled off (those before the
// last clear of the whole screen are gone, as on DOS); raw bytes and listings are 25 rows.
TallScreen TallScreenFromAnsi(std::span<const std::uint8_t> content);
TallScreen TallScreenFromInput(InputKind kind, std::span<const std::uint8_t> content);
// Rows first to last (counted from 1, last - first + 1 of them) of every row the display showed,
// as TallScreenFromInput counts them but of a piece of any height; a fault when the piece has
// fewer rows than last.
TallScreen RowsOfInput(InputKind kind, std::span<const std::uint8_t> content, std::size_t first, std::size_t last);

// The most columns any line of ANSI art takes before its line end (CR or LF), its escape codes
// left out but a cursor move right counted; 0 for none. Up to the first 1Ah.
std::size_t WidestLine(std::span<const std::uint8_t> content);

}  // namespace scrpack
