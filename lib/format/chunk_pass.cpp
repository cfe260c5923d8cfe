// The passes on pieces coded apart and joined in order.
#include "chunk_pass.h"

#include <bit>
#include <cstring>

namespace varnox {
namespace {

std::uint64_t BigEndian64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

void StoreBigEndian64(std::uint8_t* p, std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  std::memcpy(p, &v, sizeof v);
}

}  // namespace

TokenPiece EncodeTokenPiece(const Dictionary& dictionary, const std::uint8_t* piece,
                            std::size_t size, int before, BlockWriter& out) {
  TokenPiece result;
  std::size_t head = 0;
  if (before >= 0)
    while (head < size && piece[head] == static_cast<std::uint8_t>(before)) ++head;
  result.head = head;
  if (head == size) return result;
  TokenEncoder encoder;
  ResetTokenEncoder(encoder);
  result.ok = EncodeTokenBlock(encoder, dictionary, piece + head, size - head, out).ok;
  result.runIndex = encoder.runIndex;
  result.runLength = encoder.runLength;
  result.counts = encoder.counts;
  return result;
}

void JoinTokenPiece(TokenEncoder& encoder, const TokenPiece& piece, std::size_t size,
                    const std::uint8_t* tokens, std::size_t tokenCount, BlockWriter& writer) {
  // The piece's first byte differs from the run in progress, which therefore ends before it,
  // as the block-by-block pass ends it when a block begins with another value.
  const std::int64_t position = encoder.position;
  FinishTokens(encoder, writer);
  PutBytes(writer, tokens, tokenCount);
  encoder.counts.runTokens += piece.counts.runTokens;
  encoder.counts.singleTokens += piece.counts.singleTokens;
  encoder.runIndex = piece.runIndex;
  encoder.runLength = piece.runLength;
  encoder.position = position + static_cast<std::int64_t>(size - piece.head);
}

BitPiece CodeTokenPiece(int dictionaryCount, const std::uint8_t* piece, std::size_t size,
                        int before1, int before2, BlockWriter& out) {
  BitPiece result;
  // In a stream the token pass wrote, a run mark is followed by its index and its count.
  std::size_t head = before1 == kRunMark ? 2 : before2 == kRunMark ? 1 : 0;
  if (head > size) head = size;
  result.head = head;
  if (head == size) return result;
  BitCoder coder;
  ResetBitCoder(coder, dictionaryCount);
  result.ok = CodeTokenBlock(coder, piece + head, size - head, out).ok;
  result.packer = coder.packer;
  result.window = coder.window;
  return result;
}

bool JoinBitPiece(BitCoder& coder, const BitPiece& piece, std::size_t size,
                  const std::uint8_t* bytes, std::size_t byteCount, BlockWriter& writer) {
  if (coder.window.fill != 0) return false;
  const unsigned pending = coder.packer.bitCount;
  if (pending == 0) {
    PutBytes(writer, bytes, byteCount);
  } else {
    // Each byte out is the pending bits on top and the high bits of the next piece byte below.
    std::uint32_t carry = coder.packer.bitAcc;
    std::size_t at = 0;
    while (at < byteCount) {
      if (writer.outCount == kBlockSize) WriteOutBlock(writer);
      const std::size_t room = kBlockSize - writer.outCount;
      const std::size_t n = byteCount - at < room ? byteCount - at : room;
      std::uint8_t* to = writer.outBuf + writer.outCount;
      const std::uint8_t* from = bytes + at;
      to[0] = static_cast<std::uint8_t>(carry << (8 - pending) | from[0] >> pending);
      std::size_t j = 1;
      // Eight bytes at a time: bytes j to j + 7 out are the piece's bits from 8j - pending on,
      // the eight bytes from j shifted right with the low bits of byte j - 1 on top.
      for (; j + 8 <= n; j += 8) {
        const std::uint64_t next = BigEndian64(from + j);
        StoreBigEndian64(to + j, next >> pending | std::uint64_t{from[j - 1]} << (64 - pending));
      }
      for (; j < n; ++j)
        to[j] = static_cast<std::uint8_t>(from[j - 1] << (8 - pending) | from[j] >> pending);
      carry = from[n - 1] & ((1u << pending) - 1u);
      writer.outCount += n;
      at += n;
    }
    coder.packer.bitAcc = carry;
  }
  if (piece.packer.bitCount > 0) PutBits(coder.packer, writer, piece.packer.bitAcc, piece.packer.bitCount);
  coder.window = piece.window;
  coder.position += static_cast<std::int64_t>(size - piece.head);
  return true;
}

}  // namespace varnox
