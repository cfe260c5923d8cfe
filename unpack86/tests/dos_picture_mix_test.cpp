// dos_picture_mix_test: the picture mix routine (picture_mix_unpack.asm): its size as its header
// states it, its bytes at any org, its tables' define, and in DOSBox, in one run, on the made
// pictures and the real ones beside the clone: the pixels and the palette table it unpacks must
// be the library's, byte for byte, the table's unused entries 0; SI must end just past the
// stream, BP, SP, DS and ES kept; and the DAC, set by picture_mix_palette from the table, must
// read back as the table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "dos_test_support.hpp"
#include "mix_pack.h"
#include "mix_unpack.h"
#include "test_pictures.h"

namespace {

using namespace unpack86_test;

const fs::path kProjectRoot = UNPACK86_PROJECT_ROOT;
const char* const kRoutineFile = "picture_mix_unpack.asm";

// The number in the routine's header right after `label`, 0 when there is none.
std::size_t statedInHeader(const std::string& label) {
    const std::string text = readText(kSourceDir + kRoutineFile);
    const std::size_t at = text.find(label);
    return at == std::string::npos ? 0 : std::strtoul(text.c_str() + at + label.size(), nullptr, 10);
}

Bytes assembleRoutine(const std::string& org, const std::string& extra, const fs::path& dir) {
    static int serial = 0;
    const std::string name = "mixroutine" + std::to_string(serial++);
    std::ofstream(dir / (name + ".asm")) << "org " << org << "\n%include \"" << kRoutineFile << "\"\n";
    if (!assemble(dir / (name + ".asm"), dir / (name + ".bin"), extra, dir)) {
        return {};
    }
    return readFile(dir / (name + ".bin"));
}

TEST(PictureMixRoutine, HasTheSizeItsHeaderStatesAtAnyOrg) {
    if (!haveTool(kNasm)) {
        GTEST_SKIP() << kNoNasm;
    }
    TempDir tmp;
    const Bytes at0 = assembleRoutine("0", "", tmp.path());
    ASSERT_FALSE(at0.empty()) << readText(tmp.path() / "nasm.log");
    EXPECT_NE(statedInHeader("; Size: "), 0u) << "no Size line in the header of " << kRoutineFile;
    EXPECT_EQ(at0.size(), statedInHeader("; Size: "));
    EXPECT_EQ(at0.size(), statedInHeader(", the unpacker ") + statedInHeader(" and the palette setter "));
    EXPECT_EQ(assembleRoutine("100h", "", tmp.path()), at0) << "the routine depends on its org";
    EXPECT_EQ(assembleRoutine("7C21h", "", tmp.path()), at0) << "the routine depends on its org";
}

TEST(PictureMixRoutine, TablesMoveByTheirDefine) {
    if (!haveTool(kNasm)) {
        GTEST_SKIP() << kNoNasm;
    }
    TempDir tmp;
    const Bytes plain = assembleRoutine("0", "", tmp.path());
    ASSERT_FALSE(plain.empty()) << readText(tmp.path() / "nasm.log");
    const Bytes moved = assembleRoutine("0", "-DPICTURE_MIX_TABLES=2345h", tmp.path());
    ASSERT_EQ(moved.size(), plain.size()) << readText(tmp.path() / "nasm.log");
    EXPECT_NE(moved, plain);
}

struct DosCase {
    std::string name;
    Bytes stream;
    picture_mix::UnpackedPicture expected;
};

TEST(PictureMixInDos, UnpacksAsTheLibraryDoes) {
    const std::string missing = missingDosTools();
    if (!missing.empty()) {
        GTEST_SKIP() << missing;
    }
    std::vector<picture_adaptive_test::TestPicture> pictures = picture_adaptive_test::MadePictures();
    const auto shared = picture_adaptive_test::SharedPictures(kProjectRoot);
    pictures.insert(pictures.end(), shared.begin(), shared.end());
    if (shared.empty()) {
        std::cout << "no pictures in " << picture_adaptive_test::SharedPictureFolder(kProjectRoot).string()
                  << ": the made ones alone\n";
    }
    TempDir tmp;
    ASSERT_TRUE(assemble(kSourceDir + "tests/mixtest.asm", tmp.path() / "MIXTEST.COM", "", tmp.path()))
        << readText(tmp.path() / "nasm.log");
    std::vector<DosCase> cases;
    for (const auto& picture : pictures) {
        const picture_mix::PackedPicture packed = picture_mix::PackPicture(picture.pixels, picture.palette);
        ASSERT_TRUE(packed.ok) << picture.name;
        if (packed.stream.size() >= 0xE000u) {
            continue;  // the routine reads a stream within one segment (the half noise stands in)
        }
        cases.push_back({picture.name, packed.stream, picture_mix::UnpackPicture(packed.stream)});
        ASSERT_EQ(cases.back().expected.fault, picture_mix::UnpackFault::kNone) << picture.name;
    }
    // The driver counts its files from 00 to 99.
    ASSERT_LE(cases.size(), 100u);
    auto fileName = [](char letter, std::size_t n) {
        return std::string(1, letter) + static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10) + ".BIN";
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        writeFile(tmp.path() / fileName('P', n), cases[n].stream);
    }
    ASSERT_TRUE(runDosbox(tmp.path(), {"MIXTEST.COM"}, 240)) << readText(tmp.path() / "dosbox.log");
    for (std::size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(cases[n].name);
        const Bytes pixels = readFile(tmp.path() / fileName('O', n));
        const Bytes palette = readFile(tmp.path() / fileName('L', n));
        const Bytes registers = readFile(tmp.path() / fileName('R', n));
        const Bytes dac = readFile(tmp.path() / fileName('D', n));
        ASSERT_EQ(pixels.size(), 64000u) << "the driver wrote no pixels";
        ASSERT_EQ(registers.size(), 14u);
        EXPECT_TRUE(pixels == cases[n].expected.pixels) << "the pixels differ from the library's";
        EXPECT_EQ(palette, cases[n].expected.palette);
        EXPECT_EQ(dac, cases[n].expected.palette) << "the DAC set from the table";
        EXPECT_EQ(word(registers, 0), cases[n].stream.size()) << "SI";
        EXPECT_EQ(word(registers, 2), 0xC35A) << "BP";
        EXPECT_EQ(word(registers, 6) - word(registers, 4), 0x1000) << "DS and ES";
        EXPECT_EQ(word(registers, 8), word(registers, 10)) << "SP";
    }
}

}  // namespace
