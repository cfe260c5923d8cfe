// The screen scrpack packs of ANSI art is the one scrgrab captures: both programs run on the
// same art; scrgrab's IMAGE.ASM goes through NASM, scrpack's .inc is read back (its dictionaries
// and streams decoded with the format library and put together by plane), and the 4000 bytes
// must be equal. scrpack also takes that IMAGE.ASM, and its nasm -f bin, to the same .inc.
#include <gtest/gtest.h>

#include <string>

#include "buffer_pack.h"
#include "screen_unpack.h"
#include "scrpack_test_support.h"

namespace {

using namespace std::string_literals;
using scrpack_test::Bytes;
using scrpack_test::ReadFileBytes;
using scrpack_test::ReadText;
using scrpack_test::RunScrpack;
using scrpack_test::ScratchDir;
using scrpack_test::WriteText;
namespace fs = std::filesystem;

struct ArtCase {
  const char* label;
  std::string art;
};

void PrintTo(const ArtCase& c, std::ostream* os) { *os << c.label; }

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

const ArtCase kArt[] = {
    {"Sample", ReadText(scrpack_test::SourceRoot() / "samples" / "scrgrab-demo.ans")},
    {"ScrollsOffTheTop", Repeat("\x1b[1;34m\xDB\xDB\x1b[0;44m  \xB0\xB1\r\n", 40) + "\x1b[33mend"},
    {"FormFeedAndEndMarker", "\x1b[41mgone\x0c\x1b[1;32mkept \xDC\xDF\x1b[5;10H\x1b[0;7mrev\x1a\x1b[2Jhidden"s},
    {"WrapAndCursorMoves", "\x1b[25;70H\x1b[1;33;44m" + Repeat("\xB2\xB1", 12) + "\x1b[3A\x1b[10D\x1b[s\x1b[0m**\x1b[u\x1b[K"},
    {"IceColours", "\x1b[5;1;37;41m  \xDB\xDB  \x1b[0;5;30;46m\xB0\xB0\x1b[0m\r\n\tTab\x08\x08X"s},
};

// The screen the .inc holds, put together from its streams by plane (or as one stream); an lz,
// a model or an adaptive stream (one stream, no dictionary) by its library, as its routine
// builds it.
Bytes ScreenOfInclude(const std::string& text, const std::string& label) {
  const auto data = scrpack_test::IncludeData(text);
  if (data.count(label + "_stream") != 0 && data.count(label + "_dictionary") == 0) {
    const scrpack_test::StreamRows rows = scrpack_test::UnpackIncludeStream(text, label, 4000);
    EXPECT_EQ(rows.fault, "");
    return rows.bytes;
  }
  const auto decode = [&data](const std::string& part) {
    const auto stream = data.find(part + "_stream");
    const auto dictionary = data.find(part + "_dictionary");
    if (stream == data.end() || dictionary == data.end()) return Bytes{};
    return varnox::UnpackBuffer(stream->second, dictionary->second).bytes;
  };
  if (data.count(label + "_stream") != 0) return decode(label);
  const Bytes characters = decode(label + "_char");
  const Bytes attributes = decode(label + "_attr");
  Bytes screen;
  for (std::size_t i = 0; i < characters.size() && i < attributes.size(); ++i)
    screen.insert(screen.end(), {characters[i], attributes[i]});
  return screen;
}

class ScrgrabAgreement : public testing::TestWithParam<ArtCase> {};

TEST_P(ScrgrabAgreement, PacksTheScreenScrgrabCaptures) {
  if (scrpack_test::NasmProgram().empty()) GTEST_SKIP() << "NASM is missing: scrgrab's IMAGE.ASM cannot be assembled";
  ScratchDir dir;
  WriteText(dir.path() / "art.ans", GetParam().art);
  const auto grab = scrpack_test::RunScrgrab(dir.path(), {"art.ans"});
  ASSERT_EQ(grab.exitCode, 0) << grab.err;
  std::string log;
  ASSERT_EQ(scrpack_test::Assemble(dir.path(), {"-o", "screen.bin", "IMAGE.ASM"}, log), 0) << log;
  const Bytes captured = ReadFileBytes(dir.path() / "screen.bin");
  ASSERT_EQ(captured.size(), 4000U);

  const auto r = RunScrpack(dir.path(), {"art.ans", "--label", "art"});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const std::string include = ReadText(dir.path() / "art.inc");
  EXPECT_EQ(ScreenOfInclude(include, "art"), captured);

  // The listing and the raw bytes of the same screen give the same include, bar the comment at
  // its top, which names the files.
  const auto body = [](const std::string& text) { return text.substr(text.find("\n        cpu     8086\n")); };
  for (const char* other : {"IMAGE.ASM", "screen.bin"}) {
    const auto again = RunScrpack(dir.path(), {other, "-o", "again", "--label", "art"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(body(ReadText(dir.path() / "again.inc")) == body(include)) << other << " gives another include";
  }
}

INSTANTIATE_TEST_SUITE_P(Art, ScrgrabAgreement, testing::ValuesIn(kArt),
                         [](const auto& p) { return std::string(p.param.label); });

}  // namespace
