// The scratch folder of the end-to-end tests.
#include "scratch_folder.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>

namespace varnox::testing {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

FileBytes ReadFileBytes(const fs::path& path) {
  const std::string s = ReadText(path);
  return FileBytes(s.begin(), s.end());
}

void WriteFileBytes(const fs::path& path, const FileBytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// mkdtemp fills in the X characters in place, so the pattern must be a writable array. Programs
// run in the work folder below root_, which keeps their captured output out of Files().
void ScratchFolder::SetUp() {
  char pattern[] = "/tmp/unvarnox-test-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  root_ = pattern;
  dir_ = root_ / "work";
  fs::create_directory(dir_);
}

void ScratchFolder::TearDown() {
  std::error_code ignored;
  // A test may have taken the write permission away.
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

// Runs the program in the work folder and waits for it. Exit code 126 can mean that the set-up in
// the child failed, 127 that the program could not be started.
Outcome ScratchFolder::Run(const std::string& program, const std::vector<std::string>& args,
                           RunLimits limits) {
  // The prefix comes first, so when there is one, its first word is what execvp starts, with the
  // program among its arguments.
  std::vector<std::string> argv = limits.prefix;
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());
  const fs::path outPath = root_ / "stdout";
  const fs::path errPath = root_ / "stderr";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0 || ::chdir(dir_.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // Both the ignored signal and the limit survive execvp, so they hold in the program itself.
    // The limit also covers the captured stdout and stderr files.
    if (limits.fileSizeLimit >= 0) {
      // A write past the limit then fails with EFBIG instead of ending the process.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(limits.fileSizeLimit),
                         static_cast<rlim_t>(limits.fileSizeLimit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    // putenv keeps the pointer instead of copying, so the strings must live until execvp; limits
    // holds them.
    for (const std::string& setting : limits.environment)
      ::putenv(const_cast<char*>(setting.c_str()));
    // execvp needs a null pointer at the end, and these pointers stay valid only while argv is
    // unchanged. The alarm set below outlasts execvp and can end a program that hangs.
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    ::alarm(limits.timeoutSeconds);
    ::execvp(cargv[0], cargv.data());
    ::_exit(127);
  }
  // The delay counts from the fork, so it includes the start-up of the child.
  if (limits.terminateAfterMilliseconds >= 0) {
    ::usleep(static_cast<useconds_t>(limits.terminateAfterMilliseconds) * 1000u);
    ::kill(pid, SIGTERM);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  Outcome o;
  // Death by a signal is reported as a shell does: SIGTERM, 15, gives 143.
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.out = ReadText(outPath);
  o.err = ReadText(errPath);
  return o;
}

bool ScratchFolder::Exists(const std::string& name) const {
  std::error_code ignored;
  // symlink_status does not follow links, so a dangling link still counts as existing.
  return fs::symlink_status(dir_ / name, ignored).type() != fs::file_type::not_found;
}

std::vector<std::string> ScratchFolder::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
  // Directory iteration has no set order; sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace varnox::testing
