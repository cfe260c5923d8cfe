// The fixtures of the VGA picture tests (see header).
#include "picture_files.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace picture_files {
namespace fs = std::filesystem;
using vga_picture::Picture;

// Needs colours from 1 to 256: it is the divisor of the mix below, and an index has to fit one
// byte. The caller gets a full 320x200 picture with paletteEntries equal to colours.
Picture Pattern(int colours) {
  Picture picture;
  picture.pixels.resize(vga_picture::kDots);
  for (std::size_t at = 0; at < vga_picture::kDots; ++at) {
    const std::size_t x = at % 320;
    const std::size_t y = at / 320;
    // The sum is reduced modulo colours, so no dot gets an index outside the pattern. With 4
    // colours, dot (10, 7) gives 100 + 21 + 10 = 131, which is index 3.
    const std::size_t mixed = (x * x + 3 * y + x * y / 7) % static_cast<std::size_t>(colours);
    // The top row has 320 dots, enough to show all of up to 256 indices in rising order before any
    // mixed dot. Tests that expect a palette in order of first appearance depend on this.
    picture.pixels[at] = static_cast<std::uint8_t>(y == 0 && x < static_cast<std::size_t>(colours) ? x : mixed);
  }
  for (int i = 0; i < colours; ++i) {
    // Red and green wrap at 256 in the cast, so entry 2 is (79, 126, 2). Blue is the index itself,
    // which keeps two entries from ever being the same colour.
    picture.palette[3 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 37 + 5);
    picture.palette[3 * static_cast<std::size_t>(i) + 1] = static_cast<std::uint8_t>(i * 91 + 200);
    picture.palette[3 * static_cast<std::size_t>(i) + 2] = static_cast<std::uint8_t>(i);
  }
  picture.paletteEntries = colours;
  return picture;
}

// Only the dots are replaced; the palette and paletteEntries stay those of Pattern(256), whatever
// the index.
Picture OneIndex(std::uint8_t index) {
  Picture picture = Pattern(256);
  picture.pixels.assign(vga_picture::kDots, index);
  return picture;
}

// Works in two steps: the lines are laid out with their padding in one plain buffer, then that
// buffer is run-length coded. The header fields of the shape play no part here.
Bytes PcxData(const Picture& picture, const PcxShape& shape) {
  const std::size_t line = static_cast<std::size_t>(shape.lineBytes);
  Bytes plain;
  // A line longer than 320 bytes is filled up with padValue, and a shorter one drops the dots that
  // do not fit.
  for (std::size_t y = 0; y < 200; ++y)
    for (std::size_t x = 0; x < line; ++x) plain.push_back(x < 320 ? picture.pixels[y * 320 + x] : shape.padValue);
  Bytes data;
  for (std::size_t at = 0; at < plain.size();) {
    // A run may not pass stop. With 320-byte lines and at = 700 the line is number 2, so stop is
    // (2 + 1) * 320 = 960, unless runs may cross lines.
    const std::size_t stop = shape.runsAcrossLines ? plain.size() : (at / line + 1) * line;
    std::size_t run = 1;
    while (run < 63 && at + run < stop && plain[at + run] == plain[at]) ++run;
    // The count sits in the low six bits beside the two top bits, hence the limit of 63 above. A
    // lone byte of 0xC0 or more needs a count of 1 too, or it would read as a count itself: 0xC5
    // becomes 0xC1 0xC5. A line of 320 equal bytes becomes five runs of 63 and one of 5.
    if (run > 1 || plain[at] >= 0xC0) data.push_back(static_cast<std::uint8_t>(0xC0 | run));
    data.push_back(plain[at]);
    at += run;
  }
  return data;
}

// Puts header, coded lines, gap, marker byte and palette one after another. The header values are
// taken from the shape unchecked, so a test can describe a window or format that does not match
// the data.
Bytes EncodePcx(const Picture& picture, const PcxShape& shape) {
  Bytes file(kPcxHeaderBytes, 0);
  // Stores a 16-bit value with its low byte first: 319 becomes 0x3F 0x01.
  const auto word = [&file](std::size_t at, int value) {
    file[at] = static_cast<std::uint8_t>(value & 0xFF);
    file[at + 1] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
  };
  file[0] = shape.manufacturer;
  file[1] = shape.version;
  file[2] = shape.encoding;
  file[3] = shape.bits;
  word(4, shape.xmin);
  word(6, shape.ymin);
  // The window's far corner is inclusive, so a width of 320 from xmin 0 ends at 319.
  word(8, shape.xmin + shape.width - 1);
  word(10, shape.ymin + shape.height - 1);
  word(12, 72);
  word(14, 72);
  file[65] = shape.planes;
  word(66, shape.lineBytes);
  word(68, 1);
  const Bytes data = PcxData(picture, shape);
  file.insert(file.end(), data.begin(), data.end());
  file.insert(file.end(), shape.gapBytes, 0x00);
  file.push_back(0x0C);
  // The whole palette is written, not just the first paletteEntries, because a reader finds it by
  // counting back from the end of the file.
  file.insert(file.end(), picture.palette.begin(), picture.palette.end());
  return file;
}

namespace {

// libpng hands over the file piece by piece; the io pointer is the Bytes that Write registered
// with png_set_write_fn.
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void Flush(png_structp) {}
// libpng does not allow an error handler to return, so this jumps back to the setjmp in Write. The
// message is dropped.
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Quiet(png_structp, png_const_charp) {}

// Samples per dot. Grey and palette pictures both take the default of 1.
int Channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

// Nothing here has a destructor that libpng's long jump could skip.
bool Write(const PngShape& s, const std::vector<png_bytep>& rows, std::vector<png_color>& palette,
           std::vector<png_byte>& alphas, Bytes& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  png_infop info = png_create_info_struct(png);
  // setjmp returns 0 the first time and 1 after a jump from Fail, so an error in the calls below
  // ends in this branch, which frees both structs.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, Append, Flush);
  // Indices past the palette are written on purpose, for the reader to refuse.
  png_set_check_for_invalid_index(png, 0);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), s.bitDepth, s.colourType,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  // Fields not set below stay 0. libpng takes the alphas for a palette picture and this colour for
  // a grey or RGB one.
  png_color_16 colour{};
  if (s.transparentGrey) colour.gray = *s.transparentGrey;
  if (s.transparentColour) colour.red = (*s.transparentColour)[0], colour.green = (*s.transparentColour)[1],
                           colour.blue = (*s.transparentColour)[2];
  if (!alphas.empty() || s.transparentGrey || s.transparentColour)
    png_set_tRNS(png, info, alphas.empty() ? nullptr : alphas.data(), static_cast<int>(alphas.size()), &colour);
  png_write_info(png, info);
  // libpng makes the seven Adam7 passes itself here, so the rows are always whole and in picture
  // order.
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// Packs the samples into rows as PNG stores them, then lets Write encode them. Throws logic_error
// when the sample count does not fit the shape, and runtime_error when libpng refuses it.
Bytes WritePng(const PngShape& s) {
  const std::size_t channels = static_cast<std::size_t>(Channels(s.colourType));
  const std::size_t width = static_cast<std::size_t>(s.width);
  const std::size_t height = static_cast<std::size_t>(s.height);
  const std::size_t depth = static_cast<std::size_t>(s.bitDepth);
  if (s.samples.size() != width * height * channels) throw std::logic_error("WritePng: wrong number of samples");
  // Bits are rounded up to whole bytes, as each PNG row starts on a byte: 319 dots at 1 bit take
  // 40 bytes.
  const std::size_t rowBytes = (width * channels * depth + 7) / 8;
  std::vector<png_byte> image(rowBytes * height, 0);
  for (std::size_t y = 0; y < height; ++y) {
    png_byte* row = image.data() + y * rowBytes;
    for (std::size_t i = 0; i < width * channels; ++i) {
      const std::uint16_t v = s.samples[y * width * channels + i];
      if (depth == 16) {
        // PNG stores 16-bit samples high byte first.
        row[2 * i] = static_cast<png_byte>(v >> 8);
        row[2 * i + 1] = static_cast<png_byte>(v & 0xFF);
      } else if (depth == 8) {
        row[i] = static_cast<png_byte>(v);
      } else {
        const std::size_t perByte = 8 / depth;
        // The leftmost dot takes the highest bits. At 2 bits, sample 5 is the second in its byte,
        // so the shift is 8 - 2 * 2 = 4. The OR relies on the image starting as zeros and on each
        // value fitting the depth.
        const std::size_t shift = 8 - depth * (i % perByte + 1);
        row[i / perByte] = static_cast<png_byte>(row[i / perByte] | v << shift);
      }
    }
  }
  std::vector<png_bytep> rows(height);
  // The row pointers point into image, which must keep its size until Write is done.
  for (std::size_t y = 0; y < height; ++y) rows[y] = image.data() + y * rowBytes;
  std::vector<png_color> palette;
  for (std::size_t at = 0; at + 2 < s.palette.size(); at += 3)
    palette.push_back({s.palette[at], s.palette[at + 1], s.palette[at + 2]});
  std::vector<png_byte> alphas(s.alphas.begin(), s.alphas.end());
  Bytes out;
  if (!Write(s, rows, palette, alphas, out)) throw std::runtime_error("libpng could not write the test PNG");
  return out;
}

// Colour type and size are the defaults of PngShape. Dots may use indices past entries, but each
// index must fit the bit depth.
Bytes IndexedPng(const Picture& picture, int bitDepth, int entries) {
  PngShape shape;
  shape.bitDepth = bitDepth;
  shape.palette.assign(picture.palette.begin(), picture.palette.begin() + 3 * entries);
  shape.samples.assign(picture.pixels.begin(), picture.pixels.end());
  return WritePng(shape);
}

Bytes PngChunk(const std::string& type, const Bytes& data) {
  // The 12 extra bytes are length, type and CRC, four each, so an empty IEND chunk is 12 bytes.
  Bytes chunk(12 + data.size());
  const auto put = [&chunk](std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) chunk[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i) & 0xFF);
  };
  put(0, static_cast<std::uint32_t>(data.size()));
  for (std::size_t i = 0; i < 4; ++i) chunk[4 + i] = static_cast<std::uint8_t>(type.at(i));
  std::copy(data.begin(), data.end(), chunk.begin() + 8);
  // The CRC covers the type and the data but not the length, so it starts at byte 4 and can only
  // be computed once both are in place.
  put(8 + data.size(), static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(4 + data.size()))));
  return chunk;
}

std::size_t FindChunk(const Bytes& png, const std::string& type) {
  // Starts after the 8-byte signature and hops from chunk to chunk without checking CRCs. IHDR is
  // at 8 with 13 data bytes, so the next chunk is at 8 + 12 + 13 = 33.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 | std::size_t{png[at + 2]} << 8 |
                               png[at + 3];
    if (std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4), png.begin() + static_cast<std::ptrdiff_t>(at + 8)) == type)
      return at;
    at += 12 + length;
  }
  return std::string::npos;
}

fs::path SharedPictureFolder(const fs::path& sourceRoot) {
  // An empty variable counts as unset. The folder is not checked for existence here.
  if (const char* art = std::getenv("ZARN_SHARED_ART"); art != nullptr && *art != '\0') return fs::path(art) / "pics";
  return sourceRoot / ".." / "shared" / "art" / "pics";
}

// An empty file gives an empty vector; a file that cannot be opened throws with its path.
Bytes ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace picture_files
