// vga_picture_mix_pack: packs VGA pictures (NAME.raw, 64000 indices, and NAME.pal, 768 bytes of
// 8-bit RGB) with the picture mix library, checks that each unpacks to itself, writes NAME.pmx
// beside them in the output folder and prints a line of figures per picture: name, colours
// used, stream bytes, palette bytes (ideally), decisions, literals, milliseconds packing.
//   vga_picture_mix_pack OUT_DIR IN_DIR/NAME...
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mix_pack.h"
#include "mix_unpack.h"

namespace {

bool Read(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vga_picture_mix_pack OUT_DIR IN_DIR/NAME...\n");
    return 2;
  }
  const std::string out = argv[1];
  for (int k = 2; k < argc; ++k) {
    const std::string base = argv[k];
    std::vector<std::uint8_t> pixels, palette;
    if (!Read(base + ".raw", pixels) || !Read(base + ".pal", palette) || palette.size() != 768) {
      std::fprintf(stderr, "vga_picture_mix_pack: cannot read %s.raw and .pal\n", base.c_str());
      return 1;
    }
    for (auto& v : palette) v = static_cast<std::uint8_t>(v >> 2);
    const auto start = std::chrono::steady_clock::now();
    const picture_mix::PackedPicture packed = picture_mix::PackPicture(pixels, palette);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!packed.ok) {
      std::fprintf(stderr, "vga_picture_mix_pack: %s is no 320x200 picture\n", base.c_str());
      return 1;
    }
    const picture_mix::UnpackedPicture back = picture_mix::UnpackPicture(packed.stream);
    if (back.fault != picture_mix::UnpackFault::kNone || back.pixels != pixels) {
      std::fprintf(stderr, "vga_picture_mix_pack: %s does not unpack to itself: %s\n", base.c_str(),
                   picture_mix::FaultText(back).c_str());
      return 1;
    }
    const std::string name = base.substr(base.find_last_of('/') + 1);
    std::ofstream file(out + "/" + name + ".pmx", std::ios::binary);
    file.write(reinterpret_cast<const char*>(packed.stream.data()), static_cast<std::streamsize>(packed.stream.size()));
    file.close();
    if (!file) {
      std::fprintf(stderr, "vga_picture_mix_pack: cannot write %s/%s.pmx\n", out.c_str(), name.c_str());
      return 1;
    }
    std::printf("%s\t%zu\t%zu\t%.0f\t%zu\t%zu\t%.0f\n", name.c_str(), packed.colours, packed.stream.size(),
                packed.paletteBits / 8, packed.decisions, packed.literals, ms);
  }
  return 0;
}
