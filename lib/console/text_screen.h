// The emulated 80x25 colour text screen: a character and an attribute per
// cell, the cursor, the current attribute, line wrap and the saved position.
// Every move of the cursor is clamped here and every scroll happens here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dos_console {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCells = kScreenColumns * kScreenRows;
inline constexpr int kScreenBytes = kScreenCells * 2; // 4000: character, attribute per cell

inline constexpr std::uint8_t kBlank = 0x20;
inline constexpr std::uint8_t kNormalAttribute = 0x07;

struct Cell {
  std::uint8_t character = kBlank;
  std::uint8_t attribute = kNormalAttribute;
};

struct CursorPosition {
  int row = 0;
  int column = 0;
};

// The rows scrolled off the top, kept for a caller that wants the whole of a piece taller than
// the screen: oldest first, 80 cells a row, at most rowLimit rows (rowsScrolledOff goes on
// counting past them). Cleared with the screen, as rowsScrolledOff is.
struct ScrolledRows {
  std::vector<Cell> cells;
  std::size_t rowLimit = 0;
};

struct TextScreen {
  std::array<Cell, kScreenCells> cells{};
  CursorPosition cursor{};
  std::uint8_t attribute = kNormalAttribute; // given to every glyph drawn
  bool wrap = true;                          // past column 79 go to the next row
  CursorPosition saved{};
  // Rows moved off the top by scrolling since the screen was last cleared as a whole: the art
  // that was drawn there is not in the captured screen.
  std::int64_t rowsScrolledOff = 0;
  // When set, every row that scrolls off the top is appended there (the caller owns it).
  ScrolledRows* keptRows = nullptr;
};

// The screen as it is at start: every cell a blank with attribute 07h, the
// cursor at the top left, attribute 07h, wrap on, saved position top left.
void ResetTextScreen(TextScreen& screen);

// Every cell becomes a blank with attribute 07h and the cursor goes home; no row is counted as
// scrolled off any more.
// The current attribute, wrap and saved position are the console's and stay.
void BlankScreenCells(TextScreen& screen);

const Cell& CellAt(const TextScreen& screen, int row, int column);

// Byte k (0..3999) of the screen memory: even k a character, odd k an attribute.
std::uint8_t ScreenMemoryByte(const TextScreen& screen, int k);

// The whole screen memory, as a program saves or lists it.
using ScreenBytes = std::array<std::uint8_t, kScreenBytes>;
ScreenBytes CopyScreenMemory(const TextScreen& screen);

// Draws a glyph at the cursor with the current attribute and advances.
void PutGlyph(TextScreen& screen, std::uint8_t character);
void CarriageReturn(TextScreen& screen);
// Column 0 of the next row, scrolling at the bottom.
void LineFeed(TextScreen& screen);
void Backspace(TextScreen& screen);
// Blanks with the current attribute up to the next multiple of 8 columns.
void Tab(TextScreen& screen);

// Moves the screen up one row; the new bottom row is blanks with attribute 07h. The row that
// leaves the top goes to keptRows when there is one and it has room.
void ScrollUp(TextScreen& screen);

// Puts the cursor at (row, column), each clamped to the screen.
void MoveCursorTo(TextScreen& screen, int row, int column);
// Moves the cursor by (rows, columns), stopping at the edge, never scrolling.
void MoveCursorBy(TextScreen& screen, int rows, int columns);
void SaveCursor(TextScreen& screen);
void RestoreCursor(TextScreen& screen);

// The whole screen becomes blanks with the current attribute; cursor home; no row is counted as
// scrolled off any more.
void EraseScreen(TextScreen& screen);
// Blanks with the current attribute from the cursor to the end of its row.
void EraseToEndOfRow(TextScreen& screen);

} // namespace dos_console
