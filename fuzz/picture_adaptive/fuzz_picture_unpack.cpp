// Fuzz target: any bytes as an adaptive picture stream, under the checks every picture code's
// stream meets (picture_stream_checks.h).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "picture_pack.h"
#include "picture_stream_checks.h"
#include "picture_unpack.h"

namespace {

struct AdaptiveCode {
  using UnpackFault = picture_adaptive::UnpackFault;
  static picture_adaptive::UnpackedPicture Unpack(std::span<const std::uint8_t> stream) {
    return picture_adaptive::UnpackPicture(stream);
  }
  static std::string FaultText(const picture_adaptive::UnpackedPicture& u) { return picture_adaptive::FaultText(u); }
  static picture_adaptive::PackedPicture Pack(std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> palette) {
    return picture_adaptive::PackPicture(pixels, palette);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzzing::CheckPictureStream<AdaptiveCode>(data, size);
}
