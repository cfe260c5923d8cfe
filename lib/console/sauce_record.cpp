// The SAUCE record and its comment block, read from the end of a file's bytes (see header).
#include "sauce_record.h"

#include <algorithm>
#include <string_view>

namespace dos_console {
namespace {

constexpr std::string_view kRecordId = "SAUCE";
constexpr std::string_view kCommentId = "COMNT";
constexpr std::uint8_t kHighestDataType = 8;  // executable; 0 none .. 8

bool HasText(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view text) {
  // Text that would run past the end is simply not there, so the searches below may try places
  // close to the end.
  if (at + text.size() > bytes.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (bytes[at + i] != static_cast<std::uint8_t>(text[i])) return false;
  return true;
}

// Low byte first; the caller makes sure that at + 1 is still inside b.
std::uint16_t Word(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// A text field: its bytes as they are, without the blanks and zeros that pad it. A control
// byte (01h to 1Fh) or a zero before the end of the text makes it no text.
bool TextField(std::span<const std::uint8_t> field, std::string& text) {
  std::size_t end = field.size();
  while (end > 0 && (field[end - 1] == 0x20 || field[end - 1] == 0x00)) --end;
  text.clear();
  for (std::size_t i = 0; i < end; ++i) {
    if (field[i] < 0x20) return false;
    text += static_cast<char>(field[i]);
  }
  return true;
}

// CCYYMMDD, or a blank field.
bool DateField(std::span<const std::uint8_t> field, std::string& date) {
  if (!TextField(field, date)) return false;
  // A blank date is accepted and stays an empty string.
  if (date.empty()) return true;
  // The length is tested first because the digits below are taken by index. Month and day are
  // checked apart, so 19960231 passes.
  if (date.size() != 8 || !std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const int month = (date[4] - '0') * 10 + (date[5] - '0');
  const int day = (date[6] - '0') * 10 + (date[7] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Carries the reason for a refusal in the note; fields read before the fault are dropped with the
// old record.
SauceRecord NoRecord(std::string note) {
  SauceRecord record;
  record.note = std::move(note);
  return record;
}

}  // namespace

// The record is looked for only in the last kSauceRecordBytes of the content. Any bad field
// refuses the whole record with a note, while content without a sign of a record gives a default
// one without a note.
SauceRecord ReadSauceRecord(std::span<const std::uint8_t> content) {
  const std::size_t size = content.size();
  if (size < kSauceRecordBytes) {
    // A record's start within the last bytes of a file too short to hold it.
    for (std::size_t at = 0; at + kRecordId.size() <= size; ++at)
      if (HasText(content, at, "SAUCE00"))
        return NoRecord("a SAUCE record cut short (" + std::to_string(size - at) + " of 128 bytes); none taken");
    return {};
  }
  const std::size_t start = size - kSauceRecordBytes;
  if (!HasText(content, start, kRecordId)) {
    // A record that lost its tail starts later than start. If 28 bytes are gone, it is found at
    // size - 100 and the note says 100 of 128. The version digits are part of the search, so the
    // bare word SAUCE in a text does not count.
    for (std::size_t at = start + 1; at + kRecordId.size() + 2 <= size; ++at)
      if (HasText(content, at, "SAUCE00"))
        return NoRecord("a SAUCE record cut short (" + std::to_string(size - at) + " of 128 bytes); none taken");
    return {};
  }
  const std::span<const std::uint8_t> r = content.subspan(start, kSauceRecordBytes);
  const auto bad = [](const char* field) {
    return NoRecord(std::string("a malformed SAUCE record (its ") + field + "); none taken");
  };
  if (!HasText(r, 5, "00")) return bad("version is not 00");
  SauceRecord record;
  if (!TextField(r.subspan(7, 35), record.title)) return bad("title");
  if (!TextField(r.subspan(42, 20), record.author)) return bad("author");
  if (!TextField(r.subspan(62, 20), record.group)) return bad("group");
  if (!DateField(r.subspan(82, 8), record.date)) return bad("date is not CCYYMMDD");
  // The top byte is widened before its shift, since 80h or more shifted by 24 would not fit a
  // signed int. The value is stored as it stands and not compared with the content's size.
  record.fileSize = static_cast<std::uint32_t>(r[90] | r[91] << 8 | r[92] << 16) | static_cast<std::uint32_t>(r[93]) << 24;
  record.dataType = r[94];
  record.fileType = r[95];
  if (record.dataType > kHighestDataType) return bad("data type");
  for (int i = 0; i < 4; ++i) record.typeInfo[i] = Word(r, 96 + 2 * static_cast<std::size_t>(i));
  record.commentCount = r[104];
  record.flags = r[105];
  // The font name: text up to its first zero, zeros after it.
  const std::span<const std::uint8_t> font = r.subspan(106, 22);
  // With no zero in the field, fontEnd is 22 and the check of the tail has nothing to look at.
  const std::size_t fontEnd = static_cast<std::size_t>(std::find(font.begin(), font.end(), 0) - font.begin());
  if (!TextField(font.first(fontEnd), record.fontName) ||
      !std::all_of(font.begin() + static_cast<std::ptrdiff_t>(fontEnd), font.end(), [](std::uint8_t b) { return b == 0; }))
    return bad("font name");

  std::size_t dataEnd = start;
  if (record.commentCount > 0) {
    const std::size_t blockBytes = kCommentId.size() + record.commentCount * kSauceCommentLineBytes;
    // The size is compared first: start - blockBytes is unsigned and would wrap if the block were
    // larger than what precedes the record.
    if (blockBytes > start || !HasText(content, start - blockBytes, kCommentId))
      return NoRecord("a malformed SAUCE record (it counts " + std::to_string(record.commentCount) +
                      " comment lines, but no comment block of that size stands before it); none taken");
    dataEnd = start - blockBytes;
    for (std::size_t line = 0; line < record.commentCount; ++line) {
      std::string text;
      const std::size_t at = dataEnd + kCommentId.size() + line * kSauceCommentLineBytes;
      if (!TextField(content.subspan(at, kSauceCommentLineBytes), text))
        return NoRecord("a malformed SAUCE record (its comment line " + std::to_string(line + 1) + "); none taken");
      record.comments.push_back(std::move(text));
    }
  }
  // At most one end mark is taken off the data. In a file of 1000 bytes without comments the
  // record starts at 872; a 1Ah at 871 makes dataBytes 871. The test for 0 covers a file that
  // holds nothing before the record or its comment block.
  record.endMarkBefore = dataEnd > 0 && content[dataEnd - 1] == 0x1A;
  if (record.endMarkBefore) --dataEnd;
  record.dataBytes = dataEnd;
  // Set last, after every check has passed.
  record.found = true;
  return record;
}

bool SauceIsCharacterArt(const SauceRecord& record) {
  return record.found && record.dataType == 1 && record.fileType <= 2;
}

// Data type 5 counts here but not in SauceIsCharacterArt, so such a record can ask for these
// colours while SauceWidth gives 0 for it.
bool SauceAsksForIceColours(const SauceRecord& record) {
  return record.found && (record.dataType == 1 || record.dataType == 5) && (record.flags & 0x01) != 0;
}

// 0 stands for no usable width, and is also returned when the record itself holds 0.
int SauceWidth(const SauceRecord& record) { return SauceIsCharacterArt(record) ? record.typeInfo[0] : 0; }

bool SauceFontIsVga(const SauceRecord& record) {
  const std::string& f = record.fontName;
  // A record that names no font counts as VGA; names are compared exactly, case included.
  return f.empty() || f == "IBM VGA" || f == "IBM VGA 437";
}

}  // namespace dos_console
