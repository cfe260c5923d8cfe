// reference_encoder: greedy tokens (run of 3 to 34, pair, single) packed most significant
// bit first, then the end code 111110 and 1-bits up to the byte boundary.
#include "reference_encoder.hpp"

#include <algorithm>
#include <cstddef>

namespace unpack86_test {

namespace {

// Bits gather in acc_ and reach out_ one whole byte at a time, so used_ is 0 to 7 after each put.
class BitWriter {
public:
    void put(unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            acc_ = static_cast<std::uint8_t>((static_cast<unsigned>(acc_) << 1U) |
                                             ((value >> static_cast<unsigned>(i)) & 1U));
            if (++used_ == 8) {
                out_.push_back(acc_);
                acc_ = 0;
                used_ = 0;
            }
        }
    }
    int used() const { return used_; }
    std::size_t total() const { return out_.size() * 8 + static_cast<std::size_t>(used_); }
    // Bits still in acc_ are not handed over, so the last byte must be filled up first.
    Bytes take() { return std::move(out_); }

private:
    Bytes out_;
    std::uint8_t acc_ = 0;
    int used_ = 0;
};

}  // namespace

Encoded referenceEncode(const Bytes& input) {
    Encoded result;
    for (std::uint8_t b : input) {
        if (std::find(result.dictionary.begin(), result.dictionary.end(), b) == result.dictionary.end()) {
            result.dictionary.push_back(b);
        }
    }
    auto indexOf = [&](std::uint8_t b) {
        return static_cast<unsigned>(std::find(result.dictionary.begin(), result.dictionary.end(), b) -
                                     result.dictionary.begin());
    };
    BitWriter bits;
    std::size_t pos = 0;
    while (pos < input.size()) {
        const std::uint8_t b = input[pos];
        const unsigned k = indexOf(b);
        if (pos + 2 < input.size() && input[pos + 1] == b && input[pos + 2] == b) {
            unsigned c = 0;
            // The limit keeps c within five bits: a run of 35 becomes a token for 34 bytes, then a
            // single.
            while (c < 31 && pos + 3 + c < input.size() && input[pos + 3 + c] == b) {
                ++c;
            }
            // Indices 0 to 11 never begin with bits 11, so this prefix cannot be a single, and a
            // second 11 cannot be an index.
            bits.put(3, 2);
            if (c > 15) {
                bits.put(3, 2);
                ++result.runsClass1;
            } else {
                ++result.runsClass0;
            }
            bits.put(k, 4);
            // The class carries the fifth bit of c: a run of 19 has c = 16, hence class 1 and low
            // bits 0.
            bits.put(c & 15U, 4);
            pos += 3 + c;
            // Indices 8 to 11 begin with 10, so after 1111 they repeat the end code's 111110.
            result.endsWithHighIndexClass1Run = c > 15 && k >= 8 && pos == input.size();
        } else {
            bits.put(k, 4);
            ++result.singles;
            ++pos;
            result.endsWithHighIndexClass1Run = false;
        }
    }
    result.tokenBits = bits.total();
    bits.put(0x3E, 6);
    // One single plus the end code is 10 bits, so used() is 2 and the fill 6; the modulo makes a
    // full byte need 0, not 8.
    result.fillBits = (8 - bits.used()) % 8;
    bits.put(0xFF, result.fillBits);
    result.stream = bits.take();
    return result;
}

}  // namespace unpack86_test
