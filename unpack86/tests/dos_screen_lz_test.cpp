// dos_screen_lz_test: the screen LZ routine (screen_lz_unpack.asm, both builds): its size, its
// bytes at any org, and in DOSBox on real and generated screens, placed anywhere in their
// segments: the screen it unpacks must be the one the library's unpacker gives, byte for byte,
// and nothing else may change: no byte of its segment outside the screen, not the stream beside
// it, not the kept registers; DI and SI must end where its header says, and its stack reach no
// deeper than the header says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "dos_test_support.hpp"
#include "lz_code.h"
#include "screen_pack.h"
#include "screen_unpack.h"
#include "test_screens.h"

namespace {

using namespace unpack86_test;
using screen_lz::Order;

const fs::path kProjectRoot = UNPACK86_PROJECT_ROOT;
const char* const kRoutineFile = "screen_lz_unpack.asm";

constexpr std::size_t kSegment = 65536;
constexpr std::size_t kRegBytes = 66;  // REGx.BIN
constexpr std::uint8_t kStackFill = 0xC7;

struct LzBuild {
    const char* name;
    char tag;            // CASEx.BIN, STRx.BIN, OUTx.BIN, REGx.BIN
    const char* define;  // NASM option of lztest.asm
    int stride;          // SCREEN_LZ_STRIDE
    Order order;
    std::size_t size;    // bytes of machine code
};

void PrintTo(const LzBuild& build, std::ostream* os) { *os << build.name; }

const LzBuild kLzBuilds[] = {
    {"interleaved", 'I', "", 1, Order::kInterleaved, 64},
    {"planes", 'P', "-DSTRIDE2", 2, Order::kPlanes, 74},
};

// The number in the routine's header right after `before` (stride 1) or right before `after`
// (stride 2): its Size and Stack lines name both builds.
std::size_t statedInHeader(const std::string& before, const std::string& after, int stride) {
    const std::string text = readText(kSourceDir + kRoutineFile);
    std::size_t at = std::string::npos;
    if (stride == 1) {
        at = text.find(before);
        at = at == std::string::npos ? at : at + before.size();
    } else {
        at = text.find(after, text.find(before));
        while (at != std::string::npos && at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1]))) {
            --at;
        }
    }
    return at == std::string::npos ? 0 : std::strtoul(text.c_str() + at, nullptr, 10);
}

// "; Size: 64 bytes (stride 1), 74 bytes (stride 2)"
std::size_t statedSize(int stride) { return statedInHeader("; Size: ", " bytes (stride 2)", stride); }

// "; Stack: 6 bytes with its own return address (10 with stride 2)"
std::size_t statedStack(int stride) { return statedInHeader("; Stack: ", " with stride 2)", stride); }

// The routine of a build alone at an org, as an intro would embed it.
Bytes assembleRoutine(const LzBuild& build, const std::string& org, const fs::path& dir) {
    const std::string name = std::string("at") + org + build.tag;
    std::ofstream(dir / (name + ".asm")) << "org " << org << "\n%assign SCREEN_LZ_STRIDE " << build.stride
                                         << "\n%include \"" << kRoutineFile << "\"\n";
    if (!assemble(dir / (name + ".asm"), dir / (name + ".bin"), "", dir)) {
        return {};
    }
    return readFile(dir / (name + ".bin"));
}

// ---------------------------------------------------------------- the routine itself

class LzRoutine : public ::testing::TestWithParam<LzBuild> {};

TEST_P(LzRoutine, HasTheSizeItsHeaderStates) {
    if (!haveTool(kNasm)) {
        GTEST_SKIP() << kNoNasm;
    }
    TempDir tmp;
    const LzBuild& build = GetParam();
    const Bytes code = assembleRoutine(build, "0", tmp.path());
    ASSERT_FALSE(code.empty()) << readText(tmp.path() / "nasm.log");
    EXPECT_EQ(code.size(), build.size);
    EXPECT_EQ(code.size(), statedSize(build.stride)) << "the Size line in the header of " << kRoutineFile;
}

TEST_P(LzRoutine, IsTheSameBytesAtAnyOrg) {
    if (!haveTool(kNasm)) {
        GTEST_SKIP() << kNoNasm;
    }
    TempDir tmp;
    const LzBuild& build = GetParam();
    const Bytes at0 = assembleRoutine(build, "0", tmp.path());
    ASSERT_FALSE(at0.empty()) << readText(tmp.path() / "nasm.log");
    EXPECT_EQ(assembleRoutine(build, "1235h", tmp.path()), at0) << "at org 1235h";
    EXPECT_EQ(assembleRoutine(build, "0FF00h", tmp.path()), at0) << "at org 0FF00h";
    // The file on its own, the stride given on the command line (none: the default, 1).
    const std::string define = build.stride == 1 ? "" : "-DSCREEN_LZ_STRIDE=2";
    ASSERT_TRUE(assemble(kSourceDir + kRoutineFile, tmp.path() / "alone.bin", define, tmp.path()))
        << readText(tmp.path() / "nasm.log");
    EXPECT_EQ(readFile(tmp.path() / "alone.bin"), at0) << kRoutineFile << " assembled on its own";
}

TEST_P(LzRoutine, AssemblesUnder8086RulesOnly) {
    if (!haveTool(kNasm)) {
        GTEST_SKIP() << kNoNasm;
    }
    // After the include NASM is still held to the 8086: a 186 instruction fails.
    TempDir tmp;
    const std::string head =
        "org 100h\n%assign SCREEN_LZ_STRIDE " + std::to_string(GetParam().stride) + "\n%include \"" + kRoutineFile + "\"\n";
    std::ofstream(tmp.path() / "ok.asm") << head << "shl ax, 1\n";
    std::ofstream(tmp.path() / "bad.asm") << head << "shl ax, 4\n";
    EXPECT_TRUE(assemble(tmp.path() / "ok.asm", tmp.path() / "ok.bin", "", tmp.path()))
        << readText(tmp.path() / "nasm.log");
    EXPECT_FALSE(assemble(tmp.path() / "bad.asm", tmp.path() / "bad.bin", "", tmp.path()));
}

INSTANTIATE_TEST_SUITE_P(Builds, LzRoutine, ::testing::ValuesIn(kLzBuilds),
                         [](const auto& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------- streams

// Token streams the packer would not write: random literals and matches, each offset class and
// each of its edges as likely (up to the farthest offset), lengths of every class up to the
// whole plane, the long ones rare. With overlong, half the matches take codes longer than need
// be, which the routine reads in its 16-bit registers all the same: the offset in 11 to 13 pairs
// (AX keeps the last 16 bits), and for half of them the length in 17 significant bits (the
// leading 1 is shifted out of AX).
Bytes randomTokens(unsigned seed, Order order, std::size_t screenBytes, bool overlong) {
    using namespace screen_lz;
    static const std::size_t kClassFirst[] = {1, 33, 97, 225, 481, 993, 2017, 4065, 8161, kMaxOffsetCells + 1};
    std::mt19937 rng(seed);
    StreamWriter w;
    const std::size_t planeBytes = screenBytes / PlaneCount(order);
    for (std::size_t plane = 0; plane < PlaneCount(order); ++plane) {
        WriteLiteral(w, static_cast<std::uint8_t>(rng()));
        for (std::size_t written = 1; written < planeBytes;) {
            const std::size_t reach = std::min(written / CellUnit(order), kMaxOffsetCells);
            const std::size_t left = planeBytes - written;
            if (reach == 0 || left < 2 || rng() % 5 == 0) {
                WriteBit(w, 0);
                WriteLiteral(w, static_cast<std::uint8_t>(rng()));
                ++written;
                continue;
            }
            std::size_t classes = 0;
            while (classes + 1 < 9 && kClassFirst[classes + 1] <= reach) {
                ++classes;
            }
            const std::size_t c = rng() % (classes + 1);
            const std::size_t first = kClassFirst[c];
            const std::size_t last = std::min(kClassFirst[c + 1] - 1, reach);
            const std::size_t pick = rng() % 3;
            const std::size_t offset = pick == 0 ? first : pick == 1 ? last : first + rng() % (last - first + 1);
            // Mostly short (a few thousand tokens a tall screen), now and then of any class.
            const unsigned lengthClass = static_cast<unsigned>(rng() % 256 == 0 ? rng() % 16 : rng() % 5);
            const std::size_t length = std::min(left, (std::size_t{1} << lengthClass) + 1 + rng() % (std::size_t{1} << lengthClass));
            if (!overlong || rng() % 2 == 0) {
                WriteMatch(w, offset, length);
            } else {
                WriteBit(w, 1);
                const auto ax = static_cast<std::uint16_t>(-static_cast<int>(offset + 32));
                const std::size_t pairs = 11 + rng() % 3;
                const std::size_t bits = 5 + pairs;  // all but the last 16 are shifted out
                for (std::size_t i = 0; i < bits; ++i) {
                    const std::size_t shift = bits - 1 - i;
                    const unsigned bit = shift < 16 ? (unsigned{ax} >> shift) & 1u : static_cast<unsigned>(rng() & 1u);
                    if (i >= 5) {
                        WriteBit(w, 1);
                    }
                    WriteBit(w, bit);
                }
                WriteBit(w, 0);
                WriteGamma(w, (length - 1) + 65536 * (rng() % 2 == 0 ? 1 : 0));
            }
            written += length;
        }
        WriteEnd(w);
    }
    return w.bytes;
}

// ---------------------------------------------------------------- cases

// The longest matches: a screen of one value in one match a plane (65438 bytes interleaved,
// 32719 in each plane), as the packer writes it.
Bytes oneValueEverywhere(Order order, std::size_t screenBytes) {
    using namespace screen_lz;
    StreamWriter w;
    if (order == Order::kInterleaved) {
        WriteLiteral(w, 0xB1);
        WriteBit(w, 0);
        WriteLiteral(w, 0x1E);
        WriteMatch(w, 1, screenBytes - 2);
        WriteEnd(w);
    } else {
        for (std::uint8_t value : {std::uint8_t{0xB1}, std::uint8_t{0x1E}}) {
            WriteLiteral(w, value);
            WriteMatch(w, 1, screenBytes / 2 - 1);
            WriteEnd(w);
        }
    }
    return w.bytes;
}

// A case: a screen that the library packs in both orders, or a stream written here (its screen
// is what the library's unpacker gives). The streams are made once the DOS run is set up, so
// that listing the cases costs next to nothing.
struct LzCase {
    std::string name;
    std::size_t screenBytes = 0;
    Bytes screen;                                // to pack; empty for a stream written here
    std::string fault;                           // why the case could not be made
    std::function<Bytes(Order order)> write;     // the stream written here
    Bytes stream[2];                             // by build: interleaved, planes
    Bytes unpacked[2];                           // what the library's unpacker gives for each stream
};

void makeStreams(LzCase& c) {
    for (std::size_t b = 0; b < 2 && c.fault.empty(); ++b) {
        const Order order = kLzBuilds[b].order;
        c.stream[b] = c.screen.empty() ? c.write(order) : screen_lz::PackScreen(c.screen, order).stream;
        const screen_lz::UnpackedScreen u = screen_lz::UnpackScreen(c.stream[b], order, c.screenBytes);
        if (u.fault != screen_lz::UnpackFault::kNone) {
            c.fault = "the library does not unpack the stream: " + screen_lz::FaultText(u);
        }
        if (!c.screen.empty() && u.bytes != c.screen) {
            c.fault = "the library does not unpack the stream to the screen packed";
        }
        c.unpacked[b] = u.bytes;
    }
}

std::vector<LzCase> makeLzCases() {
    using namespace screen_lz_test;
    std::vector<LzCase> cases;
    auto screen = [&](const std::string& name, const Bytes& bytes, const std::string& fault = "") {
        cases.push_back({name, bytes.size(), bytes, fault, {}, {}, {}});
    };
    auto written = [&](const std::string& name, std::size_t rows, std::function<Bytes(Order, std::size_t)> write) {
        const std::size_t bytes = rows * screen_lz::kRowBytes;
        cases.push_back({name, bytes, {}, "", [write, bytes](Order order) { return write(order, bytes); }, {}, {}});
    };
    auto tokens = [&](unsigned seed, bool overlong) {
        return [seed, overlong](Order order, std::size_t bytes) {
            return randomTokens(seed + (order == Order::kPlanes ? 1U : 0U), order, bytes, overlong);
        };
    };
    for (const auto& s : SampleScreens(kProjectRoot)) {
        screen(s.name, s.bytes, s.fault);
    }
    const auto shared = SharedScreens(kProjectRoot);
    for (const auto& s : shared) {
        screen(s.name, s.bytes, s.fault);
    }
    screen("one_value_25_rows", OneValue(25));
    screen("every_cell_different_25_rows", EveryCellDifferent(25));
    screen("random_cells_26_rows", RandomCells(21, 26, 9, 30));
    screen("random_bytes_26_rows", RandomBytes(22, 26));
    screen("random_cells_100_rows", RandomCells(23, 100, 12, 60));
    screen("every_cell_different_100_rows", EveryCellDifferent(100));
    written("one_value_409_rows", 409, oneValueEverywhere);
    written("random_tokens_409_rows", 409, tokens(24, false));
    written("overlong_codes_409_rows", 409, tokens(26, true));
    written("overlong_codes_25_rows", 25, tokens(28, true));
    return cases;
}

std::vector<LzCase>& lzCases() {
    static std::vector<LzCase> all = makeLzCases();
    return all;
}

// Where a run puts the stream and the screen: the screen from the start of its segment, at its
// very end, or anywhere (odd places too); the stream at the end of a segment of its own (so
// that a byte read past it would wrap SI), anywhere in it, or in the screen's segment right
// before or after the screen (so that a byte written past the screen would change it).
struct Placement {
    std::uint16_t si = 0;
    std::uint16_t di = 0;
    bool sameSegment = false;
};

Placement placementOf(std::size_t index, std::size_t build) {
    const LzCase& c = lzCases()[index];
    const std::size_t streamBytes = c.stream[build].size();
    const std::size_t room = kSegment - c.screenBytes;
    std::mt19937 rng(static_cast<unsigned>(index * 2 + build));
    Placement p;
    std::size_t di = 0;
    switch ((index + 3 * build) % 4) {
        case 0: di = room; break;
        case 1: di = index / 4 % 2 == 0 ? 0 : std::min<std::size_t>(room, 1 + 2 * (rng() % 8)); break;
        default: di = rng() % (room + 1); break;
    }
    p.di = static_cast<std::uint16_t>(di);
    const std::size_t siTurn = (index / 4 + build) % 4;
    if (siTurn == 0 && di + c.screenBytes + streamBytes <= kSegment) {
        p.sameSegment = true;
        p.si = static_cast<std::uint16_t>(di + c.screenBytes);
    } else if (siTurn == 1 && streamBytes <= di) {
        p.sameSegment = true;
        p.si = static_cast<std::uint16_t>(di - streamBytes);
    } else if (siTurn == 3) {
        p.si = static_cast<std::uint16_t>(rng() % (kSegment - streamBytes + 1));
    } else {
        p.si = static_cast<std::uint16_t>(kSegment - streamBytes);
    }
    return p;
}

std::string lzCaseDir(std::size_t i) {
    std::string name = "L000";
    for (std::size_t at = 3; at > 0; --at, i /= 10) {
        name[at] = static_cast<char>('0' + i % 10);
    }
    return name;
}

struct LzBatch {
    std::string skipReason;
    std::string setupError;
    TempDir dir;
};

LzBatch& lzBatch() {
    static LzBatch b;
    return b;
}

Bytes words(std::initializer_list<std::size_t> values) {
    Bytes out;
    for (std::size_t v : values) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return out;
}

class LzInDos : public ::testing::TestWithParam<std::tuple<std::size_t, LzBuild>> {
protected:
    // Every case with both builds in one DOSBox.
    static void SetUpTestSuite() {
        LzBatch& b = lzBatch();
        b.skipReason = missingDosTools();
        if (!b.skipReason.empty()) {
            return;
        }
        if (screen_lz_test::SharedScreens(kProjectRoot).empty()) {
            std::cerr << "no shared art in " << screen_lz_test::SharedArtFolder(kProjectRoot).string()
                      << " (this clone has no ../shared/art beside it): its screens are left out\n";
        }
        for (LzCase& c : lzCases()) {
            makeStreams(c);
        }
        const fs::path root = b.dir.path();
        for (const auto& build : kLzBuilds) {
            if (!assemble(kSourceDir + "tests/lztest.asm", root / (std::string("LZ") + build.tag + ".COM"),
                          std::string(build.define) + " \"-DTAG='" + build.tag + "'\"", root)) {
                b.setupError = "cannot assemble the test program: " + readText(root / "nasm.log");
                return;
            }
        }
        std::vector<std::string> commands;
        for (std::size_t i = 0; i < lzCases().size(); ++i) {
            const LzCase& c = lzCases()[i];
            if (!c.fault.empty()) {
                continue;
            }
            const fs::path dir = root / lzCaseDir(i);
            fs::create_directory(dir);
            commands.push_back("CD \\" + lzCaseDir(i));
            for (std::size_t build = 0; build < 2; ++build) {
                const Placement p = placementOf(i, build);
                const std::string tag(1, kLzBuilds[build].tag);
                writeFile(dir / ("STR" + tag + ".BIN"), c.stream[build]);
                writeFile(dir / ("CASE" + tag + ".BIN"),
                          words({p.si, p.di, c.stream[build].size(), p.sameSegment ? 1U : 0U}));
                commands.push_back("\\LZ" + tag + ".COM");
            }
        }
        if (!runDosbox(root, commands, 240)) {
            b.setupError = "DOSBox did not end normally within its time: " + readText(root / "dosbox.log");
        }
    }
};

TEST_P(LzInDos, UnpacksAsTheLibraryAndTouchesNothingElse) {
    LzBatch& b = lzBatch();
    if (!b.skipReason.empty()) {
        GTEST_SKIP() << b.skipReason;
    }
    ASSERT_TRUE(b.setupError.empty()) << b.setupError;
    const auto [index, build] = GetParam();
    const std::size_t bi = build.order == Order::kInterleaved ? 0 : 1;
    const LzCase& c = lzCases()[index];
    ASSERT_TRUE(c.fault.empty()) << c.name << ": " << c.fault;
    const Bytes& stream = c.stream[bi];
    const Placement p = placementOf(index, bi);
    ASSERT_LE(p.di + c.screenBytes, kSegment);
    ASSERT_LE(p.si + stream.size(), kSegment);

    const Bytes& library = c.unpacked[bi];
    const fs::path dir = b.dir.path() / lzCaseDir(index);
    const std::string tag(1, build.tag);
    const Bytes out = readFile(dir / ("OUT" + tag + ".BIN"));
    const Bytes regs = readFile(dir / ("REG" + tag + ".BIN"));
    if (out.size() != kSegment || regs.size() != kRegBytes) {
        b.dir.keep();
        FAIL() << "the test program wrote no complete result; folder kept: " << dir;
    }
    ASSERT_EQ(word(regs, 32), stream.size()) << "the stream read in DOS";

    // The segment as it must be: the fill pattern, the screen from DI, the stream from SI when it
    // shares the segment.
    Bytes expected(kSegment);
    for (std::size_t at = 0; at < kSegment; ++at) {
        expected[at] = static_cast<std::uint8_t>((at & 0xFF) ^ 0xA5);
    }
    std::copy(library.begin(), library.end(), expected.begin() + p.di);
    if (p.sameSegment) {
        std::copy(stream.begin(), stream.end(), expected.begin() + p.si);
    }
    const auto differ = std::mismatch(out.begin(), out.end(), expected.begin());
    if (differ.first != out.end()) {
        const std::size_t at = static_cast<std::size_t>(differ.first - out.begin());
        const bool inScreen = at >= p.di && at < p.di + c.screenBytes;
        b.dir.keep();
        FAIL() << (inScreen ? "the screen differs from the library's from screen offset " + std::to_string(at - p.di)
                            : "a byte outside the screen changed, at offset " + std::to_string(at))
               << " (DI " << p.di << ", SI " << p.si << (p.sameSegment ? ", one segment" : "") << "); folder kept: " << dir;
    }

    // Registers after (words 0..7) against before (8..15): SI, DI, DX, BP, SP, DS, ES, SS.
    const std::size_t diAfter = p.di + c.screenBytes;  // both builds: just past the screen
    EXPECT_EQ(word(regs, 0), (p.si + stream.size()) % kSegment) << "SI after: just past the stream";
    EXPECT_EQ(word(regs, 2), diAfter % kSegment) << "DI after";
    EXPECT_EQ(word(regs, 16), p.si);
    EXPECT_EQ(word(regs, 18), p.di);
    EXPECT_EQ(word(regs, 4) >> 8, 0xA3) << "DH kept";
    EXPECT_EQ(word(regs, 6), 0xC35A) << "BP kept";
    EXPECT_EQ(word(regs, 8), word(regs, 24)) << "SP kept";
    EXPECT_EQ(word(regs, 10), word(regs, 26)) << "DS kept";
    EXPECT_EQ(word(regs, 12), word(regs, 28)) << "ES kept";
    EXPECT_EQ(word(regs, 14), word(regs, 30)) << "SS kept";
    // The stack: the deepest of the 32 bytes below SP that the call changed.
    std::size_t depth = 0;
    for (std::size_t k = 0; k < 32; ++k) {
        if (regs[kRegBytes - 32 + k] != kStackFill) {
            depth = 32 - k;
            break;
        }
    }
    EXPECT_EQ(depth, statedStack(build.stride)) << "bytes of stack, against the Stack line of " << kRoutineFile;
}

std::vector<std::tuple<std::size_t, LzBuild>> lzRuns() {
    std::vector<std::tuple<std::size_t, LzBuild>> all;
    for (std::size_t i = 0; i < lzCases().size(); ++i) {
        for (const auto& build : kLzBuilds) {
            all.emplace_back(i, build);
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Cases, LzInDos, ::testing::ValuesIn(lzRuns()), [](const auto& param) {
    return lzCases()[std::get<0>(param.param)].name + "_" + std::get<1>(param.param).name;
});

}  // namespace
