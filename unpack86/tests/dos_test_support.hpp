// dos_test_support: what the DOS tests of the unpack86 routines share: the tools the build
// found, shell commands, files, scratch folders, NASM runs and one headless DOSBox run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "reference_encoder.hpp"

namespace unpack86_test {

namespace fs = std::filesystem;

// unpack86/ (with its final /), and the tools; an empty name when the build found none.
inline const std::string kSourceDir = UNPACK86_SOURCE_DIR;
inline const std::string kNasm = UNPACK86_NASM;
inline const std::string kDosbox = UNPACK86_DOSBOX;

std::string quote(const std::string& s);
// The exit code of a shell command, -1 when it did not exit.
int runShell(const std::string& command);

Bytes readFile(const fs::path& path);
void writeFile(const fs::path& path, const Bytes& data);
std::string readText(const fs::path& path);

// A fresh folder under the system's temporary folder, removed at the end unless kept.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    void keep() { keep_ = true; }

private:
    fs::path path_;
    bool keep_ = false;
};

// Assembles source (a path) into output with -I unpack86/; extra is added to the NASM command
// line; NASM's messages go to workDir/nasm.log.
bool assemble(const fs::path& source, const fs::path& output, const std::string& extra, const fs::path& workDir);

// One fresh DOSBox, headless, that mounts dir as C:, runs the commands and exits.
bool runDosbox(const fs::path& dir, const std::vector<std::string>& commands, int timeoutSeconds);

bool haveTool(const std::string& path);

extern const char* const kNoNasm;
// Why the DOS tests cannot run (no NASM, no DOSBox), or empty.
std::string missingDosTools();

// The little-endian word at data[at].
std::uint16_t word(const Bytes& data, std::size_t at);

}  // namespace unpack86_test
