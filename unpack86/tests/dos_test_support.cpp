// The helpers of the DOS tests (see header).
#include "dos_test_support.hpp"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace unpack86_test {

// Wraps the text in single quotes for the POSIX shell. A quote inside closes the string, adds an
// escaped quote and reopens it, so it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

// Gives the command's exit code, or -1 when it could not be started or a signal ended it:
// WEXITSTATUS means something only after a normal exit.
int runShell(const std::string& command) {
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// A file that cannot be opened gives empty Bytes, the same as an empty file.
Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "unpack86-XXXXXX").string();
    // mkdtemp replaces the X's in the string's own buffer; on failure path_ stays empty and the
    // destructor removes nothing.
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

TempDir::~TempDir() {
    if (!path_.empty() && !keep_) {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
}

// Runs inside workDir, where each call overwrites nasm.log. extra goes in unquoted so that it can
// carry several options; its caller does any quoting.
bool assemble(const fs::path& source, const fs::path& output, const std::string& extra, const fs::path& workDir) {
    const std::string command = "cd " + quote(workDir.string()) + " && " + quote(kNasm) + " -f bin -I " +
                                quote(kSourceDir) + " " + extra + " -o " + quote(output.string()) + " " +
                                quote(source.string()) + " > nasm.log 2>&1";
    return runShell(command) == 0;
}

bool runDosbox(const fs::path& dir, const std::vector<std::string>& commands, int timeoutSeconds) {
    std::ofstream conf(dir / "dosbox.conf", std::ios::trunc);
    conf << "[sdl]\noutput=surface\n[dosbox]\nmemsize=16\n[cpu]\ncore=normal\ncycles=max\n"
            "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[autoexec]\n"
         << "mount c " << dir.string() << "\nc:\n";
    for (const auto& c : commands) {
        conf << c << "\n";
    }
    conf << "exit\n";
    // The file must be flushed before DOSBox reads it.
    conf.close();
    // timeout exits nonzero when it has to stop DOSBox, so an overrun returns false. The dummy SDL
    // drivers need no display or sound device.
    const std::string command = "cd " + quote(dir.string()) + " && HOME=" + quote(dir.string()) +
                                " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout " +
                                std::to_string(timeoutSeconds) + " " + quote(kDosbox) +
                                " -conf dosbox.conf > dosbox.log 2>&1";
    return runShell(command) == 0;
}

bool haveTool(const std::string& path) { return !path.empty() && fs::exists(path); }

const char* const kNoNasm =
    "NASM not found: the assembly and DOS tests of unpack86 are skipped (install nasm)";

std::string missingDosTools() {
    if (!haveTool(kNasm)) {
        return kNoNasm;
    }
    if (!haveTool(kDosbox)) {
        return "DOSBox not found: the DOS tests of unpack86 are skipped (install dosbox)";
    }
    return "";
}

// Low byte first: 34h 12h gives 1234h. The caller ensures that at + 1 lies inside data.
std::uint16_t word(const Bytes& data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

}  // namespace unpack86_test
