// scrpack's command line (see header).
#include "command_line.h"

#include <algorithm>

#include <vector>

#include "include_writer.h"
#include "layout_table.h"
#include "picture_layout.h"
#include "output_names.h"

namespace scrpack {
namespace {

// An option that takes a value, as "-o BASE", "--output BASE" or "--output=BASE".
struct ValueOption {
  // Empty when the option has no short form, as for --label; Value then compares the argument with
  // the long name alone.
  std::string_view shortName;
  std::string_view longName;
};

// Each option below is matched by its whole name, so the order in which ParseCommandLine tries
// them decides nothing, even for --png and --png-dots.
constexpr ValueOption kOutput{"-o", "--output"};
constexpr ValueOption kLayoutOption{"-l", "--layout"};
constexpr ValueOption kInputOption{"-i", "--input"};
constexpr ValueOption kLabelOption{"", "--label"};
constexpr ValueOption kRowsOption{"", "--rows"};
constexpr ValueOption kScrollOption{"", "--scroll"};
constexpr ValueOption kRawOption{"", "--raw"};
constexpr ValueOption kPngOption{"", "--png"};
constexpr ValueOption kPngDotsOption{"", "--png-dots"};
constexpr ValueOption kFontOption{"", "--font"};
// ScrollRate takes at most two digits, so a limit above 99 would need a change there too; HelpText
// has the 70 typed into its words.
constexpr int kFastestScroll = 70;

// A cursor over the arguments, shared with ParseCommandLine: Value moves it past the options that
// take a value, and the loop there moves it past flags and inputs.
struct ArgumentReader {
  std::span<const std::string_view> args;
  std::size_t at = 0;
  // Empty as long as all is well. The first text put here ends ParseCommandLine's loop and becomes
  // the problem it returns.
  std::string problem;

  // True when args[at] is the option; value then holds its value and at is past it.
  bool Value(const ValueOption& option, std::string& value) {
    // The caller must see to it that at is below args.size(); nothing here checks it.
    const std::string_view arg = args[at];
    // The '=' must stand right after the long name: "--png-dots=8" is no --png, because a '-'
    // follows those five characters. The size test comes before the index, so the bare name never
    // reads past its end. Short names have no such form: "-o=X" matches nothing.
    if (!option.longName.empty() && arg.starts_with(option.longName) &&
        arg.size() > option.longName.size() && arg[option.longName.size()] == '=') {
      // "--output=" gives an empty value and still counts as matched; refusing an empty value is
      // left to the branch of each option.
      value = std::string(arg.substr(option.longName.size() + 1));
      ++at;
      return true;
    }
    // The test for an empty short name keeps an option without one from matching an empty
    // argument.
    if (arg != option.longName && (option.shortName.empty() || arg != option.shortName)) return false;
    // A missing value still returns true: the option was recognised, and false would send the
    // caller on to "unknown option". Callers must therefore look at problem before they judge
    // value, which is left untouched here.
    if (at + 1 >= args.size()) {
      problem = "option " + std::string(arg) + " needs a value";
      at = args.size();
      return true;
    }
    // The next argument is taken whatever it looks like. That lets "-o -" name standard output,
    // and it also means that "-o -c" makes "-c" the name.
    value = std::string(args[at + 1]);
    at += 2;
    return true;
  }
};

// "interleaved, planes, ...": every layout's name.
std::string LayoutNames() {
  std::string names;
  for (const Layout layout : kLayouts) names += (names.empty() ? "" : ", ") + std::string(LayoutName(layout));
  return names;
}

// "adaptive or mix" (or "and"): the layouts of a VGA picture.
std::string PictureLayoutNames(const char* last = " or ") {
  std::string names;
  // No separator before the first name, last before the final one, a comma before the others:
  // three names would read "a, b or c". PictureOptionProblem passes " and " for last.
  for (std::size_t k = 0; k < kPictureLayouts.size(); ++k)
    names += (k == 0 ? "" : k + 1 == kPictureLayouts.size() ? last : ", ") +
             std::string(PictureLayoutName(kPictureLayouts[k]));
  return names;
}

// "segments, lz, model and adaptive": the layouts whose data is one stream.
std::string RawLayoutNames() {
  std::vector<std::string> names;
  // A null rawData marks a layout whose data is not one stream. ParseCommandLine refuses --raw by
  // the same test, so this list and that refusal agree.
  for (const LayoutEntry& entry : LayoutEntries())
    if (entry.rawData != nullptr) names.emplace_back(entry.name);
  std::string text;
  for (std::size_t k = 0; k < names.size(); ++k)
    text += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
  return text;
}

// --help's lines of each layout: its name, then its words, their further lines under the first.
std::string LayoutHelpLines() {
  // 23 spaces is the column where the words of the options start in HelpText, so the two must
  // change together.
  const std::string indent(23, ' ');
  std::string text;
  for (const LayoutEntry& entry : LayoutEntries()) {
    std::string name(entry.name);
    // Pads the name to 13 columns, but resize would also cut a longer one: a layout's name needs
    // to stay within 12 characters to keep a blank before its words.
    name.resize(13, ' ');
    text += indent + name;
    // A line break in an entry's help becomes a break and 36 spaces (23 + 13), which puts the next
    // line under the first word of the help.
    for (const char c : entry.help) text += c == '\n' ? "\n" + indent + std::string(13, ' ') : std::string(1, c);
    text += "\n";
  }
  return text;
}

// "FIRST-LAST": two numbers of at most 6 digits.
bool RowRange(const std::string& value, std::size_t& first, std::size_t& last) {
  // Splits at the first dash. A second one ends up among the digits of the last number and is
  // refused there, so "1-2-3" is no range.
  const std::size_t dash = value.find('-');
  if (dash == std::string::npos) return false;
  // Six digits give at most 999999, so n cannot overflow. Signs, blanks and an empty side are
  // refused, as in "30-".
  const auto number = [](std::string_view digits, std::size_t& n) {
    if (digits.empty() || digits.size() > 6) return false;
    n = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
  };
  // first may already be written when the second number fails, so the caller must not use either
  // after false. Whether the rows make sense, such as a first row of 0, is for ParseCommandLine to
  // judge.
  return number(std::string_view(value).substr(0, dash), first) && number(std::string_view(value).substr(dash + 1), last);
}

// 1 to kFastestScroll, or 0 for anything else.
int ScrollRate(const std::string& value) {
  // Two characters at most, so "070" is refused although its number is in range. "0" and "00" come
  // out as 0 and thus count as refused too.
  if (value.empty() || value.size() > 2) return 0;
  int rate = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return 0;
    rate = rate * 10 + (c - '0');
  }
  // "70" gives 70, while "71" gives 0, the same answer as for text that is no number.
  return rate <= kFastestScroll ? rate : 0;
}

}  // namespace

// Works in two passes. The loop reads the arguments from left to right up to the first problem, a
// later option replacing an earlier one of its kind; then one chain of checks looks at the
// combination. The inputs are put into the options only when no check objects.
CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  Options& o = line.options;
  ArgumentReader reader{args, 0, {}};
  std::vector<std::string> inputs;
  bool optionsEnded = false;
  while (reader.at < args.size() && reader.problem.empty()) {
    const std::string_view arg = args[reader.at];
    // Fresh for each argument, so an option whose value is missing sees an empty string and not
    // the value of the option before it.
    std::string value;
    // A lone "-" is standard input and no option. After "--" everything is an input, even a name
    // such as "-x"; an empty argument also lands here.
    if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
      inputs.emplace_back(arg);
      ++reader.at;
    } else if (arg == "--") {
      optionsEnded = true;
      ++reader.at;
    } else if (arg == "-h" || arg == "--help") {
      // Reading goes on after --help, so a wrong option further along is still reported instead of
      // the help.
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
    } else if (arg == "--unpack") {
      o.unpack = true;
      ++reader.at;
    } else if (arg == "-q" || arg == "--quiet") {
      o.quiet = true;
      ++reader.at;
    } else if (arg == "-v" || arg == "--verbose") {
      o.verbose = true;
      ++reader.at;
    } else if (arg == "--blink") {
      o.blink = true;
      ++reader.at;
    } else if (reader.Value(kOutput, value)) {
      // The test of reader.problem keeps "needs a value" from being replaced when the value is
      // missing altogether; this text is for "--output=". The branches below do the same.
      if (reader.problem.empty() && value.empty()) reader.problem = "-o needs a name";
      // "-" is kept as it stands, because the checks further down compare base with it to
      // recognise standard output.
      o.base = value == "-" ? value : BaseFromOutputOption(value);
      o.folderGiven = value != "-" && NamesFolder(value);
      // The text as typed, kept for messages; --unpack also tells by it whether -o was given.
      o.baseGiven = value;
    } else if (reader.Value(kLayoutOption, value)) {
      // Starts over, so that "-l lz -l auto" ends as auto: no layout and no name.
      o.layout.reset();
      o.layoutName.clear();
      if (!reader.problem.empty() || value == "auto") {
      } else if (const auto layout = LayoutFromName(value)) {
        // A text screen's layout sets both fields; a name only pictures have sets layoutName
        // alone, and TextOptionProblem recognises it by that. A name known to both lists takes
        // this branch, and PictureOptionProblem still accepts it because it goes by the name.
        o.layout = layout;
        o.layoutName = value;
      } else if (PictureLayoutFromName(value)) {
        o.layoutName = value;
      } else {
        reader.problem = "unknown layout '" + value + "' (" + LayoutNames() + " or auto; of a VGA picture " +
                         PictureLayoutNames() + ")";
      }
    } else if (reader.Value(kInputOption, value)) {
      // Both are cleared, so at most one of the two kinds is set after any -i, and none after
      // auto.
      o.inputKind.reset();
      o.pictureKind.reset();
      if (!reader.problem.empty() || value == "auto") {
      } else if (value == "png" || value == "pcx") {
        o.pictureKind = value == "png" ? vga_picture::PictureKind::kPng : vga_picture::PictureKind::kPcx;
      } else if (const auto kind = InputKindFromWord(value)) {
        o.inputKind = kind;
      } else {
        reader.problem = "unknown input kind '" + value + "' (ansi, raw, listing, png, pcx or auto)";
      }
    } else if (reader.Value(kLabelOption, value)) {
      // IsPlainLabel alone decides on the refusal; GivesRoutineName only picks which reason is
      // told.
      if (reader.problem.empty() && !IsPlainLabel(value))
        reader.problem = GivesRoutineName(value)
                             ? "the label '" + value + "' would give " + value + "_unpack, the routine's own name"
                             : "the label '" + value + "' is no plain NASM name (a letter or _, then letters, digits, _)";
      o.label = value;
    } else if (reader.Value(kRowsOption, value)) {
      // Each --rows sets all three row fields anew. "25" leaves allRows false and both numbers 0,
      // which the later checks take as no --rows at all.
      o.allRows = value == "all";
      o.firstRow = o.lastRow = 0;
      // The next condition calls RowRange for its effect as well: a good range fills firstRow and
      // lastRow, makes the condition false and so goes on to the check of its size.
      if (value == "top") {
        o.firstRow = 1;
        o.lastRow = kScreenRows;
      } else if (reader.problem.empty() && value != "all" && value != "25" && !RowRange(value, o.firstRow, o.lastRow)) {
        reader.problem = "unknown --rows '" + value + "' (25, all, top or FIRST-LAST)";
      } else if (o.lastRow > 0 && (o.firstRow == 0 || o.lastRow < o.firstRow + kScreenRows - 1 ||
                                   o.lastRow - o.firstRow + 1 > kMostRows)) {
        // With 25 screen rows, "10-34" passes (34 is not below 10 + 24) and "10-33" does not. The
        // condition tests for too few rows before it subtracts, so a range like "30-5" is refused
        // before the unsigned difference could wrap.
        reader.problem = "--rows " + value + " takes " +
                         (o.firstRow == 0 ? std::string("rows counted from 1") : "25 to " + std::to_string(kMostRows) + " rows");
      }
    } else if (reader.Value(kRawOption, value)) {
      if (reader.problem.empty() && value.empty()) reader.problem = "--raw needs a name";
      o.rawName = value;
    } else if (reader.Value(kScrollOption, value)) {
      // A scroll of 0 means both "not given" and "refused by ScrollRate", so the next line can
      // tell a bad value by it.
      if (reader.problem.empty()) o.scroll = ScrollRate(value);
      if (reader.problem.empty() && o.scroll == 0)
        reader.problem = "--scroll takes rows a second, 1 to " + std::to_string(kFastestScroll) + " ('" + value + "' given)";
    } else if (reader.Value(kPngDotsOption, value)) {
      if (reader.problem.empty() && value != "8" && value != "9")
        reader.problem = "--png-dots takes 9 (as VGA draws text) or 8 ('" + value + "' given)";
      // 9 doubles as "not given" in the checks below: "--png-dots 9" without --png passes,
      // "--png-dots 8" does not.
      o.pngDots = value == "8" ? 8 : 9;
    } else if (reader.Value(kPngOption, value)) {
      if (reader.problem.empty() && value.empty()) reader.problem = "--png needs a name (or - for standard output)";
      o.png = value;
    } else if (reader.Value(kFontOption, value)) {
      if (reader.problem.empty() && value.empty()) reader.problem = "--font needs a name";
      o.font = value;
    } else {
      // Flags are compared whole, so "--com=x" and joined short flags such as "-qv" end here too.
      // The cursor stays put, but the problem ends the loop.
      reader.problem = "unknown option '" + std::string(arg) + "'";
    }
  }
  line.problem = reader.problem;
  // A problem wins over --help and --version; without one, these two skip the checks below and so
  // need no input file.
  if (!line.problem.empty() || o.help || o.version) return line;
  // The first check that objects gives the message, and later ones lean on earlier ones: inputs[0]
  // further down is there only because an empty list stops here.
  if (inputs.empty()) {
    line.problem = "no input file given";
  } else if (o.pictureKind && !o.unpack && !PictureOptionProblem(o, inputs.size()).empty()) {
    // Only "-i png" or "-i pcx" tells at this point that the input is a picture, since no file has
    // been read. Standing ahead of the blink checks, it answers "-i png --blink" with the
    // picture's reason instead of advice to add --com.
    line.problem = PictureOptionProblem(o, inputs.size());
  } else if (inputs.size() > 1 && (o.base.empty() || o.base == kStandardStream)) {
    // Standard output will not do for a set either: "-o -" is refused here just like no -o.
    line.problem = "a set of " + std::to_string(inputs.size()) +
                   " pieces needs -o BASE, the name of its outputs (BASE.inc, BASE.COM)";
  } else if (inputs.size() > 1 && (o.unpack || !o.png.empty() || o.scroll > 0)) {
    line.problem = std::string(o.unpack ? "--unpack" : !o.png.empty() ? "--png" : "--scroll") + " takes one input (" +
                   std::to_string(inputs.size()) + " given)";
  } else if (std::count(inputs.begin(), inputs.end(), std::string(kStandardStream)) > 1) {
    // One "-" among the pieces is accepted; only a second one is refused.
    line.problem = "standard input (-) is given more than once: a set reads it once";
  } else if (o.noBlink && !o.com && o.png.empty()) {
    line.problem = "--no-blink changes only the viewer and the picture: give --com or --png too";
  } else if (o.blink && (o.noBlink || (!o.com && o.png.empty()))) {
    // "--blink --no-blink" gets this far only with --com or --png; without them the check above
    // has already answered.
    line.problem = o.noBlink ? "--blink and --no-blink ask for opposite things: give one"
                             : "--blink changes only the viewer and the picture: give --com or --png too";
  } else if (o.png.empty() && (o.pngDots != 9 || !o.font.empty())) {
    // When both options are given without --png, the message names --font.
    line.problem = std::string(o.font.empty() ? "--png-dots" : "--font") + " changes only the picture: give --png too";
  } else if (o.scroll > 0 && (!o.com || (!o.allRows && o.lastRow == 0))) {
    // A range such as "--rows 1-60" serves as well as "--rows all", because lastRow is then not 0.
    line.problem = "--scroll scrolls the viewer of a tall piece: give --com and --rows all too";
  } else if (!o.rawName.empty() && o.layout && EntryOf(*o.layout).rawData == nullptr) {
    // Applies only when -l named a text screen's layout. With auto, or a name only pictures have,
    // o.layout is empty and EntryOf has nothing to look up.
    line.problem = "--raw writes the data as one stream, which the " + std::string(LayoutName(*o.layout)) +
                   " layout has not (" + RawLayoutNames() + " have)";
  } else if (o.rawName == kStandardStream || (!o.rawName.empty() && NamesFolder(o.rawName))) {
    line.problem = "--raw takes the name of a file ('" + o.rawName + "' given)";
  } else if (o.unpack && o.baseGiven.empty()) {
    line.problem = "--unpack needs -o OUT, the file of the screen bytes (-o - for standard output)";
  } else if (o.unpack && (o.com || !o.rawName.empty() || !o.png.empty() || !o.layoutName.empty() || o.allRows || o.lastRow > 0 ||
                          o.sameLook)) {
    // --blink, --no-blink, --scroll, --png-dots and --font need no test here: the checks above let
    // them through only together with --com or --png, and those are refused here.
    line.problem = "--unpack writes the screen bytes alone: give it only -o, -q or -v";
  } else if (o.base == "-" && o.png == "-") {
    line.problem = "-o - and --png - both ask for standard output: give one of them a file name";
  } else if (o.quiet && o.verbose) {
    line.problem = "-q and -v ask for opposite things: give one";
  } else if (inputs[0] == kStandardStream && o.base.empty()) {
    // Looking at the first input is enough, because a set without a base was refused above.
    line.problem = "standard input has no name to give the outputs: give -o BASE (-o - writes the .inc to standard output)";
  } else if (o.folderGiven) {
    // Stands before the --unpack branch, so that the file --unpack writes cannot be given as a
    // folder either.
    line.problem = "-o takes a name without its extension, not a folder ('" + o.baseGiven + "')";
  } else if (o.unpack) {
    // Fills in input alone and leaves inputs empty. Being ahead of the .COM checks, it also keeps
    // OUT from having to be a name DOS can run.
    o.input = inputs[0];
  } else if (o.com && o.base == "-") {
    line.problem = "-o - writes the .inc to standard output: the .COM needs a name of its own (-o BASE)";
  } else if (o.com && !o.base.empty() && !IsDosProgramName(FileNamePart(o.base))) {
    // Checked only for a name given with -o. Without one base is empty here, and the .COM's name
    // comes from the input, as HelpText tells.
    line.problem = "-o '" + o.baseGiven + "' would name the viewer " + FileNamePart(o.base) +
                   ".COM, which DOS cannot run (" + std::string(kDosNameRule) + ")";
  } else {
    // The copy must come before the move below, which empties the list it reads from.
    o.input = inputs[0];
    o.inputs = std::move(inputs);
  }
  return line;
}

// Returns an empty string when the options suit a VGA picture. ParseCommandLine calls it once for
// the test and once more for the message, so it must depend on its arguments alone.
std::string PictureOptionProblem(const Options& o, std::size_t inputs) {
  if (inputs > 1) return "a VGA picture is packed alone, not as a piece of a set (" + std::to_string(inputs) + " inputs given)";
  // When several of these are given, the order here decides which one is named: "--blink --rows
  // all" is answered with --rows. A null pointer means none was given.
  const char* option = o.allRows || o.lastRow > 0 ? "--rows"
                       : o.scroll > 0             ? "--scroll"
                       : o.sameLook               ? "--same-look"
                       : o.blink                  ? "--blink"
                       : o.noBlink                ? "--no-blink"
                                                  : nullptr;
  if (option != nullptr)
    return std::string(option) + " is for a text screen; a VGA picture has no rows, blink or text colours";
  // Goes by layoutName and not by o.layout, which is also set for a name that text screens and
  // pictures share.
  if (!o.layoutName.empty() && !PictureLayoutFromName(o.layoutName))
    return "-l " + o.layoutName + " is a layout of text screens; a VGA picture's are " + PictureLayoutNames(" and ");
  if (o.pngDots != 9 || !o.font.empty())
    return std::string(o.font.empty() ? "--png-dots" : "--font") +
           " is for the picture of a text screen; the PNG of a VGA picture is its own 320x200 dots";
  return "";
}

std::string TextOptionProblem(const Options& o) {
  // A name without a layout can only come from the branch of -l for names that pictures alone
  // have, so this test needs no second lookup.
  if (o.layoutName.empty() || o.layout) return "";
  return "-l " + o.layoutName + " is a layout of VGA pictures; a text screen's are " + LayoutNames() + " (or auto)";
}

std::string HelpText() {
  // The list of layouts is built from their entries, so a new one appears by itself. The limits in
  // the text, such as 400 rows and 70 rows a second, are typed in and must be changed along with
  // kMostRows and kFastestScroll.
  return std::string("Usage: scrpack [options] INPUT\n"
         "       scrpack -o BASE [options] INPUT INPUT...\n"
         "Packs an 80x25 DOS text screen into BASE.inc, a NASM include that puts it at ES:DI\n"
         "with one call, and with --com also into BASE.COM, a DOS viewer of it.\n"
         "Two or more inputs make a set: one stream that one call unpacks, the pieces one\n"
         "under the other in the order given (at most 400 rows), each coded with the ones\n"
         "before it; its BASE.COM pages through them (PgDn, Space, Right: the next; PgUp,\n"
         "Left: the one before; Home, End; Up, Down scroll a tall piece; Esc, Enter end it).\n"
         "\n"
         "INPUT is ANSI art (shown as scrgrab shows it), 4000 raw screen bytes, or an IMAGE.ASM\n"
         "listing as scrgrab writes it; which one is told by its content and extension.\n"
         "INPUT - reads standard input (give -o too).\n"
         "A VGA picture (PNG or PCX, 320x200 of 256 colours, told by its content whatever its\n"
         "extension) goes into BASE.inc as one stream that  call NAME_unpack  puts at ES:0\n"
         "(A000h in mode 13h) with its palette in NAME_palette_table, which  call NAME_palette\n"
         "sets in the DAC; BASE.COM shows it in mode 13h; --png FILE writes it as the VGA\n"
         "shows it. Its layouts: adaptive, and mix (about 15 % smaller, but it unpacks in\n"
         "0.7 to 1.9 s only on a fast machine, DOSBox cycles=fixed 50000, so only -l mix\n"
         "takes it); the default is the smallest that unpacks within 2 s at cycles=fixed\n"
         "3000, or else the faster. A picture is packed alone; the options of a text\n"
         "screen (--rows, --scroll, --same-look, --blink, --no-blink, --png-dots, --font,\n"
         "-l with a text screen's layout) are refused with it.\n"
         "\n"
         "Options:\n"
         "  -o, --output BASE    names of the outputs, BASE.inc and BASE.COM (default: INPUT\n"
         "                       without its folder and extension, in the current folder;\n"
         "                       the .COM then gets the first 8 characters DOS takes);\n"
         "                       -o -: the .inc to standard output, without the report\n"
         "  -c, --com            also write BASE.COM\n"
         "      --no-blink       the viewer and the picture show attribute bit 7 as a bright\n"
         "                       background (iCE colours) instead of blinking; needs --com\n"
         "                       or --png\n"
         "      --blink          the viewer blinks even when the art's SAUCE record asks for\n"
         "                       iCE colours (by default it then shows bright backgrounds)\n"
         "      --same-look      rewrite colours no one can see (the foreground of blanks, the\n"
         "                       background of full blocks, blink on a blank) so that the\n"
         "                       screen packs smaller and looks the same\n") +
         "  -l, --layout NAME    auto (default: the smallest whole) or one of:\n" +
         LayoutHelpLines() +
         "                       of a VGA picture: adaptive or mix\n" +
         "  -i, --input KIND     ansi, raw, listing, png, pcx or auto (default)\n"
         "      --label NAME     start of the names in BASE.inc (default: from BASE);\n"
         "                       the screen is put at ES:DI by  call NAME_unpack\n"
         "      --rows all       every row the display showed (up to 400): the rows that\n"
         "                       scrolled off the top, then the screen; the viewer scrolls\n"
         "                       (Up, Down, PgUp, PgDn, Home, End; Esc or Enter ends it)\n"
         "      --rows top       the first 25 rows the display showed\n"
         "      --rows F-L       rows F to L of them (from 1; 25 to 400 rows), of a piece\n"
         "                       of any height\n"
         "      --scroll N       the viewer of a tall piece scrolls by itself from the top\n"
         "                       to the bottom, N rows a second (1 to 70), then waits\n"
         "      --raw FILE       also write the data alone, as the routine reads it at\n"
         "                       DS:SI, for incbin (segments, lz, model and adaptive;\n"
         "                       without -l the smallest of them)\n"
         "      --unpack         INPUT is an .inc that scrpack wrote (lz, model or\n"
         "                       adaptive) or a --raw stream of one: its screen bytes go\n"
         "                       to -o OUT (-o -: standard output), unpacked by the\n"
         "                       library, which refuses a bad stream\n"
         "  -q, --quiet          no report: only problems, on standard error\n"
         "  -v, --verbose        the report also gives each segment of the segments layout\n"
         "      --png FILE       also write FILE, a PNG of the screen (or the tall piece) as\n"
         "                       the viewer shows it on VGA: 720x400 for 25 rows; - writes it\n"
         "                       to standard output (the report then goes to standard error);\n"
         "                       of a VGA picture: 320x200, its dots' indices and the\n"
         "                       palette as the DAC holds it, each 6-bit value v as\n"
         "                       v * 255 / 63 rounded\n"
         "      --png-dots 8     cells 8 dots wide in the picture (640x400) instead of 9\n"
         "      --font FILE      the picture's 8x16 PSF font of 256 glyphs (default: the VGA\n"
         "                       font of Debian's console-data package,\n"
         "                       /usr/share/consolefonts/default8x16.psf.gz)\n"
         "  -h, --help           this text\n"
         "      --version        the version\n"
         "\n"
         "Exit codes:\n"
         "  0  written\n"
         "  1  a wrong option or argument\n"
         "  2  the input cannot be opened or read\n"
         "  3  the input is no screen of its kind (a bad listing, raw bytes not 4000, a\n"
         "     picture its reader refuses or not 320x200); nothing is written\n"
         "  4  the layout asked for does not fit the screen (or no layout fits a picture);\n"
         "     nothing is written\n"
         "  5  an output cannot be written; no output is left behind\n"
         "  6  what was packed does not unpack to the screen (a fault of scrpack)\n"
         "  7  --rows all: the piece is taller than 400 rows, or a set's pieces are;\n"
         "     nothing is written\n"
         "  8  --png: the font is missing or no 8x16 PSF font of 256 glyphs; nothing is written\n"
         "BASE.COM of a picture ends with errorlevel 8 when DOS gives it too little memory.\n";
}

std::string VersionText() { return std::string("scrpack ") + ZARN_VERSION + "\n"; }

}  // namespace scrpack
