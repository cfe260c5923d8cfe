// vga_picture_pack: packs VGA pictures (NAME.raw, 64000 indices, and NAME.pal, 768 bytes of
// 8-bit RGB) with the picture adaptive library, or with --mix the picture mix library, checks
// that each unpacks to itself, writes NAME.pic (NAME.pmx with --mix) beside them in the output
// folder and prints a line of figures per picture: name, colours used, stream bytes, palette
// bytes (ideally), matches (with --mix: decisions), literals, milliseconds packing.
//   vga_picture_pack [--mix] OUT_DIR IN_DIR/NAME...
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mix_pack.h"
#include "mix_unpack.h"
#include "picture_pack.h"
#include "picture_unpack.h"

namespace {

bool Read(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

// What a code made of a picture, and whether it came back.
struct Packing {
  bool ok = false;
  std::vector<std::uint8_t> stream;
  std::size_t colours = 0;
  double paletteBits = 0;
  std::size_t fifth = 0;  // matches, or the mix code's decisions
  std::size_t literals = 0;
  double ms = 0;
  std::string backFault;  // empty when it unpacks to the pixels
};

template <typename Pack, typename Unpack, typename Fault>
Packing PackWith(const std::vector<std::uint8_t>& pixels, const std::vector<std::uint8_t>& palette, Pack pack,
                 Unpack unpack, Fault faultText) {
  Packing p;
  const auto start = std::chrono::steady_clock::now();
  const auto packed = pack(pixels, palette);
  p.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!packed.ok) return p;
  p.ok = true;
  p.stream = packed.stream;
  p.colours = packed.colours;
  p.paletteBits = packed.paletteBits;
  p.literals = packed.literals;
  if constexpr (requires { packed.decisions; })
    p.fifth = packed.decisions;
  else
    p.fifth = packed.matches;
  const auto back = unpack(packed.stream);
  if (!faultText(back).empty() || back.pixels != pixels) p.backFault = faultText(back) + " (or other pixels)";
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  const bool mix = argc > 1 && std::string(argv[1]) == "--mix";
  const int first = mix ? 2 : 1;
  if (argc < first + 2) {
    std::fprintf(stderr, "usage: vga_picture_pack [--mix] OUT_DIR IN_DIR/NAME...\n");
    return 2;
  }
  const std::string out = argv[first];
  const char* const extension = mix ? ".pmx" : ".pic";
  for (int k = first + 1; k < argc; ++k) {
    const std::string base = argv[k];
    std::vector<std::uint8_t> pixels, palette;
    if (!Read(base + ".raw", pixels) || !Read(base + ".pal", palette) || palette.size() != 768) {
      std::fprintf(stderr, "vga_picture_pack: cannot read %s.raw and .pal\n", base.c_str());
      return 1;
    }
    for (auto& v : palette) v = static_cast<std::uint8_t>(v >> 2);
    const Packing packed =
        mix ? PackWith(pixels, palette, picture_mix::PackPicture, picture_mix::UnpackPicture,
                       [](const picture_mix::UnpackedPicture& u) {
                         return u.fault == picture_mix::UnpackFault::kNone ? std::string() : picture_mix::FaultText(u);
                       })
            : PackWith(pixels, palette, picture_adaptive::PackPicture, picture_adaptive::UnpackPicture,
                       [](const picture_adaptive::UnpackedPicture& u) {
                         return u.fault == picture_adaptive::UnpackFault::kNone ? std::string()
                                                                                 : picture_adaptive::FaultText(u);
                       });
    if (!packed.ok) {
      std::fprintf(stderr, "vga_picture_pack: %s is no 320x200 picture\n", base.c_str());
      return 1;
    }
    if (!packed.backFault.empty()) {
      std::fprintf(stderr, "vga_picture_pack: %s does not unpack to itself: %s\n", base.c_str(), packed.backFault.c_str());
      return 1;
    }
    const std::string name = base.substr(base.find_last_of('/') + 1);
    std::ofstream file(out + "/" + name + extension, std::ios::binary);
    file.write(reinterpret_cast<const char*>(packed.stream.data()), static_cast<std::streamsize>(packed.stream.size()));
    file.close();
    if (!file) {
      std::fprintf(stderr, "vga_picture_pack: cannot write %s/%s%s\n", out.c_str(), name.c_str(), extension);
      return 1;
    }
    std::printf("%s\t%zu\t%zu\t%.0f\t%zu\t%zu\t%.0f\n", name.c_str(), packed.colours, packed.stream.size(),
                packed.paletteBits / 8, packed.fifth, packed.literals, packed.ms);
  }
  return 0;
}
