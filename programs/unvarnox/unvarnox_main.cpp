// unvarnox: unpacks a varnox bitstream with its dictionary. The program entry and its exit.
#include "platform.h"
#include "unvarnox_driver.h"

int main(int argc, char** argv) {
  platform::SetProgramName("unvarnox");
  return varnox::RunUnvarnox(argc - 1, argv + 1);
}
