// The built scrgrab run as a user runs it, in a scratch folder: exit codes,
// the exact bytes on standard output, and the files left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "sauce_fixture.h"
#include "terminal_preview.h"
#include "test_support.h"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;
using scrgrab_test::Bytes;
using scrgrab_test::kArt;
using scrgrab_test::Text;
using scrgrab_test::kErrorMessage;
using scrgrab_test::ProgramResult;
using scrgrab_test::ReadFileBytes;
using scrgrab_test::RunProgram;
using scrgrab_test::ScratchDir;
using scrgrab_test::ToBytes;
using scrgrab_test::WriteFileBytes;
using scrgrab_test::CanRunAsUser;

// args is taken by value because the program's path is inserted at its front. options carries
// limits for a single run, such as the file size limit used further down.
ProgramResult Scrgrab(const ScratchDir& dir, std::vector<std::string> args,
                      const scrgrab_test::RunOptions& options = {}) {
  args.insert(args.begin(), scrgrab_test::ProgramPath());
  return RunProgram(dir.path(), args, options);
}

// The screen listed in IMAGE.ASM, as its 4000 byte values.
Bytes ListedScreen(const ScratchDir& dir) {
  return scrgrab_test::ListingValues(ReadFileBytes(dir.path() / "IMAGE.ASM"));
}

// Works out the screen in the test process, from the bytes given, so the listing is checked
// against something the program run did not produce.
Bytes ExpectedScreen(const std::string& file) {
  return scrgrab_test::ScreenMemory(scrgrab_test::DisplayedScreen(ToBytes(file)));
}

TEST(ProgramTest, ShowsTheFileAndListsTheScreen) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "art.ans", ToBytes(kArt));
  const auto result = Scrgrab(dir, {"art.ans"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Text(result.out), kArt); // not a terminal: the bytes go out unchanged
  // 4000 screen bytes at 16 to a line make 250 lines. A line is a tab, db and a tab (4 bytes), 16
  // values of 4 bytes, 15 commas and CR LF, together 85; with the CR LF at the start that is 2 +
  // 250 * 85 = 21252.
  EXPECT_EQ(fs::file_size(dir.path() / "IMAGE.ASM"), 21252u);
  EXPECT_EQ(ListedScreen(dir), ExpectedScreen(kArt));
  EXPECT_TRUE(result.err.empty()) << result.err;
}

TEST(ProgramTest, EmptyInputListsTheClearedScreen) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "empty.ans", {});
  const auto result = Scrgrab(dir, {"empty.ans"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(result.out.empty());
  // Compared byte for byte with a stored listing, so the layout of the file is checked here and
  // not just the values in it.
  EXPECT_EQ(ReadFileBytes(dir.path() / "IMAGE.ASM"), ReadFileBytes(scrgrab_test::TestData("cleared-screen.asm")));
}

TEST(ProgramTest, EndMarkerInsideTheFileEndsTheDisplay) {
  ScratchDir dir;
  // 1Ah is the DOS end-of-file mark. Neither the mark nor what follows it may reach standard
  // output or the screen.
  WriteFileBytes(dir.path() / "in.ans", ToBytes("shown\x1a" "hidden"s));
  const auto result = Scrgrab(dir, {"in.ans"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Text(result.out), "shown");
  EXPECT_EQ(ListedScreen(dir), ExpectedScreen("shown"));
}

TEST(ProgramTest, FormFeedClearsAndGoesOutAsCarriageReturn) {
  ScratchDir dir;
  // The clear wipes the first page, so the expected screen is that of "new" alone. On standard
  // output the first page remains, and the 0Ch is replaced by one 0Dh, which keeps the byte count.
  WriteFileBytes(dir.path() / "in.ans", ToBytes("first page\r\n\x0cnew"s));
  const auto result = Scrgrab(dir, {"in.ans"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Text(result.out), "first page\r\n\rnew");
  EXPECT_EQ(ListedScreen(dir), ExpectedScreen("new"));
}

TEST(ProgramTest, ManyBlocksGoOutWhole) {
  ScratchDir dir;
  std::string big;
  // The letters repeat every 26 bytes, which does not divide a power of two, so swapped blocks
  // show up as well as lost ones: 512 mod 26 is 18. Without line ends, 3100 letters fill 38 rows
  // and part of a 39th, so the text also wraps and scrolls.
  for (int i = 0; i < 3100; ++i) {
    big += static_cast<char>('a' + i % 26);
  }
  WriteFileBytes(dir.path() / "big.txt", ToBytes(big));
  const auto result = Scrgrab(dir, {"big.txt"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Text(result.out), big);
  EXPECT_EQ(ListedScreen(dir), ExpectedScreen(big));
}

TEST(ProgramTest, NameEndsAtACommaAndKeepsBlanks) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "a.ans", ToBytes("A"s));
  WriteFileBytes(dir.path() / "my file.ans", ToBytes("B"s));
  // The comma and what follows are dropped from the name; other.ans does not exist and is not
  // missed.
  auto result = Scrgrab(dir, {"a.ans,other.ans"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Text(result.out), "A");
  // Two arguments become one name with a blank between them, as on a DOS command tail.
  result = Scrgrab(dir, {"my", "file.ans"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Text(result.out), "B");
}

// files must be listed in byte order, because the test sorts what it finds. That puts --help
// before IMAGE.ASM.
struct OptionCase {
  const char* label;
  std::vector<std::string> args;
  int exitCode;
  std::string out; // standard output exactly
  std::vector<std::string> files; // what the folder holds afterwards
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.label; }

class OptionTest : public testing::TestWithParam<OptionCase> {};

// -h, --help and --version answer only as the whole command line; any other command line is the
// command tail it always was, its first word the file's name.
TEST_P(OptionTest, AnswersOnlyAsTheWholeCommandLine) {
  ScratchDir dir;
  // A real file with the option's name lets the test tell an option from a file name: if the word
  // were taken as a name, the output would be "A".
  WriteFileBytes(dir.path() / "--help", ToBytes("A"s));
  const auto result = Scrgrab(dir, GetParam().args);
  EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
  EXPECT_EQ(Text(result.out), GetParam().out);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir.path())) files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, GetParam().files);
}

// HelpWithAnotherWord fails although a file --help is there, which fits the words being joined
// into one name, as with "my file.ans" above. The cases that answer or fail leave no IMAGE.ASM;
// showing a file is what creates it.
INSTANTIATE_TEST_SUITE_P(
    WholeCommandLine, OptionTest,
    testing::Values(
        OptionCase{"ShortHelp", {"-h"}, 0, Text(ReadFileBytes(scrgrab_test::TestData("scrgrab_help.txt"))), {"--help"}},
        OptionCase{"Help", {"--help"}, 0, Text(ReadFileBytes(scrgrab_test::TestData("scrgrab_help.txt"))), {"--help"}},
        OptionCase{"Version", {"--version"}, 0, "scrgrab "s + SCRGRAB_VERSION + "\r\n", {"--help"}},
        OptionCase{"HelpWithAnotherWord", {"--help", "x"}, 3, kErrorMessage, {"--help"}},
        OptionCase{"AFileNamedLikeAnOption", {"./--help"}, 0, "A", {"--help", "IMAGE.ASM"}}),
    [](const testing::TestParamInfo<OptionCase>& tp) { return std::string(tp.param.label); });

// An empty err does not mean silence: the test still requires some text on standard error and just
// does not compare it.
struct NoInputCase {
  const char* label;
  std::vector<std::string> args;
  std::string err = {}; // standard error exactly, when given
};

void PrintTo(const NoInputCase& c, std::ostream* os) { *os << c.label; }

class NoInputTest : public testing::TestWithParam<NoInputCase> {};

// The input does not open: the message alone, exit 3, IMAGE.ASM untouched.
TEST_P(NoInputTest, StopsBeforeIMAGEASM) {
  ScratchDir dir;
  // Made for the Directory case, where the name exists but cannot serve as input.
  fs::create_directory(dir.path() / "folder.ans");
  const auto result = Scrgrab(dir, GetParam().args);
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(Text(result.out), kErrorMessage);
  // The input must therefore be opened before IMAGE.ASM is created.
  EXPECT_FALSE(fs::exists(dir.path() / "IMAGE.ASM"));
  EXPECT_FALSE(result.err.empty());
  if (!GetParam().err.empty()) {
    EXPECT_EQ(result.err, GetParam().err);
  }
}

// Begins with the quote that closes the file name, so a case supplies the opening quote and the
// name. In the cases below, 80 letters are cut to 77, because 78 bytes of the tail are taken and
// one of them is not part of the name; a name of 77 is whole and gets no remark. The byte C3h
// loses its top bit, C3h - 80h = 43h, which is the letter C, and the name ends there: cafC.
const std::string kMissing = "': No such file or directory";

// A name that was cut, or ended at a byte of 80h or above, is said to be so beside it.
INSTANTIATE_TEST_SUITE_P(
    Names, NoInputTest,
    testing::Values(NoInputCase{"NoName", {}}, NoInputCase{"BlanksOnly", {"   "}},
                    NoInputCase{"CommaFirst", {",x.ans"}},
                    NoInputCase{"MissingFile", {"missing.ans"}, "scrgrab: cannot open 'missing.ans" + kMissing + "\n"},
                    NoInputCase{"Directory", {"folder.ans"}},
                    NoInputCase{"NameCutAfter78Bytes", {std::string(80, 'n')},
                                "scrgrab: cannot open '" + std::string(77, 'n') + kMissing +
                                    " (the name was cut after 78 bytes of the command tail)\n"},
                    NoInputCase{"NameOf77BytesIsWhole", {std::string(77, 'n')},
                                "scrgrab: cannot open '" + std::string(77, 'n') + kMissing + "\n"},
                    NoInputCase{"NameEndedAtAHighByte", {"caf\xC3\xA9.ans"},
                                "scrgrab: cannot open 'cafC" + kMissing +
                                    " (the name ended at byte 80h or above: C3h, taken as 43h)\n"}),
    [](const testing::TestParamInfo<NoInputCase>& tp) { return std::string(tp.param.label); });

TEST(ProgramTest, MissingFileLeavesAnExistingListingAlone) {
  ScratchDir dir;
  // Opening IMAGE.ASM for writing before the input is known to open would empty this file.
  WriteFileBytes(dir.path() / "IMAGE.ASM", ToBytes("keep me"s));
  const auto result = Scrgrab(dir, {"missing.ans"});
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(Text(result.out), kErrorMessage);
  EXPECT_EQ(Text(ReadFileBytes(dir.path() / "IMAGE.ASM")), "keep me");
}

TEST(ProgramTest, ExistingListingIsReplaced) {
  ScratchDir dir;
  // Longer than the 21252 bytes of a listing, so writing over the old file without truncating it
  // would leave a tail of x that the comparison finds.
  WriteFileBytes(dir.path() / "IMAGE.ASM", Bytes(30000, 'x'));
  WriteFileBytes(dir.path() / "empty.ans", {});
  const auto result = Scrgrab(dir, {"empty.ans"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(ReadFileBytes(dir.path() / "IMAGE.ASM"), ReadFileBytes(scrgrab_test::TestData("cleared-screen.asm")));
}

TEST(ProgramTest, ListingThatCannotBeCreatedStopsBeforeTheDisplay) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "art.ans", ToBytes(kArt));
  // A folder under this name makes the open fail even for root, whom permission bits would not
  // stop.
  fs::create_directory(dir.path() / "IMAGE.ASM");
  const auto result = Scrgrab(dir, {"art.ans"});
  EXPECT_EQ(result.exitCode, 3);
  // The art is absent from the output, so IMAGE.ASM has to be created before the display begins.
  // Together with the missing-input tests this fixes the order: open the input, create the
  // listing, show the file, write the listing.
  EXPECT_EQ(Text(result.out), kErrorMessage);
  EXPECT_TRUE(fs::is_directory(dir.path() / "IMAGE.ASM"));
}

TEST(ProgramTest, FailingFirstWriteFollowsTheDisplay) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "art.ans", ToBytes(kArt));
  // /dev/full opens normally and fails at the first write, which moves the failure from before the
  // display to after it. That is why the art precedes the message below.
  fs::create_symlink("/dev/full", dir.path() / "IMAGE.ASM");
  const auto result = Scrgrab(dir, {"art.ans"});
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(Text(result.out), kArt + kErrorMessage);
}

TEST(ProgramTest, WriteFailingPartOfTheWayLeavesTheBytesBeforeIt) {
  ScratchDir whole;
  WriteFileBytes(whole.path() / "art.ans", ToBytes(kArt));
  ASSERT_EQ(Scrgrab(whole, {"art.ans"}).exitCode, 0);
  // The complete listing from an unlimited run; the shortened files must be exact prefixes of it.
  const Bytes full = ReadFileBytes(whole.path() / "IMAGE.ASM");

  // 100 ends the file inside the second line, which starts at offset 87, and 21251 leaves out just
  // the final byte, so an error on the last write has to be noticed too.
  for (const long limit : {100L, 1000L, 21251L}) { // standard output, a file too, fits in 100
    ScratchDir dir;
    WriteFileBytes(dir.path() / "art.ans", ToBytes(kArt));
    scrgrab_test::RunOptions options;
    options.fileSizeLimit = limit;
    const auto result = Scrgrab(dir, {"art.ans"}, options);
    EXPECT_EQ(result.exitCode, 3) << "limit " << limit;
    EXPECT_EQ(Text(result.out), kArt + kErrorMessage) << "limit " << limit;
    // The partial listing is kept after the failure, neither removed nor padded.
    EXPECT_EQ(ReadFileBytes(dir.path() / "IMAGE.ASM"),
              Bytes(full.begin(), full.begin() + limit)) << "limit " << limit;
  }
}

TEST(ProgramTest, FailedReadLeavesAnEmptyListing) {
  ScratchDir dir;
  // Reading the process's own memory at offset 0 fails with an I/O error.
  const auto result = Scrgrab(dir, {"/proc/self/mem"});
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(Text(result.out), kErrorMessage);
  // The file exists because it is created before the input is read, and it is empty because the
  // listing is not written once the read has failed.
  ASSERT_TRUE(fs::exists(dir.path() / "IMAGE.ASM"));
  EXPECT_EQ(fs::file_size(dir.path() / "IMAGE.ASM"), 0u);
}

TEST(ProgramTest, InputWithoutReadAccessDoesNotOpen) {
  // Root may read a file whatever its permission bits say, so under root this test would prove
  // nothing without changing the user.
  if (!CanRunAsUser()) {
    GTEST_SKIP() << "setpriv is missing: cannot drop root's privileges";
  }
  ScratchDir dir;
  // The other user must be able to create files here. Otherwise a failure to create IMAGE.ASM
  // would give the same exit code and also leave no file, and the test could not tell the two
  // apart.
  fs::permissions(dir.path(), fs::perms::all);
  WriteFileBytes(dir.path() / "secret.ans", ToBytes("x"s));
  fs::permissions(dir.path() / "secret.ans", fs::perms::none);
  const auto result = scrgrab_test::ScrgrabAsUser(dir.path(), {"secret.ans"});
  EXPECT_EQ(result.exitCode, 3) << result.err;
  EXPECT_EQ(Text(result.out), kErrorMessage);
  EXPECT_FALSE(fs::exists(dir.path() / "IMAGE.ASM"));
}

TEST(ProgramTest, ReadOnlyInputIsShown) {
  if (!CanRunAsUser()) {
    GTEST_SKIP() << "setpriv is missing: cannot drop root's privileges";
  }
  ScratchDir dir;
  // The run under the other user has to create IMAGE.ASM in this folder.
  fs::permissions(dir.path(), fs::perms::all);
  WriteFileBytes(dir.path() / "ro.ans", ToBytes(kArt));
  // Nobody has write permission, so an input opened for reading and writing would be refused.
  fs::permissions(dir.path() / "ro.ans", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto result = scrgrab_test::ScrgrabAsUser(dir.path(), {"ro.ans"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Text(result.out), kArt);
  EXPECT_EQ(ListedScreen(dir), ExpectedScreen(kArt));
}

TEST(ProgramTest, ReaderLeavingEarlyDoesNotStopTheCapture) {
  ScratchDir dir;
  std::string big;
  // Far more than a Linux pipe normally buffers (64 KiB), so the program is still writing when the
  // reader has gone.
  for (int i = 0; i < 200000; ++i) {
    big += static_cast<char>('a' + i % 26);
  }
  WriteFileBytes(dir.path() / "big.txt", ToBytes(big));
  // PIPESTATUS is a bash feature, hence bash and not sh. It gives the exit code of the program,
  // where $? would give that of head. A program ended by SIGPIPE would show up as 141, which is
  // 128 + 13.
  std::string script = "\"$0\" big.txt | head -c 1 >/dev/null; echo \"${PIPESTATUS[0]}\"";
  const auto result = RunProgram(dir.path(), {"bash", "-c", script, scrgrab_test::ProgramPath()});
  EXPECT_EQ(Text(result.out), "0\n") << result.err;
  EXPECT_EQ(fs::file_size(dir.path() / "IMAGE.ASM"), 21252u);
}

TEST(ProgramTest, ClosedStandardOutputDoesNotReachTheListing) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "art.ans", ToBytes(kArt));
  // With descriptors 0 and 1 closed, the next files opened get those numbers. IMAGE.ASM could then
  // become descriptor 1 and receive the console's bytes along with the listing. The exit code goes
  // to the file rc because there is no standard output left to print it on.
  const auto result =
      RunProgram(dir.path(), {"bash", "-c", "exec <&- >&-; \"$0\" art.ans; echo $? >rc", scrgrab_test::ProgramPath()});
  EXPECT_EQ(Text(ReadFileBytes(dir.path() / "rc")), "0\n");
  EXPECT_EQ(ListedScreen(dir), ExpectedScreen(kArt));
  EXPECT_EQ(fs::file_size(dir.path() / "IMAGE.ASM"), 21252u);
}

TEST(ProgramTest, SampleScreenUsesAtMostTwelveByteValues) {
  ScratchDir dir;
  // A copy beside the run: a name through the project's folder could be longer than the 78 bytes taken.
  fs::copy_file(scrgrab_test::ProjectRoot() / "samples" / "scrgrab-demo.ans", dir.path() / "demo.ans");
  const auto result = Scrgrab(dir, {"demo.ans"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const Bytes screen = ListedScreen(dir);
  // Checked first because an empty screen would pass the limit on distinct values below.
  ASSERT_EQ(screen.size(), 4000u);
  // Characters and attributes are counted together, since the listing holds both as plain bytes.
  EXPECT_LE(std::set<std::uint8_t>(screen.begin(), screen.end()).size(), 12u);
}

// Numbered lines, each ended by CR LF.
std::string NumberedLines(int count) {
  // The last line ends in CR LF as well, so after count lines the cursor stands on row count + 1.
  // The scroll cases below rely on this.
  std::string text;
  for (int line = 1; line <= count; ++line) {
    text += std::to_string(line) + "\r\n";
  }
  return text;
}

struct ScrollCase {
  std::string name;
  std::string file;
  std::string note; // the line on standard error; empty: none
};

class ScrollNoteTest : public testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollNoteTest, SaysHowManyRowsScrolledOffAndChangesNothingElse) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "art.ans", ToBytes(GetParam().file));
  const auto result = Scrgrab(dir, {"art.ans"});
  EXPECT_EQ(result.exitCode, 0);
  // An empty note requires standard error to be empty, so a note that is not due fails the test.
  EXPECT_EQ(result.err, GetParam().note);
  std::string shown = GetParam().file; // as redirected on DOS: a 0Dh for each 0Ch
  // The program sends a carriage return for a form feed, so the expected output needs the same
  // replacement; the screen below is worked out from the file as it was.
  std::replace(shown.begin(), shown.end(), '\x0c', '\r');
  EXPECT_EQ(Text(result.out), shown);
  EXPECT_EQ(fs::file_size(dir.path() / "IMAGE.ASM"), 21252u);
  EXPECT_EQ(ListedScreen(dir), ExpectedScreen(GetParam().file));
}

const std::string kOneRowNote =
    "scrgrab: 'art.ans': 1 row scrolled off the top of the 25-row screen; IMAGE.ASM holds the rows left on it\n";

// After 24 lines the cursor is on row 25 and nothing has scrolled; 25 lines need a 26th row, so
// one is lost; 30 lines lose 31 - 25 = 6. A character in the last cell scrolls at once, without
// waiting for another. After a clear, by 0Ch or by ESC [2J, the note is not given, even though
// rows had scrolled off earlier.
INSTANTIATE_TEST_SUITE_P(
    Scrolls, ScrollNoteTest,
    testing::Values(ScrollCase{"TwentyFourLines", NumberedLines(24), ""},
                    ScrollCase{"TwentyFiveLinesEndingInCrLf", NumberedLines(25), kOneRowNote},
                    ScrollCase{"ThirtyLines", NumberedLines(30),
                               "scrgrab: 'art.ans': 6 rows scrolled off the top of the 25-row screen; "
                               "IMAGE.ASM holds the rows left on it\n"},
                    ScrollCase{"WrapAtTheBottomRight", "\x1b[25;80HZ", kOneRowNote},
                    ScrollCase{"ClearedAfterTheScroll", NumberedLines(30) + "\x0c" + "top", ""},
                    ScrollCase{"ClearedByEraseDisplayAfterTheScroll", NumberedLines(30) + "\x1b[2Jtop", ""}),
    [](const testing::TestParamInfo<ScrollCase>& param) { return param.param.name; });

TEST(ProgramTest, TerminalGetsThePictureOfTheScreen) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "art.ans", ToBytes(kArt));
  const auto result = scrgrab_test::RunOnTerminal(dir.path(), {scrgrab_test::ProgramPath(), "art.ans"});
  EXPECT_EQ(result.exitCode, 0);
  // On a terminal the art's own bytes are not passed through; the output is the preview alone,
  // drawn from the finished screen.
  EXPECT_EQ(Text(result.out), scrgrab::DrawScreenPreview(scrgrab_test::DisplayedScreen(ToBytes(kArt))));
  EXPECT_EQ(ListedScreen(dir), ExpectedScreen(kArt));
}

// A SAUCE record that asks for iCE colours: the picture shows bit 7 as bright backgrounds; the
// listing, and what a pipe gets, stay those of the art without its record.
TEST(ProgramTest, TerminalShowsIceColoursWhenTheRecordAsks) {
  const std::string art = "\x1b[0;5;44;33m iCE \x1b[0;1;5;41m bright \x1b[0m\r\n";
  sauce_fixture::Fields ice;
  ice.flags = 0x01;
  ScratchDir dir;
  WriteFileBytes(dir.path() / "art.ans", sauce_fixture::WithRecord(art, ice));
  const auto result = scrgrab_test::RunOnTerminal(dir.path(), {scrgrab_test::ProgramPath(), "art.ans"});
  EXPECT_EQ(result.exitCode, 0);
  scrgrab::PreviewArea area;
  // The flag is set by hand and the picture is drawn from the art without its record, so the
  // program has to find the record by itself to match.
  area.iceColours = true;
  const std::string picture = scrgrab::DrawScreenPreview(scrgrab_test::DisplayedScreen(ToBytes(art)), area);
  // Guards against a preview that ignores iceColours, which would agree with itself in the
  // comparison below. The art's blinking blue background 44 must become the bright blue 104, with
  // no blink code.
  EXPECT_NE(picture.find("\x1b[0;33;104m iCE "), std::string::npos);
  EXPECT_EQ(Text(result.out), picture);
  EXPECT_EQ(ListedScreen(dir), ExpectedScreen(art));
  // A second run on the same file, this time into a pipe: the record must not be passed on, and
  // the listing is written anew.
  const auto piped = RunProgram(dir.path(), {scrgrab_test::ProgramPath(), "art.ans"});
  EXPECT_EQ(piped.exitCode, 0);
  EXPECT_EQ(Text(piped.out), art);
  EXPECT_EQ(ListedScreen(dir), ExpectedScreen(art));
}

TEST(ProgramTest, TerminalGetsThePictureBeforeTheMessage) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "art.ans", ToBytes(kArt));
  // Lets the listing fail after the display, as in FailingFirstWriteFollowsTheDisplay, but with a
  // terminal as the output.
  fs::create_symlink("/dev/full", dir.path() / "IMAGE.ASM");
  const auto result = scrgrab_test::RunOnTerminal(dir.path(), {scrgrab_test::ProgramPath(), "art.ans"});
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(Text(result.out),
            scrgrab::DrawScreenPreview(scrgrab_test::DisplayedScreen(ToBytes(kArt))) + kErrorMessage);
}

TEST(ProgramTest, TerminalGetsTheClearedScreenBeforeAReadError) {
  ScratchDir dir;
  const auto result = scrgrab_test::RunOnTerminal(dir.path(), {scrgrab_test::ProgramPath(), "/proc/self/mem"});
  EXPECT_EQ(result.exitCode, 3);
  // No byte of the input was shown, yet the input did open, so the cleared screen is drawn before
  // the message. A file that does not open gets no picture, as the next test shows.
  EXPECT_EQ(Text(result.out), scrgrab::DrawScreenPreview(scrgrab_test::DisplayedScreen({})) + kErrorMessage);
}

TEST(ProgramTest, TerminalGetsOnlyTheMessageWhenNothingWasShown) {
  ScratchDir dir;
  const auto result = scrgrab_test::RunOnTerminal(dir.path(), {scrgrab_test::ProgramPath(), "missing.ans"});
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(Text(result.out), kErrorMessage);
}

// Art that reaches the last column and the last row, so that a cut shows.
const std::string kWideArt = kArt + "\x1b[3;70H\x1b[1;35mfar right\x1b[25;1H\x1b[46mbottom";

// terminal is what the run is given, its size and environment; shown is the area expected to be
// drawn. A size of 0 stands for a terminal that does not tell its size.
struct TerminalCase {
  std::string name;
  scrgrab_test::TerminalOptions terminal;
  scrgrab::PreviewArea shown;
  std::string note; // the line on standard error; empty: none
};

class TerminalPreviewProgramTest : public testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalPreviewProgramTest, DrawsWhatTheTerminalCanShow) {
  const TerminalCase& c = GetParam();
  ScratchDir dir;
  WriteFileBytes(dir.path() / "art.ans", ToBytes(kWideArt));
  const auto result = scrgrab_test::RunOnTerminal(dir.path(), {scrgrab_test::ProgramPath(), "art.ans"}, c.terminal);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, c.note);
  const std::string out = Text(result.out);
  EXPECT_EQ(out, scrgrab::DrawScreenPreview(scrgrab_test::DisplayedScreen(ToBytes(kWideArt)), c.shown));
  // The cut affects the picture and not the capture: the listing holds all 80 columns and 25 rows
  // for a small terminal too.
  EXPECT_EQ(ListedScreen(dir), ExpectedScreen(kWideArt));
  // Seen from the terminal: no escape code without colours, and no row longer than the terminal.
  if (!c.shown.colour) {
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
  }
  int rows = 0;
  // Walks the output row by row; start moves past the CR LF at the end of each row, so the loop
  // ends exactly when the last row was closed properly.
  for (std::size_t start = 0; start < out.size(); ++rows) {
    const std::size_t end = out.find("\r\n", start);
    // Has to stop the test, because npos would otherwise become the bound of the loop below.
    ASSERT_NE(end, std::string::npos) << "a row without its line end";
    int glyphs = 0;
    for (std::size_t i = start; i < end; ++i) {
      if (out[i] == '\x1b') {
        // Jumps to the m that ends a colour code, so its bytes are not counted as glyphs; the
        // loop's own step then moves past the m.
        i = out.find('m', i);
      } else if ((static_cast<unsigned char>(out[i]) & 0xC0u) != 0x80u) {
        // Bytes of the form 10xxxxxx continue a character and are passed over. A full block, E2h
        // 96h 88h, therefore counts once.
        ++glyphs; // the first byte of a UTF-8 sequence
      }
    }
    EXPECT_EQ(glyphs, c.shown.columns) << "row " << rows;
    start = end + 2;
  }
  EXPECT_EQ(rows, c.shown.rows);
}

// Takes the terminal's size and the drawn size separately, since they can differ: a terminal of
// 100 by 20 shows 80 by 20. The singular is used for 1 alone, so 0 reads "0 columns".
std::string CutNote(int columns, int lines, int shownColumns, int shownRows) {
  const auto counted = [](int n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); };
  return "scrgrab: the terminal is " + counted(columns, "column") + " wide and " + counted(lines, "line") +
         " high, smaller than the 80x25 screen: the picture is cut to its first " +
         counted(shownColumns, "column") + " and " + counted(shownRows, "row") + "; IMAGE.ASM holds the whole screen\n";
}

using Environment = std::vector<std::pair<std::string, std::string>>;

// The drawn size is the smaller of the terminal's and 80 by 25 in each direction, and an unknown
// size cuts nothing. COLUMNS and LINES count when the terminal gives no usable size: 60 by 30 from
// them draws 60 by 25. NO_COLOR works with any text but not when empty. OneColumnOneLine spells
// its note out in full, so the wording and the singular forms are also checked without CutNote.
INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalPreviewProgramTest,
    testing::Values(
        TerminalCase{"FullSize", {80, 25, {}}, {80, 25, true}, ""},
        TerminalCase{"Larger", {132, 50, {}}, {80, 25, true}, ""},
        TerminalCase{"SixtyColumns", {60, 25, {}}, {60, 25, true}, CutNote(60, 25, 60, 25)},
        TerminalCase{"TwentyLines", {100, 20, {}}, {80, 20, true}, CutNote(100, 20, 80, 20)},
        TerminalCase{"OneColumnOneLine", {1, 1, {}}, {1, 1, true},
                     "scrgrab: the terminal is 1 column wide and 1 line high, smaller than the 80x25 screen: "
                     "the picture is cut to its first 1 column and 1 row; IMAGE.ASM holds the whole screen\n"},
        TerminalCase{"NoColor", {80, 25, Environment{{"NO_COLOR", "1"}}}, {80, 25, false}, ""},
        TerminalCase{"EmptyNoColorKeepsTheColours", {80, 25, Environment{{"NO_COLOR", ""}}}, {80, 25, true}, ""},
        TerminalCase{"SixtyColumnsAndNoColor", {60, 25, Environment{{"NO_COLOR", "yes"}}}, {60, 25, false},
                     CutNote(60, 25, 60, 25)},
        TerminalCase{"DumbTerminal", {80, 25, Environment{{"TERM", "dumb"}}}, {80, 25, false}, ""},
        TerminalCase{"NoSizeTakesColumnsAndLines", {0, 0, Environment{{"COLUMNS", "60"}, {"LINES", "30"}}},
                     {60, 25, true}, CutNote(60, 30, 60, 25)},
        TerminalCase{"TheTerminalsSizeComesBeforeColumns", {80, 25, Environment{{"COLUMNS", "60"}}},
                     {80, 25, true}, ""},
        TerminalCase{"NoSizeAtAll", {0, 0, {}}, {80, 25, true}, ""},
        // A size with a 0 in it is none: both come from COLUMNS and LINES.
        TerminalCase{"NoRowsTakesColumnsAndLines", {100, 0, Environment{{"COLUMNS", "70"}, {"LINES", "20"}}},
                     {70, 20, true}, CutNote(70, 20, 70, 20)},
        // A COLUMNS out of range tells nothing, and LINES still counts.
        TerminalCase{"ColumnsOutOfRangeStillTakesLines",
                     {0, 0, Environment{{"COLUMNS", "99999999999999999999"}, {"LINES", "20"}}}, {80, 20, true},
                     CutNote(0, 20, 80, 20)}),
    [](const testing::TestParamInfo<TerminalCase>& param) { return param.param.name; });

} // namespace
