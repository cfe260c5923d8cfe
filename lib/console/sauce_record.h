// The SAUCE record that art tools append to a file after its 1Ah end mark: 128 bytes that begin
// "SAUCE00" (title, author, group, date, the file's size, its data and file type, four type
// words, the comment count, flags and a font name), and before it, when the count is not 0, a
// comment block of "COMNT" and 64-byte lines. Memory only: the record is found and read, each
// field checked; a record that is missing, cut short or malformed is no record, with a note.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dos_console {

inline constexpr std::size_t kSauceRecordBytes = 128;
inline constexpr std::size_t kSauceCommentLineBytes = 64;

struct SauceRecord {
  bool found = false;     // a whole, well-formed record ends the file
  std::string note;       // when !found and the file seems to hold one: why it is not taken
  std::string title;      // 35 bytes, trailing blanks and zeros removed
  std::string author;     // 20
  std::string group;      // 20
  std::string date;       // 8 digits CCYYMMDD, or empty when the field is blank
  std::uint32_t fileSize = 0;
  std::uint8_t dataType = 0;
  std::uint8_t fileType = 0;
  std::uint16_t typeInfo[4] = {0, 0, 0, 0};
  std::uint8_t commentCount = 0;
  std::uint8_t flags = 0;
  std::string fontName;   // 22 bytes, zero padded
  std::vector<std::string> comments;  // the comment block's lines, trailing blanks removed
  std::size_t dataBytes = 0;          // the bytes before the end mark, comments and record
  bool endMarkBefore = false;         // a 1Ah stands right before the comments or the record
};

// Reads the record at the end of content. No record at all leaves note empty.
SauceRecord ReadSauceRecord(std::span<const std::uint8_t> content);

// ANSI (data type 1) art of the kinds whose type words are a width and a line count
// (file types 0 ANSI text, 1 ANSI, 2 ANSiMation).
bool SauceIsCharacterArt(const SauceRecord& record);
// Flags bit 0: attribute bit 7 is a bright background (iCE colours), not blinking.
bool SauceAsksForIceColours(const SauceRecord& record);
// The width the record gives character art, or 0 when it gives none.
int SauceWidth(const SauceRecord& record);
// The font names that mean the VGA font of the PC text screen (or none named).
bool SauceFontIsVga(const SauceRecord& record);

}  // namespace dos_console
