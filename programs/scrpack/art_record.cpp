// What scrpack takes from a SAUCE record (see header).
#include "art_record.h"

#include <algorithm>
#include <string_view>

#include "ansi_console.h"
#include "cp437_glyphs.h"

namespace scrpack {
namespace {

std::string Quoted(const std::string& field) {
  std::string text = PlainText(field);
  text.insert(text.begin(), '"');
  text.push_back('"');
  return text;
}

// "1996-04-12" of "19960412".
std::string DateText(const std::string& date) {
  // Needs at least six characters, as substr throws when its start lies beyond the end; callers
  // skip an empty date.
  return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

}  // namespace

// Display stops at the first 1Ah, so the record wanted is the one belonging to the bytes before
// it, which need not be the one at the file's end. unshown receives the count of bytes left after
// that part, or 0 when the file's own record applies or there is no mark.
dos_console::SauceRecord RecordOfShownPart(std::span<const std::uint8_t> content, std::size_t& unshown) {
  unshown = 0;
  const dos_console::SauceRecord last = dos_console::ReadSauceRecord(content);
  const auto mark = std::find(content.begin(), content.end(), dos_console::kEndOfFileMark);
  const auto markAt = static_cast<std::size_t>(mark - content.begin());
  // With the mark at index 1000, a final record whose dataBytes is 1000 describes the shown part
  // and is returned; one with 5000 covers data past the mark, and the search goes on.
  if (mark == content.end() || (last.found && last.dataBytes <= markAt)) return last;
  const std::size_t after = markAt + 1;
  const auto text = [&content](std::size_t at, std::string_view what) {
    // The length test comes first, so the comparison never reads past the end of content.
    return at + what.size() <= content.size() &&
           std::equal(what.begin(), what.end(), content.begin() + static_cast<std::ptrdiff_t>(at));
  };
  constexpr std::size_t kRecordBytes = 128;
  constexpr std::size_t kCommentLineBytes = 64;
  std::size_t partEnd = 0;  // the end of the shown part's record, when one follows the mark
  if (text(after, "SAUCE00")) {
    partEnd = after + kRecordBytes;
  } else if (text(after, "COMNT")) {
    // A comment block is 5 bytes of "COMNT" and 64 per line, and its line count stands only in the
    // record behind it. So each count is tried: for 2 lines the record must start at after + 133
    // and hold 2 in its byte 104. That second test keeps "SAUCE00" inside a comment from passing
    // as the record.
    for (std::size_t lines = 1; lines <= 255 && partEnd == 0; ++lines) {
      const std::size_t at = after + 5 + lines * kCommentLineBytes;
      // Larger counts only place the record further on, so none of them can fit either.
      if (at + kRecordBytes > content.size()) break;
      if (text(at, "SAUCE00") && content[at + 104] == lines) partEnd = at + kRecordBytes;
    }
  }
  // The branch without comments sets partEnd unchecked, so a record cut off by the file's end is
  // turned away here. With the mark at 1000 and the record right behind it, partEnd is 1129; a
  // file of 5000 bytes then has 3871 unshown.
  if (partEnd != 0 && partEnd <= content.size()) {
    unshown = content.size() - partEnd;
    return dos_console::ReadSauceRecord(content.first(partEnd));
  }
  unshown = content.size() - after;
  // A record at the file's end that begins after the mark is another part's.
  return last.found ? dos_console::SauceRecord{} : last;
}

std::string PlainText(const std::string& field) { return dos_console::Cp437ToUtf8(field); }

bool ViewerShowsBrightBackgrounds(const dos_console::SauceRecord& record, BlinkChoice choice) {
  // An explicit choice overrides the record, which is asked only for kByRecord.
  if (choice != BlinkChoice::kByRecord) return choice == BlinkChoice::kNoBlink;
  return dos_console::SauceAsksForIceColours(record);
}

std::string SauceReportLines(const dos_console::SauceRecord& record, BlinkChoice choice, bool com) {
  // Without a record the only thing to report is the reader's note, if it left one.
  if (!record.found) return record.note.empty() ? "" : "note: " + record.note + "\n";
  // The fields the record fills in, in its order.
  std::string fields;
  const auto add = [&fields](const std::string& part) { fields += (fields.empty() ? "" : ", ") + part; };
  if (!record.title.empty()) add("title " + Quoted(record.title));
  if (!record.author.empty()) add("author " + Quoted(record.author));
  if (!record.group.empty()) add("group " + Quoted(record.group));
  if (!record.date.empty()) add("date " + DateText(record.date));
  if (!record.comments.empty())
    add(std::to_string(record.comments.size()) + (record.comments.size() == 1 ? " comment line" : " comment lines"));
  std::string text = "sauce: " + (fields.empty() ? std::string("a record with no title, author, group or date") : fields) + "\n";
  if (!record.endMarkBefore)
    text += "note: no 1Ah end mark stands before the SAUCE record, so the display shows its bytes too, as DOS does\n";
  if (dos_console::SauceAsksForIceColours(record)) {
    text += "note: the SAUCE record asks for iCE colours (attribute bit 7 a bright background, not blinking); ";
    if (!com)
      text += "an intro turns blinking off with INT 10h AX=1003h, BL=0\n";
    else if (choice == BlinkChoice::kBlink)
      text += "the viewer blinks, as --blink asks\n";
    else
      text += "the viewer shows bright backgrounds\n";
  }
  // A width of 0 gives no note, and neither does 80, the width at which the console wraps.
  const int width = dos_console::SauceWidth(record);
  if (width != 0 && width != 80)
    text += "note: the SAUCE record gives the art " + std::to_string(width) +
            " columns; the console wraps at 80, as DOS does, so the screen may not look as drawn\n";
  if (!dos_console::SauceFontIsVga(record))
    text += "note: the SAUCE record names the font " + Quoted(record.fontName) +
            "; the screen is packed for the VGA font of text mode 3, and DOS shows it so\n";
  return text;
}

// Every line starts with a semicolon, so the text can stand in assembler source as comments;
// fields that are empty give no line.
std::string SauceIncludeLines(const dos_console::SauceRecord& record) {
  if (!record.found) return "";
  std::string t;
  if (!record.title.empty()) t += "; Title: " + PlainText(record.title) + "\n";
  if (!record.author.empty()) t += "; Author: " + PlainText(record.author) + "\n";
  if (!record.group.empty()) t += "; Group: " + PlainText(record.group) + "\n";
  if (dos_console::SauceAsksForIceColours(record))
    t += "; iCE colours: attribute bit 7 is a bright background; turn blinking off (INT 10h AX=1003h, BL=0).\n";
  return t;
}

}  // namespace scrpack
