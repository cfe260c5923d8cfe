// scrgrab: shows a file on the emulated DOS text screen and writes the
// 4000 bytes of that screen to IMAGE.ASM as assembler data (and with --png a picture of it).
#include "capture_driver.h"
#include "platform.h"

int main(int argc, char** argv) {
  platform::PreparePlatform();
  platform::SetProgramName("scrgrab");
  return scrgrab::RunCommandLine(std::span<const char* const>(argv, static_cast<std::size_t>(argc)),
                                 platform::StandardOutputIsTerminal());
}
