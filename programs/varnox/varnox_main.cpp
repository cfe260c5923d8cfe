// varnox: compresses a file of at most 12 distinct byte values. The program entry and its exit.
#include "driver.h"
#include "platform.h"

int main(int argc, char** argv) {
  platform::SetProgramName("varnox");
  return varnox::RunVarnox(argc - 1, argv + 1);
}
