// The console's byte parser: turns the bytes sent to the console into glyphs,
// control bytes and finished control sequences, one byte at a time.
// It owns only the parse state; it knows nothing of cells or the cursor.
// A sequence may have any number of parameters, yet the parser keeps no list
// of them: each finished parameter is folded into what a final byte can ask
// for, so a hostile file of endless ";" costs no memory.
#pragma once

#include <cstdint>

#include "graphic_rendition.h"

namespace dos_console {

enum class ParseState : std::uint8_t {
  Ground,        // plain text
  Escape,        // after ESC
  SequenceStart, // after ESC [
  Parameters,    // inside the parameters of a control sequence
  QuotedText,    // inside text in double quotes within a control sequence
};

enum class ConsoleEventKind : std::uint8_t {
  None,     // the byte was taken into a sequence that is not finished yet
  Glyph,    // the byte is drawn at the cursor
  Control,  // one of 07h, 08h, 09h, 0Ah, 0Dh
  Sequence, // a control sequence ended with its final byte
};

// Highest value a parameter keeps; larger numbers stay at this value.
inline constexpr std::uint16_t kMaxParameter = 9999;

// What the final bytes need of the finished parameters of one sequence.
struct SequenceParameters {
  std::uint8_t count = 0;     // finished parameters, counted up to 2
  std::uint16_t first = 0;    // parameter 1; 0 when missing
  std::uint16_t second = 0;   // parameter 2; 0 when missing
  bool anyIs7 = false;        // some parameter is 7 (the line wrap mode of h and l)
  RenditionChange rendition;  // all parameters applied in turn as those of "m"
};

struct ConsoleParser {
  ParseState state = ParseState::Ground;
  std::uint8_t marker = 0;       // '=' or '?' right after ESC [, else 0
  SequenceParameters params;     // the finished parameters
  std::uint16_t current = 0;     // the parameter being read
  bool anyParameterText = false; // a digit or ';' was seen
};

struct ConsoleEvent {
  ConsoleEventKind kind = ConsoleEventKind::None;
  std::uint8_t byte = 0; // the glyph, the control byte or the final byte
};

void ResetConsoleParser(ConsoleParser& parser);

// Feeds one byte. For a Sequence event, parser.params and parser.marker
// describe the sequence until the next call.
ConsoleEvent FeedConsoleParser(ConsoleParser& parser, std::uint8_t byte);

} // namespace dos_console
