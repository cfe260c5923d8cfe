// The picture of the emulated screen for a real terminal (see header).
#include "terminal_preview.h"

#include <array>

namespace scrgrab {

namespace {

// PC colour number (blue is bit 0, red bit 2) to the ANSI colour number.
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

} // namespace

std::string AttributeSelection(std::uint8_t attribute, bool iceColours) {
  const bool bit7 = (attribute & 0x80u) != 0;
  const int foreground = kAnsiColour[attribute & 0x07u] + ((attribute & 0x08u) != 0 ? 90 : 30);
  const int background = kAnsiColour[(attribute >> 4) & 0x07u] + (iceColours && bit7 ? 100 : 40);
  std::string text = "\x1b[0;" + std::to_string(foreground) + ";" + std::to_string(background);
  if (bit7 && !iceColours) {
    text += ";5";
  }
  text += "m";
  return text;
}

PreviewArea FitPreview(int terminalColumns, int terminalLines, bool colour) {
  PreviewArea area;
  if (terminalColumns > 0 && terminalColumns < kScreenColumns) {
    area.columns = terminalColumns;
  }
  if (terminalLines > 0 && terminalLines < kScreenRows) {
    area.rows = terminalLines;
  }
  area.colour = colour;
  return area;
}

bool PreviewIsCut(const PreviewArea& area) { return area.columns < kScreenColumns || area.rows < kScreenRows; }

std::string DrawScreenPreview(const TextScreen& screen, const PreviewArea& area) {
  std::string out;
  for (int row = 0; row < area.rows; ++row) {
    int shown = -1; // the attribute the terminal draws with now; none at row start
    for (int column = 0; column < area.columns; ++column) {
      const Cell& cell = CellAt(screen, row, column);
      if (area.colour && cell.attribute != shown) {
        out += AttributeSelection(cell.attribute, area.iceColours);
        shown = cell.attribute;
      }
      AppendUtf8(out, Cp437CodePoint(cell.character));
    }
    if (area.colour) {
      out += "\x1b[0m";
    }
    out += "\r\n";
  }
  return out;
}

} // namespace scrgrab
