// varnox: compresses a file of at most 12 distinct byte values. The program entry and its exit.
#include "driver.h"

int main(int argc, char** argv) { return varnox::RunVarnox(argc - 1, argv + 1); }
