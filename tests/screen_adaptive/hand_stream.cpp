// Adaptive screen streams made by hand (see header).
#include "hand_stream.h"

namespace screen_adaptive_test {

using namespace screen_adaptive;

void HandStream::Decide(std::size_t entry, bool bit) {
  std::uint8_t& probability = table.at(entry);
  // Recorded before the move below: the bit is coded with the probability the place had until now,
  // not with the one this bit leaves behind.
  bits.push_back(BitRecord{probability, bit});
  probability = Moved(probability, bit);
}

void HandStream::Tree(std::size_t base, std::uint8_t value) {
  // The node is a 1 followed by the bits coded so far, so the decisions use entries base + 1 to
  // base + 255; 0x41 goes through nodes 1, 2, 5, 10, 20, 40, 80 and 160.
  std::size_t node = 1;
  for (int k = 7; k >= 0; --k) {
    const bool bit = ((value >> k) & 1) != 0;
    Decide(base + node, bit);
    node = 2 * node + (bit ? 1u : 0u);
  }
}

void HandStream::Gamma(std::size_t base, std::uint64_t value, bool ended) {
  // A value of 5 has length 2 and gives the decisions 1 0, 1 1, 0.
  int length = 0;  // value bits after the leading 1
  while (value >> (length + 1) != 0) ++length;
  for (int k = 0; k < length; ++k) {
    Decide(GammaPlace(base, k), true);
    Decide(GammaPlace(base, k) + 1, ((value >> (length - 1 - k)) & 1) != 0);
  }
  if (ended) Decide(GammaPlace(base, length), false);
}

void HandStream::Literal(std::uint8_t character, std::uint8_t attribute) {
  Decide(kMatchFlag, false);
  Tree(kCharacterTree, character);
  Decide(kSameAttribute, false);
  Tree(kAttributeTree, attribute);
}

void HandStream::LiteralAsBefore(std::uint8_t character) {
  Decide(kMatchFlag, false);
  Tree(kCharacterTree, character);
  Decide(kSameAttribute, true);
}

void HandStream::Match(std::uint64_t offset, std::uint64_t length) {
  Decide(kMatchFlag, true);
  Gamma(kOffsetCode, offset);
  Gamma(kLengthCode, length);
}

void HandStream::End() {
  Decide(kMatchFlag, true);
  // No length follows the end offset.
  Gamma(kOffsetCode, kEndOffset);
}

Bytes HandStream::Stream() const { return EncodeBits(bits); }

HandStream TokensByHand(std::span<const std::uint8_t> screen, std::span<const Token> tokens) {
  HandStream hand;
  std::size_t at = 0;  // the token's first byte on the screen
  for (const Token& token : tokens) {
    if (token.offset != 0) {
      hand.Match(token.offset, token.length);
      at += kCellBytes * token.length;
      continue;
    }
    // Bytes at + 1 and at - 1 are the attributes of this cell and the one before; the first cell
    // has none before it, so its attribute is always written out.
    if (at > 0 && screen[at + 1] == screen[at - 1]) {
      hand.LiteralAsBefore(screen[at]);
    } else {
      hand.Literal(screen[at], screen[at + 1]);
    }
    at += kCellBytes;
  }
  hand.End();
  return hand;
}

}  // namespace screen_adaptive_test
