// The passes on pieces of their input that are coded apart and joined in order afterwards, so
// that the pieces can be coded at the same time. What a joined piece leaves in the output and in
// the pass's state is exactly what the block-by-block pass leaves after the same bytes; where a
// piece cannot be joined that way its result says so, and the caller codes that piece with the
// block-by-block pass instead.
//   tokens      a piece is coded from its first run start on; the bytes before it (its head)
//               go on with the run in progress and are coded by the caller
//   bit codes   a piece is coded from its first token start on (the byte after a run mark is
//               never a token start, nor the one after that); its codes are shifted behind the
//               bits still pending, and its head completes the run token cut by its start
#pragma once

#include <cstddef>
#include <cstdint>

#include "bit_code_pass.h"
#include "block_writer.h"
#include "dictionary.h"
#include "token_pass.h"

namespace varnox {

struct TokenPiece {
  std::size_t head = 0;  // bytes before the first run start: the caller codes them
  bool ok = true;        // false: a byte of no entry after the head; the caller codes the piece
  int runIndex = -1;     // the run in progress at the piece's end
  std::uint32_t runLength = 0;
  TokenCounts counts;
};

// Codes the piece from its first run start on into out. before is the byte before the piece, or
// -1 at the start of the input.
TokenPiece EncodeTokenPiece(const Dictionary& dictionary, const std::uint8_t* piece,
                            std::size_t size, int before, BlockWriter& out);

// Joins a piece whose head the encoder has taken (head < size, piece ok): its tokens, size bytes
// of input in all, and its run in progress.
void JoinTokenPiece(TokenEncoder& encoder, const TokenPiece& piece, std::size_t size,
                    const std::uint8_t* tokens, std::size_t tokenCount, BlockWriter& writer);

struct BitPiece {
  std::size_t head = 0;  // token bytes before the first token start: the caller codes them
  bool ok = true;        // false: a token that cannot be coded; the caller codes the piece
  BitPacker packer;      // the piece's bits after its last whole byte
  LookAheadWindow window;  // the run token cut by the piece's end
};

// Codes the token bytes of the piece from its first token start on into out; before1 and before2
// are the one and two bytes before it, or -1 where the stream has none.
BitPiece CodeTokenPiece(int dictionaryCount, const std::uint8_t* piece, std::size_t size,
                        int before1, int before2, BlockWriter& out);

// Joins a piece whose head the coder has taken (head < size, piece ok): its bytes, shifted
// behind the coder's pending bits, and its last bits. Returns false, changing nothing, when the
// coder is inside a run token, which the piece's codes do not go on with: the caller then codes
// the rest of the piece itself.
bool JoinBitPiece(BitCoder& coder, const BitPiece& piece, std::size_t size,
                  const std::uint8_t* bytes, std::size_t byteCount, BlockWriter& writer);

}  // namespace varnox
