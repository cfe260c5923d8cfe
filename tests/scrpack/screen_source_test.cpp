// The input kinds: which kind a file is taken for, the strict reading of a listing, raw bytes,
// and ANSI art shown through the console as scrgrab shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ansi_console.h"
#include "screen_source.h"
#include "scrpack_test_support.h"

namespace {

using namespace std::string_literals;
using scrpack::InputKind;
using scrpack_test::Bytes;
using scrpack_test::ToBytes;

// The listing scrgrab writes of a screen.
std::string Listing(const Bytes& screen, const char* lineEnd = "\r\n") {
  // The strict reader refuses lower-case digits, as the LowerCaseDigit case below shows, so these
  // are capitals.
  static const char kHex[] = "0123456789ABCDEF";
  std::string text = lineEnd;
  for (std::size_t k = 0; k < screen.size(); ++k) {
    if (k % 16 == 0) text += "\tdb\t";
    // The s suffix makes "0" a std::string; with a plain literal, adding a char would move a
    // pointer instead of joining text. Byte 4Eh gives "04Eh".
    text += "0"s + kHex[screen[k] >> 4] + kHex[screen[k] & 15] + "h";
    // Fifteen commas and one line end for 16 values: a db line is 4 + 16 * 4 + 15 = 83 characters,
    // 85 with CR LF, and the offsets into kGood below rest on these figures.
    text += k % 16 == 15 ? lineEnd : ",";
  }
  return text;
}

// Stands before kKindCases and kGood because both are built from it at start-up, and the objects
// of one source file are initialised in the order of their definitions.
const Bytes kScreen = scrpack_test::ScreenOf("Hello, screen! \xB0\xDB", "\x07\x1F\x4E\x70\x8C");

struct KindCase {
  const char* label;
  const char* name;
  Bytes content;
  InputKind kind;
};

// GoogleTest finds this through the argument's type, so it stays in the namespace of KindCase;
// without it a failure would print the struct as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.label; }

class InputKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(InputKindTest, IsTakenFromContentAndName) {
  EXPECT_EQ(scrpack::ChooseInputKind(GetParam().name, GetParam().content).kind, GetParam().kind);
}

// The rows set the signs against each other: listing content beats the name .ans, the extension
// .ANS beats a size of 4000 bytes, and that size settles a name like screen.dat. RawByExtension
// holds 17 bytes, so the choice of kind does not check the size; ScreenFromRaw does.
const KindCase kKindCases[] = {
    {"AnsByExtension", "art.ans", ToBytes("\x1b[31mhi"), InputKind::kAnsi},
    {"AnsUpperCase", "dir/ART.ANS", Bytes(4000, 'x'), InputKind::kAnsi},
    {"ListingByContent", "whatever.ans", ToBytes(Listing(kScreen)), InputKind::kListing},
    {"ListingWithLineFeeds", "x", ToBytes(Listing(kScreen, "\n")), InputKind::kListing},
    {"ListingByExtension", "IMAGE.ASM", ToBytes("garbage"), InputKind::kListing},
    {"RawByExtension", "screen.bin", Bytes(17, 0), InputKind::kRaw},
    {"RawBySize", "screen.dat", Bytes(4000, 0x1B), InputKind::kRaw},
    {"AnsiByOtherSize", "screen", Bytes(3999, 'a'), InputKind::kAnsi},
    {"DotInFolderOnly", "some.dir/art", Bytes(10, 'a'), InputKind::kAnsi},
};

// The labels become test names, so each must be unique in its table and hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, InputKindTest, testing::ValuesIn(kKindCases),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(Listing, GivesBackItsScreen) {
  for (const char* lineEnd : {"\r\n", "\n"}) {
    const scrpack::SourceScreen s = scrpack::ScreenFromListing(ToBytes(Listing(kScreen, lineEnd)));
    ASSERT_TRUE(s.ok) << s.fault;
    EXPECT_EQ(Bytes(s.bytes.begin(), s.bytes.end()), kScreen);
  }
}

struct BadListing {
  const char* label;
  std::string text;
  // Part of the fault's text: the test searches for it, so a case may leave out the opening words,
  // which Empty spells out.
  const char* fault;
};

void PrintTo(const BadListing& c, std::ostream* os) { *os << c.label; }

// Takes the text by value, so kGood stays whole for the next case; a count of 0 inserts.
std::string Replaced(std::string text, std::size_t at, std::size_t count, const std::string& with) {
  return text.replace(at, count, with);
}

const std::string kGood = Listing(kScreen);
const std::size_t kFirstValue = 2 + 4;  // after the empty line and "\tdb\t"

const BadListing kBadListings[] = {
    {"Empty", "", "not a screen listing: line 1, column 1: expected the empty first line, found the end of the file"},
    {"NoEmptyFirstLine", kGood.substr(2), "line 1, column 1: expected the empty first line, found byte 09h"},
    {"LowerCaseDigit", Replaced(kGood, kFirstValue + 1, 2, "4e"), "line 2, column 7: expected an upper-case hexadecimal digit, found byte 65h 'e'"},
    {"ThreeDigits", Replaced(kGood, kFirstValue, 4, "0048h"), "line 2, column 8: expected \"h\", found byte 38h '8'"},
    {"NoLeadingZero", Replaced(kGood, kFirstValue, 4, "48h,"), "line 2, column 5: expected a value 0XXh, found byte 34h '4'"},
    {"BlankAfterComma", Replaced(kGood, kFirstValue + 4, 1, ", "), "line 2, column 10: expected a value 0XXh, found byte 20h"},
    {"SeventeenValues", Replaced(kGood, 2 + 83, 0, ",000h"), "line 2, column 84: expected the end of the line after 16 values, found byte 2Ch ','"},
    {"SpaceForTab", Replaced(kGood, 2, 1, " "), "line 2, column 1: expected a tab, \"db\" and a tab, found byte 20h"},
    {"CutShort", kGood.substr(0, 2 + 85 * 249), "it ends after 249 of 250 db lines"},
    {"CutInALine", kGood.substr(0, 2 + 85 * 3 + 40), "line 5, column 41: expected an upper-case hexadecimal digit, found the end of the file"},
    {"TrailingEndMarker", kGood + "\x1a", "line 252, column 1: expected the end of the file after 250 db lines, found byte 1Ah"},
    {"ExtraLine", kGood + "\r\n", "line 252, column 1: expected the end of the file after 250 db lines, found byte 0Dh"},
    {"LoneCarriageReturn", Replaced(kGood, 2 + 83, 2, "\r"), "line 2, column 84: expected the end of the line after 16 values, found byte 0Dh"},
};

class BadListingTest : public testing::TestWithParam<BadListing> {};

TEST_P(BadListingTest, IsRefusedWithWhereAndWhy) {
  const scrpack::SourceScreen s = scrpack::ScreenFromListing(ToBytes(GetParam().text));
  EXPECT_FALSE(s.ok);
  EXPECT_NE(s.fault.find(GetParam().fault), std::string::npos) << s.fault;
}

INSTANTIATE_TEST_SUITE_P(Listings, BadListingTest, testing::ValuesIn(kBadListings),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(RawScreen, IsExactly4000Bytes) {
  const scrpack::SourceScreen s = scrpack::ScreenFromRaw(kScreen);
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(Bytes(s.bytes.begin(), s.bytes.end()), kScreen);
  // Nothing, one byte to either side of the right size, and two whole screens: input is neither
  // padded nor cut to fit.
  for (const std::size_t size : {std::size_t{0}, std::size_t{3999}, std::size_t{4001}, std::size_t{8000}}) {
    const scrpack::SourceScreen bad = scrpack::ScreenFromRaw(Bytes(size, 7));
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.fault, "raw screen bytes are exactly 4000 bytes, but the file holds " + std::to_string(size));
  }
}

// The clear that follows 1Ah would wipe "page two" if it were still obeyed, so the expected text
// shows that reading stops at the mark.
TEST(AnsiScreen, StopsAtTheEndMarkerAndClearsOnFormFeed) {
  const scrpack::SourceScreen s =
      scrpack::ScreenFromAnsi(ToBytes("\x1b[44mpage one\r\n\x0c\x1b[1;31mpage two\x1a\x1b[2Jhidden"s));
  ASSERT_TRUE(s.ok);
  // 0Ch blanks the screen with 07h and homes the cursor; the blue background stays current.
  Bytes expected = scrpack_test::ScreenOf(" ", "\x07");
  const std::string shown = "page two";
  for (std::size_t i = 0; i < shown.size(); ++i) {
    expected[2 * i] = static_cast<std::uint8_t>(shown[i]);
    // 44 gives background 1, and 1;31 gives colour 4 with the bright bit, leaving the background
    // alone: 10h + 04h + 08h = 1Ch.
    expected[2 * i + 1] = 0x1C;  // bright red on blue
  }
  EXPECT_EQ(Bytes(s.bytes.begin(), s.bytes.end()), expected);
  EXPECT_EQ(s.rowsScrolledOff, 0);
}

TEST(AnsiScreen, CountsTheRowsScrolledOff) {
  std::string art;
  for (int row = 0; row < 30; ++row) art += "row " + std::to_string(row) + "\r\n";
  const scrpack::SourceScreen s = scrpack::ScreenFromAnsi(ToBytes(art));
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(s.rowsScrolledOff, 6);  // 30 rows and the empty one after them: 31 - 25
  EXPECT_EQ(s.bytes[0], 'r');
  // Rows 0 to 5 are gone, so "row 6 " heads the screen. The literal is split before the 6 because
  // "\x076" would be read as one hexadecimal escape.
  EXPECT_EQ(std::string(s.bytes.begin(), s.bytes.begin() + 12), "r\x07o\x07w\x07 \x07" "6\x07 \x07");
}

// --rows all: every row the display showed, against the console's own rows: the top row of the
// screen just before each byte that scrolls it, oldest first (a clear of the whole screen forgets
// them), then the final 25 rows.
struct TallCase {
  const char* label;
  std::string piece;
  std::size_t rows;  // 0: refused as too tall
};

void PrintTo(const TallCase& c, std::ostream* os) { *os << c.label; }

// lines numbered lines of text in turn colours, each ended by CR LF (the last one too).
std::string NumberedLines(int lines, int from = 0) {
  std::string text;
  for (int k = from; k < from + lines; ++k)
    text += "\x1b[" + std::to_string(30 + k % 8) + ";" + std::to_string(40 + k / 8 % 8) + "mline " +
            std::to_string(k) + "\r\n";
  return text;
}

// Works out the expected rows without TallScreenFromAnsi, by watching the console's scroll counter
// around each byte.
Bytes ConsoleOwnRows(const std::string& piece) {
  dos_console::AnsiConsole console;
  dos_console::ResetAnsiConsole(console);
  dos_console::BlankScreenCells(console.screen);
  Bytes rows;
  for (const char c : piece) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b == dos_console::kEndOfFileMark) break;
    Bytes top;
    // The top row is copied before the byte is displayed, since a scroll overwrites it.
    for (int k = 0; k < 160; ++k) top.push_back(dos_console::ScreenMemoryByte(console.screen, k));
    const std::int64_t before = console.screen.rowsScrolledOff;
    dos_console::DisplayByte(console, b);
    const std::int64_t after = console.screen.rowsScrolledOff;
    // A falling counter is taken as a clear. A clear at count 0 leaves the counter level, but then
    // no rows have been gathered either.
    if (after < before) rows.clear();
    EXPECT_LE(after - before, 1) << "one byte scrolls one row at most";
    if (after == before + 1) rows.insert(rows.end(), top.begin(), top.end());
  }
  for (int k = 0; k < 4000; ++k) rows.push_back(dos_console::ScreenMemoryByte(console.screen, k));
  return rows;
}

class TallScreenTest : public testing::TestWithParam<TallCase> {};

TEST_P(TallScreenTest, HoldsTheScrolledRowsOldestFirstThenTheScreen) {
  const TallCase& c = GetParam();
  const scrpack::TallScreen tall = scrpack::TallScreenFromAnsi(ToBytes(c.piece));
  if (c.rows == 0) {
    EXPECT_FALSE(tall.ok);
    EXPECT_TRUE(tall.tooTall);
    EXPECT_NE(tall.fault.find("at most 400"), std::string::npos) << tall.fault;
    EXPECT_TRUE(tall.bytes.empty());
    return;
  }
  ASSERT_TRUE(tall.ok) << tall.fault;
  EXPECT_EQ(tall.rows, c.rows);
  // Has to stop the test on a mismatch: the last check steps back 4000 bytes from the end, which a
  // shorter result would not have.
  ASSERT_EQ(tall.bytes.size(), c.rows * 160);
  EXPECT_EQ(tall.bytes, ConsoleOwnRows(c.piece));
  // The last 25 rows are the screen that ScreenFromAnsi captures.
  const scrpack::SourceScreen screen = scrpack::ScreenFromAnsi(ToBytes(c.piece));
  EXPECT_TRUE(std::equal(screen.bytes.begin(), screen.bytes.end(), tall.bytes.end() - 4000));
}

// Each CR LF moves to a new row, so n lines fill n + 1 rows: 24 just fit, 399 reach the limit of
// 400. ManyRowsWrappedAndTabbed is 150 lines, 800 / 80 = 10 full rows, the tabbed row, 50 lines
// and the empty last row: 212.
const TallCase kTallCases[] = {
    {"NoScroll", NumberedLines(24), 25},
    {"FullLastRowWrapsAndScrollsOne", NumberedLines(24) + std::string(80, '#'), 26},
    {"OneRow", NumberedLines(25), 26},
    {"ManyRowsWrappedAndTabbed", NumberedLines(150) + std::string(800, '\xDB') + "\t\tend\r\n" + NumberedLines(50, 7), 212},
    {"ClearForgetsTheRowsBefore", NumberedLines(90) + "\x1b[2J" + NumberedLines(30), 31},
    {"FormFeedForgetsTheRowsBefore", NumberedLines(90) + "\x0c" + NumberedLines(40), 41},
    {"EndMarkStops", NumberedLines(30) + "\x1a" + NumberedLines(30), 31},
    {"TheLimit", NumberedLines(399), 400},
    {"OneRowBeyondTheLimit", NumberedLines(400), 0},
    {"FarBeyond", NumberedLines(5000), 0},
};

INSTANTIATE_TEST_SUITE_P(Pieces, TallScreenTest, testing::ValuesIn(kTallCases),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(TallScreenTest, RawAndListingAreOneScreen) {
  const scrpack::TallScreen raw = scrpack::TallScreenFromInput(InputKind::kRaw, kScreen);
  ASSERT_TRUE(raw.ok);
  EXPECT_EQ(raw.rows, 25U);
  EXPECT_EQ(raw.bytes, kScreen);
  // A malformed listing fails with tooTall false, which sets it apart from art beyond the row
  // limit.
  const scrpack::TallScreen listing = scrpack::TallScreenFromInput(InputKind::kListing, ToBytes("x"));
  EXPECT_FALSE(listing.ok);
  EXPECT_FALSE(listing.tooTall);
}

}  // namespace
