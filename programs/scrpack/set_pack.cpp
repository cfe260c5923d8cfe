// A set of pieces packed as one stream (see header).
#include "set_pack.h"

#include <algorithm>
#include <cstdio>

#include "layout_table.h"
#include "tall_piece.h"
#include "unpacker_code.h"

namespace scrpack {
namespace {

// Packs a piece by itself and writes the texts that set this against packing the whole set as one
// stream. PackAlone's results are expected in each piece's alone field; SeparateWhole adds them up
// and SetChoiceLines compares the sum with the set's size. SetIncludeLines writes the constants by
// which a program finds a piece in the unpacked rows. A piece's firstRow is taken as given, so it
// must already be the sum of the rows of the pieces before it.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// whole must not be zero. SetChoiceLines passes the separate total, and only when that is at least
// the set's own size.
std::string Share(std::size_t part, std::size_t whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%", 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return text;
}

std::size_t SetBytes(std::span<const SetPiece> pieces) {
  std::size_t rows = 0;
  for (const SetPiece& p : pieces) rows += p.rows;
  return rows * kSetRowBytes;
}

}  // namespace

LayoutResult PackAlone(std::span<const std::uint8_t> rows) {
  std::vector<LayoutResult> results;
  // Rows that make up exactly one screen are tried with the screen layouts; another size goes to
  // the tall ones.
  if (rows.size() == kScreenRows * kSetRowBytes) {
    for (const Layout layout : kLayouts) results.push_back(PackLayout(layout, rows));
  } else {
    results = PackTallLayouts(rows);
  }
  // chosen points into results, which ends with this function, so the result is returned as a
  // copy. When nothing fits, a default LayoutResult is returned.
  const LayoutResult* chosen = SmallestFitOf(results, false);
  return chosen == nullptr ? LayoutResult{} : *chosen;
}

std::size_t SeparateWhole(std::span<const SetPiece> pieces) {
  std::size_t whole = 0;
  std::vector<const UnpackRoutine*> shared;
  for (const SetPiece& p : pieces) {
    // A piece that fits no layout adds nothing to the sum.
    if (!p.alone.fits) continue;
    whole += p.alone.WholeBytes();
    // Every piece's whole holds its routines; an intro holds each of them once.
    for (const UnpackRoutine* routine : RoutinesFor(p.alone.layout, p.alone.lzOrder)) {
      // Routines are matched by address, not by their code. Two pieces of 900 and 800 bytes that
      // share a routine of 200 come to 900 + 800 - 200 = 1500.
      if (std::find(shared.begin(), shared.end(), routine) != shared.end())
        whole -= routine->code.size();
      else
        shared.push_back(routine);
    }
  }
  return whole;
}

std::string SetPieceLines(std::span<const SetPiece> pieces) {
  const std::size_t bytes = SetBytes(pieces);
  std::string text = "set: " + std::to_string(pieces.size()) + " pieces, " + std::to_string(bytes / kSetRowBytes) +
                     " rows (" + std::to_string(bytes) + " bytes), stacked in the order given\n";
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const SetPiece& p = pieces[k];
    text += "piece " + std::to_string(k + 1) + ": " + p.name + ", " + p.inputLine + ", " + std::to_string(p.rows) +
            " rows from row " + std::to_string(p.firstRow) + " of the set; alone " +
            (p.alone.fits ? std::to_string(p.alone.WholeBytes()) + " bytes in " + std::string(LayoutName(p.alone.layout))
                          : std::string("it fits no layout")) +
            "\n" + p.notes;
  }
  return text;
}

std::string SetChoiceLines(const LayoutResult& chosen, bool forced, std::span<const SetPiece> pieces) {
  const std::size_t bytes = SetBytes(pieces);
  const std::size_t whole = chosen.WholeBytes();
  const std::size_t separate = SeparateWhole(pieces);
  std::string text = TallChoiceLines(chosen, forced, bytes);
  text += "as separate includes sharing their routines the pieces take " + std::to_string(separate) + " bytes: ";
  // The sizes are unsigned, so the branch decides which is subtracted from which. A set of 1350
  // against 1500 "saves 150 (10.0 %)"; equal sizes count as saving 0.
  if (whole <= separate)
    return text + "the set saves " + std::to_string(separate - whole) + " (" + Share(separate - whole, separate) + ")\n";
  return text + std::to_string(whole - separate) + " fewer than the set (one call cannot have that)\n";
}

std::string SetIncludeLines(const std::string& label, std::span<const SetPiece> pieces) {
  const std::size_t bytes = SetBytes(pieces);
  std::string t = "; The set: " + std::to_string(pieces.size()) + " pieces one under the other, the top row first, " +
                  std::to_string(bytes) + " bytes in all;\n; piece K is at ES:DI + " + label +
                  "_K_offset after the call (rows from 0).\n";
  t += Padded(label + "_pieces", 24) + "equ     " + std::to_string(pieces.size()) + "\n";
  t += Padded(label + "_bytes", 24) + "equ     " + std::to_string(bytes) + "    ; what the call writes\n";
  // Names count pieces from 1, as in the report, while _row and _offset count from 0. The offset
  // is in bytes from where the call starts writing.
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const SetPiece& p = pieces[k];
    const std::string name = label + "_" + std::to_string(k + 1);
    t += "; piece " + std::to_string(k + 1) + ": " + p.name + "\n";
    t += Padded(name + "_row", 24) + "equ     " + std::to_string(p.firstRow) + "\n";
    t += Padded(name + "_rows", 24) + "equ     " + std::to_string(p.rows) + "\n";
    t += Padded(name + "_offset", 24) + "equ     " + std::to_string(p.firstRow * kSetRowBytes) + "\n";
  }
  return t;
}

}  // namespace scrpack
