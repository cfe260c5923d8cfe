// The fixtures of the picture tests (see header).
#include "picture_fixture.h"

#include <fcntl.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>

namespace picture_fixture {

std::uint8_t GlyphRow(int g, int r) {
  if (g == 0xC0 || g == 0xC4 || g == 0xDB || g == 0xDF || g == 0xE0) return 0xFF;
  if (g == 0x00 || g == 0x20 || g == 0xFF) return 0x00;
  // Odd and even bit patterns in turn, so that the last dot is set on some rows and not others.
  return static_cast<std::uint8_t>((g * 29 + r * 71 + (g >> 3) * r) ^ (r % 3 == 0 ? 0x01 : 0x80));
}

Bytes GlyphTable() {
  Bytes table;
  for (int g = 0; g < 256; ++g)
    for (int r = 0; r < 16; ++r) table.push_back(GlyphRow(g, r));
  return table;
}

namespace {

void Put32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The glyphs of the shape: the test font's rows, as many bytes a row as the width takes.
void PutGlyphs(Bytes& out, const PsfShape& shape) {
  const int rowBytes = (shape.width + 7) / 8;
  for (int g = 0; g < shape.glyphs; ++g)
    for (int r = 0; r < shape.height; ++r)
      for (int b = 0; b < rowBytes; ++b) out.push_back(b == 0 ? GlyphRow(g % 256, r % 16) : 0);
}

}  // namespace

Bytes Psf1(const PsfShape& shape) {
  Bytes out{0x36, 0x04};
  out.push_back(static_cast<std::uint8_t>((shape.glyphs == 512 ? 0x01 : 0) | (shape.unicodeTable ? 0x02 : 0)));
  out.push_back(static_cast<std::uint8_t>(shape.height));
  PutGlyphs(out, shape);
  if (shape.unicodeTable) {
    // A 16-bit code point and the FFFFh end of each glyph's entry.
    for (int g = 0; g < shape.glyphs; ++g) {
      out.insert(out.end(), {static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(g >> 8), 0xFF, 0xFF});
    }
  }
  return out;
}

Bytes Psf2(const PsfShape& shape) {
  Bytes out{0x72, 0xB5, 0x4A, 0x86};
  const auto rowBytes = static_cast<std::uint32_t>((shape.width + 7) / 8);
  Put32(out, 0);   // version
  Put32(out, 32);  // header size
  Put32(out, shape.unicodeTable ? 1 : 0);
  Put32(out, static_cast<std::uint32_t>(shape.glyphs));
  Put32(out, rowBytes * static_cast<std::uint32_t>(shape.height));
  Put32(out, static_cast<std::uint32_t>(shape.height));
  Put32(out, static_cast<std::uint32_t>(shape.width));
  PutGlyphs(out, shape);
  if (shape.unicodeTable) {
    // UTF-8 code points, each glyph's entry ended by FFh.
    for (int g = 0; g < shape.glyphs; ++g) out.insert(out.end(), {static_cast<std::uint8_t>(0x41 + g % 26), 0xFF});
  }
  return out;
}

Bytes Gzip(const Bytes& bytes) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  Bytes out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 64);
  z.next_in = const_cast<Bytef*>(bytes.data());
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::uint32_t VgaColour(int index) {
  // The DAC's 6-bit levels 0, 2Ah, 15h and 3Fh are 00h, AAh, 55h and FFh in 8 bits; colour 6
  // gets half green (brown), the bright colours add 15h to every component.
  static const std::uint32_t kColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                             0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                             0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return kColours[index & 15];
}

std::uint32_t CellDot(std::uint8_t character, std::uint8_t attribute, int x, int y, int cellWidth,
                      bool brightBackgrounds) {
  const std::uint32_t ink = VgaColour(attribute & 15);
  const std::uint32_t paper = VgaColour(brightBackgrounds ? attribute >> 4 : (attribute >> 4) & 7);
  const std::uint8_t row = GlyphRow(character, y);
  if (x < 8) return (row & (0x80 >> x)) != 0 ? ink : paper;
  if (cellWidth == 8) std::abort();
  const bool lineGraphic = character >= 0xC0 && character <= 0xDF;
  return lineGraphic && (row & 1) != 0 ? ink : paper;
}

DecodedPng DecodePng(const Bytes& png) {
  DecodedPng decoded;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return decoded;
  decoded.indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return decoded;
  }
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    decoded.dots.push_back(static_cast<std::uint32_t>(rgb[i]) << 16 | static_cast<std::uint32_t>(rgb[i + 1]) << 8 |
                           rgb[i + 2]);
  decoded.ok = true;
  return decoded;
}

PipeRun RunIntoClosedPipe(const std::string& dir, const std::vector<std::string>& argv) {
  PipeRun run;
  int out[2];
  int err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return run;
  ::close(out[0]);  // nobody will read what the program writes
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::close(out[1]);
    ::close(err[0]);
    ::close(err[1]);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  char block[4096];
  for (ssize_t n; (n = ::read(err[0], block, sizeof block)) > 0;) run.err.append(block, static_cast<std::size_t>(n));
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace picture_fixture
