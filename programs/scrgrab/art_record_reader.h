// The SAUCE record of the file scrgrab shows, for its terminal preview alone: the file is opened
// again by its name and read whole (up to a bound), after the display, and the record is read
// from its end by the console library. IMAGE.ASM, standard output's bytes and the exit code never
// depend on it: a file that cannot be read again, or is too large, simply has no record.
#pragma once

#include <string>

#include "sauce_record.h"

namespace scrgrab {

dos_console::SauceRecord ReadArtRecord(const std::string& name);

} // namespace scrgrab
