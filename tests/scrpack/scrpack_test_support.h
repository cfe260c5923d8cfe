// Helpers of the scrpack tests: scratch folders, files, whole runs of the built programs (also as
// an ordinary user), NASM and a fresh headless DOSBox, and the data of a written .inc read back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace scrpack_test {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

Bytes ToBytes(const std::string& text);
Bytes ReadFileBytes(const fs::path& path);
std::string ReadText(const fs::path& path);
void WriteFileBytes(const fs::path& path, const Bytes& bytes);
void WriteText(const fs::path& path, const std::string& text);

// A fresh folder under the system's temp folder, removed at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The names of the files in a folder, sorted; hidden ones too.
std::vector<std::string> FolderListing(const fs::path& dir);

struct ProgramResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs argv in dir, standard input from /dev/null, standard output and error captured.
ProgramResult RunProgram(const fs::path& dir, const std::vector<std::string>& argv);
// The built scrpack, run in dir with relative names only.
ProgramResult RunScrpack(const fs::path& dir, const std::vector<std::string>& args);
// The same as uid and gid 65534 with no groups when the tests run as root (so that file modes
// count), from a copy of the program in dir.
bool CanRunAsUser();
ProgramResult RunScrpackAsUser(const fs::path& dir, const std::vector<std::string>& args);
ProgramResult RunScrgrab(const fs::path& dir, const std::vector<std::string>& args);

fs::path SourceRoot();  // the project's folder
std::string NasmProgram();    // empty when NASM is missing
std::string DosboxProgram();  // empty when DOSBox is missing
// Why the DOS runs are skipped (NASM or DOSBox missing), or empty when they can run.
std::string DosSkipReason();

// nasm -f bin in dir: 0 when it assembled; the messages go to log.
int Assemble(const fs::path& dir, const std::vector<std::string>& arguments, std::string& log);

// One fresh DOSBox, headless, with dir as C:, running the commands and then exiting. False when
// it did not end normally.
bool RunDosbox(const fs::path& dir, const std::vector<std::string>& commands, std::string& log);

// The bytes under each data label of a .inc (its db lines up to the next label), by label.
std::map<std::string, Bytes> IncludeData(const std::string& text);

// The bytes an .inc in the lz, model or adaptive layout holds (its LABEL_stream), unpacked by the
// layout's library as the routine the .inc brings builds them; fault says why there are none.
struct StreamRows {
  std::string layout;  // "lz", "model", "adaptive", or empty for another layout
  std::string fault;
  Bytes bytes;
};
StreamRows UnpackIncludeStream(const std::string& text, const std::string& label, std::size_t bytes);

// The 4000 bytes of a screen: cell by cell a character, then an attribute.
Bytes ScreenOf(const std::string& characters, const std::string& attributes);

// Empty when two screens look the same in text mode 3 with the VGA font, pixel for pixel and in
// both blink phases (bit 7 blinking, or with brightBackgrounds a background bit); else the first
// cell that does not. 00h, 20h and FFh have no foreground pixels, DBh no background ones.
std::string LookDifference(const Bytes& a, const Bytes& b, bool brightBackgrounds);

// A piece of art taller than the screen: lines numbered lines, each ended by CR LF, in colours
// that change every line, with blocks (bit 7 set on some backgrounds); crowded ones have runs of
// characters, each in its colour.
std::string TallPiece(int lines, bool crowded = false);

// A piece of lines lines of blocks and blanks in four colours: 9 distinct screen bytes, so that
// it fits every layout.
std::string PlainTallPiece(int lines);

}  // namespace scrpack_test
