// The console font read from PSF bytes: both versions, plain and gzip, with and without a
// Unicode table, give the test font's glyphs; fonts cut short, of other sizes or no fonts at all
// are refused with the reason.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "picture_fixture.h"
#include "psf_font.h"

namespace {

using picture_fixture::Bytes;
using picture_fixture::Gzip;
using picture_fixture::Psf1;
using picture_fixture::Psf2;
using picture_fixture::PsfShape;

struct FontCase {
  const char* label;
  std::function<Bytes()> bytes;
  const char* fault;  // a part of the reason; nullptr: the font is taken
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.label; }

class FontTest : public testing::TestWithParam<FontCase> {};

TEST_P(FontTest, IsTakenOrRefused) {
  const dos_console::FontReading reading = dos_console::ReadConsoleFont(GetParam().bytes());
  if (GetParam().fault == nullptr) {
    ASSERT_TRUE(reading.ok) << reading.fault;
    const Bytes table = picture_fixture::GlyphTable();
    EXPECT_TRUE(std::equal(table.begin(), table.end(), reading.font.glyphs.begin(), reading.font.glyphs.end()));
  } else {
    EXPECT_FALSE(reading.ok);
    EXPECT_NE(reading.fault.find(GetParam().fault), std::string::npos) << reading.fault;
  }
}

Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

const FontCase kFonts[] = {
    {"Psf1", [] { return Psf1(); }, nullptr},
    {"Psf1Gzip", [] { return Gzip(Psf1()); }, nullptr},
    {"Psf1UnicodeTable", [] { return Psf1({.unicodeTable = true}); }, nullptr},
    {"Psf2", [] { return Psf2(); }, nullptr},
    {"Psf2Gzip", [] { return Gzip(Psf2()); }, nullptr},
    {"Psf2UnicodeTableGzip", [] { return Gzip(Psf2({.unicodeTable = true})); }, nullptr},
    {"Psf1GlyphsCut", [] { return Cut(Psf1(), 4 + 4095); }, "glyph table is cut short (4096 bytes wanted, 4095 there)"},
    {"Psf2GlyphsCutInGzip", [] { return Gzip(Cut(Psf2(), 32 + 100)); }, "glyph table is cut short"},
    {"Psf2HeaderCut", [] { return Cut(Psf2(), 20); }, "PSF 2 header is cut short"},
    {"Psf1HeaderCut", [] { return Cut(Psf1(), 3); }, "PSF 1 header is cut short"},
    {"GzipCut", [] { const Bytes z = Gzip(Psf1()); return Cut(z, z.size() / 2); }, "gzip stream is cut short"},
    {"GzipDamaged", [] { Bytes z = Gzip(Psf1()); z[12] ^= 0xFF; z[13] ^= 0x55; return z; }, "gzip stream is damaged"},
    {"Psf1EightByFourteen", [] { return Psf1({.height = 14}); }, "glyphs are 8x14 dots; the text screen takes 8x16"},
    {"Psf2NineBySixteen", [] { return Psf2({.width = 9}); }, "glyphs are 9x16 dots"},
    {"Psf2EightByEight", [] { return Gzip(Psf2({.height = 8})); }, "glyphs are 8x8 dots"},
    {"Psf1Of512", [] { return Psf1({.glyphs = 512}); }, "it has 512 glyphs; the text screen takes 256"},
    {"Psf2Of128", [] { return Psf2({.glyphs = 128}); }, "it has 128 glyphs"},
    {"Psf2GlyphSizeWrong", [] { Bytes b = Psf2(); b[20] = 17; return b; }, "gives 17 bytes a glyph"},
    {"NoFont", [] { return Bytes{'h', 'e', 'l', 'l', 'o'}; }, "no PSF font"},
    {"Empty", [] { return Bytes{}; }, "no PSF font"},
};

INSTANTIATE_TEST_SUITE_P(Fonts, FontTest, testing::ValuesIn(kFonts),
                         [](const auto& p) { return std::string(p.param.label); });

// A gzip stream that inflates far beyond any font is stopped, not held in memory.
TEST(FontBounds, EndlessGzipIsRefused) {
  const Bytes zeros(8u << 20, 0);
  const dos_console::FontReading reading = dos_console::ReadConsoleFont(Gzip(zeros));
  EXPECT_FALSE(reading.ok);
  EXPECT_NE(reading.fault.find("more than 1 MiB"), std::string::npos) << reading.fault;
}

}  // namespace
