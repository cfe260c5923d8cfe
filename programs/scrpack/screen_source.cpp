// The screen of an input file, and the choice of the input kind (see header).
#include "screen_source.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "ansi_console.h"

namespace scrpack {
namespace {

// Turns an input file's bytes into text-mode screen cells, and guesses the input kind when asked.
// ANSI art is played through an emulated DOS console, raw bytes are copied, and a listing is
// parsed strictly by a cursor that tracks its place for the messages. The ScreenFrom functions
// give the final screen alone, while the tall ones put the rows that scrolled off the top before
// it, as one run of 160-byte rows. Bad input comes back as a result with its fault text set, not
// as an exception.
constexpr int kListingLines = 250;
constexpr int kValuesPerLine = 16;

// The directory part is cut off first, so a dot in a directory name is not taken for an extension.
// A name whose only dot comes first, such as ".ans", has none; "art/LOGO.ANS" gives ".ans".
std::string LowerExtension(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return "";
  std::string extension(base.substr(dot));
  // The cast to unsigned char matters: tolower is undefined for the negative values a signed char
  // can hold.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// The size is tested first, so std::equal cannot read past the end of a shorter file.
bool StartsWith(std::span<const std::uint8_t> content, std::string_view text) {
  return content.size() >= text.size() &&
         std::equal(text.begin(), text.end(), content.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

SourceScreen Fault(std::string text) {
  SourceScreen screen;
  screen.fault = std::move(text);
  return screen;
}

// Reads the listing byte by byte and knows where it is, for the messages.
struct ListingCursor {
  std::span<const std::uint8_t> content;
  std::size_t at = 0;
  int line = 1;

  bool AtEnd() const { return at == content.size(); }
  std::string Where() const {
    // The column is not stored but counted back to the last line feed, from 1; only messages need
    // it, so the cost of the scan does not matter.
    std::size_t lineStart = at;
    while (lineStart > 0 && content[lineStart - 1] != '\n') --lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
  }
  std::string Found() const {
    if (AtEnd()) return "the end of the file";
    const std::uint8_t b = content[at];
    static const char kHex[] = "0123456789ABCDEF";
    std::string text = "byte ";
    text += kHex[b >> 4];
    text += kHex[b & 15];
    text += 'h';
    if (b >= 0x21 && b < 0x7F) text += std::string(" '") + static_cast<char>(b) + "'";
    return text;
  }
  // A refused byte is not consumed, so Where and Found then describe the byte that did not match.
  bool Take(char expected) {
    if (AtEnd() || content[at] != static_cast<std::uint8_t>(expected)) return false;
    ++at;
    return true;
  }
  // Takes CR LF or a lone LF, and is the one place where line advances. A CR without an LF is
  // given back, so that the message points at the CR.
  bool TakeLineEnd() {
    const bool cr = Take('\r');
    if (Take('\n')) {
      ++line;
      return true;
    }
    if (cr) --at;
    return false;
  }
};

// Lower-case digits give -1 on purpose: the listing format read here has upper-case ones only.
int HexDigitValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The words are matched exactly, case included, and must stay in step with InputKindWord, which
// goes the other way.
std::optional<InputKind> InputKindFromWord(std::string_view word) {
  if (word == "ansi") return InputKind::kAnsi;
  if (word == "raw") return InputKind::kRaw;
  if (word == "listing") return InputKind::kListing;
  return std::nullopt;
}

std::string_view InputKindWord(InputKind kind) {
  switch (kind) {
    case InputKind::kAnsi: return "ansi";
    case InputKind::kRaw: return "raw";
    case InputKind::kListing: return "listing";
  }
  return "ansi";
}

std::string_view InputKindText(InputKind kind) {
  switch (kind) {
    case InputKind::kAnsi: return "ANSI art";
    case InputKind::kRaw: return "raw screen bytes";
    case InputKind::kListing: return "screen listing";
  }
  return "ANSI art";
}

// The order of the tests decides. A listing's first bytes win over the name; a known extension
// wins over the size, so a 4000-byte .ans is still ANSI art; the size counts only when the
// extension settles nothing. A .bin of another size is still chosen as raw here, and ScreenFromRaw
// then refuses it.
KindChoice ChooseInputKind(std::string_view fileName, std::span<const std::uint8_t> content) {
  if (StartsWith(content, "\r\n\tdb\t") || StartsWith(content, "\n\tdb\t"))
    return {InputKind::kListing, "by its content (db lines)"};
  const std::string extension = LowerExtension(fileName);
  if (extension == ".asm") return {InputKind::kListing, "by its extension " + extension};
  if (extension == ".bin") return {InputKind::kRaw, "by its extension " + extension};
  for (const char* art : {".ans", ".asc", ".ice", ".txt", ".nfo", ".diz"})
    if (extension == art) return {InputKind::kAnsi, "by its extension " + extension};
  if (content.size() == kScreenBytes) return {InputKind::kRaw, "by its size (4000 bytes)"};
  return {InputKind::kAnsi, "by its content (not 4000 bytes)"};
}

SourceScreen ScreenFromAnsi(std::span<const std::uint8_t> content) {
  // The console is a few kilobytes; it lives on the heap like scrgrab's.
  const auto console = std::make_unique<dos_console::AnsiConsole>();
  dos_console::ResetAnsiConsole(*console);
  dos_console::BlankScreenCells(console->screen);
  for (const std::uint8_t b : content) {
    // Whatever follows the end-of-file mark, such as a record appended by an art tool, must not be
    // drawn.
    if (b == dos_console::kEndOfFileMark) break;
    dos_console::DisplayByte(*console, b);
  }
  SourceScreen screen;
  screen.ok = true;
  for (std::size_t k = 0; k < kScreenBytes; ++k)
    screen.bytes[k] = dos_console::ScreenMemoryByte(console->screen, static_cast<int>(k));
  // Rows that scrolled off are missing from bytes; this count lets the caller know of them.
  screen.rowsScrolledOff = console->screen.rowsScrolledOff;
  return screen;
}

SourceScreen ScreenFromRaw(std::span<const std::uint8_t> content) {
  if (content.size() != kScreenBytes)
    return Fault("raw screen bytes are exactly 4000 bytes, but the file holds " +
                 std::to_string(content.size()));
  SourceScreen screen;
  screen.ok = true;
  std::copy(content.begin(), content.end(), screen.bytes.begin());
  return screen;
}

// Accepts one exact form: an empty line, then 250 lines of tab, db, tab and 16 values, 250 * 16 =
// 4000 bytes, then the end of the file. Each failure returns a new faulted screen, so a
// half-filled one never gets out.
SourceScreen ScreenFromListing(std::span<const std::uint8_t> content) {
  ListingCursor in{content};
  SourceScreen screen;
  const auto expected = [&in](const std::string& what) {
    return Fault("not a screen listing: " + in.Where() + ": expected " + what + ", found " + in.Found());
  };
  if (!in.TakeLineEnd()) return expected("the empty first line");
  std::size_t k = 0;
  for (int line = 0; line < kListingLines; ++line) {
    if (in.AtEnd())
      return Fault("not a screen listing: it ends after " + std::to_string(line) + " of " +
                   std::to_string(kListingLines) + " db lines");
    if (!in.Take('\t') || !in.Take('d') || !in.Take('b') || !in.Take('\t'))
      return expected("a tab, \"db\" and a tab");
    for (int v = 0; v < kValuesPerLine; ++v) {
      if (v > 0 && !in.Take(',')) return expected("a comma");
      if (!in.Take('0')) return expected("a value 0XXh");
      int value = 0;
      for (int digit = 0; digit < 2; ++digit) {
        // The end test comes before the read, as a file may stop inside a value. For 0B1h the two
        // digits give 11, then 11 * 16 + 1 = 177.
        const int d = in.AtEnd() ? -1 : HexDigitValue(in.content[in.at]);
        if (d < 0) return expected("an upper-case hexadecimal digit");
        ++in.at;
        value = value * 16 + d;
      }
      if (!in.Take('h')) return expected("\"h\"");
      screen.bytes[k++] = static_cast<std::uint8_t>(value);
    }
    if (!in.TakeLineEnd())
      return expected("the end of the line after 16 values");
  }
  if (!in.AtEnd()) return expected("the end of the file after 250 db lines");
  screen.ok = true;
  return screen;
}

SourceScreen ScreenFromInput(InputKind kind, std::span<const std::uint8_t> content) {
  switch (kind) {
    case InputKind::kAnsi: return ScreenFromAnsi(content);
    case InputKind::kRaw: return ScreenFromRaw(content);
    case InputKind::kListing: return ScreenFromListing(content);
  }
  return ScreenFromAnsi(content);
}

namespace {

// Every row the display showed, keeping at most keep of those that scrolled off (the oldest);
// rowsScrolledOff counts them all.
struct ShownRows {
  std::int64_t scrolled = 0;
  std::vector<std::uint8_t> keptBytes;    // the kept rows, 160 bytes each
  std::vector<std::uint8_t> screenBytes;  // the final screen
};

// Plays the whole piece even when keep is small, because the caller needs the full count of
// scrolled rows.
ShownRows ShowAnsi(std::span<const std::uint8_t> content, std::size_t keep) {
  const auto console = std::make_unique<dos_console::AnsiConsole>();
  dos_console::ScrolledRows kept;
  kept.rowLimit = keep;
  dos_console::ResetAnsiConsole(*console);
  dos_console::BlankScreenCells(console->screen);
  // The rows are collected in a local of this function, so the limit is set before any byte is
  // shown, and the pointer is taken back below before kept is destroyed, which happens before the
  // console is.
  console->screen.keptRows = &kept;
  for (const std::uint8_t b : content) {
    if (b == dos_console::kEndOfFileMark) break;
    dos_console::DisplayByte(*console, b);
  }
  console->screen.keptRows = nullptr;
  ShownRows shown;
  shown.scrolled = console->screen.rowsScrolledOff;
  for (const dos_console::Cell& cell : kept.cells) {
    // Character, then attribute, as in text-mode memory, so that these rows and the final screen
    // can be joined.
    shown.keptBytes.push_back(cell.character);
    shown.keptBytes.push_back(cell.attribute);
  }
  for (int k = 0; k < dos_console::kScreenBytes; ++k)
    shown.screenBytes.push_back(dos_console::ScreenMemoryByte(console->screen, k));
  return shown;
}

}  // namespace

TallScreen TallScreenFromAnsi(std::span<const std::uint8_t> content) {
  // Keeping this many rows is enough: if more scroll off, the piece is refused below and the kept
  // ones are not used.
  const ShownRows shown = ShowAnsi(content, kMostRows - kScreenRows);
  TallScreen tall;
  const std::int64_t scrolled = shown.scrolled;
  if (scrolled > static_cast<std::int64_t>(kMostRows - kScreenRows)) {
    tall.tooTall = true;
    tall.fault = "the piece is " + std::to_string(scrolled + static_cast<std::int64_t>(kScreenRows)) +
                 " rows tall (" + std::to_string(scrolled) + " scrolled off the top, then the 25 of the screen); --rows all packs at most " +
                 std::to_string(kMostRows) + " (--rows FIRST-LAST takes a part of it)";
    return tall;
  }
  tall.ok = true;
  // With 60 rows scrolled off, the piece has 60 + 25 = 85 rows, 85 * 160 = 13600 bytes.
  tall.rows = static_cast<std::size_t>(scrolled) + kScreenRows;
  tall.bytes = shown.keptBytes;
  tall.bytes.insert(tall.bytes.end(), shown.screenBytes.begin(), shown.screenBytes.end());
  return tall;
}

// first and last count from 1 and both are included; the caller must ensure 1 <= first <= last, as
// only the far end is checked here. The height limit of TallScreenFromAnsi does not apply to ANSI
// art here.
TallScreen RowsOfInput(InputKind kind, std::span<const std::uint8_t> content, std::size_t first, std::size_t last) {
  TallScreen all;
  if (kind == InputKind::kAnsi) {
    // No row after last is needed, so last is also the limit of kept rows. With last = 30 and 100
    // rows scrolled off, the 30 kept suffice; with 10 scrolled off, the 10 and the screen's 25
    // make 35.
    const ShownRows shown = ShowAnsi(content, last);
    all.ok = true;
    all.shownRows = static_cast<std::size_t>(shown.scrolled) + kScreenRows;
    all.bytes = shown.keptBytes;
    // The final screen follows the kept rows only when none was left out.
    if (static_cast<std::size_t>(shown.scrolled) == shown.keptBytes.size() / kRowBytes)
      all.bytes.insert(all.bytes.end(), shown.screenBytes.begin(), shown.screenBytes.end());
  } else {
    all = TallScreenFromInput(kind, content);
    if (!all.ok) return all;
    all.shownRows = all.rows;
  }
  TallScreen part;
  part.shownRows = all.shownRows;
  // Tested against the rows shown, not those held. Once it passes, bytes reaches at least to row
  // last, so the slice below stays inside it.
  if (last > all.shownRows) {
    part.fault = "the piece has " + std::to_string(all.shownRows) + " rows; --rows " + std::to_string(first) + "-" +
                 std::to_string(last) + " goes past its end";
    return part;
  }
  part.ok = true;
  part.firstRow = first;
  part.rows = last - first + 1;
  // Rows 26-50 are the bytes from 25 * 160 = 4000 up to, not including, 50 * 160 = 8000.
  part.bytes.assign(all.bytes.begin() + static_cast<std::ptrdiff_t>((first - 1) * kRowBytes),
                    all.bytes.begin() + static_cast<std::ptrdiff_t>(last * kRowBytes));
  return part;
}

// Measures the lines as written, without wrapping at 80, so the result can exceed the screen's
// width. "ab", ESC[5C and "c" give 2 + 5 + 1 = 8. Other cursor moves add nothing, and a tab counts
// as one column.
std::size_t WidestLine(std::span<const std::uint8_t> content) {
  std::size_t widest = 0;
  std::size_t columns = 0;
  for (std::size_t k = 0; k < content.size() && content[k] != dos_console::kEndOfFileMark; ++k) {
    const std::uint8_t b = content[k];
    if (b == '\r' || b == '\n') {
      columns = 0;
    } else if (b == 0x1B && k + 1 < content.size() && content[k + 1] == '[') {
      // An escape code: its number, and its final letter (C moves the cursor right).
      std::size_t n = 0;
      std::size_t j = k + 2;
      while (j < content.size() && ((content[j] >= '0' && content[j] <= '9') || content[j] == ';')) {
        // A semicolon starts the number afresh, so the last one counts. The cap keeps a long run
        // of digits from overflowing: 99999 goes 9, 99, 999, 1000, 1000.
        n = content[j] == ';' ? 0 : std::min<std::size_t>(n * 10 + (content[j] - '0'), 1000);
        ++j;
      }
      // A missing number or 0 moves by one column.
      if (j < content.size() && content[j] == 'C') columns += n == 0 ? 1 : n;
      // The loop's own step then passes the final letter, which would otherwise count as a printed
      // character.
      k = j;
    } else if (b >= 0x20 || b == 0x09) {
      ++columns;
    }
    widest = std::max(widest, columns);
  }
  return widest;
}

TallScreen TallScreenFromInput(InputKind kind, std::span<const std::uint8_t> content) {
  if (kind == InputKind::kAnsi) return TallScreenFromAnsi(content);
  const SourceScreen screen = ScreenFromInput(kind, content);
  TallScreen tall;
  tall.ok = screen.ok;
  tall.fault = screen.fault;
  if (screen.ok) {
    tall.rows = kScreenRows;
    tall.bytes.assign(screen.bytes.begin(), screen.bytes.end());
  }
  return tall;
}

}  // namespace scrpack
