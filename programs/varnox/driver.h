// The compressor's main sequence: banner, argument check, the three passes with their fixed file
// names, the size check and the report.
#pragma once

namespace varnox {

// Runs the compressor on the command-line arguments (without the program name) and returns the
// exit code.
int RunVarnox(int argumentCount, const char* const* arguments);

}  // namespace varnox
