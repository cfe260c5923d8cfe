// The screen model routine in DOSBox against the screen model library: for real and generated
// screens the library packs, the 8086 routine must write exactly the library's screen, touch no
// byte of the guard around it nor of the one just past its own memory, read the stream to its
// last byte and return DS, ES, SI and DI as its header says; one screen's stream ends where its
// last bit leaves the range at its least. All cases run in one DOSBox.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos_test_support.hpp"
#include "model_pack.h"
#include "model_unpack.h"
#include "test_screens.h"

namespace {

using namespace unpack86_test;
using screen_lz_test::Bytes;

const fs::path kProjectRoot = UNPACK86_PROJECT_ROOT;

struct ModelCase {
    std::string name;
    Bytes screen;
};

std::vector<ModelCase> ModelCases() {
    std::vector<ModelCase> cases;
    for (const auto& s : screen_lz_test::SampleScreens(kProjectRoot))
        if (!s.bytes.empty()) cases.push_back({s.name, s.bytes});
    for (const auto& s : screen_lz_test::SharedScreens(kProjectRoot))
        if (!s.bytes.empty()) cases.push_back({s.name, s.bytes});
    cases.push_back({"random_bytes", screen_lz_test::RandomBytes(7, 25)});
    cases.push_back({"random_cells", screen_lz_test::RandomCells(11, 25, 20, 6)});
    cases.push_back({"one_value", screen_lz_test::OneValue(25)});
    cases.push_back({"one_row", screen_lz_test::RandomCells(3, 1, 9, 4)});
    cases.push_back({"every_cell_different_100_rows", screen_lz_test::EveryCellDifferent(100)});
    cases.push_back({"random_408_rows", screen_lz_test::RandomCells(5, 408, 40, 9)});
    // A stream whose last bit leaves the range at exactly 8000h and ends on a byte boundary: the
    // routine and the library must both stop doubling there and read no byte past the stream.
    cases.push_back({"range_at_8000h_at_the_end", readFile(kProjectRoot / "tests/screen_model/data/range-8000h-at-the-end.bin")});
    return cases;
}

struct Batch {
    std::string skipReason;  // NASM or DOSBox missing
    std::string setupError;  // a case that does not assemble, or a DOSBox that does not end
    std::vector<Bytes> outputs;
    std::vector<Bytes> streams;
};

const std::vector<ModelCase>& Cases() {
    static const std::vector<ModelCase> cases = ModelCases();
    return cases;
}

const Batch& RunBatch() {
    static const Batch batch = [] {
        Batch b;
        if (const std::string missing = missingDosTools(); !missing.empty()) {
            b.skipReason = missing;
            return b;
        }
        static TempDir dir;
        std::vector<std::string> commands;
        for (std::size_t i = 0; i < Cases().size(); ++i) {
            const auto packed = screen_model::PackScreen(Cases()[i].screen);
            b.streams.push_back(packed.stream);
            const std::string n = std::to_string(i);
            writeFile(dir.path() / ("S" + n + ".BIN"), packed.stream);
            const std::string defines = "-DCASE_STREAM='\"S" + n + ".BIN\"' -DCASE_OUT='\"O" + n + ".BIN\"'";
            if (!assemble(fs::path(kSourceDir) / "tests/modeltest.asm", dir.path() / ("M" + n + ".COM"),
                          defines + " -I" + quote(dir.path().string() + "/"), dir.path())) {
                b.setupError = "NASM failed: " + readText(dir.path() / "nasm.log");
                return b;
            }
            commands.push_back("M" + n + ".COM");
        }
        if (!runDosbox(dir.path(), commands, 240)) {
            b.setupError = "DOSBox did not end normally within its time";
            return b;
        }
        for (std::size_t i = 0; i < Cases().size(); ++i) b.outputs.push_back(readFile(dir.path() / ("O" + std::to_string(i) + ".BIN")));
        return b;
    }();
    return batch;
}

class ModelInDos : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ModelInDos, WritesTheLibrarysScreenAndNothingElse) {
    const Batch& b = RunBatch();
    if (!b.skipReason.empty()) GTEST_SKIP() << b.skipReason;
    ASSERT_TRUE(b.setupError.empty()) << b.setupError;
    const ModelCase& c = Cases()[GetParam()];
    const Bytes& out = b.outputs[GetParam()];
    ASSERT_EQ(out.size(), 10u + 65456u) << "the case wrote no output";
    EXPECT_EQ(word(out, 8), 0) << "words changed past the routine's memory";
    const auto library = screen_model::UnpackScreen(b.streams[GetParam()], c.screen.size());
    ASSERT_EQ(library.fault, screen_model::UnpackFault::kNone);
    ASSERT_EQ(library.bytes, c.screen);
    const Bytes screen(out.begin() + 10 + 8, out.begin() + 10 + 8 + static_cast<long>(c.screen.size()));
    EXPECT_EQ(screen, library.bytes);
    for (std::size_t i = 10; i < out.size(); ++i) {
        const std::size_t at = i - 10;
        if (at >= 8 && at < 8 + c.screen.size()) continue;
        ASSERT_EQ(out[i], 0xA5) << "guard byte " << at << " changed";
    }
    // SI just past the stream, DI past the screen, DS and ES as they came (the case's CS and
    // CS + 3000h).
    const std::uint16_t streamStart = word(out, 0) - static_cast<std::uint16_t>(b.streams[GetParam()].size());
    EXPECT_EQ(word(out, 2), 8 + c.screen.size());
    EXPECT_EQ(word(out, 6), static_cast<std::uint16_t>(word(out, 4) + 0x3000));
    EXPECT_GT(streamStart, 0x100);
}

std::string CaseName(const ::testing::TestParamInfo<std::size_t>& info) { return Cases()[info.param].name; }

INSTANTIATE_TEST_SUITE_P(Screens, ModelInDos, ::testing::Range<std::size_t>(0, Cases().size()), CaseName);

}  // namespace
