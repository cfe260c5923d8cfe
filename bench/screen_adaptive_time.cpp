// Times the screen adaptive library alone on one screen (or a piece of any number of rows):
// PackScreen RUNS times, and prints one line: "adaptive", the median and the shortest time of
// one PackScreen in microseconds, and the stream's bytes. The stream is unpacked by the
// library's unpacker and compared with the screen first; with OUT it is also written to the file
// OUT. Built for bench/adaptive_unpack_time.sh (bench/CMakeLists.txt, with -DBENCH_SCREEN_LZ=ON,
// beside screen_lz_time).
//   screen_adaptive_time SCREEN RUNS [OUT]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adaptive_pack.h"
#include "adaptive_unpack.h"

namespace {

int Fail(const std::string& text) {
  std::fprintf(stderr, "screen_adaptive_time: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return Fail("usage: screen_adaptive_time SCREEN RUNS [OUT]");
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return Fail(std::string("cannot open ") + argv[1]);
  const std::vector<std::uint8_t> screen{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return Fail(std::string("cannot read ") + argv[1]);
  if (!screen_adaptive::IsScreenSize(screen.size())) return Fail(std::string(argv[1]) + " is no whole number of screen rows");
  const long runs = std::strtol(argv[2], nullptr, 10);
  if (runs < 1) return Fail("RUNS must be at least 1");

  const screen_adaptive::PackedScreen packed = screen_adaptive::PackScreen(screen);
  if (!packed.ok) return Fail("PackScreen refused " + std::string(argv[1]));
  const screen_adaptive::UnpackedScreen back = screen_adaptive::UnpackScreen(packed.stream, screen.size());
  if (back.fault != screen_adaptive::UnpackFault::kNone || back.bytes != screen)
    return Fail(std::string("the stream of ") + argv[1] + " does not unpack to the screen: " + screen_adaptive::FaultText(back));
  if (argc == 4) {
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(packed.stream.data()), static_cast<std::streamsize>(packed.stream.size()));
    out.close();
    if (!out) return Fail(std::string("cannot write ") + argv[3]);
  }
  std::vector<double> micros;
  std::size_t check = 0;  // so that no run can be left out as unused
  for (long r = 0; r < runs; ++r) {
    const auto start = std::chrono::steady_clock::now();
    const screen_adaptive::PackedScreen again = screen_adaptive::PackScreen(screen);
    const auto end = std::chrono::steady_clock::now();
    check += again.stream.size();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  if (check != packed.stream.size() * static_cast<std::size_t>(runs)) return Fail("PackScreen gave another stream on a later run");
  std::sort(micros.begin(), micros.end());
  const std::size_t n = micros.size();
  const double median = n % 2 ? micros[n / 2] : (micros[n / 2 - 1] + micros[n / 2]) / 2;
  std::printf("adaptive %.1f %.1f %zu\n", median, micros.front(), packed.stream.size());
  return 0;
}
