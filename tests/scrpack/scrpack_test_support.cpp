// Helpers of the scrpack tests (see header).
#include "scrpack_test_support.h"

#include "adaptive_unpack.h"
#include "model_unpack.h"
#include "screen_unpack.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace scrpack_test {

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A file that cannot be opened gives an empty result, not an exception, so a caller that needs the
// file to exist has to check for that itself.
Bytes ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& path) {
  const Bytes bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

void WriteFileBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in its failed state, so this one test covers it too.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteText(const fs::path& path, const std::string& text) { WriteFileBytes(path, ToBytes(text)); }

ScratchDir::ScratchDir() {
  // mkdtemp overwrites the six X's in place, so the name has to be a writable string, and
  // afterwards it holds the folder's real path.
  std::string pattern = (fs::temp_directory_path() / "scrpack-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // Room for the ordinary user of the as-user runs.
  fs::permissions(path_, fs::perms::all);
}

ScratchDir::~ScratchDir() {
  // A destructor must not throw, so the file system calls here take an error code, which is then
  // dropped.
  std::error_code ignored;
  // Folders made read-only by a test must be writable again before they can be removed.
  for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored))
    if (it->is_directory(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

// Names without their path, top level alone. A directory iterator promises no order, hence the
// sort, which lets a test compare against a fixed list.
std::vector<std::string> FolderListing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Forks, runs argv inside dir and waits for its end. argv[0] without a slash is searched on PATH;
// a relative path with one would be resolved from dir, because the child changes folder before the
// exec.
ProgramResult RunProgram(const fs::path& dir, const std::vector<std::string>& argv) {
  // The captured output lives beside the folder, so that the folder holds only what the
  // program made.
  const fs::path outPath = dir.string() + ".stdout";
  // The suffix is joined to the text of dir: /tmp/a gives /tmp/a.stderr. With a trailing slash the
  // file would land inside the folder. Two runs at once on one dir would share these files.
  const fs::path errPath = dir.string() + ".stderr";
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // A program that reads its standard input meets the end of file at once instead of waiting for
    // a terminal.
    const int in = ::open("/dev/null", O_RDONLY);
    // Opened before the chdir, so that a relative dir still means the same place as in the parent.
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    // The child leaves through _exit, which skips the exit handlers and stdio buffers it inherited
    // from the test program. Status 126 means this setup failed, 127 that the exec did.
    if (::chdir(dir.c_str()) != 0 || in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 ||
        ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
      ::_exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    ::alarm(120);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait before the child has ended; then it is simply taken up again.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ProgramResult result;
  // Death by a signal is given as the shell gives it, 128 plus its number. The alarm set in the
  // child outlives the exec, so a program still running after 120 seconds dies of SIGALRM (14 on
  // Linux) and yields 142.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadText(outPath);
  result.err = ReadText(errPath);
  fs::remove(outPath);
  fs::remove(errPath);
  return result;
}

ProgramResult RunScrpack(const fs::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv{SCRPACK_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(dir, argv);
}

// An ordinary user needs no help; root needs setpriv to shed its rights before the run.
bool CanRunAsUser() { return ::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) == 0; }

// Under root the command is setpriv followed by the program, so that file permissions count, which
// root would bypass. Otherwise the program runs directly as the current user.
ProgramResult RunScrpackAsUser(const fs::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv;
  if (::geteuid() == 0) argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  // A copy of the program that the user can reach wherever the build lies.
  const fs::path copy = dir.parent_path() / (dir.filename().string() + ".scrpack");
  if (!fs::exists(copy)) {
    fs::copy_file(SCRPACK_PROGRAM, copy);
    // Mode 0755: after setpriv the user is in general neither owner nor group, so it depends on
    // the bits for others.
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  argv.push_back(copy.string());
  argv.insert(argv.end(), args.begin(), args.end());
  ProgramResult result = RunProgram(dir, argv);
  fs::remove(copy);
  return result;
}

ProgramResult RunScrgrab(const fs::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv{SCRGRAB_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(dir, argv);
}

fs::path SourceRoot() { return SCRPACK_SOURCE_ROOT; }

namespace {

bool Executable(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }

}  // namespace

// An empty result stands for a tool that is absent or not executable; the skip checks rest on
// that.
std::string NasmProgram() { return Executable(SCRPACK_NASM) ? SCRPACK_NASM : ""; }
std::string DosboxProgram() { return Executable(SCRPACK_DOSBOX) ? SCRPACK_DOSBOX : ""; }

// File names in the arguments are relative to dir. Call it once NasmProgram() is known to be
// non-empty: an empty program name cannot be executed and comes back as 127. The log holds
// standard output first, then the errors.
int Assemble(const fs::path& dir, const std::vector<std::string>& arguments, std::string& log) {
  std::vector<std::string> argv{NasmProgram(), "-f", "bin"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const ProgramResult result = RunProgram(dir, argv);
  log = result.out + result.err;
  return result.exitCode;
}

// Empty when both tools are there and the DOS runs can go ahead.
std::string DosSkipReason() {
  if (NasmProgram().empty()) return "NASM is missing: the DOS helpers cannot be assembled";
  if (DosboxProgram().empty()) return "DOSBox is missing: the outputs are not run in DOS";
  return "";
}

// Puts the commands into the autoexec section of a configuration written to dir, which DOS sees as
// drive C. True tells that the emulator ended with status 0, not that the commands did their work;
// that has to be read from the files they leave.
bool RunDosbox(const fs::path& dir, const std::vector<std::string>& commands, std::string& log) {
  std::ostringstream conf;
  conf << "[sdl]\noutput=surface\n[dosbox]\nmemsize=16\n[cpu]\ncore=normal\ncycles=max\n"
          "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[autoexec]\n"
       << "mount c \"" << dir.string() << "\"\nc:\n";
  for (const std::string& c : commands) conf << c << "\n";
  // Without it DOSBox would stay at its prompt until the time limit.
  conf << "exit\n";
  WriteText(dir / "dosbox.conf", conf.str());
  // HOME in dir keeps the user's own settings out, and the dummy drivers spare a display and
  // sound. The limit of 100 seconds lies below RunProgram's 120, so timeout can stop the emulator
  // itself before the alarm would kill timeout.
  const ProgramResult result =
      RunProgram(dir, {"env", "HOME=" + dir.string(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                       "timeout", "100", DosboxProgram(), "-conf", "dosbox.conf"});
  log = result.out + result.err;
  return result.exitCode == 0;
}

// Maps a label to the bytes of the db lines below it. A label without such lines gets no entry,
// and one that occurs twice has its bytes joined.
std::map<std::string, Bytes> IncludeData(const std::string& text) {
  std::map<std::string, Bytes> data;
  std::istringstream lines(text);
  std::string line;
  std::string label;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == ':' && line.find(' ') == std::string::npos) {
      label = line.substr(0, line.size() - 1);
      continue;
    }
    const std::string db = "        db      ";
    if (label.empty() || !line.starts_with(db)) {
      // An unindented line that is no label ends the block; blank lines and indented instructions
      // leave the label in force.
      if (!line.empty() && line[0] != ' ') label.clear();
      continue;
    }
    // Values are split at commas, then one leading character is skipped and two hex digits read:
    // 0DBh,0B1h gives DBh and B1h. A blank after a comma would shift the digits.
    std::istringstream values(line.substr(db.size()));
    std::string value;
    while (std::getline(values, value, ','))
      data[label].push_back(static_cast<std::uint8_t>(std::stoi(value.substr(1, 2), nullptr, 16)));
  }
  return data;
}

// Tells the layout by the guard line of the unpack routine in the text, then decodes the stream
// with the matching library. On a failure found here, fault says why and bytes stays empty.
StreamRows UnpackIncludeStream(const std::string& text, const std::string& label, std::size_t bytes) {
  StreamRows rows;
  const auto data = IncludeData(text);
  const auto stream = data.find(label + "_stream");
  if (text.find("\n%define SCREEN_MODEL_UNPACK_INCLUDED\n") != std::string::npos) {
    rows.layout = "model";
  } else if (text.find("\n%define SCREEN_LZ_UNPACK") != std::string::npos) {
    rows.layout = "lz";
  } else if (text.find("\n%define SCREEN_ADAPTIVE_UNPACK_INCLUDED\n") != std::string::npos) {
    rows.layout = "adaptive";
  } else {
    rows.fault = "the .inc is in none of the lz, model and adaptive layouts";
    return rows;
  }
  if (stream == data.end()) {
    rows.fault = "the .inc holds no " + label + "_stream";
    return rows;
  }
  if (rows.layout == "model") {
    const screen_model::UnpackedScreen out = screen_model::UnpackScreen(stream->second, bytes);
    rows.fault = screen_model::FaultText(out);
    rows.bytes = out.bytes;
  } else if (rows.layout == "adaptive") {
    const screen_adaptive::UnpackedScreen out = screen_adaptive::UnpackScreen(stream->second, bytes);
    rows.fault = screen_adaptive::FaultText(out);
    rows.bytes = out.bytes;
  } else {
    // The lz stream does not go to its decoder alone: the order of the cells has to be passed
    // along, and a stride of 2 marks characters and attributes stored as separate planes.
    const bool planes = text.find("\n%assign SCREEN_LZ_STRIDE 2\n") != std::string::npos;
    const screen_lz::UnpackedScreen out = screen_lz::UnpackScreen(
        stream->second, planes ? screen_lz::Order::kPlanes : screen_lz::Order::kInterleaved, bytes);
    rows.fault = screen_lz::FaultText(out);
    rows.bytes = out.bytes;
  }
  return rows;
}

// Fills 80 by 25 cells, character at the even offset and attribute at the odd one. Both strings
// repeat with their own length, so "AB" with the attribute 07h gives 41 07 42 07 and so on.
// Neither may be empty, as its length is a divisor.
Bytes ScreenOf(const std::string& characters, const std::string& attributes) {
  Bytes screen(4000);
  for (std::size_t cell = 0; cell < 2000; ++cell) {
    screen[2 * cell] = static_cast<std::uint8_t>(characters[cell % characters.size()]);
    screen[2 * cell + 1] = static_cast<std::uint8_t>(attributes[cell % attributes.size()]);
  }
  return screen;
}

namespace {

// What one cell shows in one phase: its glyph, and the colour of its foreground pixels and of
// its background pixels, -1 where the glyph has no such pixels. In the VGA font 00h, 20h and FFh
// have no foreground pixels and DBh (its ninth column repeating its eighth) no background ones.
struct CellLook {
  int glyph;
  int foreground;
  int background;
  // Compares all three members; with -1 in place of a colour that has no pixels, two spaces on the
  // same background are equal whatever their foregrounds.
  bool operator==(const CellLook&) const = default;
};

// Attribute 9Eh with blinking is colour 14 on 1, and 1 on 1 in the off phase; with bright
// backgrounds it is 14 on 9 in both phases.
CellLook Look(std::uint8_t character, std::uint8_t attribute, bool brightBackgrounds, bool offPhase) {
  const bool noForegroundPixels = character == 0x00 || character == 0x20 || character == 0xFF;
  const bool noBackgroundPixels = character == 0xDB;
  int foreground = attribute & 0x0F;
  const int background = brightBackgrounds ? attribute >> 4 : (attribute >> 4) & 0x07;
  if (!brightBackgrounds && (attribute & 0x80) != 0 && offPhase) foreground = background;  // blinked off
  return {character, noForegroundPixels ? -1 : foreground, noBackgroundPixels ? -1 : background};
}

}  // namespace

// Names the first cell that looks different, or returns an empty string. Both phases are needed:
// with blinking, a letter in 87h and in 07h looks the same in the on phase and differs in the off
// phase.
std::string LookDifference(const Bytes& a, const Bytes& b, bool brightBackgrounds) {
  if (a.size() != b.size()) return "the sizes differ";
  for (std::size_t cell = 0; cell < a.size() / 2; ++cell)
    for (const bool off : {false, true})
      if (!(Look(a[2 * cell], a[2 * cell + 1], brightBackgrounds, off) ==
            Look(b[2 * cell], b[2 * cell + 1], brightBackgrounds, off)))
        return "cell " + std::to_string(cell) + (off ? " (off phase)" : " (on phase)");
  return "";
}

std::string TallPiece(int lines, bool crowded) {
  std::string text;
  for (int k = 0; k < lines; ++k) {
    text += "\x1b[" + std::to_string(k % 2) + ";" + std::to_string(30 + k % 8) + ";" + std::to_string(40 + k / 3 % 8) +
            (k % 5 == 0 ? ";5" : "") + "mrow " + std::to_string(k) + " \xDB\xB1\xB0 ";
    for (int c = 0; c < (crowded ? 64 : k % 40); ++c) {
      if (!crowded) {
        text += '=';
        continue;
      }
      // v runs from 0 to 89, so the characters lie between 21h and 7Ah, with no space or control
      // code. As 13 and 90 share no factor, the 64 cells of a line all differ. For k = 1, c = 2, v
      // is 33: colours 31 and 43, letter B.
      const int v = (k * 7 + c * 13) % 90;
      text += "\x1b[" + std::to_string(30 + v % 8) + ";" + std::to_string(40 + v % 5) + "m" + static_cast<char>(0x21 + v);
    }
    text += "\x1b[0m\r\n";
  }
  return text;
}

std::string PlainTallPiece(int lines) {
  std::string text;
  for (int k = 0; k < lines; ++k) {
    text += "\x1b[" + std::to_string(31 + k % 4) + "m";
    for (int c = 0; c < k % 60; ++c) text += "\xDB\xB1\xB0 "[(k + c / 3) % 4];
    text += "\r\n";
  }
  return text;
}

}  // namespace scrpack_test
