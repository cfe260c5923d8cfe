// Times the screen LZ library alone on one screen: PackScreen in both orders, RUNS times each,
// and prints one line per order: its name, the median and the shortest time of one PackScreen in
// microseconds, and the stream's bytes. Each stream is unpacked by the library's unpacker and compared with
// the screen first; with OUT_PREFIX it is also written to OUT_PREFIX-interleaved.bin and
// OUT_PREFIX-planes.bin. Built for bench/scrpack_sizes.sh only (bench/CMakeLists.txt, with
// -DBENCH_SCREEN_LZ=ON).
//   screen_lz_time SCREEN RUNS [OUT_PREFIX]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screen_pack.h"
#include "screen_unpack.h"

namespace {

int Fail(const std::string& text) {
  std::fprintf(stderr, "screen_lz_time: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return Fail("usage: screen_lz_time SCREEN RUNS [OUT_PREFIX]");
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return Fail(std::string("cannot open ") + argv[1]);
  const std::vector<std::uint8_t> screen{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!screen_lz::IsScreenSize(screen.size())) return Fail(std::string(argv[1]) + " is no whole number of screen rows");
  const long runs = std::strtol(argv[2], nullptr, 10);
  if (runs < 1) return Fail("RUNS must be at least 1");

  for (const screen_lz::Order order : {screen_lz::Order::kInterleaved, screen_lz::Order::kPlanes}) {
    const std::string name(screen_lz::OrderName(order));
    const screen_lz::PackedScreen packed = screen_lz::PackScreen(screen, order);
    if (!packed.ok) return Fail("PackScreen refused " + std::string(argv[1]) + " in the " + name + " order");
    const screen_lz::UnpackedScreen back = screen_lz::UnpackScreen(packed.stream, order, screen.size());
    if (back.fault != screen_lz::UnpackFault::kNone || back.bytes != screen)
      return Fail("the " + name + " stream of " + argv[1] + " does not unpack to the screen: " + screen_lz::FaultText(back));
    if (argc == 4) {
      const std::string path = std::string(argv[3]) + "-" + name + ".bin";
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(packed.stream.data()), static_cast<std::streamsize>(packed.stream.size()));
      if (!out.flush()) return Fail("cannot write " + path);
    }
    std::vector<double> micros;
    std::size_t check = 0;  // so that no run can be left out as unused
    for (long r = 0; r < runs; ++r) {
      const auto start = std::chrono::steady_clock::now();
      const screen_lz::PackedScreen again = screen_lz::PackScreen(screen, order);
      const auto end = std::chrono::steady_clock::now();
      check += again.stream.size();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    if (check != packed.stream.size() * static_cast<std::size_t>(runs)) return Fail("PackScreen gave another stream on a later run");
    std::sort(micros.begin(), micros.end());
    const std::size_t n = micros.size();
    const double median = n % 2 ? micros[n / 2] : (micros[n / 2 - 1] + micros[n / 2]) / 2;
    std::printf("%s %.1f %.1f %zu\n", name.c_str(), median, micros.front(), packed.stream.size());
  }
  return 0;
}
