// scrpack's command line (see header).
#include "command_line.h"

#include <vector>

#include "include_writer.h"

namespace scrpack {
namespace {

// An option that takes a value, as "-o BASE", "--output BASE" or "--output=BASE".
struct ValueOption {
  std::string_view shortName;
  std::string_view longName;
};

constexpr ValueOption kOutput{"-o", "--output"};
constexpr ValueOption kLayoutOption{"-l", "--layout"};
constexpr ValueOption kInputOption{"-i", "--input"};
constexpr ValueOption kLabelOption{"", "--label"};
constexpr ValueOption kRowsOption{"", "--rows"};
constexpr ValueOption kScrollOption{"", "--scroll"};
constexpr int kFastestScroll = 70;

struct ArgumentReader {
  std::span<const std::string_view> args;
  std::size_t at = 0;
  std::string problem;

  // True when args[at] is the option; value then holds its value and at is past it.
  bool Value(const ValueOption& option, std::string& value) {
    const std::string_view arg = args[at];
    if (!option.longName.empty() && arg.starts_with(option.longName) &&
        arg.size() > option.longName.size() && arg[option.longName.size()] == '=') {
      value = std::string(arg.substr(option.longName.size() + 1));
      ++at;
      return true;
    }
    if (arg != option.longName && (option.shortName.empty() || arg != option.shortName)) return false;
    if (at + 1 >= args.size()) {
      problem = "option " + std::string(arg) + " needs a value";
      at = args.size();
      return true;
    }
    value = std::string(args[at + 1]);
    at += 2;
    return true;
  }
};

// 1 to kFastestScroll, or 0 for anything else.
int ScrollRate(const std::string& value) {
  if (value.empty() || value.size() > 2) return 0;
  int rate = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return 0;
    rate = rate * 10 + (c - '0');
  }
  return rate <= kFastestScroll ? rate : 0;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  Options& o = line.options;
  ArgumentReader reader{args, 0, {}};
  std::vector<std::string> inputs;
  bool optionsEnded = false;
  while (reader.at < args.size() && reader.problem.empty()) {
    const std::string_view arg = args[reader.at];
    std::string value;
    if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
      inputs.emplace_back(arg);
      ++reader.at;
    } else if (arg == "--") {
      optionsEnded = true;
      ++reader.at;
    } else if (arg == "-h" || arg == "--help") {
      o.help = true;
      ++reader.at;
    } else if (arg == "--version") {
      o.version = true;
      ++reader.at;
    } else if (arg == "-c" || arg == "--com") {
      o.com = true;
      ++reader.at;
    } else if (arg == "--no-blink") {
      o.noBlink = true;
      ++reader.at;
    } else if (arg == "--same-look") {
      o.sameLook = true;
      ++reader.at;
    } else if (arg == "--blink") {
      o.blink = true;
      ++reader.at;
    } else if (reader.Value(kOutput, value)) {
      if (reader.problem.empty() && value.empty()) reader.problem = "-o needs a name";
      o.base = value;
    } else if (reader.Value(kLayoutOption, value)) {
      if (!reader.problem.empty() || value == "auto") {
        o.layout.reset();
      } else if (const auto layout = LayoutFromName(value)) {
        o.layout = layout;
      } else {
        reader.problem = "unknown layout '" + value + "' (interleaved, planes, segments, lz, model or auto)";
      }
    } else if (reader.Value(kInputOption, value)) {
      if (!reader.problem.empty() || value == "auto") {
        o.inputKind.reset();
      } else if (const auto kind = InputKindFromWord(value)) {
        o.inputKind = kind;
      } else {
        reader.problem = "unknown input kind '" + value + "' (ansi, raw, listing or auto)";
      }
    } else if (reader.Value(kLabelOption, value)) {
      if (reader.problem.empty() && !IsPlainLabel(value))
        reader.problem = value == "varnox" || value == "screen_lz" || value == "screen_model"
                             ? "the label '" + value + "' would give " + value + "_unpack, the routine's own name"
                             : "the label '" + value + "' is no plain NASM name (a letter or _, then letters, digits, _)";
      o.label = value;
    } else if (reader.Value(kRowsOption, value)) {
      if (reader.problem.empty() && value != "all" && value != "25")
        reader.problem = "unknown --rows '" + value + "' (25 or all)";
      o.allRows = value == "all";
    } else if (reader.Value(kScrollOption, value)) {
      if (reader.problem.empty()) o.scroll = ScrollRate(value);
      if (reader.problem.empty() && o.scroll == 0)
        reader.problem = "--scroll takes rows a second, 1 to " + std::to_string(kFastestScroll) + " ('" + value + "' given)";
    } else {
      reader.problem = "unknown option '" + std::string(arg) + "'";
    }
  }
  line.problem = reader.problem;
  if (!line.problem.empty() || o.help || o.version) return line;
  if (inputs.empty()) {
    line.problem = "no input file given";
  } else if (inputs.size() > 1) {
    line.problem = "one input file at a time ('" + inputs[0] + "' and '" + inputs[1] + "' given)";
  } else if (o.noBlink && !o.com) {
    line.problem = "--no-blink changes only the viewer: give --com too";
  } else if (o.blink && (o.noBlink || !o.com)) {
    line.problem = o.noBlink ? "--blink and --no-blink ask for opposite things: give one" : "--blink changes only the viewer: give --com too";
  } else if (o.scroll > 0 && (!o.com || !o.allRows)) {
    line.problem = "--scroll scrolls the viewer of a tall piece: give --com and --rows all too";
  } else if (!o.base.empty() && o.base.back() == '/') {
    line.problem = "-o takes a name without its extension, not a folder ('" + o.base + "')";
  } else {
    o.input = inputs[0];
  }
  return line;
}

std::string HelpText() {
  return "Usage: scrpack [options] INPUT\n"
         "Packs an 80x25 DOS text screen into BASE.inc, a NASM include that puts it at ES:DI\n"
         "with one call, and with --com also into BASE.COM, a DOS viewer of it.\n"
         "\n"
         "INPUT is ANSI art (shown as scrgrab shows it), 4000 raw screen bytes, or an IMAGE.ASM\n"
         "listing as scrgrab writes it; which one is told by its content and extension.\n"
         "\n"
         "Options:\n"
         "  -o, --output BASE    names of the outputs, BASE.inc and BASE.COM (default: INPUT\n"
         "                       without its folder and extension, in the current folder)\n"
         "  -c, --com            also write BASE.COM\n"
         "      --no-blink       the viewer shows attribute bit 7 as a bright background\n"
         "                       (iCE colours) instead of blinking; needs --com\n"
         "      --blink          the viewer blinks even when the art's SAUCE record asks for\n"
         "                       iCE colours (by default it then shows bright backgrounds)\n"
         "      --same-look      rewrite colours no one can see (the foreground of blanks, the\n"
         "                       background of full blocks, blink on a blank) so that the\n"
         "                       screen packs smaller and looks the same\n"
         "  -l, --layout NAME    interleaved (one stream, at most 12 distinct bytes),\n"
         "                       planes (characters and attributes, at most 12 each),\n"
         "                       segments (each plane in segments of at most 12 values:\n"
         "                       every screen fits), lz (one LZ stream: every screen fits),\n"
         "                       model (one context-mixing stream: every screen fits; its\n"
         "                       unpacker takes 80 KiB of memory after the program's 64 KiB)\n"
         "                       or auto (default: the smallest whole)\n"
         "  -i, --input KIND     ansi, raw, listing or auto (default)\n"
         "      --label NAME     start of the names in BASE.inc (default: from BASE);\n"
         "                       the screen is put at ES:DI by  call NAME_unpack\n"
         "      --rows all       every row the display showed (up to 400): the rows that\n"
         "                       scrolled off the top, then the screen; the viewer scrolls\n"
         "                       (Up, Down, PgUp, PgDn, Home, End; Esc or Enter ends it)\n"
         "      --scroll N       the viewer of a tall piece scrolls by itself from the top\n"
         "                       to the bottom, N rows a second (1 to 70), then waits\n"
         "  -h, --help           this text\n"
         "      --version        the version\n"
         "\n"
         "Exit codes:\n"
         "  0  written\n"
         "  1  a wrong option or argument\n"
         "  2  the input cannot be opened or read\n"
         "  3  the input is no screen of its kind (a bad listing, raw bytes not 4000)\n"
         "  4  the layout asked for does not fit the screen; nothing is written\n"
         "  5  an output cannot be written; no output is left behind\n"
         "  6  what was packed does not unpack to the screen (a fault of scrpack)\n"
         "  7  --rows all: the piece is taller than 400 rows; nothing is written\n";
}

std::string VersionText() { return std::string("scrpack ") + ZARN_VERSION + "\n"; }

}  // namespace scrpack
