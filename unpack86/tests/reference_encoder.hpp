// reference_encoder: a second, test-only writer of the varnox bitstream, used to check
// varnox's streams and to say which codes a test input exercises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace unpack86_test {

using Bytes = std::vector<std::uint8_t>;

struct Encoded {
    Bytes dictionary;  // distinct byte values in order of first occurrence
    Bytes stream;      // the bitstream, end code and fill included
    // What the stream holds, for coverage checks.
    int singles = 0;
    int runsClass0 = 0;
    int runsClass1 = 0;
    int fillBits = 0;
    std::size_t tokenBits = 0;                // bits before the end code
    bool endsWithHighIndexClass1Run = false;  // a class-1 run of index 8..11 is the last token
};

Encoded referenceEncode(const Bytes& input);

}  // namespace unpack86_test
