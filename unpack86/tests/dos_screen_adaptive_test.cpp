// dos_screen_adaptive_test: the screen adaptive routine (screen_adaptive_unpack.asm): its size,
// its bytes at any org, its table's define (refused when it is no multiple of 256, and changing
// nothing but the table's address bytes), and in DOSBox on real and generated screens, the
// stream, the screen and the table placed anywhere in their segments: the screen it unpacks must
// be the library's, byte for byte, its table must end as the library's coder leaves it, and
// nothing else may change: no byte of either segment outside the screen and the table (the
// bytes just around the table included), not the stream, not the kept registers; DI and SI must
// end where its header says, and its stack reach exactly as deep as the header says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "adaptive_code.h"
#include "adaptive_pack.h"
#include "adaptive_unpack.h"
#include "dos_test_support.hpp"
#include "test_screens.h"

namespace {

using namespace unpack86_test;

const fs::path kProjectRoot = UNPACK86_PROJECT_ROOT;
const char* const kRoutineFile = "screen_adaptive_unpack.asm";

constexpr std::size_t kSegment = 65536;
constexpr std::size_t kTableBytes = screen_adaptive::kTableBytes;
constexpr std::size_t kRegBytes = 66;  // REGx.BIN
constexpr std::uint8_t kStackFill = 0xC7;

// The number in the routine's header right after `label`, 0 when there is none.
std::size_t statedInHeader(const std::string& label) {
    const std::string text = readText(kSourceDir + kRoutineFile);
    const std::size_t at = text.find(label);
    return at == std::string::npos ? 0 : std::strtoul(text.c_str() + at + label.size(), nullptr, 10);
}

std::size_t statedSize() { return statedInHeader("; Size: "); }    // "; Size: 136 bytes, ..."
std::size_t statedStack() { return statedInHeader("; Stack: "); }  // "; Stack: 10 bytes with ..."

// The routine alone at an org, as an intro would embed it; extra goes to NASM's command line.
Bytes assembleRoutine(const std::string& org, const std::string& extra, const fs::path& dir) {
    static int serial = 0;
    const std::string name = "routine" + std::to_string(serial++);
    std::ofstream(dir / (name + ".asm")) << "org " << org << "\n%include \"" << kRoutineFile << "\"\n";
    if (!assemble(dir / (name + ".asm"), dir / (name + ".bin"), extra, dir)) {
        return {};
    }
    return readFile(dir / (name + ".bin"));
}

std::string tableDefine(std::uint32_t table) { return "-DSCREEN_ADAPTIVE_TABLE=" + std::to_string(table); }

// ---------------------------------------------------------------- the routine itself

TEST(AdaptiveRoutine, HasTheSizeItsHeaderStates) {
    if (!haveTool(kNasm)) {
        GTEST_SKIP() << kNoNasm;
    }
    TempDir tmp;
    const Bytes code = assembleRoutine("0", "", tmp.path());
    ASSERT_FALSE(code.empty()) << readText(tmp.path() / "nasm.log");
    EXPECT_NE(statedSize(), 0u) << "no Size line in the header of " << kRoutineFile;
    EXPECT_EQ(code.size(), statedSize()) << "the Size line in the header of " << kRoutineFile;
}

TEST(AdaptiveRoutine, IsTheSameBytesAtAnyOrg) {
    if (!haveTool(kNasm)) {
        GTEST_SKIP() << kNoNasm;
    }
    TempDir tmp;
    const Bytes at0 = assembleRoutine("0", "", tmp.path());
    ASSERT_FALSE(at0.empty()) << readText(tmp.path() / "nasm.log");
    EXPECT_EQ(assembleRoutine("1235h", "", tmp.path()), at0) << "at org 1235h";
    EXPECT_EQ(assembleRoutine("0FF00h", "", tmp.path()), at0) << "at org 0FF00h";
    ASSERT_TRUE(assemble(kSourceDir + kRoutineFile, tmp.path() / "alone.bin", "", tmp.path()))
        << readText(tmp.path() / "nasm.log");
    EXPECT_EQ(readFile(tmp.path() / "alone.bin"), at0) << kRoutineFile << " assembled on its own";
}

TEST(AdaptiveRoutine, AssemblesUnder8086RulesOnly) {
    if (!haveTool(kNasm)) {
        GTEST_SKIP() << kNoNasm;
    }
    // After the include NASM is still held to the 8086: a 186 instruction fails.
    TempDir tmp;
    const std::string head = "org 100h\n%include \"" + std::string(kRoutineFile) + "\"\n";
    std::ofstream(tmp.path() / "ok.asm") << head << "shl ax, 1\n";
    std::ofstream(tmp.path() / "bad.asm") << head << "shl ax, 4\n";
    EXPECT_TRUE(assemble(tmp.path() / "ok.asm", tmp.path() / "ok.bin", "", tmp.path()))
        << readText(tmp.path() / "nasm.log");
    EXPECT_FALSE(assemble(tmp.path() / "bad.asm", tmp.path() / "bad.bin", "", tmp.path()));
}

TEST(AdaptiveRoutine, RefusesATableOffAPageBoundary) {
    if (!haveTool(kNasm)) {
        GTEST_SKIP() << kNoNasm;
    }
    TempDir tmp;
    for (const std::uint32_t table : {0xF801u, 0xF880u, 0x0001u, 0x00FFu}) {
        EXPECT_TRUE(assembleRoutine("100h", tableDefine(table), tmp.path()).empty()) << "table " << table;
        EXPECT_NE(readText(tmp.path() / "nasm.log").find("SCREEN_ADAPTIVE_TABLE must be a multiple of 256"),
                  std::string::npos)
            << "table " << table << ": " << readText(tmp.path() / "nasm.log");
    }
    for (const std::uint32_t table : {0x0000u, 0x0100u, 0xF900u, 0xFD00u}) {
        EXPECT_FALSE(assembleRoutine("100h", tableDefine(table), tmp.path()).empty())
            << "table " << table << ": " << readText(tmp.path() / "nasm.log");
    }
}

// The routine with its table at 100h and at T differs only in the table's address bytes: every
// byte that differs is the high byte of a little-endian word that is T - 100h more than with the
// table at 100h, the same places for every T (the clearing loop's displacement is a word even
// for a table at 0, so the routine has one size wherever its table is).
TEST(AdaptiveRoutine, MovingTheTableChangesOnlyItsAddressBytes) {
    if (!haveTool(kNasm)) {
        GTEST_SKIP() << kNoNasm;
    }
    TempDir tmp;
    constexpr std::uint32_t kBase = 0x0100;
    const Bytes base = assembleRoutine("0", tableDefine(kBase), tmp.path());
    ASSERT_FALSE(base.empty()) << readText(tmp.path() / "nasm.log");
    ASSERT_EQ(assembleRoutine("0", "", tmp.path()), assembleRoutine("0", tableDefine(0xF800), tmp.path()))
        << "the default table is not at 0F800h, as the header says";
    std::vector<std::size_t> places;  // of the first T
    for (const std::uint32_t table : {0x0200u, 0x7300u, 0xF800u, 0xFD00u, 0xFF00u}) {
        const Bytes moved = assembleRoutine("0", tableDefine(table), tmp.path());
        ASSERT_EQ(moved.size(), base.size()) << "table " << table;
        std::vector<std::size_t> differ;
        for (std::size_t at = 0; at < moved.size(); ++at) {
            if (moved[at] == base[at]) {
                continue;
            }
            differ.push_back(at);
            ASSERT_GT(at, 0u) << "table " << table << ": the first byte changed";
            EXPECT_EQ(word(moved, at - 1), static_cast<std::uint16_t>(word(base, at - 1) + table - kBase))
                << "table " << table << ": the word ending at byte " << at << " is not the table's address";
        }
        EXPECT_FALSE(differ.empty()) << "table " << table << " changes no byte";
        if (places.empty()) {
            places = differ;
        }
        EXPECT_EQ(differ, places) << "table " << table << " changes other bytes than table 200h";
    }
}

// ---------------------------------------------------------------- in DOS

// adaptivetest.asm assembled for one place of the table.
struct TableBuild {
    char tag;              // the .COM's name and its files' letter
    std::uint32_t table;   // SCREEN_ADAPTIVE_TABLE
    const char* define;    // NASM option of adaptivetest.asm; none for the routine's default
};

const TableBuild kTableBuilds[] = {
    {'D', 0xF800, ""},  // the default
    {'Z', 0x0000, "-DTABLE=0"},
    {'M', 0x7300, "-DTABLE=7300h"},
    {'E', 0xFD00, "-DTABLE=0FD00h"},  // the last whole page for it; 160 bytes past it
};
constexpr std::size_t kBuildCount = std::size(kTableBuilds);
constexpr std::size_t kRunsPerCase = 2;

// A screen the library packs; the routine must give it back.
struct AdaptiveCase {
    std::string name;
    Bytes screen;
    std::string fault;   // why the case could not be made
    Bytes stream;
    Bytes table;         // the table as the library's coder leaves it
    bool matches = false;  // whether the stream holds a match (the deepest stack is a length's)
};

std::vector<AdaptiveCase> makeCases() {
    using namespace screen_lz_test;
    std::vector<AdaptiveCase> cases;
    auto add = [&](const std::string& name, const Bytes& bytes, const std::string& fault = "") {
        cases.push_back({name, bytes, fault, {}, {}, false});
    };
    for (const auto& s : SampleScreens(kProjectRoot)) {
        add(s.name, s.bytes, s.fault);
    }
    for (const auto& s : SharedScreens(kProjectRoot)) {
        add(s.name, s.bytes, s.fault);
    }
    add("one_value_25_rows", OneValue(25));
    add("every_cell_different_25_rows", EveryCellDifferent(25));
    add("random_bytes_25_rows", RandomBytes(31, 25));
    add("random_cells_25_rows", RandomCells(32, 25, 9, 30));
    add("one_row", RandomCells(33, 1, 12, 4));
    add("one_row_one_value", OneValue(1, 0x20, 0x07));
    add("random_cells_100_rows", RandomCells(34, 100, 12, 60));
    add("every_cell_different_100_rows", EveryCellDifferent(100));
    add("one_value_409_rows", OneValue(409));
    add("random_cells_409_rows", RandomCells(35, 409, 16, 40));
    add("every_cell_different_409_rows", EveryCellDifferent(409));
    return cases;
}

std::vector<AdaptiveCase>& adaptiveCases() {
    static std::vector<AdaptiveCase> all = makeCases();
    return all;
}

// Packs the case's screen and checks the library's stream on the library's unpacker; the table
// is the start table with every coded decision moved in, as the routine moves it.
void makeStream(AdaptiveCase& c) {
    if (!c.fault.empty()) {
        return;
    }
    const screen_adaptive::PackedScreen packed = screen_adaptive::PackScreen(c.screen);
    if (!packed.ok) {
        c.fault = "the library does not pack the screen";
        return;
    }
    const screen_adaptive::UnpackedScreen u = screen_adaptive::UnpackScreen(packed.stream, c.screen.size());
    if (u.fault != screen_adaptive::UnpackFault::kNone) {
        c.fault = "the library does not unpack its stream: " + screen_adaptive::FaultText(u);
    } else if (u.bytes != c.screen) {
        c.fault = "the library does not unpack its stream to the screen packed";
    } else if (u.consumed != packed.stream.size()) {
        c.fault = "the library's unpacker does not read the stream to its end";
    } else if (packed.stream.size() + kTableBytes > kSegment) {
        c.fault = "the stream and the table do not fit in one segment";
    }
    c.stream = packed.stream;
    c.matches = std::any_of(packed.tokens.begin(), packed.tokens.end(),
                            [](const screen_adaptive::Token& t) { return t.offset != 0; });
    screen_adaptive::Table table = screen_adaptive::StartTable();
    for (const screen_adaptive::Decision& d : screen_adaptive::CodeTokens(c.screen, packed.tokens)) {
        table[d.entry] = screen_adaptive::Moved(table[d.entry], d.bit);
    }
    c.table.assign(table.begin(), table.end());
}

// Where a run puts the screen, the stream and the table: the screen from the start of its
// segment, at its very end, or anywhere, DI odd in every other run; the stream in the screen's
// segment right after or right before the screen (so that a byte written past the screen would
// change it), at the end of a segment of its own (so that a byte read past it would wrap SI) or
// anywhere in it; the table, in the stream's segment, by the build, the two runs of a case on
// different builds where the room allows.
struct Placement {
    std::uint16_t si = 0;
    std::uint16_t di = 0;
    bool sameSegment = false;
    std::size_t build = 0;
    bool ok = false;
};

bool overlaps(std::size_t at, std::size_t bytes, std::size_t otherAt, std::size_t otherBytes) {
    return at < otherAt + otherBytes && otherAt < at + bytes;
}

Placement placementOf(std::size_t index, std::size_t run) {
    const AdaptiveCase& c = adaptiveCases()[index];
    const std::size_t n = c.stream.size();
    const std::size_t screenBytes = c.screen.size();
    const std::size_t room = kSegment - screenBytes;
    std::mt19937 rng(static_cast<unsigned>(index * kRunsPerCase + run));
    const bool odd = (index + run) % 2 == 1;
    std::size_t di = 0;
    switch ((index / 2 + run) % 3) {
        case 0: di = odd ? 1 : 0; break;
        case 1: di = odd ? room - 1 : room; break;
        default:
            di = rng() % (room + 1);
            if ((di % 2 == 1) != odd) {
                di = di == room ? di - 1 : di + 1;
            }
            break;
    }
    const std::size_t firstStyle = (index + 2 * run) % 4;
    const std::size_t firstBuild = (2 * index + run) % kBuildCount;
    for (std::size_t s = 0; s < 4; ++s) {
        const std::size_t style = (firstStyle + s) % 4;
        for (std::size_t b = 0; b < kBuildCount; ++b) {
            Placement p;
            p.build = (firstBuild + b) % kBuildCount;
            p.di = static_cast<std::uint16_t>(di);
            const std::size_t table = kTableBuilds[p.build].table;
            std::size_t si = 0;
            if (style == 0) {
                p.sameSegment = true;
                si = di + screenBytes;
                if (si + n > kSegment) {
                    continue;
                }
            } else if (style == 1) {
                p.sameSegment = true;
                if (n > di) {
                    continue;
                }
                si = di - n;
            } else if (style == 2) {
                si = kSegment - n;
            } else {
                // Anywhere the table leaves room: below it or above it.
                const std::size_t below = table >= n ? table - n + 1 : 0;
                const std::size_t aboveFirst = table + kTableBytes;
                const std::size_t above = kSegment >= aboveFirst + n ? kSegment - n - aboveFirst + 1 : 0;
                if (below + above == 0) {
                    continue;
                }
                const std::size_t k = rng() % (below + above);
                si = k < below ? k : aboveFirst + (k - below);
            }
            if (overlaps(si, n, table, kTableBytes) || (p.sameSegment && overlaps(di, screenBytes, table, kTableBytes))) {
                continue;
            }
            p.si = static_cast<std::uint16_t>(si);
            p.ok = true;
            return p;
        }
    }
    return {};
}

std::string runDir(std::size_t index, std::size_t run) {
    const std::size_t i = index * kRunsPerCase + run;
    std::string name = "R000";
    std::size_t left = i;
    for (std::size_t at = 3; at > 0; --at, left /= 10) {
        name[at] = static_cast<char>('0' + left % 10);
    }
    return name;
}

Bytes words(std::initializer_list<std::size_t> values) {
    Bytes out;
    for (std::size_t v : values) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return out;
}

struct AdaptiveBatch {
    std::string skipReason;
    std::string setupError;
    TempDir dir;
};

AdaptiveBatch& adaptiveBatch() {
    static AdaptiveBatch b;
    return b;
}

class AdaptiveInDos : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {
protected:
    // Every run of every case in one DOSBox.
    static void SetUpTestSuite() {
        AdaptiveBatch& b = adaptiveBatch();
        b.skipReason = missingDosTools();
        if (!b.skipReason.empty()) {
            return;
        }
        if (screen_lz_test::SharedScreens(kProjectRoot).empty()) {
            std::cerr << "no shared art in " << screen_lz_test::SharedArtFolder(kProjectRoot).string()
                      << ": its screens are left out (ZARN_SHARED_ART names the art folder of a clone with no "
                         "../shared/art beside it)\n";
        }
        for (AdaptiveCase& c : adaptiveCases()) {
            makeStream(c);
        }
        const fs::path root = b.dir.path();
        for (const TableBuild& build : kTableBuilds) {
            if (!assemble(kSourceDir + "tests/adaptivetest.asm", root / (std::string("AD") + build.tag + ".COM"),
                          std::string(build.define) + " \"-DTAG='" + build.tag + "'\"", root)) {
                b.setupError = "cannot assemble the test program: " + readText(root / "nasm.log");
                return;
            }
        }
        std::vector<std::string> commands;
        for (std::size_t i = 0; i < adaptiveCases().size(); ++i) {
            const AdaptiveCase& c = adaptiveCases()[i];
            if (!c.fault.empty()) {
                continue;
            }
            for (std::size_t run = 0; run < kRunsPerCase; ++run) {
                const Placement p = placementOf(i, run);
                if (!p.ok) {
                    continue;
                }
                const fs::path dir = root / runDir(i, run);
                fs::create_directory(dir);
                const std::string tag(1, kTableBuilds[p.build].tag);
                writeFile(dir / ("STR" + tag + ".BIN"), c.stream);
                writeFile(dir / ("CASE" + tag + ".BIN"), words({p.si, p.di, c.stream.size(), p.sameSegment ? 1U : 0U}));
                commands.push_back("CD \\" + runDir(i, run));
                commands.push_back("\\AD" + tag + ".COM");
            }
        }
        if (!runDosbox(root, commands, 240)) {
            b.setupError = "DOSBox did not end normally within its time: " + readText(root / "dosbox.log");
        }
    }
};

// Where the first byte of a segment differs from what it must be, as a message; empty when none.
std::string firstDifference(const Bytes& out, const Bytes& expected, const std::string& what,
                            std::size_t at0, std::size_t bytes0, const std::string& what0,
                            std::size_t at1, std::size_t bytes1, const std::string& what1) {
    const auto differ = std::mismatch(out.begin(), out.end(), expected.begin());
    if (differ.first == out.end()) {
        return "";
    }
    const std::size_t at = static_cast<std::size_t>(differ.first - out.begin());
    std::string where = "the " + what + ", offset " + std::to_string(at);
    for (const auto& [start, bytes, name] : {std::tuple{at0, bytes0, what0}, std::tuple{at1, bytes1, what1}}) {
        if (name.empty()) {
            continue;
        }
        if (at >= start && at < start + bytes) {
            return where + ": " + name + " differs from the library's at its byte " + std::to_string(at - start);
        }
        if (at + 16 >= start && at < start) {
            where += " (" + std::to_string(start - at) + " bytes before " + name + ")";
        } else if (at >= start + bytes && at < start + bytes + 16) {
            where += " (" + std::to_string(at - start - bytes) + " bytes past the end of " + name + ")";
        }
    }
    return where + ": a byte outside the screen and the table changed";
}

TEST_P(AdaptiveInDos, UnpacksAsTheLibraryAndTouchesNothingElse) {
    AdaptiveBatch& b = adaptiveBatch();
    if (!b.skipReason.empty()) {
        GTEST_SKIP() << b.skipReason;
    }
    ASSERT_TRUE(b.setupError.empty()) << b.setupError;
    const auto [index, run] = GetParam();
    const AdaptiveCase& c = adaptiveCases()[index];
    ASSERT_TRUE(c.fault.empty()) << c.name << ": " << c.fault;
    const Placement p = placementOf(index, run);
    ASSERT_TRUE(p.ok) << "no placement of the stream and the table beside the screen";
    const TableBuild& build = kTableBuilds[p.build];
    const std::size_t screenBytes = c.screen.size();
    const std::size_t n = c.stream.size();
    const fs::path dir = b.dir.path() / runDir(index, run);
    const std::string tag(1, build.tag);
    const Bytes out = readFile(dir / ("OUT" + tag + ".BIN"));
    const Bytes seg = readFile(dir / ("SEG" + tag + ".BIN"));
    const Bytes regs = readFile(dir / ("REG" + tag + ".BIN"));
    if (out.size() != kSegment || seg.size() != kSegment || regs.size() != kRegBytes) {
        b.dir.keep();
        FAIL() << "the test program wrote no complete result; folder kept: " << dir;
    }
    ASSERT_EQ(word(regs, 32), n) << "the stream read in DOS";
    const std::string placed = " (DI " + std::to_string(p.di) + ", SI " + std::to_string(p.si) +
                               (p.sameSegment ? ", one segment" : ", two segments") + ", table " +
                               std::to_string(build.table) + "); folder kept: " + dir.string();

    // The segments as they must be: the fill patterns, the screen from DI, the stream from SI and
    // the table at its place in the stream's segment.
    Bytes screenSegment(kSegment);
    Bytes streamSegment(kSegment);
    for (std::size_t at = 0; at < kSegment; ++at) {
        screenSegment[at] = static_cast<std::uint8_t>((at & 0xFF) ^ 0xA5);
        streamSegment[at] = static_cast<std::uint8_t>((at & 0xFF) ^ 0x5A);
    }
    Bytes& tableSegment = p.sameSegment ? screenSegment : streamSegment;
    std::copy(c.screen.begin(), c.screen.end(), screenSegment.begin() + p.di);
    std::copy(c.stream.begin(), c.stream.end(), tableSegment.begin() + p.si);
    std::copy(c.table.begin(), c.table.end(), tableSegment.begin() + build.table);
    const std::string screenFault = firstDifference(out, screenSegment, "screen's segment", p.di, screenBytes,
                                                    "the screen", build.table, p.sameSegment ? kTableBytes : 0,
                                                    p.sameSegment ? "the table" : "");
    if (!screenFault.empty()) {
        b.dir.keep();
        FAIL() << screenFault << placed;
    }
    if (!p.sameSegment) {
        const std::string streamFault = firstDifference(seg, streamSegment, "stream's segment", build.table, kTableBytes,
                                                        "the table", p.si, n, "the stream");
        if (!streamFault.empty()) {
            b.dir.keep();
            FAIL() << streamFault << placed;
        }
    }

    // Registers after (words 0..7) against before (8..15): SI, DI, DX, BP, SP, DS, ES, SS.
    EXPECT_EQ(word(regs, 16), p.si);
    EXPECT_EQ(word(regs, 18), p.di);
    EXPECT_EQ(word(regs, 0), (p.si + n) % kSegment) << "SI after: just past the stream";
    EXPECT_EQ(word(regs, 2), (p.di + screenBytes) % kSegment) << "DI after: just past the screen";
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
    if (c.matches) {
        EXPECT_EQ(depth, statedStack()) << "bytes of stack, against the Stack line of " << kRoutineFile;
    } else {
        EXPECT_LE(depth, statedStack()) << "bytes of stack (no match), against the Stack line of " << kRoutineFile;
    }
}

std::vector<std::tuple<std::size_t, std::size_t>> adaptiveRuns() {
    std::vector<std::tuple<std::size_t, std::size_t>> all;
    for (std::size_t i = 0; i < adaptiveCases().size(); ++i) {
        for (std::size_t run = 0; run < kRunsPerCase; ++run) {
            all.emplace_back(i, run);
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Cases, AdaptiveInDos, ::testing::ValuesIn(adaptiveRuns()), [](const auto& param) {
    return adaptiveCases()[std::get<0>(param.param)].name + "_run" + std::to_string(std::get<1>(param.param));
});

}  // namespace
