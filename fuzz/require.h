// What the fuzz targets share: stopping with a finding when a property does not hold.
#pragma once

namespace fuzzing {

void Require(bool holds, const char* what);

}  // namespace fuzzing
