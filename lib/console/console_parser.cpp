// The console's byte parser: a state machine over single bytes (see header).
#include "console_parser.h"

namespace dos_console {

namespace {

constexpr std::uint8_t kEsc = 0x1B;

bool IsControlByte(std::uint8_t byte) {
  return byte == 0x07 || byte == 0x08 || byte == 0x09 || byte == 0x0A || byte == 0x0D;
}

bool IsDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

void StartSequence(ConsoleParser& parser) {
  parser.marker = 0;
  parser.params = SequenceParameters{};
  parser.current = 0;
  parser.anyParameterText = false;
}

void AddDigit(ConsoleParser& parser, std::uint8_t digit) {
  const unsigned value = parser.current * 10u + (digit - unsigned{'0'});
  parser.current = value > kMaxParameter ? kMaxParameter : static_cast<std::uint16_t>(value);
  parser.anyParameterText = true;
}

void EndParameter(ConsoleParser& parser) {
  SequenceParameters& params = parser.params;
  const std::uint16_t p = parser.current;
  if (params.count == 0) {
    params.first = p;
  } else if (params.count == 1) {
    params.second = p;
  }
  if (params.count < 2) {
    ++params.count;
  }
  params.anyIs7 = params.anyIs7 || p == 7;
  params.rendition = AddRenditionParameter(params.rendition, p);
  parser.current = 0;
}

// Digits, ';' and quoted text belong to the parameters; any other byte ends
// the sequence and is its final byte.
ConsoleEvent ParameterByte(ConsoleParser& parser, std::uint8_t byte) {
  if (IsDigit(byte)) {
    AddDigit(parser, byte);
    return {};
  }
  if (byte == ';') {
    EndParameter(parser);
    parser.anyParameterText = true;
    return {};
  }
  if (byte == '"') {
    parser.state = ParseState::QuotedText;
    return {};
  }
  // The last parameter is present when anything was written for it: "5" or
  // the empty one after a final ';'.
  if (parser.anyParameterText) {
    EndParameter(parser);
  }
  parser.state = ParseState::Ground;
  return {ConsoleEventKind::Sequence, byte};
}

} // namespace

void ResetConsoleParser(ConsoleParser& parser) {
  parser.state = ParseState::Ground;
  StartSequence(parser);
}

ConsoleEvent FeedConsoleParser(ConsoleParser& parser, std::uint8_t byte) {
  switch (parser.state) {
    case ParseState::Ground:
      if (byte == kEsc) {
        parser.state = ParseState::Escape;
        return {};
      }
      if (IsControlByte(byte)) {
        return {ConsoleEventKind::Control, byte};
      }
      return {ConsoleEventKind::Glyph, byte};

    case ParseState::Escape:
      if (byte == '[') {
        StartSequence(parser);
        parser.state = ParseState::SequenceStart;
        return {};
      }
      parser.state = ParseState::Ground; // ESC and this byte are dropped
      return {};

    case ParseState::SequenceStart:
      parser.state = ParseState::Parameters;
      if (byte == '=' || byte == '?') {
        parser.marker = byte;
        return {};
      }
      return ParameterByte(parser, byte);

    case ParseState::Parameters:
      return ParameterByte(parser, byte);

    case ParseState::QuotedText:
      if (byte == '"') {
        parser.state = ParseState::Parameters;
      }
      return {};
  }
  return {};
}

} // namespace dos_console
