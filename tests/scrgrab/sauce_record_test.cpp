// The SAUCE record read from the end of a file: a table of files with no record, whole records
// (iCE colours on and off, a comment block, a record that is the whole file), and records that
// are cut short or malformed, which are no record and carry a note.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sauce_fixture.h"
#include "sauce_record.h"

namespace {

using dos_console::ReadSauceRecord;
using dos_console::SauceRecord;
using sauce_fixture::Fields;
using sauce_fixture::WithRecord;

// These 20 bytes hold no 1Ah of their own, so the first such mark in a file built from them is the
// one the fixture adds. The length is what dataBytes is checked against.
const std::string kArt = "\x1b[0;1;44mHello\x1b[0m\r\n";

// The two defaulted fields come last, so a row that expects neither iCE colours nor comments can
// leave them off.
struct SauceCase {
  const char* label;
  std::vector<std::uint8_t> content;
  bool found;
  std::string note;  // the whole note (empty: none)
  bool ice = false;
  std::size_t comments = 0;
};

// GoogleTest finds this overload through the namespace of SauceCase, so the two must stay
// together. Without it, a failing case is printed as a dump of the struct's bytes.
void PrintTo(const SauceCase& c, std::ostream* os) { *os << c.label; }

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The drop must not exceed the size: the subtraction is unsigned and would wrap to a huge length.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t drop) {
  bytes.resize(bytes.size() - drop);
  return bytes;
}

// Counts from 1 for the last byte, so the byte at offset k of the 128-byte record is 128 - k from
// the end. The second version digit, at offset 6, is 122 from the end. Zero would index past the
// end.
std::vector<std::uint8_t> Changed(std::vector<std::uint8_t> bytes, std::size_t fromEnd, std::uint8_t value) {
  bytes[bytes.size() - fromEnd] = value;
  return bytes;
}

Fields Ice() {
  Fields f;
  f.flags = 0x01;
  return f;
}

Fields Commented() {
  Fields f;
  f.comments = {"for the party", "greets to all"};
  return f;
}

// Two comment lines are given but three are counted, so a block of the counted size cannot be
// found.
Fields WrongCount() {
  Fields f = Commented();
  f.commentCount = 3;
  return f;
}

Fields CountWithoutBlock() {
  Fields f;
  f.commentCount = 1;
  return f;
}

// Eight characters fill the field exactly, so only the dashes make this date malformed, not its
// length.
Fields BadDate() {
  Fields f;
  f.date = "1996-4-1";
  return f;
}

// Four digits come first, which puts the first control byte at byte 5, the place the note must
// name.
Fields ControlBytesInDate() {
  Fields f;
  f.date = "1996\x01\x01\x01\x01";
  return f;
}

// Art longer than a comment block of one line, so that the block's place lies inside the art.
const std::string kLongArt = kArt + std::string(100, 'x') + "\r\n";

// In RecordOfAShortFile the 1Ah and the record make 129 bytes; dropping 30 leaves 99, of which 98
// belong to the record. The byte changes use record offsets: the title starts at 7 and the author
// at 42, so offsets 8 and 43 are each byte 2 of their field.
const SauceCase kCases[] = {
    {"NoRecord", Bytes(kArt), false, ""},
    {"EmptyFile", {}, false, ""},
    {"IceOff", WithRecord(kArt, Fields{}), true, ""},
    {"IceOn", WithRecord(kArt, Ice()), true, "", true},
    {"CommentBlock", WithRecord(kArt, Commented()), true, "", false, 2},
    {"WrongCommentCount", WithRecord(kArt, WrongCount()), false,
     "a malformed SAUCE record (it counts 3 comment lines, but no comment block of that size stands before it); none taken"},
    {"CountWithoutBlock", WithRecord(kArt, CountWithoutBlock()), false,
     "a malformed SAUCE record (it counts 1 comment line, but no comment block of that size stands before it); none taken"},
    {"CountWithoutBlockAfterLongArt", WithRecord(kLongArt, CountWithoutBlock()), false,
     "a malformed SAUCE record (it counts 1 comment line, but no comment block of that size stands before it); none taken"},
    {"TruncatedRecord", Cut(WithRecord(kArt, Fields{}), 20), false, "a SAUCE record cut short (108 of 128 bytes); none taken"},
    {"RecordOfAShortFile", Cut(WithRecord("", Fields{}), 30), false, "a SAUCE record cut short (98 of 128 bytes); none taken"},
    {"ShortFileWithoutRecord", Bytes("SAUCE"), false, ""},
    {"WrongVersion", Changed(WithRecord(kArt, Fields{}), 128 - 6, '1'), false,
     "a malformed SAUCE record (its version is 30h 31h, not '00'); none taken"},
    {"MalformedDate", WithRecord(kArt, BadDate()), false,
     "a malformed SAUCE record (its date is '1996-4-1', not a date CCYYMMDD); none taken"},
    {"ControlBytesInDate", WithRecord(kArt, ControlBytesInDate()), false,
     "a malformed SAUCE record (its date holds the control byte 01h at its byte 5); none taken"},
    {"ControlByteInTitle", Changed(WithRecord(kArt, Fields{}), 128 - 8, 0x07), false,
     "a malformed SAUCE record (its title holds the control byte 07h at its byte 2); none taken"},
    {"ZeroInTheAuthor", Changed(WithRecord(kArt, Fields{}), 128 - 43, 0x00), false,
     "a malformed SAUCE record (its author holds a zero at its byte 2, before the end of its text); none taken"},
    {"UnknownDataType", Changed(WithRecord(kArt, Fields{}), 128 - 94, 9), false,
     "a malformed SAUCE record (its data type is 9, above the highest, 8); none taken"},
    {"FontNameNotZeroPadded", Changed(WithRecord(kArt, Fields{}), 1, 'x'), false,
     "a malformed SAUCE record (its font name is followed by bytes other than zeros); none taken"},
};

class SauceTable : public testing::TestWithParam<SauceCase> {};

TEST_P(SauceTable, FindsTheRecordOrSaysWhyNot) {
  const SauceCase& c = GetParam();
  const SauceRecord r = ReadSauceRecord(c.content);
  EXPECT_EQ(r.found, c.found);
  // Compared on found records too, where an empty note is expected.
  EXPECT_EQ(r.note, c.note);
  EXPECT_EQ(dos_console::SauceAsksForIceColours(r), c.ice);
  // The fields below are checked only for a record that was taken. Their expected values are the
  // fixture's defaults, so a found row that changes one of them fails here.
  if (!c.found) return;
  EXPECT_EQ(r.title, "Blue Hour");
  EXPECT_EQ(r.author, "mira");
  EXPECT_EQ(r.group, "North Light");
  EXPECT_EQ(r.date, "19960412");
  EXPECT_EQ(r.dataType, 1);
  EXPECT_EQ(r.fileType, 1);
  EXPECT_EQ(dos_console::SauceWidth(r), 80);
  EXPECT_EQ(r.typeInfo[1], 25);
  EXPECT_EQ(r.fontName, "IBM VGA");
  EXPECT_TRUE(dos_console::SauceFontIsVga(r));
  // Holds for the commented row as well: neither the mark nor the comment block counts as art. A
  // found row built on other art would need its own length.
  EXPECT_EQ(r.dataBytes, kArt.size()) << "the art ends before the 1Ah mark";
  EXPECT_TRUE(r.endMarkBefore);
  // Fatal on a mismatch, so that the indexing below cannot run past the end.
  ASSERT_EQ(r.comments.size(), c.comments);
  if (c.comments == 2) {
    EXPECT_EQ(r.comments[0], "for the party");
    EXPECT_EQ(r.comments[1], "greets to all");
  }
}

// The labels become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Records, SauceTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SauceCase>& p) { return std::string(p.param.label); });

TEST(SauceRecord, WithoutTheEndMarkTheArtRunsUpToTheRecord) {
  std::vector<std::uint8_t> content = WithRecord(kArt, Fields{});
  // Index 20 is the first byte after the art; with it gone, the record follows the art directly.
  content.erase(content.begin() + static_cast<std::ptrdiff_t>(kArt.size()));  // the 1Ah
  const SauceRecord r = ReadSauceRecord(content);
  ASSERT_TRUE(r.found) << r.note;
  EXPECT_FALSE(r.endMarkBefore);
  EXPECT_EQ(r.dataBytes, kArt.size());
}

// A file of exactly 128 bytes that is nothing but a record: the record is whole, and no art
// stands before it.
TEST(SauceRecord, AFileOfTheRecordAloneHoldsIt) {
  Fields f = Ice();
  std::vector<std::uint8_t> content = WithRecord("", f);
  content.erase(content.begin());  // the 1Ah
  ASSERT_EQ(content.size(), dos_console::kSauceRecordBytes);
  const SauceRecord r = ReadSauceRecord(content);
  ASSERT_TRUE(r.found) << r.note;
  EXPECT_EQ(r.note, "");
  EXPECT_EQ(r.title, "Blue Hour");
  EXPECT_TRUE(dos_console::SauceAsksForIceColours(r));
  EXPECT_EQ(r.dataBytes, 0U);
  EXPECT_FALSE(r.endMarkBefore);
}

TEST(SauceRecord, ReadsTheNumbersLittleEndianAndTheFontName) {
  Fields f;
  // Four different bytes, so any wrong byte order gives another number. The 300 lines below
  // (012Ch) likewise need both bytes of their field.
  f.fileSize = 0x01020304;
  f.width = 160;
  f.lines = 300;
  f.font = "IBM EGA43";
  f.title = "";
  // An empty date is accepted, unlike one that is filled in wrongly.
  f.date = "";
  const SauceRecord r = ReadSauceRecord(WithRecord(kArt, f));
  ASSERT_TRUE(r.found) << r.note;
  EXPECT_EQ(r.fileSize, 0x01020304U);
  EXPECT_EQ(dos_console::SauceWidth(r), 160);
  EXPECT_EQ(r.typeInfo[1], 300);
  EXPECT_EQ(r.fontName, "IBM EGA43");
  EXPECT_FALSE(dos_console::SauceFontIsVga(r));
  EXPECT_EQ(r.title, "");
  EXPECT_EQ(r.date, "");
}

}  // namespace
