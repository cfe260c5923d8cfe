// A scratch folder for running the programs end to end: each test gets an empty folder, runs
// programs in it with standard output and error caught, and looks at the files left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace varnox::testing {

using FileBytes = std::vector<std::uint8_t>;

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

struct RunLimits {
  std::int64_t fileSizeLimit = -1;  // bytes any file written may reach, or -1
  int terminateAfterMilliseconds = -1;  // sends SIGTERM this long after the start, or -1
  std::vector<std::string> prefix{};     // run before the program, for example setpriv
  std::vector<std::string> environment{};  // NAME=VALUE settings added for the run
  unsigned timeoutSeconds = 20;          // a run that takes longer is killed
};

std::string ReadText(const std::filesystem::path& path);
FileBytes ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const FileBytes& bytes);

class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs program with args in the scratch folder; a run that blocks is killed, not waited for.
  Outcome Run(const std::string& program, const std::vector<std::string>& args,
              RunLimits limits = {});

  std::filesystem::path Path(const std::string& name) const { return dir_ / name; }
  bool Exists(const std::string& name) const;
  std::vector<std::string> Files() const;  // sorted, hidden files included

  std::filesystem::path root_;
  std::filesystem::path dir_;
};

}  // namespace varnox::testing
