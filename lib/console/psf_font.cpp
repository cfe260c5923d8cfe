// The console font (see header). zlib inflates a gzip-compressed file in memory.
#include "psf_font.h"

#include <zlib.h>

#include <vector>

namespace dos_console {
namespace {

// Console fonts with their Unicode tables are a few KiB; the bound keeps a bad gzip stream
// (one that inflates without end) from taking the memory.
constexpr std::size_t kLargestInflated = 1u << 20;

// Fewer than two bytes count as not compressed, so such a file goes on to FindLayout, which
// refuses it as no PSF font.
bool IsGzip(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

// The whole gzip stream inflated into out, or the reason it cannot be.
std::string Inflate(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
  // format.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return "zlib cannot start inflating";
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  std::string fault;
  std::uint8_t block[16384];
  for (;;) {
    z.next_out = block;
    z.avail_out = sizeof block;
    const int status = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), block, block + (sizeof block - z.avail_out));
    // Tested after each block of at most 16 KiB and before the status, so out passes the bound by
    // one block at most, and a stream that ends beyond it is refused too.
    if (out.size() > kLargestInflated) {
      fault = "its gzip stream inflates to more than 1 MiB, far beyond a console font";
      break;
    }
    if (status == Z_STREAM_END) break;
    if (status == Z_OK) continue;
    // When the input runs out before the stream's end, the next call can make no progress and
    // gives Z_BUF_ERROR; that tells a short file from a damaged one.
    if (status == Z_BUF_ERROR && z.avail_in == 0) {
      fault = "its gzip stream is cut short";
    } else {
      fault = std::string("its gzip stream is damaged (") + (z.msg != nullptr ? z.msg : "zlib error") + ")";
    }
    break;
  }
  inflateEnd(&z);
  return fault;
}

// Reads four bytes, lowest first: 10 00 00 00 gives 16. The caller must have checked that all four
// are there.
std::uint32_t Word32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The sizes are 64 bits wide so that products of 32-bit header values cannot overflow.
struct Layout {
  std::size_t glyphsAt = 0;
  std::uint64_t count = 0;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint64_t bytesPerGlyph = 0;
};

// Fills layout and returns an empty string, or returns the reason it cannot. Whether the glyphs
// lie inside the file is left to ReadConsoleFont.
std::string FindLayout(std::span<const std::uint8_t> b, Layout& layout) {
  if (b.size() >= 2 && b[0] == 0x36 && b[1] == 0x04) {
    if (b.size() < 4) return "its PSF 1 header is cut short";
    layout.glyphsAt = 4;
    layout.count = (b[2] & 0x01) != 0 ? 512 : 256;
    layout.width = 8;
    layout.height = b[3];
    // A row of 8 dots is one byte, so the height is also the glyph's size.
    layout.bytesPerGlyph = b[3];
    return "";
  }
  if (b.size() >= 4 && b[0] == 0x72 && b[1] == 0xB5 && b[2] == 0x4A && b[3] == 0x86) {
    if (b.size() < 32) return "its PSF 2 header is cut short";
    const std::uint32_t headerSize = Word32(b, 8);
    if (headerSize < 32) return "its PSF 2 header gives a header size below 32 bytes";
    layout.glyphsAt = headerSize;
    layout.count = Word32(b, 16);
    layout.bytesPerGlyph = Word32(b, 20);
    layout.height = Word32(b, 24);
    layout.width = Word32(b, 28);
    // Rows are padded to whole bytes: 8x16 takes 16 * 1 = 16 bytes, 9x16 takes 16 * 2 = 32.
    if (layout.bytesPerGlyph != layout.height * ((layout.width + 7) / 8))
      return "its PSF 2 header gives " + std::to_string(layout.bytesPerGlyph) + " bytes a glyph, not what " +
             std::to_string(layout.width) + "x" + std::to_string(layout.height) + " dots take";
    return "";
  }
  return "it is no PSF font (no PSF 1 or PSF 2 header)";
}

}  // namespace

FontReading ReadConsoleFont(std::span<const std::uint8_t> file) {
  FontReading reading;
  std::vector<std::uint8_t> inflated;
  std::span<const std::uint8_t> bytes = file;
  if (IsGzip(file)) {
    reading.fault = Inflate(file, inflated);
    if (!reading.fault.empty()) return reading;
    bytes = inflated;
  }
  Layout layout;
  reading.fault = FindLayout(bytes, layout);
  if (!reading.fault.empty()) return reading;
  if (layout.width != kGlyphWidth || layout.height != kGlyphHeight) {
    reading.fault = "its glyphs are " + std::to_string(layout.width) + "x" + std::to_string(layout.height) +
                    " dots; the text screen takes 8x16";
    return reading;
  }
  if (layout.count != kGlyphCount) {
    reading.fault = "it has " + std::to_string(layout.count) + " glyphs; the text screen takes 256, in code page 437 order";
    return reading;
  }
  const std::uint64_t tableBytes = layout.count * layout.bytesPerGlyph;
  // The start is compared first because the unsigned subtraction would wrap for a header size
  // beyond the file's end.
  if (layout.glyphsAt > bytes.size() || bytes.size() - layout.glyphsAt < tableBytes) {
    reading.fault = "its glyph table is cut short (" + std::to_string(tableBytes) + " bytes wanted, " +
                    std::to_string(bytes.size() > layout.glyphsAt ? bytes.size() - layout.glyphsAt : 0) + " there)";
    return reading;
  }
  // Only the glyphs are taken; what follows them, such as a Unicode table, is left unread.
  const auto table = bytes.subspan(layout.glyphsAt, reading.font.glyphs.size());
  std::copy(table.begin(), table.end(), reading.font.glyphs.begin());
  reading.ok = true;
  reading.fault.clear();
  return reading;
}

}  // namespace dos_console
