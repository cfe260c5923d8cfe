// The files of the screen's picture (see header).
#include "screen_png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <csetjmp>

#include "platform.h"

namespace screen_png {
namespace {

// Far beyond any console font, even gzip-compressed with a Unicode table.
constexpr std::int64_t kLargestFontFile = 1 << 20;

std::string ReadWhole(const std::string& name, std::vector<std::uint8_t>& bytes, int& error) {
  platform::FileHandle file;
  if ((error = platform::OpenForReading(name, file)) != 0) return "cannot open";
  std::int64_t size = 0;
  error = platform::FileSize(file, size);
  if (error == 0 && size > kLargestFontFile) {
    static_cast<void>(platform::CloseFile(file));
    return "too large for a console font (" + std::to_string(size) + " bytes)";
  }
  std::uint8_t block[16384];
  for (std::size_t got = 1; error == 0 && got > 0;) {
    error = platform::ReadBlock(file, block, sizeof block, got);
    bytes.insert(bytes.end(), block, block + got);
    if (error == 0 && static_cast<std::int64_t>(bytes.size()) > kLargestFontFile) {
      static_cast<void>(platform::CloseFile(file));
      return "too large for a console font (it grew while it was read)";
    }
  }
  const int closeError = platform::CloseFile(file);
  if (error == 0) error = closeError;
  return error == 0 ? "" : "cannot read";
}

// libpng reports its failures here; the jump goes back to the setjmp of the encoding.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

void PngAppend(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void PngFlush(png_structp) {}

struct Encoding {
  int width = 0;
  int height = 0;
  int bitDepth = 8;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> packed;  // the rows at bitDepth, each rowBytes long
  std::size_t rowBytes = 0;
};

struct Setting {
  int filters;
  int strategy;
};

// One libpng run with one setting; false when libpng failed. Nothing here has a destructor, so
// libpng's long jump skips none.
bool EncodeWith(const Encoding& e, const Setting& setting, std::vector<std::uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, PngAppend, PngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(e.width), static_cast<png_uint_32>(e.height), e.bitDepth,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, e.palette.data(), static_cast<int>(e.palette.size()));
  png_set_filter(png, PNG_FILTER_TYPE_BASE, setting.filters);
  png_set_compression_level(png, 9);
  png_set_compression_mem_level(png, 9);
  png_set_compression_strategy(png, setting.strategy);
  png_write_info(png, info);
  for (int y = 0; y < e.height; ++y)
    png_write_row(png, e.packed.data() + static_cast<std::size_t>(y) * e.rowBytes);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The bit depth that holds every entry of the palette, and the indices packed at it, each row
// filled out to a whole byte.
void PackRows(Encoding& e, std::span<const std::uint8_t> indices) {
  const std::size_t entries = e.palette.size();
  e.bitDepth = entries <= 2 ? 1 : entries <= 4 ? 2 : entries <= 16 ? 4 : 8;
  const int perByte = 8 / e.bitDepth;
  e.rowBytes = static_cast<std::size_t>((e.width + perByte - 1) / perByte);
  e.packed.assign(e.rowBytes * static_cast<std::size_t>(e.height), 0);
  for (int y = 0; y < e.height; ++y) {
    const std::uint8_t* in = indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(e.width);
    std::uint8_t* out = e.packed.data() + static_cast<std::size_t>(y) * e.rowBytes;
    for (int x = 0; x < e.width; ++x) {
      const int shift = 8 - e.bitDepth * (x % perByte + 1);
      out[x / perByte] = static_cast<std::uint8_t>(out[x / perByte] | in[x] << shift);
    }
  }
}

// The smallest PNG of the settings; empty when libpng fails.
std::vector<std::uint8_t> Smallest(const Encoding& e, std::span<const Setting> settings) {
  std::vector<std::uint8_t> best;
  for (const Setting& setting : settings) {
    std::vector<std::uint8_t> trial;
    if (!EncodeWith(e, setting, trial)) return {};
    if (best.empty() || trial.size() < best.size()) best.swap(trial);
  }
  return best;
}

}  // namespace

FontLoad LoadFont(const std::string& name, const std::string& defaultName) {
  FontLoad load;
  const std::string& file = name.empty() ? defaultName : name;
  std::vector<std::uint8_t> bytes;
  int error = 0;
  const std::string failure = ReadWhole(file, bytes, error);
  if (!failure.empty()) {
    load.problem = file + ": " + failure + (error != 0 ? ": " + platform::ReasonText(error) : "");
    if (name.empty() && error == ENOENT)
      load.problem = file + ": the console font is not installed (Debian's console-data package has it; "
                            "or give another 8x16 PSF font with --font FILE)";
    return load;
  }
  dos_console::FontReading reading = dos_console::ReadConsoleFont(bytes);
  if (!reading.ok) {
    load.problem = file + ": not a console font of the text screen: " + reading.fault;
    return load;
  }
  load.ok = true;
  load.font = reading.font;
  return load;
}

std::vector<std::uint8_t> EncodePng(const dos_console::ScreenPicture& picture) {
  Encoding e;
  e.width = picture.width;
  e.height = picture.height;
  // The palette holds the colours the picture uses, the most used first.
  std::array<std::size_t, 16> uses{};
  for (const std::uint8_t dot : picture.dots) ++uses[dot & 0x0F];
  std::array<int, 16> order{};
  for (int i = 0; i < 16; ++i) order[static_cast<std::size_t>(i)] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return uses[static_cast<std::size_t>(a)] > uses[static_cast<std::size_t>(b)]; });
  std::array<std::uint8_t, 16> index{};
  for (const int colour : order) {
    if (uses[static_cast<std::size_t>(colour)] == 0 && !e.palette.empty()) break;
    index[static_cast<std::size_t>(colour)] = static_cast<std::uint8_t>(e.palette.size());
    const std::uint32_t rgb = dos_console::kTextColours[static_cast<std::size_t>(colour)];
    e.palette.push_back({static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8 & 0xFF),
                         static_cast<png_byte>(rgb & 0xFF)});
  }
  std::vector<std::uint8_t> indices(picture.dots.size());
  for (std::size_t k = 0; k < indices.size(); ++k) indices[k] = index[picture.dots[k] & 0x0F];
  PackRows(e, indices);
  // Text pictures are runs of equal dots and glyph rows repeated across the screen: unfiltered
  // rows pack best (the adaptive filters cost 10-35 % on real screens); the filtered strategy wins
  // on a few screens of much repeated rows, by up to 5 %.
  static constexpr std::array<Setting, 2> kSettings = {{{PNG_FILTER_NONE, Z_DEFAULT_STRATEGY},
                                                        {PNG_FILTER_NONE, Z_FILTERED}}};
  return Smallest(e, kSettings);
}

std::vector<std::uint8_t> EncodeIndexedPng(int width, int height, std::span<const std::uint8_t> indices,
                                           std::span<const std::uint8_t> palette) {
  const std::size_t entries = palette.size() / 3;
  if (width <= 0 || height <= 0 || palette.size() % 3 != 0 || entries == 0 || entries > 256 ||
      indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return {};
  for (const std::uint8_t i : indices)
    if (i >= entries) return {};
  Encoding e;
  e.width = width;
  e.height = height;
  for (std::size_t k = 0; k < entries; ++k) e.palette.push_back({palette[3 * k], palette[3 * k + 1], palette[3 * k + 2]});
  PackRows(e, indices);
  // Drawn pictures have gradients and dithering that the adaptive filters catch, and flat areas
  // that unfiltered rows pack best; the smallest of both, each with both strategies, and filtered
  // rows coded as runs, which wins on a picture of large flat areas by 3 %.
  static constexpr std::array<Setting, 5> kSettings = {{{PNG_FILTER_NONE, Z_DEFAULT_STRATEGY},
                                                        {PNG_FILTER_NONE, Z_FILTERED},
                                                        {PNG_ALL_FILTERS, Z_DEFAULT_STRATEGY},
                                                        {PNG_ALL_FILTERS, Z_FILTERED},
                                                        {PNG_ALL_FILTERS, Z_RLE}}};
  return Smallest(e, kSettings);
}

bool PngWouldGoToTerminal(const std::string& name) { return name == "-" && platform::StandardOutputIsTerminal(); }

std::string WritePng(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  if (name == "-") {
    if (const int e = platform::WriteStandardOutput(bytes.data(), bytes.size()))
      return "standard output: cannot write the PNG: " + platform::ReasonText(e);
    return "";
  }
  std::string target;
  if (const int e = platform::ReplacementTarget(name, target)) return name + ": cannot be replaced: " + platform::ReasonText(e);
  std::string temp;
  platform::FileHandle file;
  if (const int e = platform::CreateBeside(target, temp, file))
    return name + ": cannot create a file in its folder: " + platform::ReasonText(e);
  platform::RemoveOnInterrupt(temp);
  int e = platform::WriteBlock(file, bytes.data(), bytes.size());
  const int closeError = platform::CloseFile(file);
  if (e == 0) e = closeError;
  std::string problem = e == 0 ? "" : name + ": cannot write: " + platform::ReasonText(e);
  if (e == 0 && (e = platform::RenameFile(temp, target)) != 0) problem = name + ": cannot put in place: " + platform::ReasonText(e);
  if (e != 0) static_cast<void>(platform::RemoveFile(temp));
  platform::ForgetOnInterrupt();
  return problem;
}

}  // namespace screen_png
