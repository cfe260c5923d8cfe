// Colours no one can see, rewritten so that the screen packs smaller (see header).
#include "same_look.h"

#include <array>
#include <future>
#include <vector>

#include "layout_packer.h"
#include "layout_table.h"
#include "tall_piece.h"

namespace scrpack {
namespace {

constexpr std::uint8_t kForeground = 0x0F;
constexpr std::uint8_t kBackground = 0x70;
constexpr std::uint8_t kBitSeven = 0x80;

bool IsBlankGlyph(std::uint8_t character) { return character == 0x20 || character == 0x00 || character == 0xFF; }
constexpr std::uint8_t kFullBlock = 0xDB;

using Piece = std::vector<std::uint8_t>;

// The chosen whole of a screen or a taller piece (its layouts as the tall run packs them): the
// layout asked for, or the smallest that fits; 0 when the layout asked for does not fit.
std::size_t ChosenWhole(std::span<const std::uint8_t> screen, std::optional<Layout> layout) {
  if (screen.size() > kScreenBytes) {
    const std::vector<LayoutResult> results = PackTallLayouts(screen);
    for (const LayoutResult& r : results)
      if (layout && r.layout == *layout) return r.fits ? r.WholeBytes() : 0;
    const LayoutResult* chosen = SmallestFitOf(results, false);
    return chosen == nullptr ? 0 : chosen->WholeBytes();
  }
  if (layout) {
    const LayoutResult r = PackLayout(*layout, screen);
    return r.fits ? r.WholeBytes() : 0;
  }
  std::vector<LayoutResult> results;
  for (const Layout l : kLayouts) results.push_back(PackLayout(l, screen));
  const LayoutResult* chosen = SmallestFitOf(results, false);
  return chosen == nullptr ? 0 : chosen->WholeBytes();
}

bool Agrees(std::uint8_t candidate, std::uint8_t attribute, std::uint8_t visible) {
  return ((candidate ^ attribute) & visible) == 0;
}

// The commonest attribute of the screen that agrees with a in its visible bits.
std::uint8_t CommonestAgreeing(std::uint8_t a, std::uint8_t visible, const std::array<int, 256>& counts) {
  std::size_t best = a;
  for (std::size_t v = 0; v < 256; ++v)
    if (Agrees(static_cast<std::uint8_t>(v), a, visible) && counts[v] > counts[best]) best = v;
  return static_cast<std::uint8_t>(best);
}

// Each cell with free bits takes the attribute of the cell before it (as rewritten) when that
// agrees; else the next cell's, when it agrees; else the commonest agreeing attribute.
Piece FillFromNeighbours(std::span<const std::uint8_t> screen, bool bright, const std::array<int, 256>& counts) {
  Piece out(screen.begin(), screen.end());
  const std::size_t cells = screen.size() / 2;
  for (std::size_t cell = 0; cell < cells; ++cell) {
    const std::uint8_t a = out[2 * cell + 1];
    const std::uint8_t visible = VisibleAttributeBits(out[2 * cell], a, bright);
    if (visible == 0xFF) continue;
    if (cell > 0 && Agrees(out[2 * cell - 1], a, visible)) {
      out[2 * cell + 1] = out[2 * cell - 1];
    } else if (cell + 1 < cells && Agrees(screen[2 * cell + 3], a, visible)) {
      out[2 * cell + 1] = screen[2 * cell + 3];
    } else {
      out[2 * cell + 1] = CommonestAgreeing(a, visible, counts);
    }
  }
  return out;
}

// Each cell with free bits takes the attribute of the cell at one of the distances back (in
// cells, as rewritten) that agrees, the first that does, or keeps its own: runs along a row, and
// the rows above repeated.
Piece FillFromBehind(std::span<const std::uint8_t> screen, bool bright, std::initializer_list<std::size_t> distances) {
  Piece out(screen.begin(), screen.end());
  for (std::size_t cell = 0; cell < screen.size() / 2; ++cell) {
    const std::uint8_t a = out[2 * cell + 1];
    const std::uint8_t visible = VisibleAttributeBits(out[2 * cell], a, bright);
    if (visible == 0xFF) continue;
    for (const std::size_t d : distances) {
      if (d <= cell && Agrees(out[2 * (cell - d) + 1], a, visible)) {
        out[2 * cell + 1] = out[2 * (cell - d) + 1];
        break;
      }
    }
  }
  return out;
}

// Each cell with free bits takes the commonest agreeing attribute of the screen.
Piece FillFromCommonest(std::span<const std::uint8_t> screen, bool bright, const std::array<int, 256>& counts) {
  Piece out(screen.begin(), screen.end());
  for (std::size_t cell = 0; cell < screen.size() / 2; ++cell) {
    const std::uint8_t a = screen[2 * cell + 1];
    const std::uint8_t visible = VisibleAttributeBits(screen[2 * cell], a, bright);
    if (visible == 0xFF) continue;
    out[2 * cell + 1] = CommonestAgreeing(a, visible, counts);
  }
  return out;
}

}  // namespace

std::uint8_t VisibleAttributeBits(std::uint8_t character, std::uint8_t attribute, bool brightBackgrounds) {
  if (IsBlankGlyph(character)) return brightBackgrounds ? kBackground | kBitSeven : kBackground;
  if (character != kFullBlock) return 0xFF;
  if (brightBackgrounds) return kForeground;
  // Blinking: a blinking block shows its background in the off phase; a steady one must stay so.
  return (attribute & kBitSeven) != 0 ? 0xFF : kForeground | kBitSeven;
}

SameLook FindSameLook(std::span<const std::uint8_t> screen, bool brightBackgrounds, std::optional<Layout> layout) {
  SameLook look;
  look.screen.assign(screen.begin(), screen.end());
  const std::size_t cells = screen.size() / 2;
  std::array<int, 256> counts{};
  for (std::size_t cell = 0; cell < cells; ++cell) {
    ++counts[screen[2 * cell + 1]];
    if (VisibleAttributeBits(screen[2 * cell], screen[2 * cell + 1], brightBackgrounds) != 0xFF) ++look.cellsWithFreeBits;
  }
  if (look.cellsWithFreeBits == 0) {
    look.wholeBefore = ChosenWhole(screen, layout);
    look.wholeAfter = look.wholeBefore;
    return look;
  }
  const std::vector<Piece> candidates = {
      FillFromNeighbours(screen, brightBackgrounds, counts), FillFromCommonest(screen, brightBackgrounds, counts),
      FillFromBehind(screen, brightBackgrounds, {1}), FillFromBehind(screen, brightBackgrounds, {80, 1}),
      FillFromBehind(screen, brightBackgrounds, {1, 80})};
  // The screen and its candidates are packed at the same time, each on a thread of its own (a
  // tall piece takes seconds a packing), or one after another where no thread can be had; the
  // choice among them is made in their order, as one thread would make it.
  std::vector<std::future<std::size_t>> wholes;
  wholes.push_back(std::async(std::launch::async | std::launch::deferred, [&] { return ChosenWhole(screen, layout); }));
  for (const Piece& candidate : candidates)
    wholes.push_back(std::async(std::launch::async | std::launch::deferred, [&candidate, layout] { return ChosenWhole(candidate, layout); }));
  look.wholeBefore = wholes[0].get();
  look.wholeAfter = look.wholeBefore;
  // A rewrite that takes values out of a plane may make a layout asked for fit.
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    const std::size_t whole = wholes[k + 1].get();
    if (whole != 0 && (look.wholeAfter == 0 || whole < look.wholeAfter)) {
      look.wholeAfter = whole;
      look.screen = candidates[k];
    }
  }
  for (std::size_t cell = 0; cell < cells; ++cell)
    if (look.screen[2 * cell + 1] != screen[2 * cell + 1]) ++look.changedCells;
  return look;
}

std::string SameLookLine(const SameLook& look, bool asked, bool brightBackgrounds) {
  if (look.cellsWithFreeBits == 0) return asked ? "same look: no cell holds a colour no one sees; nothing changed\n" : "";
  const std::string before = look.wholeBefore == 0 ? "no fit" : std::to_string(look.wholeBefore) + " bytes";
  const std::string after = std::to_string(look.wholeAfter) + " bytes";
  const std::string saved =
      look.wholeBefore == 0 ? "it fits" : std::to_string(look.wholeBefore - look.wholeAfter) + " saved";
  const std::string cells = std::to_string(look.changedCells) + (look.changedCells == 1 ? " cell" : " cells");
  const char* mode = brightBackgrounds ? "bright backgrounds" : "blinking";
  if (look.changedCells == 0 && !asked) return "";
  if (look.changedCells == 0)
    return "same look: " + std::to_string(look.cellsWithFreeBits) +
           (look.cellsWithFreeBits == 1 ? " cell holds" : " cells hold") +
           " colours no one sees, but rewriting them packs no smaller; nothing changed\n";
  if (asked)
    return "same look: " + cells + " changed (colours no one sees, with " + mode + "): " + before + " before, " +
           after + " after, " + saved + "\n";
  return "same look: --same-look would change " + cells + " (colours no one sees, with " + mode + "): " + before +
         " would be " + after + ", " + saved + "\n";
}

}  // namespace scrpack
