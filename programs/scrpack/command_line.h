// scrpack's command line: the options, the input name, and the texts of --help and --version.
// No files, no messages of its own: what is wrong goes back to the driver as text.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layout.h"
#include "picture_detect.h"
#include "screen_source.h"

namespace scrpack {

// The exit codes, as --help and the README list them.
enum ExitCode : int {
  kExitDone = 0,
  kExitUsage = 1,         // a wrong option or argument
  kExitUnreadable = 2,    // the input cannot be opened or read
  kExitNotAScreen = 3,    // the input is no screen of its kind (a bad listing, raw bytes not 4000)
  kExitDoesNotFit = 4,    // the layout asked for does not fit the screen (segments always fits)
  kExitUnwritable = 5,    // an output cannot be written
  kExitCheckFailed = 6,   // what was packed does not unpack to the screen (a fault of scrpack)
  kExitTooTall = 7,       // --rows all: the piece is taller than 400 rows; a set over 400 rows
  kExitNoFont = 8,        // --png: the console font is missing or no 8x16 PSF of 256 glyphs
};

struct Options {
  std::string input;  // the first input
  std::vector<std::string> inputs;  // every input in the order given; two or more make a set
  std::string base;  // -o: the outputs' names without their extensions; empty: from the input; "-":
                     // the .inc to standard output
  std::string baseGiven;  // -o as given
  bool folderGiven = false;  // -o names a folder
  std::string label; // --label: the start of the .inc's names; empty: from the base name
  bool com = false;
  bool noBlink = false;
  std::optional<InputKind> inputKind;  // forced, or by content and name
  std::optional<vga_picture::PictureKind> pictureKind;  // -i png or -i pcx: a VGA picture, forced
  std::optional<Layout> layout;        // forced, or the smallest that fits
  std::string layoutName;  // -l as given; empty for auto. "mix" is a VGA picture's alone (layout unset)
  bool help = false;
  bool version = false;
  bool blink = false;  // --blink: the viewer blinks even when the SAUCE record asks for iCE colours
  bool sameLook = false;  // --same-look: colours no one sees rewritten before packing
  bool allRows = false;  // --rows all: every row the display showed, not the last 25
  std::size_t firstRow = 0;  // --rows FIRST-LAST or top: those rows of them (from 1); 0: none
  std::size_t lastRow = 0;
  int scroll = 0;        // --scroll N: the tall viewer scrolls by itself, N rows a second
  std::string rawName;   // --raw FILE: the data as one stream too
  bool unpack = false;   // --unpack: the input is an .inc or a --raw stream, -o the screen bytes
  bool quiet = false;    // -q: no report, only problems
  bool verbose = false;  // -v: the report's lines of each segment too
  std::string png;       // --png: the picture's file name, "-" for standard output; empty: none
  int pngDots = 9;       // --png-dots: the width of a cell in the picture, 9 or 8
  std::string font;      // --font: the PSF font of the picture; empty: the system's VGA font
};

// The input "-" and the output "-": standard input and standard output.
inline constexpr std::string_view kStandardStream = "-";

struct CommandLine {
  Options options;
  std::string problem;  // empty when the command line is good
};

CommandLine ParseCommandLine(std::span<const std::string_view> args);

// Why the options given make no sense for a VGA picture (those of a text screen: --rows,
// --scroll, --same-look, --blink, --no-blink, -l, and --png-dots and --font, which draw a text
// screen's picture; or a set of several inputs); empty when they do. --png is taken, and so are
// -v and -q, which change nothing of a picture's report.
std::string PictureOptionProblem(const Options& options, std::size_t inputs);

// Why the options given make no sense for a text screen (-l mix, a VGA picture's layout alone);
// empty when they do.
std::string TextOptionProblem(const Options& options);

std::string HelpText();
std::string VersionText();

}  // namespace scrpack
