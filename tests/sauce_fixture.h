// SAUCE records for the tests, laid out byte by byte at their offsets (id 0, version 5, title 7,
// author 42, group 62, date 82, file size 90, data type 94, file type 95, type words 96, comment
// count 104, flags 105, font name 106; 128 bytes in all), with a comment block before them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sauce_fixture {

struct Fields {
  std::string title = "Blue Hour";
  std::string author = "mira";
  std::string group = "North Light";
  std::string date = "19960412";
  std::uint32_t fileSize = 0;
  std::uint8_t dataType = 1;   // character
  std::uint8_t fileType = 1;   // ANSI
  std::uint16_t width = 80;
  std::uint16_t lines = 25;
  std::uint8_t flags = 0;      // bit 0: iCE colours
  std::string font = "IBM VGA";
  std::vector<std::string> comments;
  int commentCount = -1;       // the count byte; -1: the number of comments
};

inline void Put(std::vector<std::uint8_t>& out, std::size_t at, const std::string& text, std::size_t width, char pad) {
  for (std::size_t i = 0; i < width; ++i) out[at + i] = static_cast<std::uint8_t>(i < text.size() ? text[i] : pad);
}

// The 1Ah end mark, the comment block (if any) and the record, to follow the art's bytes.
inline std::vector<std::uint8_t> Tail(const Fields& f) {
  std::vector<std::uint8_t> out{0x1A};
  if (!f.comments.empty()) {
    for (const char c : std::string("COMNT")) out.push_back(static_cast<std::uint8_t>(c));
    for (const std::string& line : f.comments) {
      const std::size_t at = out.size();
      out.resize(at + 64);
      Put(out, at, line, 64, ' ');
    }
  }
  const std::size_t r = out.size();
  out.resize(r + 128, 0);
  Put(out, r, "SAUCE00", 7, ' ');
  Put(out, r + 7, f.title, 35, ' ');
  Put(out, r + 42, f.author, 20, ' ');
  Put(out, r + 62, f.group, 20, ' ');
  Put(out, r + 82, f.date, 8, ' ');
  for (int i = 0; i < 4; ++i) out[r + 90 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(f.fileSize >> (8 * i));
  out[r + 94] = f.dataType;
  out[r + 95] = f.fileType;
  out[r + 96] = static_cast<std::uint8_t>(f.width);
  out[r + 97] = static_cast<std::uint8_t>(f.width >> 8);
  out[r + 98] = static_cast<std::uint8_t>(f.lines);
  out[r + 99] = static_cast<std::uint8_t>(f.lines >> 8);
  out[r + 104] = static_cast<std::uint8_t>(f.commentCount >= 0 ? f.commentCount : static_cast<int>(f.comments.size()));
  out[r + 105] = f.flags;
  Put(out, r + 106, f.font, 22, '\0');
  return out;
}

// Art followed by its record.
inline std::vector<std::uint8_t> WithRecord(const std::string& art, const Fields& f) {
  std::vector<std::uint8_t> out(art.begin(), art.end());
  const std::vector<std::uint8_t> tail = Tail(f);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

}  // namespace sauce_fixture
