// scrgrab: shows a file on the emulated DOS text screen and writes the
// 4000 bytes of that screen to IMAGE.ASM as assembler data.
#include "capture_driver.h"
#include "platform.h"

int main(int argc, char** argv) {
  platform::PreparePlatform();
  platform::SetProgramName("scrgrab");
  return scrgrab::RunScrgrab(argc, argv, platform::StandardOutputIsTerminal());
}
