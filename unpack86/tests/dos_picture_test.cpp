// dos_picture_test: the two picture routines, picture_adaptive_unpack.asm and
// picture_mix_unpack.asm, each against its library: its size as its header states it, its bytes
// at any org, its tables' defines (the adaptive small table refused when it is no multiple of
// 256), and in DOSBox, in one run of unpack86/tests/pictest.asm, on the made pictures and the
// real ones beside the clone: the pixels and the palette table it unpacks must be the library's,
// byte for byte, the table's unused entries 0; SI must end just past the stream, BP, SP, DS and
// ES kept; and the DAC, set by the routine's palette setter from the table, must read back as
// the table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "dos_test_support.hpp"
#include "mix_pack.h"
#include "mix_unpack.h"
#include "picture_pack.h"
#include "picture_unpack.h"
#include "test_pictures.h"

namespace {

using namespace unpack86_test;

const fs::path kProjectRoot = UNPACK86_PROJECT_ROOT;

// What a library unpacks from its own stream: the pixels and the palette table.
struct Unpacked {
    bool ok = false;
    Bytes pixels;
    Bytes palette;
};

struct Routine {
    std::string name;
    const char* file;
    const char* movedTables;  // NASM defines that move every table
    const char* refusedTables;  // defines the routine must refuse, or empty
    const char* driverDefines;  // pictest.asm's defines for this routine
    std::function<Bytes(const Bytes& pixels, const Bytes& palette)> pack;  // empty when refused
    std::function<Unpacked(const Bytes& stream)> unpack;
};

std::vector<Routine> Routines() {
    return {
        {"adaptive", "picture_adaptive_unpack.asm", "-DPICTURE_ADAPTIVE_TABLE=0A000h -DPICTURE_ADAPTIVE_TREES=2345h",
         "-DPICTURE_ADAPTIVE_TABLE=0A010h", "",
         [](const Bytes& pixels, const Bytes& palette) {
             const auto packed = picture_adaptive::PackPicture(pixels, palette);
             return packed.ok ? packed.stream : Bytes{};
         },
         [](const Bytes& stream) {
             const auto u = picture_adaptive::UnpackPicture(stream);
             return Unpacked{u.fault == picture_adaptive::UnpackFault::kNone, u.pixels,
                             Bytes(u.palette.begin(), u.palette.end())};
         }},
        {"mix", "picture_mix_unpack.asm", "-DPICTURE_MIX_TABLES=2345h", "", "-DPICTURE_MIX",
         [](const Bytes& pixels, const Bytes& palette) {
             const auto packed = picture_mix::PackPicture(pixels, palette);
             return packed.ok ? packed.stream : Bytes{};
         },
         [](const Bytes& stream) {
             const auto u = picture_mix::UnpackPicture(stream);
             return Unpacked{u.fault == picture_mix::UnpackFault::kNone, u.pixels,
                             Bytes(u.palette.begin(), u.palette.end())};
         }},
    };
}

// The number in the routine's header right after `label`, 0 when there is none.
std::size_t statedInHeader(const Routine& routine, const std::string& label) {
    const std::string text = readText(kSourceDir + routine.file);
    const std::size_t at = text.find(label);
    return at == std::string::npos ? 0 : std::strtoul(text.c_str() + at + label.size(), nullptr, 10);
}

Bytes assembleRoutine(const Routine& routine, const std::string& org, const std::string& extra, const fs::path& dir) {
    static int serial = 0;
    const std::string name = "routine" + std::to_string(serial++);
    std::ofstream(dir / (name + ".asm")) << "org " << org << "\n%include \"" << routine.file << "\"\n";
    if (!assemble(dir / (name + ".asm"), dir / (name + ".bin"), extra, dir)) {
        return {};
    }
    return readFile(dir / (name + ".bin"));
}

class PictureRoutine : public ::testing::TestWithParam<Routine> {};

TEST_P(PictureRoutine, HasTheSizeItsHeaderStatesAtAnyOrg) {
    if (!haveTool(kNasm)) {
        GTEST_SKIP() << kNoNasm;
    }
    const Routine& routine = GetParam();
    TempDir tmp;
    const Bytes at0 = assembleRoutine(routine, "0", "", tmp.path());
    ASSERT_FALSE(at0.empty()) << readText(tmp.path() / "nasm.log");
    EXPECT_NE(statedInHeader(routine, "; Size: "), 0u) << "no Size line in the header of " << routine.file;
    EXPECT_EQ(at0.size(), statedInHeader(routine, "; Size: "));
    EXPECT_EQ(at0.size(),
              statedInHeader(routine, ", the unpacker ") + statedInHeader(routine, " and the palette setter "));
    EXPECT_EQ(assembleRoutine(routine, "100h", "", tmp.path()), at0) << "the routine depends on its org";
    EXPECT_EQ(assembleRoutine(routine, "7C21h", "", tmp.path()), at0) << "the routine depends on its org";
}

TEST_P(PictureRoutine, TablesMoveByTheirDefines) {
    if (!haveTool(kNasm)) {
        GTEST_SKIP() << kNoNasm;
    }
    const Routine& routine = GetParam();
    TempDir tmp;
    const Bytes plain = assembleRoutine(routine, "0", "", tmp.path());
    ASSERT_FALSE(plain.empty()) << readText(tmp.path() / "nasm.log");
    const Bytes moved = assembleRoutine(routine, "0", routine.movedTables, tmp.path());
    ASSERT_EQ(moved.size(), plain.size()) << readText(tmp.path() / "nasm.log");
    EXPECT_NE(moved, plain);
    if (*routine.refusedTables != '\0') {
        EXPECT_TRUE(assembleRoutine(routine, "0", routine.refusedTables, tmp.path()).empty())
            << routine.refusedTables << " was accepted";
    }
}

struct DosCase {
    std::string name;
    Bytes stream;
    Unpacked expected;
};

class PictureInDos : public ::testing::TestWithParam<Routine> {};

TEST_P(PictureInDos, UnpacksAsTheLibraryDoes) {
    const std::string missing = missingDosTools();
    if (!missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const Routine& routine = GetParam();
    std::vector<picture_adaptive_test::TestPicture> pictures = picture_adaptive_test::MadePictures();
    const auto shared = picture_adaptive_test::SharedPictures(kProjectRoot);
    pictures.insert(pictures.end(), shared.begin(), shared.end());
    if (shared.empty()) {
        std::cout << "no pictures in " << picture_adaptive_test::SharedPictureFolder(kProjectRoot).string()
                  << ": the made ones alone\n";
    }
    TempDir tmp;
    ASSERT_TRUE(assemble(kSourceDir + "tests/pictest.asm", tmp.path() / "PICTEST.COM", routine.driverDefines, tmp.path()))
        << readText(tmp.path() / "nasm.log");
    std::vector<DosCase> cases;
    for (const auto& picture : pictures) {
        const Bytes stream = routine.pack(picture.pixels, picture.palette);
        ASSERT_FALSE(stream.empty()) << picture.name;
        if (stream.size() >= 0xE000u) {
            continue;  // the routine reads a stream within one segment (the half noise stands in)
        }
        cases.push_back({picture.name, stream, routine.unpack(stream)});
        ASSERT_TRUE(cases.back().expected.ok) << picture.name;
    }
    // The driver counts its files from 00 to 99.
    ASSERT_LE(cases.size(), 100u);
    auto fileName = [](char letter, std::size_t n) {
        return std::string(1, letter) + static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10) + ".BIN";
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        writeFile(tmp.path() / fileName('P', n), cases[n].stream);
    }
    ASSERT_TRUE(runDosbox(tmp.path(), {"PICTEST.COM"}, 240)) << readText(tmp.path() / "dosbox.log");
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

std::string RoutineName(const ::testing::TestParamInfo<Routine>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Routines, PictureRoutine, ::testing::ValuesIn(Routines()), RoutineName);
INSTANTIATE_TEST_SUITE_P(Routines, PictureInDos, ::testing::ValuesIn(Routines()), RoutineName);

}  // namespace
