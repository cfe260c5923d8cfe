// Whole runs of scrpack on VGA pictures: the shared real pictures (PNG and PCX) and a made one
// pack with exit 0 by default and with -l adaptive or -l mix, the default taking the adaptive
// layout for a small flat picture and a busy one, and the .inc's stream, unpacked by its layout's
// picture library, gives back the picture's dots and the DAC's values of the entries they use; a
// made picture's report in each layout, byte for byte; --png: the PNG, read back by the picture library, gives the input's dots and the DAC's
// values of the entries they use, shown back as 8 bits (not the input's 8-bit colours), on a file
// or on standard output, and nothing left behind when it cannot be written; the refusals (a cut
// PNG, a picture of the wrong size, the options of a text screen, a picture in a set) with their
// messages and exit codes, and nothing written; the routines' bytes and the viewer of each
// layout against NASM's; an intro of pictures of both layouts and a text screen that holds each
// routine once and costs no file bytes for the palette tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mix_unpack.h"
#include "pcx_reader.h"
#include "picture_files.h"
#include "picture_unpack.h"
#include "picture_writer.h"
#include "png_reader.h"
#include "scrpack_test_support.h"
#include "unpacker_code.h"

namespace {

using scrpack_test::Bytes;
using scrpack_test::FolderListing;
using scrpack_test::ReadFileBytes;
using scrpack_test::ReadText;
using scrpack_test::RunScrpack;
using scrpack_test::ScratchDir;
using scrpack_test::WriteFileBytes;
namespace fs = std::filesystem;

fs::path Pictures() { return picture_files::SharedPictureFolder(scrpack_test::SourceRoot()); }

// The made picture: 7 colours in a pattern, entry 3's red with low bits the DAC drops.
vga_picture::Picture MadePicture() {
  vga_picture::Picture picture = picture_files::Pattern(7);
  for (std::size_t k = 0; k < 768; ++k) picture.palette[k] = static_cast<std::uint8_t>(k < 21 ? k * 4 : 0);
  picture.palette[3 * 3] = 0x83;
  return picture;
}

// The dots and the DAC palette of the used entries the .inc's stream unpacks to, by the library of
// its layout, against the picture's raw dots and 8-bit palette.
void ExpectIncludeGives(const std::string& inc, const std::string& label, const Bytes& dots, const Bytes& palette,
                        const std::string& layout = "adaptive") {
  const auto data = scrpack_test::IncludeData(inc);
  ASSERT_TRUE(data.contains(label + "_stream")) << inc.substr(0, 3000);
  Bytes pixels;
  Bytes unpackedPalette;
  if (layout == "mix") {
    ASSERT_NE(inc.find("%ifndef PICTURE_MIX_UNPACK_INCLUDED\n"), std::string::npos);
    const picture_mix::UnpackedPicture unpacked = picture_mix::UnpackPicture(data.at(label + "_stream"));
    ASSERT_EQ(unpacked.fault, picture_mix::UnpackFault::kNone) << picture_mix::FaultText(unpacked);
    pixels = unpacked.pixels;
    unpackedPalette = unpacked.palette;
  } else {
    ASSERT_NE(inc.find("%ifndef PICTURE_ADAPTIVE_UNPACK_INCLUDED\n"), std::string::npos);
    const picture_adaptive::UnpackedPicture unpacked = picture_adaptive::UnpackPicture(data.at(label + "_stream"));
    ASSERT_EQ(unpacked.fault, picture_adaptive::UnpackFault::kNone) << picture_adaptive::FaultText(unpacked);
    pixels = unpacked.pixels;
    unpackedPalette = unpacked.palette;
  }
  ASSERT_EQ(pixels, dots);
  std::vector<bool> used(256, false);
  for (const std::uint8_t d : dots) used[d] = true;
  for (std::size_t e = 0; e < 256; ++e)
    for (std::size_t c = 0; c < 3; ++c)
      EXPECT_EQ(unpackedPalette[e * 3 + c], used[e] ? palette[e * 3 + c] >> 2 : 0) << "entry " << e;
}

// The line of the report that starts with prefix, without its end; empty when there is none.
std::string ReportLine(const std::string& report, const std::string& prefix) {
  const std::size_t at = report.starts_with(prefix) ? 0 : report.find("\n" + prefix);
  if (at == std::string::npos) return "";
  const std::size_t from = at == 0 ? 0 : at + 1;
  return report.substr(from, report.find('\n', from) - from);
}

struct SharedCase {
  const char* name;
  const char* extension;
  const char* layout;  // -l's; empty: the default
  const char* chosen;  // the report's line
  const char* note;    // how the report's note begins; empty: no note
};

void PrintTo(const SharedCase& c, std::ostream* os) { *os << c.name << "." << c.extension << " " << c.layout; }

class SharedPictureRun : public testing::TestWithParam<SharedCase> {};

TEST_P(SharedPictureRun, PacksAndTheIncludeGivesBackTheDotsAndTheDacPalette) {
  const SharedCase& c = GetParam();
  const fs::path source = Pictures() / (std::string(c.name) + "." + c.extension);
  if (!fs::exists(source)) GTEST_SKIP() << "no shared picture " << source;
  ScratchDir dir;
  // An extension that says nothing: the kind is told by the content.
  fs::copy_file(source, dir.path() / "pic.dat");
  std::vector<std::string> args{"pic.dat", "-c"};
  if (*c.layout != '\0') args.insert(args.end(), {"-l", c.layout});
  const auto r = RunScrpack(dir.path(), args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string kind = std::string(c.extension) == "pcx" ? "PCX" : "PNG";
  EXPECT_TRUE(r.out.starts_with("input: pic.dat, " + kind + " picture (by its content)\npicture: 320x200, ")) << r.out;
  EXPECT_NE(r.out.find("\nentry: call pic_unpack\nwrote: pic.inc ("), std::string::npos) << r.out;
  EXPECT_EQ(ReportLine(r.out, "chosen: "), c.chosen) << r.out;
  if (*c.note == '\0')
    EXPECT_EQ(ReportLine(r.out, "note: "), "") << r.out;
  else
    EXPECT_TRUE(ReportLine(r.out, "note: ").starts_with(c.note)) << r.out;
  const std::string layout = std::string(c.chosen).substr(8, std::string(c.chosen).find(' ', 8) - 8);
  ExpectIncludeGives(ReadText(dir.path() / "pic.inc"), "pic", ReadFileBytes(Pictures() / (std::string(c.name) + ".raw")),
                     ReadFileBytes(Pictures() / (std::string(c.name) + ".pal")), layout);
  EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"pic.COM", "pic.dat", "pic.inc"}));
}

// heroes_newlevel is small and flat: the adaptive layout is the smaller whole and within 2 s.
// fd1_bossback is busy: mix is smaller, but no layout unpacks it within 2 s, and the adaptive
// one is the faster.
INSTANTIATE_TEST_SUITE_P(
    Pictures, SharedPictureRun,
    testing::Values(
        SharedCase{"heroes_newlevel", "png", "", "chosen: adaptive (the smallest that fits)", ""},
        SharedCase{"fd1_bossback", "png", "",
                   "chosen: adaptive (the faster; none unpacks this picture within 2 s at DOSBox cycles=fixed 3000)",
                   "note: mix would be "},
        SharedCase{"fd1_help1", "png", "", "chosen: adaptive (the faster; none unpacks this picture within 2 s at DOSBox cycles=fixed 3000)",
                   "note: mix would be "},
        SharedCase{"heroes_heroes", "png", "mix", "chosen: mix (as asked)", "note: the default leaves mix out ("},
        SharedCase{"heroes_edit", "pcx", "mix", "chosen: mix (as asked)", "note: the default leaves mix out ("},
        SharedCase{"heroes_fontem", "pcx", "adaptive", "chosen: adaptive (as asked)", ""},
        SharedCase{"heroes_newlevel", "png", "adaptive", "chosen: adaptive (as asked)", ""}),
    [](const auto& p) {
      return std::string(p.param.name) + "_" + p.param.extension + (*p.param.layout ? "_" : "") + p.param.layout;
    });

// The shared jumpnbump PCX is the package's own 400x256 menu (its PNG the cropped picture).
TEST(VgaPictureRun, ARealPcxOfAnotherSizeIsRefusedWithItsSize) {
  const fs::path source = Pictures() / "jnb_menu.pcx";
  if (!fs::exists(source)) GTEST_SKIP() << "no shared picture " << source;
  ScratchDir dir;
  fs::copy_file(source, dir.path() / "menu.pcx");
  const auto r = RunScrpack(dir.path(), {"menu.pcx", "-c"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err, "scrpack: menu.pcx: the picture is 400 x 256 pixels; a VGA picture is 320 x 200\n");
  EXPECT_EQ(FolderListing(dir.path()), std::vector<std::string>{"menu.pcx"});
}

// The made picture packs to a few hundred bytes in each layout: the adaptive layout's whole is
// the smaller, and it unpacks within 2 s at cycles=fixed 3000, the mix one not.
TEST(VgaPictureRun, AMadePcxGivesItsReportByteForByteInEachLayout) {
  ScratchDir dir;
  const vga_picture::Picture picture = MadePicture();
  WriteFileBytes(dir.path() / "made.pcx", picture_files::EncodePcx(picture));
  const auto r = RunScrpack(dir.path(), {"-i", "pcx", "made.pcx", "-o", "MADE", "--raw", "made.bin"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto mix = RunScrpack(dir.path(), {"-i", "pcx", "made.pcx", "-o", "MIX", "-l", "mix", "--raw", "mix.bin"});
  ASSERT_EQ(mix.exitCode, 0) << mix.err;
  const std::string inc = ReadText(dir.path() / "MADE.inc");
  const std::string mixInc = ReadText(dir.path() / "MIX.inc");
  const Bytes stream = scrpack_test::IncludeData(inc).at("MADE_stream");
  const Bytes mixStream = scrpack_test::IncludeData(mixInc).at("MIX_stream");
  EXPECT_EQ(ReadFileBytes(dir.path() / "made.bin"), stream);
  EXPECT_EQ(ReadFileBytes(dir.path() / "mix.bin"), mixStream);
  using scrpack::PictureLayout;
  const std::size_t code = scrpack::PictureUnpackerBytes(PictureLayout::kAdaptive);
  const std::size_t mixCode = scrpack::PictureUnpackerBytes(PictureLayout::kMix);
  const std::size_t whole = stream.size() + code;
  const std::size_t mixWhole = mixStream.size() + mixCode;
  ASSERT_LT(whole, mixWhole);
  ASSERT_LE(scrpack::PictureUnpackMs(PictureLayout::kAdaptive, stream.size()), 2000U);
  ASSERT_GT(scrpack::PictureUnpackMs(PictureLayout::kMix, mixStream.size()), 2000U);
  const auto share = [](std::size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", 100.0 * static_cast<double>(bytes) / 64768);
    return std::string(text);
  };
  const std::string s = std::to_string(stream.size());
  const std::string ms = std::to_string(mixStream.size());
  const std::string mixSlow = scrpack::PictureUnpackTime(PictureLayout::kMix, mixStream.size());
  const std::string head =
      "picture: 320x200, 7 of 256 palette entries used (1 of them loses its 2 low bits in the DAC's 6 bits)\n"
      "layout adaptive: " + s + " bytes of stream, " + std::to_string(code) + " of unpacker: " + std::to_string(whole) +
      " bytes\n"
      "layout mix: " + ms + " bytes of stream, " + std::to_string(mixCode) + " of unpacker: " + std::to_string(mixWhole) +
      " bytes\n"
      "unpacking a picture at DOSBox cycles=fixed 3000: adaptive " +
      scrpack::PictureUnpackTime(PictureLayout::kAdaptive, stream.size()) + ", mix " + mixSlow + " (" +
      scrpack::PictureUnpackTime(PictureLayout::kMix, mixStream.size(), 50000) + " at cycles=fixed 50000)\n";
  EXPECT_EQ(r.out, "input: made.pcx, PCX picture (as asked)\n" + head +
                       "chosen: adaptive (the smallest that fits)\n"
                       "size: " + s + " bytes of data + " + std::to_string(code) + " bytes of unpacker = " +
                       std::to_string(whole) + " bytes, " + share(whole) + " of 64768 (the dots and the palette)\n"
                       "entry: call MADE_unpack\n"
                       "wrote: MADE.inc (" + std::to_string(inc.size()) + " bytes), made.bin (" + s + " bytes)\n");
  EXPECT_EQ(mix.out, "input: made.pcx, PCX picture (as asked)\n" + head +
                         "note: the default leaves mix out (" + mixSlow +
                         " at DOSBox cycles=fixed 3000, over 2 s); its choice, adaptive, is " +
                         std::to_string(mixWhole - whole) + " bytes smaller\n"
                         "chosen: mix (as asked)\n"
                         "size: " + ms + " bytes of data + " + std::to_string(mixCode) + " bytes of unpacker = " +
                         std::to_string(mixWhole) + " bytes, " + share(mixWhole) + " of 64768 (the dots and the palette)\n"
                         "entry: call MIX_unpack\n"
                         "wrote: MIX.inc (" + std::to_string(mixInc.size()) + " bytes), mix.bin (" + ms + " bytes)\n");
  const Bytes palette(picture.palette.begin(), picture.palette.end());
  ExpectIncludeGives(inc, "MADE", picture.pixels, palette);
  ExpectIncludeGives(mixInc, "MIX", picture.pixels, palette, "mix");
}

// Noise of 256 colours: each stream is longer than the dots, more than its routine reads from one
// segment. -l mix ends with exit 4 and writes nothing, and so does the default, each line saying
// why.
TEST(VgaPictureRun, NoiseFitsNoLayout) {
  ScratchDir dir;
  vga_picture::Picture noise = picture_files::Pattern(256);
  std::uint32_t state = 12345;
  for (std::uint8_t& dot : noise.pixels) {
    state = state * 1103515245U + 12345U;
    dot = static_cast<std::uint8_t>(state >> 24);
  }
  WriteFileBytes(dir.path() / "noise.pcx", picture_files::EncodePcx(noise));
  const auto mix = RunScrpack(dir.path(), {"noise.pcx", "-l", "mix"});
  EXPECT_EQ(mix.exitCode, 4);
  const std::string line = ReportLine(mix.out, "layout mix: ");
  EXPECT_TRUE(line.starts_with("layout mix: does not fit (its stream of ")) << mix.out;
  EXPECT_TRUE(line.ends_with(" bytes is more than the 64000 dots)")) << mix.out;
  const std::string adaptive = ReportLine(mix.out, "layout adaptive: ");
  EXPECT_TRUE(adaptive.starts_with("layout adaptive: does not fit (its stream of ")) << mix.out;
  EXPECT_EQ(ReportLine(mix.out, "unpacking a picture"), "") << mix.out;
  EXPECT_TRUE(mix.out.ends_with("\n" + adaptive + "\n" + line + "\nnothing written\n")) << mix.out;
  EXPECT_EQ(mix.err, "scrpack: noise.pcx: the mix layout does not fit the picture (" +
                         line.substr(std::string("layout mix: does not fit (").size(),
                                     line.size() - std::string("layout mix: does not fit (").size() - 1) +
                         "); nothing written\n");
  EXPECT_EQ(FolderListing(dir.path()), std::vector<std::string>{"noise.pcx"});

  const auto r = RunScrpack(dir.path(), {"noise.pcx"});
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_EQ(r.out, mix.out);
  EXPECT_EQ(r.err, "scrpack: noise.pcx: no layout fits the picture (each stream is more than its 64000 dots); "
                   "nothing written\n");
  EXPECT_EQ(FolderListing(dir.path()), std::vector<std::string>{"noise.pcx"});
}

// A PNG of the made picture, as IndexedPng writes it.
Bytes MadePng() { return picture_files::IndexedPng(MadePicture(), 8, 7); }

// A 321x200 PNG.
Bytes WidePng() {
  picture_files::PngShape shape;
  shape.width = 321;
  shape.palette = {0, 0, 0, 255, 255, 255};
  shape.samples.assign(321 * 200, 1);
  return picture_files::WritePng(shape);
}

struct RefusalCase {
  const char* label;
  std::vector<std::string> args;
  int exitCode;
  std::string err;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.label; }

class VgaPictureRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(VgaPictureRefusal, SaysWhyAndWritesNothing) {
  ScratchDir dir;
  Bytes png = MadePng();
  WriteFileBytes(dir.path() / "pic.png", png);
  WriteFileBytes(dir.path() / "cut.png", Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)));
  WriteFileBytes(dir.path() / "wide.png", WidePng());
  WriteFileBytes(dir.path() / "art.bin", Bytes(4000, 0x07));
  WriteFileBytes(dir.path() / "two.bin", Bytes(4000, 0x1F));
  const std::vector<std::string> before = FolderListing(dir.path());
  const auto r = RunScrpack(dir.path(), GetParam().args);
  EXPECT_EQ(r.exitCode, GetParam().exitCode);
  EXPECT_EQ(r.err, GetParam().err);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(FolderListing(dir.path()), before);
}

const std::string kTextOption = " is for a text screen; a VGA picture has no rows, blink or text colours";
const std::string kTextLayout = " is a layout of text screens; a VGA picture's are adaptive and mix";
const std::string kMixLayout =
    "-l mix is a layout of VGA pictures; a text screen's are interleaved, planes, segments, lz, model, adaptive (or auto)";
const std::string kTextPicture = " is for the picture of a text screen; the PNG of a VGA picture is its own 320x200 dots";

INSTANTIATE_TEST_SUITE_P(
    Refusals, VgaPictureRefusal,
    testing::Values(
        RefusalCase{"CutPng", {"cut.png", "-c"}, 3, "scrpack: cut.png: the file is cut short: it ends before its IEND chunk\n"},
        RefusalCase{"WidePng", {"wide.png"}, 3, "scrpack: wide.png: the picture is 321 x 200 pixels; a VGA picture is 320 x 200\n"},
        RefusalCase{"SameLookByContent", {"pic.png", "--same-look"}, 1, "scrpack: pic.png: is a PNG picture: --same-look" + kTextOption + "\n"},
        RefusalCase{"NoBlinkByContent", {"pic.png", "-c", "--no-blink"}, 1, "scrpack: pic.png: is a PNG picture: --no-blink" + kTextOption + "\n"},
        RefusalCase{"LayoutByContent", {"pic.png", "-l", "lz"}, 1, "scrpack: pic.png: is a PNG picture: -l lz" + kTextLayout + "\n"},
        RefusalCase{"LayoutAsAsked", {"-i", "png", "pic.png", "-l", "planes"}, 1,
                    "scrpack: -l planes" + kTextLayout + " (see scrpack --help)\n"},
        RefusalCase{"UnknownLayout", {"pic.png", "-l", "mixed"}, 1,
                    "scrpack: unknown layout 'mixed' (interleaved, planes, segments, lz, model, adaptive or auto; of a VGA "
                    "picture adaptive or mix) (see scrpack --help)\n"},
        RefusalCase{"MixOnATextScreen", {"art.bin", "-l", "mix"}, 1, "scrpack: art.bin: is a text screen: " + kMixLayout + "\n"},
        RefusalCase{"MixOnASet", {"art.bin", "two.bin", "-o", "set", "-l", "mix"}, 1,
                    "scrpack: art.bin: is a text screen: " + kMixLayout + "\n"},
        RefusalCase{"MixWithUnpack", {"--unpack", "art.bin", "-o", "out.bin", "-l", "mix"}, 1,
                    "scrpack: --unpack writes the screen bytes alone: give it only -o, -q or -v (see scrpack --help)\n"},
        RefusalCase{"RowsAsAsked", {"-i", "png", "pic.png", "--rows", "all"}, 1, "scrpack: --rows" + kTextOption + " (see scrpack --help)\n"},
        RefusalCase{"PngDotsAsAsked", {"-i", "png", "pic.png", "--png", "x.png", "--png-dots", "8"}, 1,
                    "scrpack: --png-dots" + kTextPicture + " (see scrpack --help)\n"},
        RefusalCase{"FontByContent", {"pic.png", "--png", "x.png", "--font", "font.psf"}, 1,
                    "scrpack: pic.png: is a PNG picture: --font" + kTextPicture + "\n"},
        RefusalCase{"PngAndIncludeOnStandardOutput", {"pic.png", "-o", "-", "--png", "-"}, 1,
                    "scrpack: -o - and --png - both ask for standard output: give one of them a file name (see scrpack --help)\n"},
        RefusalCase{"PngIsTheRaw", {"pic.png", "--raw", "x.bin", "--png", "x.bin"}, 1,
                    "scrpack: --png x.bin would replace another output, x.bin (see scrpack --help)\n"},
        RefusalCase{"InASet", {"art.bin", "pic.png", "-o", "set"}, 1,
                    "scrpack: pic.png: a VGA picture is packed alone, not as a piece of a set (2 inputs given)\n"}),
    [](const auto& p) { return std::string(p.param.label); });

// --png of a picture: shared ones and made ones of every kind of palette.
struct PngCase {
  const char* label;
  std::string shared;          // a shared picture's file name; empty: the made picture
  vga_picture::Picture made;
};

void PrintTo(const PngCase& c, std::ostream* os) { *os << c.label; }

// Every 8-bit value in the palette, so that every DAC value is shown back, and entry 255 used.
vga_picture::Picture EveryValue() {
  vga_picture::Picture picture = picture_files::Pattern(256);
  for (std::size_t k = 0; k < 768; ++k) picture.palette[k] = static_cast<std::uint8_t>(k * 7 + k / 256);
  return picture;
}

// Entries 0 and 200 of a palette of 256 colours: the PNG's palette ends at 200, and the entries
// between, which no dot uses and the .inc's table leaves 0, are black.
vga_picture::Picture TwoFarApart() {
  vga_picture::Picture picture = picture_files::OneIndex(200);
  for (std::size_t k = 0; k < vga_picture::kDots; k += 7) picture.pixels[k] = 0;
  return picture;
}

// One index: a palette of one entry.
vga_picture::Picture OneColour() {
  vga_picture::Picture picture = picture_files::Pattern(1);
  picture.palette[0] = 0xFF;
  picture.palette[1] = 0x41;
  return picture;
}

class PicturePng : public testing::TestWithParam<PngCase> {};

// The input read directly by the picture library, against the PNG read back by it: the same dots
// and DAC values, the palette up to the highest used entry, each used value shown back as
// round(v * 255 / 63), the unused ones black.
TEST_P(PicturePng, ReadsBackToTheDotsAndTheDacPalette) {
  const PngCase& c = GetParam();
  ScratchDir dir;
  Bytes file;
  if (c.shared.empty()) {
    file = picture_files::IndexedPng(c.made, 8, 256);
  } else {
    const fs::path source = Pictures() / c.shared;
    if (!fs::exists(source)) GTEST_SKIP() << "no shared picture " << source;
    file = ReadFileBytes(source);
  }
  const std::string input = c.shared.ends_with(".pcx") ? "in.pcx" : "in.png";
  WriteFileBytes(dir.path() / input, file);
  const auto r = RunScrpack(dir.path(), {input, "-o", "out", "--png", "shown.png"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Bytes png = ReadFileBytes(dir.path() / "shown.png");
  EXPECT_TRUE(r.out.ends_with("wrote: out.inc (" + std::to_string(fs::file_size(dir.path() / "out.inc")) +
                              " bytes), shown.png (" + std::to_string(png.size()) + " bytes)\n"))
      << r.out;
  EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{input, "out.inc", "shown.png"}));

  vga_picture::Picture in;
  if (input == "in.pcx") {
    vga_picture::PcxReading reading = vga_picture::ReadPcx(file);
    ASSERT_EQ(vga_picture::FaultText(reading), "");
    in = std::move(reading.picture);
  } else {
    vga_picture::PngReading reading = vga_picture::ReadPng(file);
    ASSERT_EQ(vga_picture::FaultText(reading), "");
    in = std::move(reading.picture);
  }
  vga_picture::PngReading back = vga_picture::ReadPng(png);
  ASSERT_EQ(vga_picture::FaultText(back), "");
  ASSERT_TRUE(back.warnings.empty()) << back.warnings.front();
  ASSERT_EQ(back.picture.pixels, in.pixels);
  const std::bitset<256> used = vga_picture::UsedEntries(in);
  int highest = 255;
  while (!used[static_cast<std::size_t>(highest)]) --highest;
  EXPECT_EQ(back.picture.paletteEntries, highest + 1);
  const std::array<std::uint8_t, 768> dacIn = vga_picture::DacPalette(in);
  const std::array<std::uint8_t, 768> dacBack = vga_picture::DacPalette(back.picture);
  for (std::size_t e = 0; e < 256; ++e)
    for (std::size_t k = 3 * e; k < 3 * e + 3; ++k) {
      const long shown = used[e] ? std::lround(dacIn[k] * 255.0 / 63.0) : 0;
      ASSERT_EQ(back.picture.palette[k], shown) << "entry " << e;
      if (used[e]) {
        ASSERT_EQ(dacBack[k], dacIn[k]) << "entry " << e;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PicturePng,
    testing::Values(PngCase{"fd1_help1", "fd1_help1.png", {}}, PngCase{"heroes_edit_pcx", "heroes_edit.pcx", {}},
                    PngCase{"heroes_newlevel", "heroes_newlevel.png", {}}, PngCase{"EveryValue", "", EveryValue()},
                    PngCase{"Made", "", MadePicture()}, PngCase{"TwoFarApart", "", TwoFarApart()},
                    PngCase{"OneColour", "", OneColour()}),
    [](const auto& p) { return std::string(p.param.label); });

// Entry 3's red is 83h in the file; the DAC takes 20h of it and shows 82h (32 * 255 / 63 = 129.5),
// which is what the PNG shows.
TEST(PicturePngColours, AreTheDacsNotTheFiles) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "made.pcx", picture_files::EncodePcx(MadePicture()));
  const auto r = RunScrpack(dir.path(), {"made.pcx", "-q", "--png", "made.png"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const vga_picture::PngReading back = vga_picture::ReadPng(ReadFileBytes(dir.path() / "made.png"));
  ASSERT_EQ(vga_picture::FaultText(back), "");
  EXPECT_EQ(back.picture.paletteEntries, 7);
  EXPECT_EQ(back.picture.palette[9], 0x82);
  // The file's multiples of 4 lose nothing in the DAC, yet show as the DAC shows them: 40 is 10
  // there and shows as 40 (40.48), 80 is 20 and shows as 81 (80.95).
  EXPECT_EQ(back.picture.palette[10], 40);
  EXPECT_EQ(back.picture.palette[20], 81);
}

// With - the PNG is standard output and the report standard error, as for a text screen.
TEST(PicturePngRun, DashPutsThePngOnStandardOutputAndTheReportOnStandardError) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "pic.png", MadePng());
  const auto file = RunScrpack(dir.path(), {"pic.png", "-o", "a", "--png", "shown.png"});
  ASSERT_EQ(file.exitCode, 0) << file.err;
  const auto dash = RunScrpack(dir.path(), {"pic.png", "-o", "a", "--png", "-"});
  ASSERT_EQ(dash.exitCode, 0) << dash.err;
  const Bytes png = ReadFileBytes(dir.path() / "shown.png");
  EXPECT_EQ(dash.out, std::string(png.begin(), png.end()));
  const std::string wrote = "shown.png (" + std::to_string(png.size()) + " bytes)";
  std::string report = file.out;
  ASSERT_NE(report.find(wrote), std::string::npos) << report;
  report.replace(report.find(wrote), wrote.size(), "standard output (" + std::to_string(png.size()) + " bytes)");
  EXPECT_EQ(dash.err, report);
}

// A PNG that cannot be written leaves none of the outputs, with the text screen's messages.
TEST(PicturePngRun, AFailedWriteLeavesNothing) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "pic.png", MadePng());
  const std::vector<std::string> before{"pic.png"};

  const auto full = scrpack_test::RunProgram(
      dir.path(), {"env", std::string("LD_PRELOAD=") + SCRPACK_FAULT_SHIM, "ASAN_OPTIONS=verify_asan_link_order=0",
                   "FAULT_FILE=.s.png.part*", "FAULT_WRITE_AT=100", SCRPACK_PROGRAM, "pic.png", "-c", "--png", "s.png"});
  EXPECT_EQ(full.exitCode, 5);
  EXPECT_EQ(full.err, "scrpack: s.png: cannot write: No space left on device\n");
  EXPECT_TRUE(full.out.ends_with("nothing written\n")) << full.out;
  EXPECT_EQ(FolderListing(dir.path()), before);

  const auto device = scrpack_test::RunProgram(
      dir.path(), {"sh", "-c", "exec \"$0\" \"$@\" >/dev/full", SCRPACK_PROGRAM, "pic.png", "-c", "--png", "-"});
  EXPECT_EQ(device.exitCode, 5);
  EXPECT_TRUE(device.err.starts_with("scrpack: standard output: cannot write the PNG: No space left on device\n"))
      << device.err;
  EXPECT_TRUE(device.err.ends_with("nothing written\n")) << device.err;
  EXPECT_EQ(FolderListing(dir.path()), before);
}

// The PCX reader's own words, whatever they are, for a PNG read as a PCX.
TEST(VgaPictureRun, APngReadAsPcxIsRefusedInThePcxReadersWords) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "pic.png", MadePng());
  const auto r = RunScrpack(dir.path(), {"-i", "pcx", "pic.png"});
  EXPECT_EQ(r.exitCode, 3);
  vga_picture::PcxReading reading = vga_picture::ReadPcx(MadePng());
  EXPECT_EQ(r.err, "scrpack: pic.png: " + vga_picture::FaultText(reading) + "\n");
}

TEST(VgaPictureRun, UnpackRefusesAPicturesInclude) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "pic.png", MadePng());
  ASSERT_EQ(RunScrpack(dir.path(), {"pic.png", "-q"}).exitCode, 0);
  const auto r = RunScrpack(dir.path(), {"--unpack", "pic.inc", "-o", "out.bin"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err, "scrpack: pic.inc: the .inc of a VGA picture; --unpack gives back text screens (the lz, model and "
                   "adaptive layouts); nothing written\n");
  EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"pic.inc", "pic.png"}));
}

struct RoutineCase {
  const char* label;
  const char* file;
  const scrpack::UnpackRoutine& (*routine)();
  std::size_t paletteEntry;
  std::size_t stackBytes;
  std::vector<std::string> header;  // what the .inc says that the routine's own header must say too
};

void PrintTo(const RoutineCase& c, std::ostream* os) { *os << c.label; }

class VgaPictureRoutineNasm : public testing::TestWithParam<RoutineCase> {};

TEST_P(VgaPictureRoutineNasm, TheRoutineBytesAreNasmsOfItsFile) {
  if (scrpack_test::NasmProgram().empty()) GTEST_SKIP() << "no nasm";
  const RoutineCase& c = GetParam();
  ScratchDir dir;
  const fs::path source = scrpack_test::SourceRoot() / "unpack86" / c.file;
  std::string log;
  ASSERT_EQ(scrpack_test::Assemble(dir.path(), {"-o", "r.bin", source.string()}, log), 0) << log;
  const scrpack::UnpackRoutine& routine = c.routine();
  EXPECT_EQ(Bytes(routine.code.begin(), routine.code.end()), ReadFileBytes(dir.path() / "r.bin"));
  EXPECT_EQ(routine.source, ReadText(source));
  // What the .inc's header says of the routine is what the routine's own header says.
  EXPECT_NE(routine.source.find("; Stack: " + std::to_string(c.stackBytes) + " bytes"), std::string_view::npos);
  for (const std::string& words : c.header) EXPECT_NE(routine.source.find(words), std::string_view::npos) << words;
  // The palette routine where the code says: its first instruction, mov dx, 3C8h.
  ASSERT_GT(routine.code.size(), c.paletteEntry + 3);
  EXPECT_EQ(routine.code[c.paletteEntry], 0xBA);
  EXPECT_EQ(routine.code[c.paletteEntry + 1], 0xC8);
  EXPECT_EQ(routine.code[c.paletteEntry + 2], 0x03);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, VgaPictureRoutineNasm,
    testing::Values(RoutineCase{"adaptive", "picture_adaptive_unpack.asm", scrpack::PictureRoutine,
                                scrpack::kPictureAdaptivePaletteEntry, scrpack::kPictureAdaptiveStackBytes,
                                {"132,608 bytes from the segment CS + PICTURE_ADAPTIVE_TREES",
                                 "%define PICTURE_ADAPTIVE_TABLE 0F000h", "%define PICTURE_ADAPTIVE_TREES 1000h"}},
                    RoutineCase{"mix", "picture_mix_unpack.asm", scrpack::PictureMixRoutine,
                                scrpack::kPictureMixPaletteEntry, scrpack::kPictureMixStackBytes,
                                {"; Memory: 262,144 + 17,664 bytes from the segment CS + PICTURE_MIX_TABLES",
                                 "%define PICTURE_MIX_TABLES 1000h", "picture_mix_palette:"}}),
    [](const auto& p) { return std::string(p.param.label); });

struct ViewerCase {
  const char* picture;
  const char* layout;     // -l's; empty: the default
  const char* memoryEnd;  // the viewer's PICTURE_MEMORY_END for it; empty: its default
};

void PrintTo(const ViewerCase& c, std::ostream* os) { *os << c.picture << " " << c.layout; }

class VgaViewerNasm : public testing::TestWithParam<ViewerCase> {};

TEST_P(VgaViewerNasm, TheComIsNasmsAssemblyOfTheViewerAroundTheInclude) {
  if (scrpack_test::NasmProgram().empty()) GTEST_SKIP() << "no nasm";
  const ViewerCase& c = GetParam();
  const fs::path source = Pictures() / c.picture;
  if (!fs::exists(source)) GTEST_SKIP() << "no shared picture " << source;
  ScratchDir dir;
  fs::copy_file(source, dir.path() / "in.png");
  std::vector<std::string> args{"in.png", "-c", "-o", "art"};
  if (*c.layout != '\0') args.insert(args.end(), {"-l", c.layout});
  const auto r = RunScrpack(dir.path(), args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string log;
  const fs::path viewer = scrpack_test::SourceRoot() / "programs" / "scrpack" / "picture_viewer.asm";
  std::vector<std::string> nasm{"-I", (scrpack_test::SourceRoot() / "unpack86").string() + "/",
                                "-DPICTURE_INCLUDE=\"art.inc\"", "-DPICTURE_UNPACK=art_unpack",
                                "-DPICTURE_PALETTE=art_palette", "-o", "N.COM", viewer.string()};
  if (*c.memoryEnd != '\0') nasm.insert(nasm.begin(), std::string("-DPICTURE_MEMORY_END=") + c.memoryEnd);
  ASSERT_EQ(scrpack_test::Assemble(dir.path(), nasm, log), 0) << log;
  EXPECT_EQ(ReadFileBytes(dir.path() / "art.COM"), ReadFileBytes(dir.path() / "N.COM"));
  // The whole of the report: NASM's bytes of the .inc alone at org 100h.
  scrpack_test::WriteText(dir.path() / "whole.asm", "        org     100h\n%include \"art.inc\"\n");
  ASSERT_EQ(scrpack_test::Assemble(dir.path(), {"-o", "whole.bin", "whole.asm"}, log), 0) << log;
  const std::size_t whole = ReadFileBytes(dir.path() / "whole.bin").size();
  EXPECT_NE(r.out.find(" bytes of unpacker = " + std::to_string(whole) + " bytes, "), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Pictures, VgaViewerNasm,
                         testing::Values(ViewerCase{"heroes_newlevel.png", "", ""}, ViewerCase{"fd1_interpic.png", "", ""},
                                         ViewerCase{"heroes_newlevel.png", "mix", "1000h+279808/16"},
                                         ViewerCase{"fd1_interpic.png", "mix", "1000h+279808/16"}),
                         [](const auto& p) {
                           std::string name = p.param.picture;
                           name = name.substr(0, name.find('.'));
                           return name + (*p.param.layout ? "_" : "") + p.param.layout;
                         });

// Where a byte string first stands in another, and how many times.
std::size_t Occurrences(const Bytes& haystack, std::span<const std::uint8_t> needle) {
  std::size_t count = 0;
  for (auto at = haystack.begin();; ++at) {
    at = std::search(at, haystack.end(), needle.begin(), needle.end());
    if (at == haystack.end()) return count;
    ++count;
  }
}

// Two pictures of each layout and a text screen: each routine once, each stream once.
TEST(VgaPictureNasm, AnIntroOfPicturesOfBothLayoutsAndATextScreenHoldsEachRoutineOnce) {
  if (scrpack_test::NasmProgram().empty()) GTEST_SKIP() << "no nasm";
  const fs::path one = Pictures() / "heroes_newlevel.png";
  const fs::path two = Pictures() / "heroes_edit.pcx";
  if (!fs::exists(one) || !fs::exists(two)) GTEST_SKIP() << "no shared pictures in " << Pictures();
  ScratchDir dir;
  fs::copy_file(one, dir.path() / "one.png");
  fs::copy_file(two, dir.path() / "two.pcx");
  fs::copy_file(scrpack_test::SourceRoot() / "samples" / "scrgrab-demo.ans", dir.path() / "text.ans");
  const std::vector<std::vector<std::string>> runs{{"one.png", "-q"},
                                                   {"two.pcx", "-q"},
                                                   {"one.png", "-q", "-l", "mix", "-o", "three"},
                                                   {"two.pcx", "-q", "-l", "mix", "-o", "four"},
                                                   {"text.ans", "-q"}};
  for (const auto& args : runs) {
    const auto r = RunScrpack(dir.path(), args);
    ASSERT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
  }
  scrpack_test::WriteText(dir.path() / "intro.asm",
                          "        cpu     8086\n"
                          "        org     100h\n"
                          "        mov     ax, 0A000h\n"
                          "        mov     es, ax\n"
                          "        cld\n"
                          "        call    one_unpack\n"
                          "        call    one_palette\n"
                          "        call    three_unpack\n"
                          "        call    three_palette\n"
                          "        call    two_unpack\n"
                          "        call    two_palette\n"
                          "        call    four_unpack\n"
                          "        call    four_palette\n"
                          "        mov     ax, 0B800h\n"
                          "        mov     es, ax\n"
                          "        xor     di, di\n"
                          "        call    text_unpack\n"
                          "        ret\n"
                          "%include \"one.inc\"\n"
                          "%include \"three.inc\"\n"
                          "%include \"text.inc\"\n"
                          "%include \"two.inc\"\n"
                          "%include \"four.inc\"\n"
                          "tables_after: mov ax, one_palette_table\n"
                          "        mov     ax, three_palette_table\n"
                          "        mov     ax, two_palette_table\n"
                          "        mov     ax, four_palette_table\n"
                          "file_end:\n");
  std::string log;
  ASSERT_EQ(scrpack_test::Assemble(dir.path(), {"-o", "intro.com", "-l", "intro.lst", "intro.asm"}, log), 0) << log;
  const Bytes intro = ReadFileBytes(dir.path() / "intro.com");
  EXPECT_EQ(Occurrences(intro, scrpack::PictureRoutine().code), 1U);
  EXPECT_EQ(Occurrences(intro, scrpack::PictureMixRoutine().code), 1U);
  // Each stream once, and the tables no bytes of the file: the last four instructions are mov ax
  // with addresses past the file's end, 768 bytes apart.
  const auto data = [&dir](const std::string& name) {
    return scrpack_test::IncludeData(ReadText(dir.path() / (name + ".inc"))).at(name + "_stream");
  };
  for (const char* name : {"one", "two", "three", "four"}) EXPECT_EQ(Occurrences(intro, data(name)), 1U) << name;
  ASSERT_GE(intro.size(), 12U);
  const std::size_t end = 0x100 + intro.size();
  std::vector<std::size_t> tables;
  for (std::size_t k = 4; k >= 1; --k)
    tables.push_back(intro[intro.size() - 3 * k + 1] + 256U * intro[intro.size() - 3 * k + 2]);
  EXPECT_GE(tables[0], end);
  EXPECT_LT(tables[0], end + 4);
  for (std::size_t k = 1; k < 4; ++k) EXPECT_EQ(tables[k], tables[k - 1] + 768) << k;
}

}  // namespace
