// NASM and DOSBox as outside judges of the capture (see header).
#include "outside_tools.h"

#include <cstdio>

namespace scrgrab_test {

namespace fs = std::filesystem;

// The name set by the build wins when it can be found, and a plain "nasm" on the path is the
// second choice. The tests take an empty result as the sign to skip.
std::string NasmProgram() {
  const std::string configured = SCRGRAB_NASM;
  if (ProgramOnPath(configured)) {
    return configured;
  }
  return ProgramOnPath("nasm") ? "nasm" : "";
}

std::string DosboxProgram() {
  const std::string configured = SCRGRAB_DOSBOX;
  if (ProgramOnPath(configured)) {
    return configured;
  }
  return ProgramOnPath("dosbox") ? "dosbox" : "";
}

// The output goes beside the source under the same stem, so IMAGE.ASM becomes IMAGE.bin. Call it
// only when NasmProgram is not empty, since that name is run as it stands.
std::optional<Bytes> Assemble(const fs::path& source, std::string& why) {
  const fs::path output = source.parent_path() / (source.stem().string() + ".bin");
  const ProgramResult result =
      RunProgram(source.parent_path(), {NasmProgram(), "-f", "bin", "-o", output.string(), source.string()});
  if (result.exitCode != 0) {
    why = "nasm failed (" + std::to_string(result.exitCode) + "): " + result.err;
    return std::nullopt;
  }
  return ReadFileBytes(output);
}

std::optional<Bytes> DosboxScreen(const Bytes& file, std::string& why) {
  ScratchDir dir;
  fs::copy_file(SCRGRAB_ORACLE_SOURCE, dir.path() / "dosshow.asm");
  std::optional<Bytes> program = Assemble(dir.path() / "dosshow.asm", why);
  if (!program) {
    return std::nullopt;
  }
  // The flat output of "-f bin" has no header, which is just what a .COM file is, so the bytes can
  // be saved under that name as they are.
  WriteFileBytes(dir.path() / "DOSSHOW.COM", *program);
  WriteFileBytes(dir.path() / "IN.ANS", file);
  // The scratch folder becomes drive C, where the DOS program finds IN.ANS and leaves OUT.BIN. The
  // closing exit ends DOSBox; without it the emulator would sit at its prompt until the timeout.
  const std::string config =
      "[sdl]\noutput=surface\n"
      "[cpu]\ncycles=max\n"
      "[mixer]\nnosound=true\n"
      "[speaker]\npcspeaker=false\n"
      "[autoexec]\nmount c \"" + dir.path().string() + "\"\nc:\nDOSSHOW.COM\nexit\n";
  WriteFileBytes(dir.path() / "dosbox.conf", Bytes(config.begin(), config.end()));
  RunOptions options;
  options.timeoutSeconds = 60;
  // HOME points into the scratch folder to keep the user's own settings out of the run, and the
  // dummy SDL drivers let it work without a display or a sound device.
  const ProgramResult result = RunProgram(dir.path(),
                                          {"env", "HOME=" + dir.path().string(), "SDL_VIDEODRIVER=dummy",
                                           "SDL_AUDIODRIVER=dummy", DosboxProgram(), "-conf",
                                           (dir.path() / "dosbox.conf").string()},
                                          options);
  // Success is judged by the file left behind; the exit code only helps to explain a failure.
  if (!fs::exists(dir.path() / "OUT.BIN")) {
    why = "DOSBox left no OUT.BIN (exit " + std::to_string(result.exitCode) + "): " + result.err;
    return std::nullopt;
  }
  Bytes screen = ReadFileBytes(dir.path() / "OUT.BIN");
  // A text screen is 80 x 25 cells of two bytes, 4000 in all.
  if (screen.size() != 4000) {
    why = "OUT.BIN holds " + std::to_string(screen.size()) + " bytes";
    return std::nullopt;
  }
  return screen;
}

// The input is named relative to the scratch folder, which keeps the name short enough for the
// command tail that scrgrab takes.
std::optional<Bytes> CapturedScreen(const Bytes& file, std::string& why) {
  ScratchDir dir;
  WriteFileBytes(dir.path() / "in.ans", file);
  const ProgramResult result = RunProgram(dir.path(), {ProgramPath(), "in.ans"});
  if (result.exitCode != 0) {
    why = "scrgrab failed (" + std::to_string(result.exitCode) + "): " + result.err;
    return std::nullopt;
  }
  return Assemble(dir.path() / "IMAGE.ASM", why);
}

// Both screens must hold at least 4000 bytes. Cell 81, for example, is row 1 column 1 and is read
// from bytes 162 and 163.
std::string ScreenDifferences(const Bytes& ours, const Bytes& theirs, int limit) {
  std::string text;
  int count = 0;
  for (std::size_t cell = 0; cell < 2000; ++cell) {
    const std::size_t k = cell * 2;
    if (ours[k] == theirs[k] && ours[k + 1] == theirs[k + 1]) {
      continue;
    }
    // The count goes on past the limit so that the last line can tell the rest: ten differing
    // cells with a limit of 8 give eight lines and "... 2 more cells".
    if (++count <= limit) {
      char line[96];
      std::snprintf(line, sizeof line, "  row %zu column %zu: ours %02X/%02X, DOS %02X/%02X\n", cell / 80, cell % 80,
                    ours[k], ours[k + 1], theirs[k], theirs[k + 1]);
      text += line;
    }
  }
  if (count > limit) {
    text += "  ... " + std::to_string(count - limit) + " more cells\n";
  }
  return text;
}

} // namespace scrgrab_test
