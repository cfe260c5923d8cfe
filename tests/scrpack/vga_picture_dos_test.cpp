// The viewer of a VGA picture in a real DOS (a fresh headless DOSBox): at its key wait,
// VGASHOT.COM (dos/vgashot.asm, resident on INT 16h) saves A000h:0000h-F9FFh and the DAC's 256
// entries; they must be the picture's dots and its palette as the DAC takes it (v >> 2; the
// entries no dot uses 0), in each layout. Run by SQUEEZE.COM (dos/squeeze.asm) with 68 KiB of
// memory, where the adaptive routine's trees need 132,608 bytes beyond the program's segment, it
// ends with errorlevel 8; with 256 KiB the adaptive viewer shows its picture and the mix one,
// whose tables need 279,808 bytes, ends with errorlevel 8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_files.h"
#include "scrpack_test_support.h"

namespace {

using scrpack_test::Bytes;
using scrpack_test::ReadFileBytes;
using scrpack_test::ScratchDir;
namespace fs = std::filesystem;

struct ViewerCase {
  const char* folder;  // 8.3
  const char* picture;
  const char* name;    // of the .raw and .pal
  const char* layout;  // -l's; empty: the default
};

void PrintTo(const ViewerCase& c, std::ostream* os) { *os << c.picture; }

const ViewerCase kCases[] = {
    {"NEWLEVEL", "heroes_newlevel.png", "heroes_newlevel", ""},
    {"HEROES", "heroes_heroes.pcx", "heroes_heroes", ""},
    // The smallest stream of the mix layout, for the time it takes.
    {"MIXNEW", "heroes_newlevel.png", "heroes_newlevel", "mix"},
};

fs::path Pictures() { return picture_files::SharedPictureFolder(scrpack_test::SourceRoot()); }

struct Batch {
  bool prepared = false;
  std::string skip;
  std::string setupError;
  ScratchDir dir;
};

Batch& TheBatch() {
  static Batch batch;
  return batch;
}

std::string PrepareBatch(Batch& b) {
  std::string log;
  const fs::path dos = scrpack_test::SourceRoot() / "tests" / "scrpack" / "dos";
  if (scrpack_test::Assemble(b.dir.path(), {"-o", "VGASHOT.COM", (dos / "vgashot.asm").string()}, log) != 0)
    return "vgashot.asm does not assemble: " + log;
  if (scrpack_test::Assemble(b.dir.path(), {"-o", "SQUEEZE.COM", (dos / "squeeze.asm").string()}, log) != 0)
    return "squeeze.asm does not assemble: " + log;
  if (scrpack_test::Assemble(b.dir.path(), {"-DROOM=4000h", "-o", "SQUEEZE4.COM", (dos / "squeeze.asm").string()}, log) !=
      0)
    return "squeeze.asm does not assemble with ROOM=4000h: " + log;
  std::vector<std::string> commands{"\\VGASHOT.COM"};
  for (const ViewerCase& c : kCases) {
    const fs::path dir = b.dir.path() / c.folder;
    fs::create_directory(dir);
    fs::copy_file(Pictures() / c.picture, dir / c.picture);
    std::vector<std::string> args{c.picture, "-c", "-o", "art"};
    if (*c.layout != '\0') args.insert(args.end(), {"-l", c.layout});
    const auto r = scrpack_test::RunScrpack(dir, args);
    if (r.exitCode != 0) return std::string(c.picture) + ": scrpack failed: " + r.err;
    commands.insert(commands.end(), {std::string("CD \\") + c.folder, "ART.COM"});
  }
  const fs::path squeeze = b.dir.path() / "PICSQ";
  fs::create_directory(squeeze);
  fs::copy_file(b.dir.path() / kCases[0].folder / "art.COM", squeeze / "art.COM");
  commands.insert(commands.end(), {"CD \\PICSQ", "\\SQUEEZE.COM"});
  // 256 KiB: room for the adaptive routine's trees, not for the mix routine's tables.
  for (const char* folder : {"SQ4", "MIXSQ4"}) {
    fs::create_directory(b.dir.path() / folder);
    const char* from = folder == std::string("SQ4") ? kCases[0].folder : kCases[2].folder;
    fs::copy_file(b.dir.path() / from / "art.COM", b.dir.path() / folder / "art.COM");
    commands.insert(commands.end(), {std::string("CD \\") + folder, "\\SQUEEZE4.COM"});
  }
  if (!scrpack_test::RunDosbox(b.dir.path(), commands, log)) return "DOSBox did not end normally: " + log;
  return "";
}

class VgaViewerInDosbox : public testing::TestWithParam<ViewerCase> {
 protected:
  static void SetUpTestSuite() {
    Batch& b = TheBatch();
    if (b.prepared) return;
    b.prepared = true;
    b.skip = scrpack_test::DosSkipReason();
    for (const ViewerCase& c : kCases)
      if (b.skip.empty() && !fs::exists(Pictures() / c.picture)) b.skip = "no shared picture in " + Pictures().string();
    if (b.skip.empty()) b.setupError = PrepareBatch(b);
  }
};

TEST_P(VgaViewerInDosbox, ShowsThePictureWithItsPaletteInTheDac) {
  Batch& b = TheBatch();
  if (!b.skip.empty()) GTEST_SKIP() << b.skip;
  ASSERT_EQ(b.setupError, "");
  const fs::path dir = b.dir.path() / GetParam().folder;
  const Bytes dots = ReadFileBytes(Pictures() / (std::string(GetParam().name) + ".raw"));
  const Bytes palette = ReadFileBytes(Pictures() / (std::string(GetParam().name) + ".pal"));
  ASSERT_TRUE(fs::exists(dir / "PIXELS.BIN")) << "the viewer never waited for a key";
  EXPECT_EQ(ReadFileBytes(dir / "PIXELS.BIN"), dots);
  std::vector<bool> used(256, false);
  for (const std::uint8_t d : dots) used[d] = true;
  Bytes dac(768, 0);
  for (std::size_t k = 0; k < 768; ++k) dac[k] = used[k / 3] ? palette[k] >> 2 : 0;
  EXPECT_EQ(ReadFileBytes(dir / "DAC.BIN"), dac);
}

INSTANTIATE_TEST_SUITE_P(Pictures, VgaViewerInDosbox, testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.folder); });

TEST_F(VgaViewerInDosbox, WithoutTheTreesMemoryItEndsWithErrorlevel8) {
  Batch& b = TheBatch();
  if (!b.skip.empty()) GTEST_SKIP() << b.skip;
  ASSERT_EQ(b.setupError, "");
  EXPECT_EQ(ReadFileBytes(b.dir.path() / "PICSQ" / "EXIT.BIN"), Bytes{8});
  EXPECT_FALSE(fs::exists(b.dir.path() / "PICSQ" / "PIXELS.BIN")) << "it showed the picture anyway";
}

TEST_F(VgaViewerInDosbox, WithRoomForTheTreesButNotTheMixTablesOnlyTheMixViewerEndsWithErrorlevel8) {
  Batch& b = TheBatch();
  if (!b.skip.empty()) GTEST_SKIP() << b.skip;
  ASSERT_EQ(b.setupError, "");
  EXPECT_EQ(ReadFileBytes(b.dir.path() / "SQ4" / "EXIT.BIN"), Bytes{0});
  EXPECT_EQ(ReadFileBytes(b.dir.path() / "SQ4" / "PIXELS.BIN"), ReadFileBytes(Pictures() / "heroes_newlevel.raw"));
  EXPECT_EQ(ReadFileBytes(b.dir.path() / "MIXSQ4" / "EXIT.BIN"), Bytes{8});
  EXPECT_FALSE(fs::exists(b.dir.path() / "MIXSQ4" / "PIXELS.BIN")) << "it showed the picture anyway";
}

}  // namespace
