// The unpacker's main sequence: argument check, the dictionary, the bitstream decoded block by
// block into a new file beside the output, which takes the output's place only when the whole
// stream has decoded without a fault.
#pragma once

namespace varnox {

// Exit codes of the unpacker besides 0 and the DOS error numbers of the run-time error line.
inline constexpr int kUnpackExitUsage = 1;            // wrong arguments, or a refused name
inline constexpr int kUnpackExitBadDictionary = 10;   // more than 12 entries or a repeated value
inline constexpr int kUnpackExitBadBitstream = 11;    // the stream does not decode

// Runs the unpacker on the command-line arguments (without the program name) and returns the
// exit code.
int RunUnvarnox(int argumentCount, const char* const* arguments);

}  // namespace varnox
