// Reading a PNG file through libpng and turning its dots into palette indices (see header).
#include "png_reader.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace vga_picture {
namespace {

constexpr std::size_t kSignatureBytes = 8;
constexpr std::size_t kKeptWarnings = 4;
// The limit of the format itself: a size the header gives is always checked here, not by libpng.
constexpr png_uint_32 kLargestSide = 0x7FFFFFFF;

// libpng's words are kept in fixed arrays: its callbacks run between C frames and end in a long
// jump, where nothing may allocate or throw.
struct Messages {
  // Longer texts are cut to 255 characters and a closing zero, so the array can be read as a C
  // string.
  std::array<char, 256> error{};
  std::array<std::array<char, 160>, kKeptWarnings> warnings{};
  // Goes on counting past the kept ones, so whoever reads the list has to limit it to
  // kKeptWarnings, as ReadPng does.
  std::size_t warningCount = 0;
};

struct Source {
  std::span<const std::uint8_t> file;
  // Never more than file.size(), as OnRead moves it only after its length check; the subtraction
  // there relies on this.
  std::size_t at = 0;
  // Tells a file that ran out from a damaged one: both end in OnError, and ReadPng picks kCutShort
  // or kDamaged by this flag.
  bool cut = false;
};

void Keep(std::array<char, 256>& to, png_const_charp text) { std::snprintf(to.data(), to.size(), "%s", text); }

// libpng requires that an error handler does not return. The jump lands on the setjmp in Decode,
// which then returns false.
void OnError(png_structp png, png_const_charp text) {
  Keep(static_cast<Messages*>(png_get_error_ptr(png))->error, text);
  png_longjmp(png, 1);
}

// Returns normally, so libpng carries on with the file after a warning.
void OnWarning(png_structp png, png_const_charp text) {
  auto* messages = static_cast<Messages*>(png_get_error_ptr(png));
  if (messages->warningCount < kKeptWarnings) {
    auto& to = messages->warnings[messages->warningCount];
    std::snprintf(to.data(), to.size(), "%s", text);
  }
  ++messages->warningCount;
}

void OnRead(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  // Compares with the bytes left instead of adding length to at, which could overflow. png_error
  // does not return, so the copy below runs only when the bytes are there.
  if (length > source->file.size() - source->at) {
    source->cut = true;
    png_error(png, "the file is cut short");
  }
  std::memcpy(data, source->file.data() + source->at, length);
  source->at += length;
}

// Everything libpng's run writes lives here, outside the frame its long jump leaves.
struct Decoding {
  png_structp png = nullptr;
  png_infop info = nullptr;
  Messages messages;
  Source source;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool indexed = false;
  std::array<png_color, 256> palette{};
  int paletteEntries = 0;
  std::array<png_byte, 256> alpha{};  // of each palette entry (255 where tRNS gives none)
  std::size_t rowBytes = 0;           // kWidth for indices, 4 * kWidth for RGBA
  std::vector<png_byte> image;
  // Points into image, which must not be resized between setting these and the end of
  // png_read_image.
  std::array<png_bytep, kHeight> rows{};
};

// libpng's run: false when it stopped with an error. A picture of the wrong size is left unread.
// No object with a destructor is made here, so the long jump skips none.
bool Decode(Decoding& d) {
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d.messages, OnError, OnWarning);
  if (d.png == nullptr) return Keep(d.messages.error, "out of memory"), false;
  d.info = png_create_info_struct(d.png);
  if (d.info == nullptr) return Keep(d.messages.error, "out of memory"), false;
  // Must stand before the reading calls, as any of them may end in OnError and jump back here with
  // a value of 1.
  if (setjmp(png_jmpbuf(d.png)) != 0) return false;
  png_set_read_fn(d.png, &d.source, OnRead);
  // With libpng's usual limit of 1,000,000 a side, a header giving 2,000,000 dots would end as a
  // libpng error, not as kWrongSize with its size.
  png_set_user_limits(d.png, kLargestSide, kLargestSide);
  // Reads the chunks up to the first image data, so the palette and tRNS can be asked for below.
  png_read_info(d.png, d.info);
  int bitDepth = 0;
  int colourType = 0;
  png_get_IHDR(d.png, d.info, &d.width, &d.height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
  // Not an error of libpng, hence true, but image is still empty: the caller has to test the size
  // again before it uses the dots.
  if (d.width != kWidth || d.height != kHeight) return true;

  d.indexed = colourType == PNG_COLOR_TYPE_PALETTE;
  if (d.indexed) {
    png_colorp palette = nullptr;
    // Without a palette the count becomes 0, so that the copy below takes nothing from the null
    // pointer.
    if (png_get_PLTE(d.png, d.info, &palette, &d.paletteEntries) == 0) d.paletteEntries = 0;
    d.paletteEntries = std::clamp(d.paletteEntries, 0, 256);
    std::copy_n(palette, d.paletteEntries, d.palette.begin());
    // Filled first because tRNS may be shorter than the palette: 3 alpha values for 16 entries
    // leave entries 3 to 15 opaque.
    d.alpha.fill(255);
    png_bytep alpha = nullptr;
    int alphaEntries = 0;
    if (png_get_tRNS(d.png, d.info, &alpha, &alphaEntries, nullptr) != 0 && alpha != nullptr)
      std::copy_n(alpha, std::clamp(alphaEntries, 0, 256), d.alpha.begin());
    // Spreads indices of 1, 2 or 4 bits to one a byte without scaling them: a 4-bit row of 160
    // bytes becomes 320 bytes.
    png_set_packing(d.png);
    d.rowBytes = kWidth;
  } else {
    // Grey and truecolour, of any depth, with or without alpha or a tRNS colour, all become
    // 8-bit RGBA.
    png_set_expand(d.png);
    // Only the high byte stays, so a 16-bit alpha of FF80h becomes FFh and counts as opaque in
    // ColourPicture.
    png_set_strip_16(d.png);
    png_set_gray_to_rgb(d.png);
    // Adds a fourth byte of 255 only to rows that have no alpha by now, so ColourPicture can test
    // every dot in the same way.
    png_set_filler(d.png, 0xFF, PNG_FILLER_AFTER);
    d.rowBytes = 4 * kWidth;
  }
  // Makes png_read_image put the passes of an interlaced file together into whole rows. Like the
  // transformations above, it has to be set before png_read_update_info.
  png_set_interlace_handling(d.png);
  png_read_update_info(d.png, d.info);
  // image is sized from rowBytes, so a longer row from libpng would be written past its end. This
  // still runs under the setjmp above, so png_error ends as any other fault does.
  if (png_get_rowbytes(d.png, d.info) != d.rowBytes) png_error(d.png, "unexpected row layout after the transformations");
  d.image.assign(d.rowBytes * kHeight, 0);
  for (std::size_t y = 0; y < kHeight; ++y) d.rows[y] = d.image.data() + y * d.rowBytes;
  png_read_image(d.png, d.rows.data());
  // Reads on to IEND, so a file that is cut or damaged after its last row is refused too.
  png_read_end(d.png, nullptr);
  return true;
}

// Tests all the dots before it writes to the picture, so a refused one keeps empty pixels. Only
// entries that dots use are tested: a transparent entry no dot uses does no harm.
void IndexedPicture(const Decoding& d, PngReading& r) {
  for (std::size_t at = 0; at < kDots; ++at) {
    const int index = d.image[at];
    const auto refuse = [&](PngFault fault) {
      r.fault = fault;
      // Dots are numbered row by row: 645 is x = 5, y = 2.
      r.x = static_cast<int>(at % kWidth);
      r.y = static_cast<int>(at / kWidth);
      r.index = index;
      r.paletteEntries = d.paletteEntries;
    };
    // Comes before the alpha test, since alpha is 255 for entries tRNS does not reach and would
    // not show that the index is past the palette.
    if (index >= d.paletteEntries) return refuse(PngFault::kIndexPastPalette);
    if (d.alpha[static_cast<std::size_t>(index)] != 255) return refuse(PngFault::kNotOpaque);
  }
  r.picture.pixels.assign(d.image.begin(), d.image.end());
  for (std::size_t entry = 0; entry < static_cast<std::size_t>(d.paletteEntries); ++entry) {
    r.picture.palette[3 * entry] = d.palette[entry].red;
    r.picture.palette[3 * entry + 1] = d.palette[entry].green;
    r.picture.palette[3 * entry + 2] = d.palette[entry].blue;
  }
  r.picture.paletteEntries = d.paletteEntries;
}

// Goes over the dots twice: the first pass checks opacity and gathers the colours, the second
// numbers them. A dot that is not opaque is therefore reported even when there are also too many
// colours.
void ColourPicture(const Decoding& d, PngReading& r) {
  std::vector<std::uint32_t> colours(kDots);
  for (std::size_t at = 0; at < kDots; ++at) {
    const png_byte* dot = d.image.data() + 4 * at;
    if (dot[3] != 255) {
      r.fault = PngFault::kNotOpaque;
      r.x = static_cast<int>(at % kWidth);
      r.y = static_cast<int>(at / kWidth);
      return;
    }
    // Packed as RRGGBB, so 255, 128, 0 becomes FF8000h; the loop over entries below takes it apart
    // again.
    colours[at] = std::uint32_t{dot[0]} << 16 | std::uint32_t{dot[1]} << 8 | dot[2];
  }
  std::unordered_map<std::uint32_t, std::uint8_t> entries;
  std::vector<std::uint8_t> pixels(kDots);
  for (std::size_t at = 0; at < kDots; ++at) {
    // The size is taken before the insertion, so the first colour gets 0 and each new one the next
    // number; a known colour keeps its own. For the 257th colour the cast would wrap to 0, but the
    // test below returns before that is used.
    auto [place, added] = entries.try_emplace(colours[at], static_cast<std::uint8_t>(entries.size()));
    if (added && entries.size() > 256) {
      // The map stops at 257 colours, so the full count comes from sorting all the dots' colours.
      // Their order is lost, which no longer matters as the function returns.
      std::sort(colours.begin(), colours.end());
      r.fault = PngFault::kTooManyColours;
      r.colours = static_cast<std::size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
      return;
    }
    pixels[at] = place->second;
  }
  // The map's own order does not matter, as each colour carries its entry number.
  for (const auto& [rgb, entry] : entries) {
    r.picture.palette[3u * entry] = static_cast<std::uint8_t>(rgb >> 16);
    r.picture.palette[3u * entry + 1] = static_cast<std::uint8_t>(rgb >> 8 & 0xFF);
    r.picture.palette[3u * entry + 2] = static_cast<std::uint8_t>(rgb & 0xFF);
  }
  r.picture.pixels = std::move(pixels);
  r.picture.paletteEntries = static_cast<int>(entries.size());
}

}  // namespace

PngReading ReadPng(std::span<const std::uint8_t> file) {
  PngReading r;
  // The length goes first because png_sig_cmp reads 8 bytes. Source still starts at 0, so libpng
  // reads the signature again itself.
  if (file.size() < kSignatureBytes || png_sig_cmp(file.data(), 0, kSignatureBytes) != 0) {
    r.fault = PngFault::kNotPng;
    return r;
  }
  Decoding d;
  d.source.file = file;
  const bool decoded = Decode(d);
  // Needed whether Decode succeeded or not, and after a jump as well; libpng accepts pointers that
  // are still null. It has to run while d exists, as libpng holds addresses inside it.
  png_destroy_read_struct(&d.png, &d.info, nullptr);
  const std::size_t kept = std::min(d.messages.warningCount, kKeptWarnings);
  for (std::size_t w = 0; w < kept; ++w) r.warnings.emplace_back(d.messages.warnings[w].data());
  // Both stay 0 when the run stopped before the header was read.
  r.width = d.width;
  r.height = d.height;
  if (!decoded) {
    r.fault = d.source.cut ? PngFault::kCutShort : PngFault::kDamaged;
    r.libpngText = d.messages.error.data();
    return r;
  }
  // Must precede the two conversions, which index image for all kDots dots.
  if (d.width != kWidth || d.height != kHeight) {
    r.fault = PngFault::kWrongSize;
    return r;
  }
  if (d.indexed)
    IndexedPicture(d, r);
  else
    ColourPicture(d, r);
  return r;
}

std::string FaultText(const PngReading& r) {
  const std::string pixel = "the pixel at (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ")";
  switch (r.fault) {
    case PngFault::kNone:
      return "";
    case PngFault::kNotPng:
      return "not a PNG file (it does not start with the PNG signature)";
    case PngFault::kCutShort:
      return "the file is cut short: it ends before its IEND chunk";
    case PngFault::kDamaged:
      return "a damaged PNG file: " + r.libpngText;
    case PngFault::kWrongSize:
      return "the picture is " + std::to_string(r.width) + " x " + std::to_string(r.height) +
             " pixels; a VGA picture is 320 x 200";
    case PngFault::kTooManyColours:
      return "the picture has " + std::to_string(r.colours) + " colours; a VGA picture has at most 256";
    case PngFault::kNotOpaque:
      return pixel + " is not opaque; a VGA picture has no transparency";
    case PngFault::kIndexPastPalette:
      return pixel + " has colour index " + std::to_string(r.index) + ", past the palette's " +
             std::to_string(r.paletteEntries) + " entries";
  }
  return "unknown fault";
}

}  // namespace vga_picture
