// demo_screen: draws the demo picture: shaded bands, two bars and the word VARNOX in
// block letters with a shadow. Uses 7 character bytes and 5 attribute bytes.
#include "demo_screen.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace unpack86 {

namespace {

// Text mode size: 80 x 25 cells of two bytes, a character and its attribute, give 4000 bytes.
constexpr int kColumns = 80;
constexpr int kRows = 25;

// 5x7 block letters, '#' is a filled cell.
constexpr std::array<std::array<std::string_view, 7>, 6> kLetters{{
    {"#   #", "#   #", "#   #", "#   #", " # # ", " # # ", "  #  "},  // V
    {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"},  // A
    {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"},  // R
    {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"},  // N
    {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "},  // O
    {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"},  // X
}};

}  // namespace

// Paints from back to front: bands, bars, shadows, letters. Each step overwrites cells of earlier
// ones, so the order decides what is seen.
std::vector<std::uint8_t> makeDemoScreen() {
    std::vector<std::uint8_t> screen(static_cast<std::size_t>(kColumns * kRows * 2));
    // Doesn't check its range: row must be 0 to 24 and col 0 to 79. Row 8, column 5 lands at (8 *
    // 80 + 5) * 2 = 1290.
    auto put = [&](int row, int col, std::uint8_t ch, std::uint8_t attr) {
        const auto at = static_cast<std::size_t>((row * kColumns + col) * 2);
        screen[at] = ch;
        screen[at + 1] = attr;
    };
    constexpr std::array<std::uint8_t, 3> kShades{0xB0, 0xB1, 0xB2};
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            // A band is 8 columns wide and moves on by one shade per row, which makes diagonals:
            // row 0 starts with B0h and row 1 with B1h.
            put(row, col, kShades[static_cast<std::size_t>((row + col / 8) % 3)], 0x19);
        }
    }
    for (int col = 0; col < kColumns; ++col) {
        put(0, col, 0x20, 0x4E);
        put(1, col, 0xDF, 0x4E);
        put(23, col, 0xDC, 0x4E);
        put(24, col, 0x20, 0x4E);
    }
    // Letters: 6 letters of 5 cells, doubled in width, one blank pair between.
    constexpr int kTop = 8;
    // Six letters at a step of 12 columns, less the last gap, take 70 columns: 5 to 74, with 5
    // free on both sides.
    constexpr int kLeft = 5;
    for (std::size_t letter = 0; letter < kLetters.size(); ++letter) {
        for (int row = 0; row < 7; ++row) {
            for (int x = 0; x < 5; ++x) {
                if (kLetters[letter][static_cast<std::size_t>(row)][static_cast<std::size_t>(x)] != '#') {
                    continue;
                }
                const int col = kLeft + static_cast<int>(letter) * 12 + x * 2;
                // One row down and two columns right. The farthest shadow cell is row 15, column
                // 76, still inside the screen.
                put(kTop + row + 1, col + 2, 0x20, 0x07);  // shadow
                put(kTop + row + 1, col + 3, 0x20, 0x07);
            }
        }
    }
    // Comes after the shadows, so that a letter's cell wins where both fall together, as in the N,
    // whose top left cell throws its shadow on a filled cell of the next row.
    for (std::size_t letter = 0; letter < kLetters.size(); ++letter) {
        for (int row = 0; row < 7; ++row) {
            for (int x = 0; x < 5; ++x) {
                if (kLetters[letter][static_cast<std::size_t>(row)][static_cast<std::size_t>(x)] != '#') {
                    continue;
                }
                const int col = kLeft + static_cast<int>(letter) * 12 + x * 2;
                put(kTop + row, col, 0xDB, 0x1E);
                put(kTop + row, col + 1, 0xDB, 0x1E);
            }
        }
    }
    return screen;
}

// Gives assembler db lines of 16 bytes, 250 of them for a full screen; an empty screen gives just
// the first line break.
std::string toImageListing(const std::vector<std::uint8_t>& screen) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "\r\n";
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (i % 16 == 0) {
            text += "\tdb\t";
        }
        // An assembler takes a number that starts with a letter for a name, so DBh has to be
        // written 0DBh.
        text += '0';
        text += kHex[screen[i] >> 4];
        text += kHex[screen[i] & 15];
        text += 'h';
        // The last byte ends its line even when the line is short, so no comma is left hanging.
        text += (i % 16 == 15 || i + 1 == screen.size()) ? "\r\n" : ",";
    }
    return text;
}

}  // namespace unpack86
