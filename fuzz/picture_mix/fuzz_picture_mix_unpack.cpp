// Fuzz target: any bytes as a picture mix stream, under the checks every picture code's stream
// meets (picture_stream_checks.h).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "mix_pack.h"
#include "mix_unpack.h"
#include "picture_stream_checks.h"

namespace {

struct MixCode {
  using UnpackFault = picture_mix::UnpackFault;
  static picture_mix::UnpackedPicture Unpack(std::span<const std::uint8_t> stream) {
    return picture_mix::UnpackPicture(stream);
  }
  static std::string FaultText(const picture_mix::UnpackedPicture& u) { return picture_mix::FaultText(u); }
  static picture_mix::PackedPicture Pack(std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> palette) {
    return picture_mix::PackPicture(pixels, palette);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzzing::CheckPictureStream<MixCode>(data, size);
}
