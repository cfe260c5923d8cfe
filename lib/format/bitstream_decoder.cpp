// Bitstream decoder: bitstream and dictionary in, original bytes out.
#include "bitstream_decoder.h"

#include "bit_code_pass.h"
#include "dictionary.h"

namespace varnox {
namespace {

constexpr std::uint64_t Mask(unsigned n) { return (std::uint64_t{1} << n) - 1u; }

// n bits of the pending bits from position at (0 is the first pending bit).
unsigned Peek(const BitstreamDecoder& d, unsigned at, unsigned n) {
  return static_cast<unsigned>((d.pending >> (d.pendingBits - at - n)) & Mask(n));
}

bool AllOnes(const BitstreamDecoder& d, unsigned at, unsigned n) {
  return n == 0 || Peek(d, at, n) == Mask(n);
}

void Consume(BitstreamDecoder& d, unsigned n) {
  d.pendingBits -= n;
  d.bitOffset += n;
  d.pending &= Mask(d.pendingBits);
}

void SetFault(BitstreamDecoder& d, StreamFault fault, std::int64_t bitOffset) {
  d.fault.fault = fault;
  d.fault.bitOffset = bitOffset;
  d.fault.endLikeRunAt = d.endLikeRunAt;
}

void SetIndexFault(BitstreamDecoder& d, unsigned index, bool inRun) {
  SetFault(d, StreamFault::kIndexBeyondDictionary, d.bitOffset);
  d.fault.index = index;
  d.fault.inRun = inRun;
}

// Decodes the code at the first pending bit. Called with at least kDecisiveBits pending, or,
// once the end of the file is known, with whatever is left (then fewer than kDecisiveBits).
void DecodeCode(BitstreamDecoder& d, BlockWriter& writer, bool atEnd) {
  const unsigned have = d.pendingBits;
  const std::int64_t start = d.bitOffset;
  // Only fill is left: the end code is missing (also when nothing at all is left).
  if (atEnd && have < 8 && AllOnes(d, 0, have)) {
    SetFault(d, StreamFault::kNoEndCode, start);
    return;
  }
  if (have < 4) {
    SetFault(d, StreamFault::kCodeCutOff, start);
    return;
  }
  if (Peek(d, 0, 2) != 3) {
    const unsigned k = Peek(d, 0, 4);
    if (k >= d.entryCount) {
      SetIndexFault(d, k, false);
      return;
    }
    PutByte(writer, d.entries[k]);
    d.endLikeRunAt = -1;
    ++d.counts.indexTokens;
    ++d.counts.bytesOut;
    Consume(d, 4);
    return;
  }
  // 111110 with fewer than 8 bits after it up to the end of the file is the end code; with
  // more it is the start of a class-1 run of index 10xx. Only the end of the file tells.
  if (atEnd && have >= kEndCodeBits && Peek(d, 0, kEndCodeBits) == kEndCode) {
    const unsigned tail = have - kEndCodeBits;
    if (AllOnes(d, kEndCodeBits, tail)) {
      d.ended = true;
      Consume(d, have);
      return;
    }
    unsigned firstZero = kEndCodeBits;
    while (Peek(d, firstZero, 1) != 0) ++firstZero;
    SetFault(d, StreamFault::kBitsAfterEnd, start + firstZero);
    d.fault.endCodeAt = start;
    return;
  }
  unsigned k = 0;
  unsigned c = 0;
  unsigned length = 0;
  if (Peek(d, 2, 2) != 3) {
    length = 10;
    if (have < length) {
      SetFault(d, StreamFault::kCodeCutOff, start);
      return;
    }
    k = Peek(d, 2, 4);
    c = Peek(d, 6, 4);
  } else {
    if (have < 6) {
      SetFault(d, StreamFault::kCodeCutOff, start);
      return;
    }
    if (Peek(d, 4, 2) == 3) {
      SetFault(d, StreamFault::kRunClassTooHigh, start);
      return;
    }
    length = 12;
    if (have < length) {
      SetFault(d, StreamFault::kCodeCutOff, start);
      return;
    }
    k = Peek(d, 4, 4);
    c = 16 + Peek(d, 8, 4);
  }
  // A class-1 run of index 10xx: its first six bits are those of the end code.
  const bool endLike = length == 12 && k >= 8;
  if (k >= d.entryCount) {
    d.endLikeRunAt = endLike ? start : -1;
    SetIndexFault(d, k, true);
    return;
  }
  d.endLikeRunAt = endLike ? start : -1;
  const std::uint8_t value = d.entries[k];
  for (unsigned i = 0; i < 3 + c; ++i) PutByte(writer, value);
  ++d.counts.runTokens;
  d.counts.bytesOut += 3 + c;
  Consume(d, length);
}

}  // namespace

DictionaryCheck CheckDictionary(const std::uint8_t* firstBytes, std::int64_t size) {
  DictionaryCheck check;
  check.entryCount = size;
  if (size > kMaxDictionaryEntries) {
    check.fault = DictionaryFault::kTooManyEntries;
    return check;
  }
  for (std::int64_t i = 1; i < size; ++i) {
    for (std::int64_t j = 0; j < i; ++j) {
      if (firstBytes[i] != firstBytes[j]) continue;
      check.fault = DictionaryFault::kRepeatedValue;
      check.repeatAt = i;
      check.firstAt = j;
      check.value = firstBytes[i];
      return check;
    }
  }
  return check;
}

void ResetBitstreamDecoder(BitstreamDecoder& decoder, const std::uint8_t* entries,
                           unsigned entryCount) {
  decoder = BitstreamDecoder{};
  decoder.entryCount = entryCount < decoder.entries.size()
                           ? entryCount
                           : static_cast<unsigned>(decoder.entries.size());
  for (unsigned i = 0; i < decoder.entryCount; ++i) decoder.entries[i] = entries[i];
}

StreamFaultReport DecodeBitstreamBlock(BitstreamDecoder& decoder, const std::uint8_t* block,
                                       std::size_t size, BlockWriter& writer) {
  for (std::size_t i = 0; i < size && decoder.fault.fault == StreamFault::kNone; ++i) {
    decoder.pending = (decoder.pending << 8) | block[i];
    decoder.pendingBits += 8;
    while (decoder.pendingBits >= kDecisiveBits && decoder.fault.fault == StreamFault::kNone)
      DecodeCode(decoder, writer, false);
  }
  return decoder.fault;
}

StreamFaultReport FinishBitstream(BitstreamDecoder& decoder, BlockWriter& writer) {
  while (!decoder.ended && decoder.fault.fault == StreamFault::kNone)
    DecodeCode(decoder, writer, true);
  return decoder.fault;
}

}  // namespace varnox
