// scrpack: packs a DOS text screen into a NASM include and a DOS viewer. The program entry and
// its exit.
#include <string_view>
#include <vector>

#include "platform.h"
#include "scrpack_driver.h"

int main(int argc, char** argv) {
  platform::SetProgramName("scrpack");
  // A reader of the .inc on standard output (-o -) that goes away makes a write fail, which
  // is reported, instead of ending the run.
  platform::PreparePlatform();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return scrpack::RunScrpack(args);
}
