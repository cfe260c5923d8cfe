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

std::string Hex(std::uint8_t v) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string() + kDigits[v >> 4] + kDigits[v & 15] + "h";
}

// A text field: its bytes as they are, without the blanks and zeros that pad it. A control
// byte (01h to 1Fh) or a zero before the end of the text makes it no text: the answer is then
// what is wrong ("holds the control byte 07h at its byte 2"), empty when it is text.
std::string TextField(std::span<const std::uint8_t> field, std::string& text) {
  std::size_t end = field.size();
  while (end > 0 && (field[end - 1] == 0x20 || field[end - 1] == 0x00)) --end;
  text.clear();
  for (std::size_t i = 0; i < end; ++i) {
    if (field[i] == 0x00) return "holds a zero at its byte " + std::to_string(i + 1) + ", before the end of its text";
    if (field[i] < 0x20) return "holds the control byte " + Hex(field[i]) + " at its byte " + std::to_string(i + 1);
    text += static_cast<char>(field[i]);
  }
  return "";
}

// CCYYMMDD, or a blank field; the answer as TextField's.
std::string DateField(std::span<const std::uint8_t> field, std::string& date) {
  if (std::string fault = TextField(field, date); !fault.empty()) return fault;
  if (date.empty()) return "";
  const std::string wrong = "is '" + date + "', not a date CCYYMMDD";
  if (date.size() != 8 || !std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return wrong;
  const int month = (date[4] - '0') * 10 + (date[5] - '0');
  const int day = (date[6] - '0') * 10 + (date[7] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 ? "" : wrong;
}

// Carries the reason for a refusal in the note; fields read before the fault are dropped with the
// old record.
SauceRecord NoRecord(std::string note) {
  SauceRecord record;
  record.note = std::move(note);
  return record;
}

}  // namespace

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
    for (std::size_t at = start + 1; at + kRecordId.size() + 2 <= size; ++at)
      if (HasText(content, at, "SAUCE00"))
        return NoRecord("a SAUCE record cut short (" + std::to_string(size - at) + " of 128 bytes); none taken");
    return {};
  }
  const std::span<const std::uint8_t> r = content.subspan(start, kSauceRecordBytes);
  // What was wrong, in the note: "a malformed SAUCE record (its title holds ...); none taken".
  const auto bad = [](const std::string& what) {
    return NoRecord("a malformed SAUCE record (its " + what + "); none taken");
  };
  if (!HasText(r, 5, "00")) return bad("version is " + Hex(r[5]) + " " + Hex(r[6]) + ", not '00'");
  SauceRecord record;
  std::string fault;
  if (fault = TextField(r.subspan(7, 35), record.title); !fault.empty()) return bad("title " + fault);
  if (fault = TextField(r.subspan(42, 20), record.author); !fault.empty()) return bad("author " + fault);
  if (fault = TextField(r.subspan(62, 20), record.group); !fault.empty()) return bad("group " + fault);
  if (fault = DateField(r.subspan(82, 8), record.date); !fault.empty()) return bad("date " + fault);
  record.fileSize = static_cast<std::uint32_t>(r[90] | r[91] << 8 | r[92] << 16) | static_cast<std::uint32_t>(r[93]) << 24;
  record.dataType = r[94];
  record.fileType = r[95];
  if (record.dataType > kHighestDataType)
    return bad("data type is " + std::to_string(record.dataType) + ", above the highest, " +
               std::to_string(kHighestDataType));
  for (int i = 0; i < 4; ++i) record.typeInfo[i] = Word(r, 96 + 2 * static_cast<std::size_t>(i));
  record.commentCount = r[104];
  record.flags = r[105];
  // The font name: text up to its first zero, zeros after it.
  const std::span<const std::uint8_t> font = r.subspan(106, 22);
  const std::size_t fontEnd = static_cast<std::size_t>(std::find(font.begin(), font.end(), 0) - font.begin());
  if (fault = TextField(font.first(fontEnd), record.fontName); !fault.empty()) return bad("font name " + fault);
  if (!std::all_of(font.begin() + static_cast<std::ptrdiff_t>(fontEnd), font.end(), [](std::uint8_t b) { return b == 0; }))
    return bad("font name is followed by bytes other than zeros");

  std::size_t dataEnd = start;
  if (record.commentCount > 0) {
    const std::size_t blockBytes = kCommentId.size() + record.commentCount * kSauceCommentLineBytes;
    if (blockBytes > start || !HasText(content, start - blockBytes, kCommentId))
      return NoRecord("a malformed SAUCE record (it counts " + std::to_string(record.commentCount) +
                      (record.commentCount == 1 ? " comment line" : " comment lines") +
                      ", but no comment block of that size stands before it); none taken");
    dataEnd = start - blockBytes;
    for (std::size_t line = 0; line < record.commentCount; ++line) {
      std::string text;
      const std::size_t at = dataEnd + kCommentId.size() + line * kSauceCommentLineBytes;
      if (fault = TextField(content.subspan(at, kSauceCommentLineBytes), text); !fault.empty())
        return bad("comment line " + std::to_string(line + 1) + " " + fault);
      record.comments.push_back(std::move(text));
    }
  }
  record.endMarkBefore = dataEnd > 0 && content[dataEnd - 1] == 0x1A;
  if (record.endMarkBefore) --dataEnd;
  record.dataBytes = dataEnd;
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
