// dos_unpack_test: assembles the unpacker routines with NASM, runs them under DOSBox on
// streams written by varnox and checks that the unpacked bytes are the original input,
// that nothing outside the destination is written (for the routine that writes every
// second byte: not the bytes between either) and that the kept registers are kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "demo_screen.hpp"
#include "dos_test_support.hpp"
#include "reference_encoder.hpp"

namespace {

using namespace unpack86_test;

const std::string kVarnox = UNPACK86_VARNOX;
const std::string kScrgrab = UNPACK86_SCRGRAB;
const std::string kSample = UNPACK86_SAMPLE;

constexpr std::size_t kSegment = 65536;      // OUTx.BIN: the whole destination segment
constexpr std::uint16_t kDefaultStart = 16;  // destination offset unless a case says otherwise
constexpr std::uint16_t kDefaultStart2 = 17;  // the same at stride 2 (the odd plane)

// ---------------------------------------------------------------- helpers

struct Compressed {
    Bytes dictionary;
    Bytes stream;
    std::string error;
};

// Compresses input in dir with varnox (or, before varnox is part of the build, with the
// reference encoder); leaves INPUT.DAT, Dict.bin and STREAM.BIN there.
Compressed compress(const fs::path& dir, const Bytes& input) {
    Compressed result;
    writeFile(dir / "INPUT.DAT", input);
    if (kVarnox.empty()) {
        const auto encoded = referenceEncode(input);
        writeFile(dir / "Dict.bin", encoded.dictionary);
        writeFile(dir / "STREAM.BIN", encoded.stream);
    } else {
        const int rc = runShell("cd " + quote(dir.string()) + " && " + quote(kVarnox) +
                                " INPUT.DAT STREAM.BIN > varnox.log 2>&1");
        if (rc != 0) {
            result.error =
                "varnox ended with exit code " + std::to_string(rc) + ": " + readText(dir / "varnox.log");
        }
    }
    result.dictionary = readFile(dir / "Dict.bin");
    result.stream = readFile(dir / "STREAM.BIN");
    return result;
}

const char* streamSource() {
    return kVarnox.empty() ? "reference encoder (varnox is not part of this build)" : "varnox";
}

// ---------------------------------------------------------------- inputs

struct Case {
    std::string name;
    Bytes input;
    std::uint16_t start = kDefaultStart;  // destination offset (DI)
    // Destination offset for the routine that writes every second byte; none when the
    // input is larger than one plane of a segment (32768 bytes).
    std::optional<std::uint16_t> start2 = kDefaultStart2;
};

Bytes repeat(std::uint8_t value, std::size_t count) { return Bytes(count, value); }

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Twelve values, 00h and FFh among them, each once, in this order (indices 0..11).
const Bytes kTwelve{0x00, 0xFF, 0x41, 0x80, 0x7F, 0x20, 0x0D, 0x0A, 0xB0, 0xDB, 0x1A, 0xC4};

Bytes randomInput(unsigned seed, std::size_t values, std::size_t size, std::size_t longestRun) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::size_t> pickValue(0, values - 1);
    std::uniform_int_distribution<std::size_t> pickRun(1, longestRun);
    std::uniform_int_distribution<int> shortOrLong(0, 3);
    Bytes out;
    while (out.size() < size) {
        const std::uint8_t v = kTwelve[pickValue(rng)];
        const std::size_t run = shortOrLong(rng) == 0 ? pickRun(rng) : std::min<std::size_t>(pickRun(rng), 3);
        for (std::size_t i = 0; i < run && out.size() < size; ++i) {
            out.push_back(v);
        }
    }
    return out;
}

std::vector<Case> makeCases() {
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // The fill after the end code: 6, 2, 0 and 4 bits in the first four cases below (every
    // code has an even length, so an odd fill cannot occur).
    cases.push_back({"one_single_fill_6", {0x41}});
    cases.push_back({"two_singles_fill_2", {0x41, 0x42}});
    cases.push_back({"run_of_3_fill_0", repeat(0x41, 3)});
    cases.push_back({"run_then_single_fill_4", concat({repeat(0x41, 3), {0x42}})});
    cases.push_back({"pair", {0x41, 0x41}});
    cases.push_back({"singles_then_run", {0x41, 0x42, 0x42, 0x42, 0x42}});
    cases.push_back({"run_single_pair", concat({repeat(0x41, 5), {0x42}, repeat(0x43, 2)})});
    cases.push_back({"run_of_18_last_class0", repeat(0x41, 18)});
    cases.push_back({"run_of_19_first_class1", repeat(0x41, 19)});
    cases.push_back({"run_of_34_longest_token", repeat(0x41, 34)});
    cases.push_back({"run_of_35", repeat(0x41, 35)});
    cases.push_back({"run_of_36", repeat(0x41, 36)});
    cases.push_back({"run_of_37", repeat(0x41, 37)});
    cases.push_back({"run_of_40", repeat(0x41, 40)});
    cases.push_back({"run_of_258", repeat(0x41, 258)});
    {
        // Runs of every length from 1 to 75 (of 30h and 31h in turn), each ended by 7Eh.
        Bytes in;
        for (std::size_t n = 1; n <= 75; ++n) {
            const Bytes run = repeat(static_cast<std::uint8_t>(0x30 + n % 2), n);
            in.insert(in.end(), run.begin(), run.end());
            in.push_back(0x7E);
        }
        cases.push_back({"every_run_length_1_to_75", in});
    }
    {
        // Twelve values: each as a single, a pair, a class-0 run and a class-1 run.
        Bytes in = kTwelve;
        for (std::size_t i = 0; i < kTwelve.size(); ++i) {
            const std::uint8_t v = kTwelve[i];
            const std::uint8_t other = kTwelve[(i + 1) % kTwelve.size()];
            in.insert(in.end(), {v, v, other});
            const Bytes r0 = repeat(v, 9);
            in.insert(in.end(), r0.begin(), r0.end());
            in.push_back(other);
            const Bytes r1 = repeat(v, 27);
            in.insert(in.end(), r1.begin(), r1.end());
            in.push_back(other);
        }
        cases.push_back({"twelve_values_every_code", in});
    }
    // A class-1 run of index 8..11 (its code starts like the end code) as the last token.
    for (std::size_t k = 8; k < 12; ++k) {
        const std::size_t lengths[] = {19, 34, 26, 31};
        Bytes in = kTwelve;
        const Bytes run = repeat(kTwelve[k], lengths[k - 8]);
        in.insert(in.end(), run.begin(), run.end());
        cases.push_back({"class1_run_of_index_" + std::to_string(k) + "_at_the_end", in});
    }
    cases.push_back({"random_2_values", randomInput(1, 2, 3000, 80)});
    cases.push_back({"random_5_values", randomInput(2, 5, 5000, 300)});
    cases.push_back({"random_12_values", randomInput(3, 12, 9000, 40)});
    cases.push_back({"random_12_values_singles", randomInput(4, 12, 2000, 1)});
    cases.push_back({"random_7_values_large", randomInput(5, 7, 65000, 120), kDefaultStart, std::nullopt});
    cases.push_back({"demo_screen", unpack86::makeDemoScreen()});
    // The output ends exactly at the end of its segment (DI+CX wraps to 0); at stride 2
    // the even plane ends at FFFEh (DI+2*CX wraps to 0).
    cases.push_back({"output_ends_at_segment_end", randomInput(6, 4, 1000, 60),
                     static_cast<std::uint16_t>(65536 - 1000), static_cast<std::uint16_t>(65536 - 2 * 1000)});
    cases.push_back({"output_from_offset_0", randomInput(7, 9, 700, 50), 0, 0});
    // At stride 2 the whole odd plane of the segment, 1 to FFFFh: the largest count, and
    // the output ends at the very end (DI+2*CX wraps to 1).
    cases.push_back({"random_6_values_one_whole_plane", randomInput(8, 6, 32768, 90), kDefaultStart, 1});
    return cases;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = makeCases();
    return all;
}

// ---------------------------------------------------------------- builds

struct Build {
    const char* name;
    char tag;            // OUTx.BIN / REGx.BIN
    const char* define;  // NASM option that selects it in the test program
    const char* file;
    int sizeLimit;       // the most bytes it may take (0: no limit)
    std::size_t stride;  // DI step per byte written
    bool keepsBp;        // also keeps BP and ends with CX = 0
};

void PrintTo(const Build& build, std::ostream* os) { *os << build.name; }

const Build kBuilds[] = {
    {"small", 'S', "", "varnox_unpack.asm", 64, 1, false},
    {"fast", 'F', "-DFAST", "varnox_unpack_fast.asm", 0, 1, false},
    {"stride2", '2', "-DSTRIDE2", "varnox_unpack_stride2.asm", 64, 2, true},
};

// The destination offset of case c for build, none when c does not fit that build.
std::optional<std::uint16_t> startOf(const Case& c, const Build& build) {
    return build.stride == 1 ? std::optional<std::uint16_t>(c.start) : c.start2;
}

// ---------------------------------------------------------------- the routine itself

int statedSize(const std::string& file) {
    const std::string text = readText(kSourceDir + file);
    const std::string label = "; Size: ";
    const auto at = text.find(label);
    if (at == std::string::npos) {
        return -1;
    }
    return std::atoi(text.c_str() + at + label.size());
}

class UnpackRoutine : public ::testing::TestWithParam<Build> {};

TEST_P(UnpackRoutine, SizeIsTheOneStatedInItsSource) {
    if (!haveTool(kNasm)) {
        GTEST_SKIP() << kNoNasm;
    }
    TempDir tmp;
    std::ofstream(tmp.path() / "size.asm") << "org 0\n%include \"" << GetParam().file << "\"\n";
    ASSERT_TRUE(assemble(tmp.path() / "size.asm", tmp.path() / "size.bin", "", tmp.path()))
        << readText(tmp.path() / "nasm.log");
    const auto size = static_cast<int>(fs::file_size(tmp.path() / "size.bin"));
    EXPECT_EQ(size, statedSize(GetParam().file)) << "the size line in the header of " << GetParam().file;
    if (GetParam().sizeLimit > 0) {
        EXPECT_LE(size, GetParam().sizeLimit);
    }
}

TEST_P(UnpackRoutine, IsPositionIndependent) {
    if (!haveTool(kNasm)) {
        GTEST_SKIP() << kNoNasm;
    }
    // The bytes are the same at any org (no absolute address inside), and the same as
    // those of the include file assembled on its own, so that they can be embedded.
    TempDir tmp;
    const std::string file = GetParam().file;
    std::ofstream(tmp.path() / "at0.asm") << "org 0\n%include \"" << file << "\"\n";
    std::ofstream(tmp.path() / "at1234.asm") << "org 1234h\n%include \"" << file << "\"\n";
    ASSERT_TRUE(assemble(tmp.path() / "at0.asm", tmp.path() / "at0.bin", "", tmp.path()))
        << readText(tmp.path() / "nasm.log");
    ASSERT_TRUE(assemble(tmp.path() / "at1234.asm", tmp.path() / "at1234.bin", "", tmp.path()))
        << readText(tmp.path() / "nasm.log");
    ASSERT_TRUE(assemble(kSourceDir + file, tmp.path() / "alone.bin", "", tmp.path()))
        << readText(tmp.path() / "nasm.log");
    const Bytes at0 = readFile(tmp.path() / "at0.bin");
    EXPECT_FALSE(at0.empty());
    EXPECT_EQ(readFile(tmp.path() / "at1234.bin"), at0) << file << " at org 1234h";
    EXPECT_EQ(readFile(tmp.path() / "alone.bin"), at0) << file << " assembled on its own";
}

TEST_P(UnpackRoutine, AssemblesUnder8086RulesOnly) {
    if (!haveTool(kNasm)) {
        GTEST_SKIP() << kNoNasm;
    }
    // After the include, NASM must still be held to the 8086: a 186 instruction fails.
    TempDir tmp;
    std::ofstream(tmp.path() / "ok.asm") << "org 100h\n%include \"" << GetParam().file << "\"\nshl ax, 1\n";
    std::ofstream(tmp.path() / "bad.asm") << "org 100h\n%include \"" << GetParam().file << "\"\nshl ax, 4\n";
    EXPECT_TRUE(assemble(tmp.path() / "ok.asm", tmp.path() / "ok.bin", "", tmp.path()))
        << readText(tmp.path() / "nasm.log");
    EXPECT_FALSE(assemble(tmp.path() / "bad.asm", tmp.path() / "bad.bin", "", tmp.path()));
}

INSTANTIATE_TEST_SUITE_P(Builds, UnpackRoutine, ::testing::ValuesIn(kBuilds),
                         [](const auto& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------- round trip in DOS

struct Batch {
    std::string skipReason;
    std::string setupError;
    TempDir dir;
    std::vector<Compressed> compressed;
};

Batch& batch() {
    static Batch b;
    return b;
}

std::string caseDir(std::size_t i) {
    std::string name = "C000";
    for (std::size_t at = 3; at > 0 && i > 0; --at, i /= 10) {
        name[at] = static_cast<char>('0' + i % 10);
    }
    return name;
}

class RoundTrip : public ::testing::TestWithParam<std::tuple<std::size_t, Build>> {
protected:
    static void SetUpTestSuite() {
        Batch& b = batch();
        b.skipReason = missingDosTools();
        if (!b.skipReason.empty()) {
            return;
        }
        const fs::path root = b.dir.path();
        std::vector<std::string> commands;
        for (const auto& build : kBuilds) {
            const std::string com = std::string("UNP") + build.tag + ".COM";
            if (!assemble(kSourceDir + "tests/unptest.asm", root / com,
                          std::string(build.define) + " \"-DTAG='" + build.tag + "'\"", root)) {
                b.setupError = "cannot assemble the test program: " + readText(root / "nasm.log");
                return;
            }
        }
        for (std::size_t i = 0; i < cases().size(); ++i) {
            const fs::path dir = root / caseDir(i);
            fs::create_directory(dir);
            b.compressed.push_back(compress(dir, cases()[i].input));
            const Case& c = cases()[i];
            const auto size = c.input.size();
            const std::uint16_t start = c.start;
            const std::uint16_t start2 = c.start2.value_or(0);
            writeFile(dir / "LEN.BIN",
                      Bytes{static_cast<std::uint8_t>(size & 0xFF), static_cast<std::uint8_t>(size >> 8),
                            static_cast<std::uint8_t>(start & 0xFF), static_cast<std::uint8_t>(start >> 8),
                            static_cast<std::uint8_t>(start2 & 0xFF), static_cast<std::uint8_t>(start2 >> 8)});
            commands.push_back("CD \\" + caseDir(i));
            for (const auto& build : kBuilds) {
                if (startOf(c, build)) {
                    commands.push_back(std::string("\\UNP") + build.tag + ".COM");
                }
            }
        }
        if (!runDosbox(root, commands, 240)) {
            b.setupError = "DOSBox did not end normally within its time: " + readText(root / "dosbox.log");
        }
    }
};

TEST_P(RoundTrip, GivesBackTheInputAndTouchesNothingElse) {
    Batch& b = batch();
    if (!b.skipReason.empty()) {
        GTEST_SKIP() << b.skipReason;
    }
    ASSERT_TRUE(b.setupError.empty()) << b.setupError;
    const auto [index, build] = GetParam();
    const Case& c = cases()[index];
    const Compressed& comp = b.compressed[index];
    ASSERT_TRUE(comp.error.empty()) << comp.error;
    ASSERT_LE(comp.dictionary.size(), 12U);
    const fs::path dir = b.dir.path() / caseDir(index);
    const Bytes out = readFile(dir / (std::string("OUT") + build.tag + ".BIN"));
    const Bytes regs = readFile(dir / (std::string("REG") + build.tag + ".BIN"));
    ASSERT_TRUE(startOf(c, build).has_value());
    const std::size_t start = *startOf(c, build);
    const std::size_t stride = build.stride;
    ASSERT_LE(start + stride * c.input.size(), kSegment + stride - 1) << "the case runs past the segment";
    if (out.size() != kSegment || regs.size() != 34U) {
        b.dir.keep();
        FAIL() << "the test program wrote no complete result (stream from " << streamSource()
               << "); folder kept: " << dir;
    }

    // The input from the start offset on, at every stride-th byte, the fill pattern
    // (offset xor A5h) everywhere else, the bytes between included.
    Bytes unpacked(c.input.size());
    std::vector<bool> written(kSegment, false);
    for (std::size_t i = 0; i < c.input.size(); ++i) {
        const std::size_t at = (start + stride * i) % kSegment;
        unpacked[i] = out[at];
        written[at] = true;
    }
    if (unpacked != c.input) {
        std::size_t first = 0;
        while (first < unpacked.size() && unpacked[first] == c.input[first]) {
            ++first;
        }
        b.dir.keep();
        FAIL() << "unpacked bytes differ from the input from offset " << first << " (stream from "
               << streamSource() << ", folder " << dir << ")";
    }
    std::size_t strayWrites = 0;
    std::size_t firstStray = 0;
    for (std::size_t i = 0; i < kSegment; ++i) {
        const std::size_t at = (start + i) % kSegment;
        if (!written[at] && out[at] != static_cast<std::uint8_t>((at & 0xFF) ^ 0xA5)) {
            firstStray = strayWrites == 0 ? at : firstStray;
            ++strayWrites;
        }
    }
    EXPECT_EQ(strayWrites, 0U) << "bytes changed outside the destination, the first at offset " << firstStray;
    // Registers after (words 0..6) against before (7..13): SI, DI, BX, DX, SP, DS, ES.
    const std::uint16_t streamSize = word(regs, 28);
    EXPECT_EQ(streamSize, comp.stream.size());
    EXPECT_EQ(word(regs, 2), static_cast<std::uint16_t>((start + stride * c.input.size()) % kSegment)) << "DI after";
    // SI ends just past the byte that holds the last token bit: nothing after it is read.
    const std::size_t bytesWithTokens = (referenceEncode(c.input).tokenBits + 7) / 8;
    EXPECT_EQ(word(regs, 0), word(regs, 14) + bytesWithTokens) << "SI after";
    EXPECT_LE(bytesWithTokens, streamSize);
    EXPECT_EQ(word(regs, 4), word(regs, 18)) << "BX kept";
    EXPECT_EQ(word(regs, 6) >> 8, word(regs, 20) >> 8) << "DH kept";
    EXPECT_EQ(word(regs, 8), word(regs, 22)) << "SP kept";
    EXPECT_EQ(word(regs, 10), word(regs, 24)) << "DS kept";
    EXPECT_EQ(word(regs, 12), word(regs, 26)) << "ES kept";
    if (build.keepsBp) {
        EXPECT_EQ(word(regs, 30), 0xFFFF) << "BP kept";
        EXPECT_EQ(word(regs, 32), 0) << "CX after";
    }
}

// Every case with every build it fits (at stride 2 at most one plane of a segment).
std::vector<std::tuple<std::size_t, Build>> roundTrips() {
    std::vector<std::tuple<std::size_t, Build>> all;
    for (std::size_t i = 0; i < cases().size(); ++i) {
        for (const auto& build : kBuilds) {
            if (startOf(cases()[i], build)) {
                all.emplace_back(i, build);
            }
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundTrip, ::testing::ValuesIn(roundTrips()),
                         [](const auto& param) {
                             return cases()[std::get<0>(param.param)].name + "_" +
                                    std::get<1>(param.param).name;
                         });

// ---------------------------------------------------------------- the demo

// From IMAGE.ASM in dir on: nasm -> screen bytes -> varnox -> the demo in DOSBox, which
// must put exactly those bytes on the text screen, and the real demo must end after a key.
void checkDemoFromListing(const fs::path& dir) {
    ASSERT_TRUE(assemble(dir / "IMAGE.ASM", dir / "SCREEN.BIN", "", dir)) << readText(dir / "nasm.log");
    const Bytes screen = readFile(dir / "SCREEN.BIN");
    ASSERT_EQ(screen.size(), 4000U);
    const Compressed comp = compress(dir, screen);
    ASSERT_TRUE(comp.error.empty()) << comp.error;
    ASSERT_FALSE(comp.stream.empty()) << "no stream: more than 12 distinct screen bytes?";
    fs::copy_file(dir / "Dict.bin", dir / "DEMO.DIC");
    fs::copy_file(dir / "STREAM.BIN", dir / "DEMO.VNX");
    ASSERT_TRUE(assemble(kSourceDir + "demo.asm", dir / "DEMO.COM", "", dir)) << readText(dir / "nasm.log");
    ASSERT_TRUE(assemble(kSourceDir + "demo.asm", dir / "DEMOD.COM", "-DSCREEN_DUMP", dir))
        << readText(dir / "nasm.log");
    // KEY.COM puts Enter into the BIOS keyboard buffer, so the real demo's wait ends.
    std::ofstream(dir / "key.asm") << "cpu 8086\norg 100h\nmov ah, 05h\nmov cx, 1C0Dh\nint 16h\nret\n";
    ASSERT_TRUE(assemble(dir / "key.asm", dir / "KEY.COM", "", dir)) << readText(dir / "nasm.log");
    ASSERT_TRUE(runDosbox(dir, {"DEMOD.COM", "KEY.COM", "DEMO.COM", "ECHO ended>ENDED.TXT"}, 60))
        << readText(dir / "dosbox.log");
    EXPECT_EQ(readFile(dir / "SHOWN.BIN"), screen) << "stream from " << streamSource();
    EXPECT_TRUE(fs::exists(dir / "ENDED.TXT")) << "DEMO.COM did not end after a key";
}

TEST(Demo, UnpacksThePictureOntoTheTextScreen) {
    const std::string missing = missingDosTools();
    if (!missing.empty()) {
        GTEST_SKIP() << missing;
    }
    TempDir tmp;
    const Bytes screen = unpack86::makeDemoScreen();
    std::ofstream(tmp.path() / "IMAGE.ASM", std::ios::binary) << unpack86::toImageListing(screen);
    ASSERT_NO_FATAL_FAILURE(checkDemoFromListing(tmp.path()));
    EXPECT_EQ(readFile(tmp.path() / "SCREEN.BIN"), screen) << "IMAGE.ASM does not assemble to the picture";
}

TEST(DemoScrgrab, ShowsTheCapturedSample) {
    const std::string missing = missingDosTools();
    if (!missing.empty()) {
        GTEST_SKIP() << missing;
    }
    if (!haveTool(kScrgrab) || !fs::exists(kSample)) {
        GTEST_SKIP() << "scrgrab or samples/scrgrab-demo.ans is not part of this build";
    }
    // The workflow of the intro maker: ANSI file -> scrgrab -> IMAGE.ASM -> ... -> screen.
    TempDir tmp;
    fs::copy_file(kSample, tmp.path() / "DEMO.ANS");
    ASSERT_EQ(runShell("cd " + quote(tmp.path().string()) + " && " + quote(kScrgrab) +
                       " DEMO.ANS > scrgrab.out 2>&1"),
              0);
    ASSERT_NO_FATAL_FAILURE(checkDemoFromListing(tmp.path()));
}

TEST(DemoScreen, HasAtMostTwelveByteValues) {
    const Bytes screen = unpack86::makeDemoScreen();
    ASSERT_EQ(screen.size(), 4000U);
    EXPECT_LE(referenceEncode(screen).dictionary.size(), 12U);
}

// ---------------------------------------------------------------- the oracles

struct Example {
    Bytes input;
    Bytes stream;
};

TEST(ReferenceEncoder, GivesTheWorkedExamples) {
    const std::vector<Example> examples{
        {concat({repeat(0x41, 5), {0x42}, repeat(0x43, 2)}), {0xC0, 0x84, 0x8B, 0xEF}},
        {{}, {0xFB}},
        {{0x41, 0x42}, {0x01, 0xFB}},
        {repeat(0x41, 3), {0xC0, 0x3E}},
        {repeat(0x41, 34), {0xF0, 0xFF, 0xBF}},
        {repeat(0x41, 35), {0xF0, 0xF0, 0xFB}},
        {repeat(0x41, 40), {0xF0, 0xFC, 0x0F, 0xEF}},
        {repeat(0x41, 258), {0xF0, 0xFF, 0x0F, 0xF0, 0xFF, 0x0F, 0xF0, 0xFF, 0x0F, 0xF0, 0xFF, 0x01, 0xFB}},
    };
    for (const auto& e : examples) {
        EXPECT_EQ(referenceEncode(e.input).stream, e.stream) << "input of " << e.input.size() << " bytes";
    }
}

TEST(ReferenceEncoder, CaseTableCoversEveryCode) {
    bool singles = false, class0 = false, class1 = false, highClass1AtEnd = false, twelve = false,
         empty = false;
    bool fills[8] = {};
    for (const auto& c : cases()) {
        const auto e = referenceEncode(c.input);
        singles = singles || e.singles > 0;
        class0 = class0 || e.runsClass0 > 0;
        class1 = class1 || e.runsClass1 > 0;
        highClass1AtEnd = highClass1AtEnd || e.endsWithHighIndexClass1Run;
        twelve = twelve || e.dictionary.size() == 12;
        empty = empty || c.input.empty();
        fills[e.fillBits] = true;
    }
    EXPECT_TRUE(singles && class0 && class1 && highClass1AtEnd && twelve && empty);
    for (int fill : {0, 2, 4, 6}) {
        EXPECT_TRUE(fills[fill]) << "fill of " << fill << " bits";
    }
}

TEST(VarnoxStreams, AgreeWithTheReferenceEncoder) {
    if (kVarnox.empty()) {
        GTEST_SKIP() << "varnox is not part of this build: its streams cannot be compared";
    }
    TempDir tmp;
    for (const auto& c : cases()) {
        const Compressed comp = compress(tmp.path(), c.input);
        ASSERT_TRUE(comp.error.empty()) << comp.error;
        const auto expected = referenceEncode(c.input);
        EXPECT_EQ(comp.dictionary, expected.dictionary) << c.name;
        EXPECT_EQ(comp.stream, expected.stream) << c.name;
    }
}

}  // namespace
