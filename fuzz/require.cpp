// Findings of the fuzz targets.
#include "require.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property does not hold: %s\n", what);
  std::abort();
}

}  // namespace fuzzing
