// Times the screen model library alone on one screen (or a piece of any number of rows):
// PackScreen RUNS times, and prints one line: "model", the median and the shortest time of one
// PackScreen in microseconds, and the stream's bytes. The stream is unpacked by the library's
// unpacker and compared with the screen first; with OUT_PREFIX it is also written to
// OUT_PREFIX-model.bin. Built for bench/scrpack_sizes.sh only (bench/CMakeLists.txt, with
// -DBENCH_SCREEN_LZ=ON, beside screen_lz_time).
//   screen_model_time SCREEN RUNS [OUT_PREFIX]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model_pack.h"
#include "model_unpack.h"
#include "screen_model.h"

namespace {

int Fail(const std::string& text) {
  std::fprintf(stderr, "screen_model_time: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return Fail("usage: screen_model_time SCREEN RUNS [OUT_PREFIX]");
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return Fail(std::string("cannot open ") + argv[1]);
  const std::vector<std::uint8_t> screen{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!screen_model::IsScreenSize(screen.size())) return Fail(std::string(argv[1]) + " is no whole number of screen rows");
  const long runs = std::strtol(argv[2], nullptr, 10);
  if (runs < 1) return Fail("RUNS must be at least 1");

  const screen_model::PackedScreen packed = screen_model::PackScreen(screen);
  if (!packed.ok) return Fail("PackScreen refused " + std::string(argv[1]));
  const screen_model::UnpackedScreen back = screen_model::UnpackScreen(packed.stream, screen.size());
  if (back.fault != screen_model::UnpackFault::kNone || back.bytes != screen)
    return Fail(std::string("the stream of ") + argv[1] + " does not unpack to the screen: " + screen_model::FaultText(back));
  if (argc == 4) {
    const std::string path = std::string(argv[3]) + "-model.bin";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(packed.stream.data()), static_cast<std::streamsize>(packed.stream.size()));
    if (!out.flush()) return Fail("cannot write " + path);
  }
  std::vector<double> micros;
  bool same = true;  // every run must give the same stream, so that none can be left out as unused
  for (long r = 0; r < runs; ++r) {
    const auto start = std::chrono::steady_clock::now();
    const screen_model::PackedScreen again = screen_model::PackScreen(screen);
    const auto end = std::chrono::steady_clock::now();
    same = same && again.stream == packed.stream;
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  if (!same) return Fail("PackScreen gave another stream on a later run");
  std::sort(micros.begin(), micros.end());
  const std::size_t n = micros.size();
  const double median = n % 2 ? micros[n / 2] : (micros[n / 2 - 1] + micros[n / 2]) / 2;
  std::printf("model %.1f %.1f %zu\n", median, micros.front(), packed.stream.size());
  return 0;
}
