// The intended workflow end to end: a screen drawn as an ANSI file is captured with scrgrab,
// IMAGE.ASM is assembled with NASM into the 4000 screen bytes, varnox packs them and unvarnox
// must give back exactly those bytes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scratch_folder.h"

namespace varnox::testing {
namespace {

// A blue screen with a title in two colours: few characters and attributes, as an intro's
// picture has.
const std::string kPicture =
    "\x1b[0;44m\x1b[2J\x1b[1;33m\x1b[3;10HZARN \x1b[31m####\x1b[33m ZARN"
    "\x1b[12;30H\x1b[31m####\x1b[0m\r\n";

class Workflow : public ScratchFolder {};

TEST_F(Workflow, CapturedScreenComesBackFromTheUnpacker) {
  if (std::string(NASM_PROGRAM).empty()) GTEST_SKIP() << "nasm is not installed";
  const FileBytes ansi(kPicture.begin(), kPicture.end());
  WriteFileBytes(Path("picture.ans"), ansi);

  Outcome o = Run(SCRGRAB_BINARY, {"picture.ans"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  ASSERT_TRUE(Exists("IMAGE.ASM"));
  o = Run(NASM_PROGRAM, {"-f", "bin", "IMAGE.ASM", "-o", "SCREEN.BIN"});
  ASSERT_EQ(o.exitCode, 0) << o.out << o.err;
  const FileBytes screen = ReadFileBytes(Path("SCREEN.BIN"));
  ASSERT_EQ(screen.size(), 4000u);
  const std::set<std::uint8_t> distinct(screen.begin(), screen.end());
  ASSERT_LE(distinct.size(), 12u) << "the picture needs more values than varnox can pack";
  ASSERT_TRUE(distinct.count('Z')) << "the screen does not show the picture";

  o = Run(VARNOX_BINARY, {"SCREEN.BIN", "SCREEN.VNX"});
  ASSERT_EQ(o.exitCode, 0) << o.out << o.err;
  o = Run(UNVARNOX_BINARY, {"SCREEN.VNX", "UNPACKED.BIN"});
  ASSERT_EQ(o.exitCode, 0) << o.out << o.err;
  EXPECT_TRUE(ReadFileBytes(Path("UNPACKED.BIN")) == screen);
  EXPECT_NE(o.out.find("unpacked to 4000 bytes."), std::string::npos) << o.out;
}

}  // namespace
}  // namespace varnox::testing
