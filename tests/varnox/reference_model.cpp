// The step-by-step model: a window w[1..6] over the input, a scan of every dictionary entry per
// step, and a bit packer that appends at most one byte per call.
#include "reference_model.h"

#include <array>

namespace varnox::testing {
namespace {

// The valid bytes are w[1] to w[fill], and w[0] is never used. Places past fill can hold stale
// bytes, so a comparison has to check fill first.
struct Window {
  const Bytes* input = nullptr;
  std::size_t next = 0;  // next input byte to read into the window
  std::array<std::uint8_t, 7> w{};
  unsigned fill = 0;
  unsigned consumed = 0;

  // Drops the consumed bytes, moves the rest down to w[1] and refills to six while input lasts.
  // With fill 6 and consumed 3, w[4..6] become w[1..3] and three new bytes follow. Clearing
  // consumed keeps the next call from dropping them again.
  void Shift() {
    for (unsigned i = consumed + 1; i <= fill; ++i) w[i - consumed] = w[i];
    fill -= consumed;
    consumed = 0;
    for (unsigned i = fill + 1; i <= 6; ++i) {
      if (next >= input->size()) break;
      w[i] = (*input)[next++];
      ++fill;
    }
  }
};

struct ModelPacker {
  std::uint8_t bitAcc = 0;
  unsigned bitCount = 0;
  Bytes* out = nullptr;

  // Appends the low n bits of value, high bit first; n must not exceed 8. With bitCount 6, writing
  // 1011 in four bits finishes the byte with 10 and starts the next with 11, leaving bitCount 2.
  void PutBits(unsigned value, unsigned n) {
    const unsigned free = 8 - bitCount;
    value &= 0xFFu >> (8 - n);
    if (n == free) {
      out->push_back(static_cast<std::uint8_t>(bitAcc | value));
      bitAcc = 0;
      bitCount = 0;
    } else if (n < free) {
      bitAcc = static_cast<std::uint8_t>(bitAcc | (value << (free - n)));
      bitCount += n;
    } else {
      const unsigned over = n - free;
      out->push_back(static_cast<std::uint8_t>(bitAcc | (value >> over)));
      bitAcc = static_cast<std::uint8_t>(value << (8 - over));
      bitCount = over;
    }
  }
};

}  // namespace

Compressed CompressByModel(const Bytes& input) {
  Compressed result;
  Bytes entries;

  Window window{&input};
  for (std::size_t position = 0; position < input.size();) {
    window.Shift();
    bool known = false;
    for (std::uint8_t e : entries) known = known || e == window.w[1];
    if (!known) entries.push_back(window.w[1]);
    window.consumed = 1;
    ++position;
  }
  result.dictionary = entries;
  if (entries.size() > 12) {
    result.tooLarge = true;
    return result;
  }

  window = Window{&input};
  for (std::size_t position = 0; position < input.size();) {
    window.Shift();
    // Entries are distinct, so after a single or a pair no later entry matches. A run has already
    // shifted the window, so a later entry may match the bytes after it in this same scan.
    for (std::size_t j = 0; j < entries.size(); ++j) {
      const std::uint8_t e = entries[j];
      const auto k = static_cast<std::uint8_t>(j);
      if (window.fill >= 3 && window.w[1] == e && window.w[2] == e && window.w[3] == e) {
        window.consumed = 3;
        position += 3;
        unsigned c = 0;
        window.Shift();
        // The count stops at 31, so one run token covers at most 34 bytes: 36 equal bytes give a
        // run token with c = 31, then a pair.
        while (window.fill != 0 && window.w[1] == e && c < 31) {
          ++c;
          window.consumed = 1;
          window.Shift();
        }
        position += c;
        result.tokens.insert(result.tokens.end(), {0xFF, k, static_cast<std::uint8_t>(c)});
        ++result.runTokens;
      } else if (window.fill >= 2 && window.w[1] == e && window.w[2] == e) {
        window.consumed = 2;
        position += 2;
        result.tokens.insert(result.tokens.end(), {k, k});
      } else if (window.fill >= 1 && window.w[1] == e) {
        window.consumed = 1;
        position += 1;
        result.tokens.push_back(k);
        ++result.singleTokens;
      }
    }
  }

  ModelPacker packer{0, 0, &result.output};
  window = Window{&result.tokens};
  for (std::size_t position = 0; position < result.tokens.size();) {
    window.Shift();
    // Indexes reach at most 11, so only the 0xFF marker of a run token fails this test. In four
    // bits they never begin with 11, the prefix of a run.
    if (window.w[1] < 126) {
      packer.PutBits(window.w[1], 4);
      position += 1;
      window.consumed = 1;
    } else {
      const unsigned c = window.w[3];
      packer.PutBits(0xFF, 2);
      // Each threshold below c adds two one bits, and the last PutBits keeps the low four bits of
      // c. So c = 20 gives 11, 11, the index, then 0100.
      for (unsigned threshold : {15u, 31u, 63u, 127u})
        if (c > threshold) packer.PutBits(0xFF, 2);
      packer.PutBits(window.w[2], 4);
      packer.PutBits(c, 4);
      position += 3;
      window.consumed = 3;
    }
  }
  // The end code is 111110. For empty input it leaves two bits free, so fillBits is 2 and the only
  // byte is 0xFB.
  packer.PutBits(0xFE, 6);
  result.fillBits = 0;
  if (packer.bitCount != 0) {
    result.fillBits = static_cast<int>(8 - packer.bitCount);
    packer.PutBits(0xFF, 8 - packer.bitCount);
  }
  return result;
}

}  // namespace varnox::testing
