// The emulated 80x25 colour text screen (see header).
#include "text_screen.h"

#include <algorithm>
#include <cstddef>

namespace dos_console {

namespace {

// Cells lie row after row: (1, 0) is 80 and (24, 79) is 1999. Nothing is checked here, so callers
// pass positions on the screen; row 25 with column 0 gives 2000, valid only as an exclusive end.
std::size_t CellIndex(int row, int column) {
  return static_cast<std::size_t>(row * kScreenColumns + column);
}

int ClampRow(int row) { return std::clamp(row, 0, kScreenRows - 1); }
int ClampColumn(int column) { return std::clamp(column, 0, kScreenColumns - 1); }

void FillCells(TextScreen& screen, std::size_t first, std::size_t end, Cell cell) {
  std::fill(screen.cells.begin() + static_cast<std::ptrdiff_t>(first),
            screen.cells.begin() + static_cast<std::ptrdiff_t>(end), cell);
}

// The cursor goes down one row; below the bottom row the screen scrolls.
void NextRow(TextScreen& screen) {
  if (screen.cursor.row == kScreenRows - 1) {
    ScrollUp(screen);
  } else {
    ++screen.cursor.row;
  }
}

// Empties the rows but leaves the pointer and rowLimit, so collecting starts afresh after a clear.
void ForgetKeptRows(TextScreen& screen) {
  if (screen.keptRows != nullptr) screen.keptRows->cells.clear();
}

} // namespace

void ResetTextScreen(TextScreen& screen) {
  BlankScreenCells(screen);
  screen.attribute = kNormalAttribute;
  screen.wrap = true;
  screen.saved = {};
}

void BlankScreenCells(TextScreen& screen) {
  screen.cells.fill(Cell{});
  screen.cursor = {};
  screen.rowsScrolledOff = 0;
  ForgetKeptRows(screen);
}

const Cell& CellAt(const TextScreen& screen, int row, int column) {
  return screen.cells[CellIndex(row, column)];
}

std::uint8_t ScreenMemoryByte(const TextScreen& screen, int k) {
  // Two bytes a cell: k = 161 is cell 80, the first of row 1, and being odd gives its attribute.
  const Cell& cell = screen.cells[static_cast<std::size_t>(k / 2)];
  return (k % 2 == 0) ? cell.character : cell.attribute;
}

ScreenBytes CopyScreenMemory(const TextScreen& screen) {
  ScreenBytes bytes{};
  for (std::size_t c = 0; c < screen.cells.size(); ++c) {
    bytes[2 * c] = screen.cells[c].character;
    bytes[2 * c + 1] = screen.cells[c].attribute;
  }
  return bytes;
}

void PutGlyph(TextScreen& screen, std::uint8_t character) {
  screen.cells[CellIndex(screen.cursor.row, screen.cursor.column)] = {character, screen.attribute};
  if (screen.cursor.column < kScreenColumns - 1) {
    ++screen.cursor.column;
  } else if (screen.wrap) {
    // The wrap happens at once, not at the next glyph: one drawn in the bottom right corner
    // scrolls the screen and ends up on row 23.
    screen.cursor.column = 0;
    NextRow(screen);
  }
  // Wrap off: the cursor stays on the last column and the next glyph overwrites it.
}

void CarriageReturn(TextScreen& screen) { screen.cursor.column = 0; }

void LineFeed(TextScreen& screen) {
  screen.cursor.column = 0;
  NextRow(screen);
}

// Only moves: the cell keeps its glyph, and column 0 does not go back to the row above.
void Backspace(TextScreen& screen) {
  if (screen.cursor.column > 0) {
    --screen.cursor.column;
  }
}

void Tab(TextScreen& screen) {
  // 1 to 8 blanks: column 13 gives 3, up to 16, and column 16 gives 8. From column 75 the 5 blanks
  // pass the edge, so PutGlyph wraps to the next row, or stays on column 79 with wrap off.
  const int blanks = 8 - screen.cursor.column % 8;
  for (int i = 0; i < blanks; ++i) {
    PutGlyph(screen, kBlank);
  }
}

void ScrollUp(TextScreen& screen) {
  ScrolledRows* kept = screen.keptRows;
  // The top row must be saved before the copy below overwrites it. The size in cells over 80 is
  // the number of rows held, so a rowLimit of 0 keeps none.
  if (kept != nullptr && kept->cells.size() / kScreenColumns < kept->rowLimit)
    kept->cells.insert(kept->cells.end(), screen.cells.begin(), screen.cells.begin() + kScreenColumns);
  std::copy(screen.cells.begin() + kScreenColumns, screen.cells.end(), screen.cells.begin());
  // The copy leaves the old bottom row in place, so it is blanked here. The cursor is not moved.
  FillCells(screen, CellIndex(kScreenRows - 1, 0), screen.cells.size(), Cell{});
  ++screen.rowsScrolledOff;
}

void MoveCursorTo(TextScreen& screen, int row, int column) {
  screen.cursor = {ClampRow(row), ClampColumn(column)};
}

void MoveCursorBy(TextScreen& screen, int rows, int columns) {
  MoveCursorTo(screen, screen.cursor.row + rows, screen.cursor.column + columns);
}

void SaveCursor(TextScreen& screen) { screen.saved = screen.cursor; }

// Saving again is not needed between restores; with nothing saved since a reset, this goes to the
// top left.
void RestoreCursor(TextScreen& screen) { screen.cursor = screen.saved; }

void EraseScreen(TextScreen& screen) {
  screen.cells.fill(Cell{kBlank, screen.attribute});
  screen.cursor = {};
  screen.rowsScrolledOff = 0;
  ForgetKeptRows(screen);
}

void EraseToEndOfRow(TextScreen& screen) {
  // The cursor's own cell is erased too. At (24, 70) the range is 1990 up to 2000, the end of the
  // array.
  FillCells(screen, CellIndex(screen.cursor.row, screen.cursor.column),
            CellIndex(screen.cursor.row + 1, 0), Cell{kBlank, screen.attribute});
}

} // namespace dos_console
