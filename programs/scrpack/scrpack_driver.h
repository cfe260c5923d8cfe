// The whole run of scrpack: the command line, reading the input, the screen, packing, the
// check, writing the outputs (each to a new file beside it, put in place only once all are
// complete) and the report. It owns the run's messages and its exit code.
#pragma once

#include <span>
#include <string_view>

namespace scrpack {

int RunScrpack(std::span<const std::string_view> args);

}  // namespace scrpack
