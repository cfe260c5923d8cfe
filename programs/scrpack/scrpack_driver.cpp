// The whole run of scrpack (see header).
#include "scrpack_driver.h"

#include <algorithm>
#include <cctype>
#include <future>
#include <optional>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "art_record.h"
#include "com_builder.h"
#include "command_line.h"
#include "include_writer.h"
#include "layout_packer.h"
#include "include_reader.h"
#include "layout_table.h"
#include "output_names.h"
#include "picture_layout.h"
#include "picture_writer.h"
#include "platform.h"
#include "same_look.h"
#include "scrpack_report.h"
#include "set_com_builder.h"
#include "set_pack.h"
#include "screen_png.h"
#include "screen_source.h"
#include "tall_com_builder.h"
#include "tall_piece.h"

namespace scrpack {
namespace {

// Far beyond any ANSI art (a big piece is some tens of kilobytes); a larger file is refused
// before it is read rather than held in memory.
constexpr std::int64_t kLargestInput = 16 * 1024 * 1024;

void Problem(const std::string& file, const std::string& reason) {
  platform::ReportProblem(file + ": " + reason);
}

bool IsStandardStream(const std::string& name) { return name == kStandardStream; }

// How messages and the report name the input.
std::string InputName(const std::string& name) { return IsStandardStream(name) ? "standard input" : name; }

int ReadInput(const std::string& given, std::vector<std::uint8_t>& content) {
  const std::string name = InputName(given);
  const bool standard = IsStandardStream(given);
  platform::FileHandle file = standard ? platform::StandardInputFile() : platform::FileHandle{};
  if (const int e = standard ? 0 : platform::OpenForReading(given, file)) {
    Problem(name, "cannot open: " + platform::ReasonText(e));
    return kExitUnreadable;
  }
  std::int64_t size = 0;
  int e = standard ? 0 : platform::FileSize(file, size);
  if (e == 0 && size > kLargestInput) {
    platform::CloseFile(file);
    Problem(name, "too large for a screen (" + std::to_string(size) + " bytes)");
    return kExitNotAScreen;
  }
  std::uint8_t block[65536];
  for (std::size_t got = 1; e == 0 && got > 0;) {
    e = platform::ReadBlock(file, block, sizeof block, got);
    content.insert(content.end(), block, block + got);
    if (e == 0 && static_cast<std::int64_t>(content.size()) > kLargestInput) {
      if (!standard) platform::CloseFile(file);
      Problem(name, "too large for a screen (it grew while it was read)");
      return kExitNotAScreen;
    }
  }
  const int closeError = standard ? 0 : platform::CloseFile(file);
  if (e == 0) e = closeError;
  if (e != 0) {
    Problem(name, "cannot read: " + platform::ReasonText(e));
    return kExitUnreadable;
  }
  return kExitDone;
}

// One file to be written. The caller fills in name and bytes; WriteOutputs fills in target and
// temp. A non-empty temp means that a new file exists which still has to be renamed or removed.
struct Output {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::string target;  // the file it replaces (a link's target)
  std::string temp;    // the new file beside it, until it is renamed
};

void RemoveTemps(std::vector<Output>& outputs) {
  for (Output& o : outputs) {
    // The result is dropped because the failure that led here has been reported already. Outputs
    // whose temp is empty were never created or are already in place, and are passed over.
    if (!o.temp.empty()) static_cast<void>(platform::RemoveFile(o.temp));
    o.temp.clear();
  }
  platform::ForgetOnInterrupt();
}

// Every output goes to a new file beside it; only when all of them are complete are they
// renamed into place, so a failure leaves none of them behind and no old one half replaced.
// An interrupt on the way removes the new files as well.
// What goes to standard output (the .inc of -o - or the picture of --png -) is written once the
// files are complete and before they are put in place, so that its failure leaves none of them;
// failing says so with failed.
int WriteOutputs(std::vector<Output>& outputs, const std::string& failed) {
  for (Output& o : outputs) {
    if (o.name == "-") continue;
    if (const int e = platform::ReplacementTarget(o.name, o.target)) {
      Problem(o.name, "cannot be replaced: " + platform::ReasonText(e));
      RemoveTemps(outputs);
      return kExitUnwritable;
    }
    platform::FileHandle file;
    if (const int e = platform::CreateBeside(o.target, o.temp, file)) {
      o.temp.clear();
      Problem(o.name, "cannot create a file in its folder: " + platform::ReasonText(e));
      RemoveTemps(outputs);
      return kExitUnwritable;
    }
    platform::RemoveOnInterrupt(o.temp);
    int e = platform::WriteBlock(file, o.bytes.data(), o.bytes.size());
    const int closeError = platform::CloseFile(file);
    if (e == 0) e = closeError;
    if (e != 0) {
      Problem(o.name, "cannot write: " + platform::ReasonText(e));
      RemoveTemps(outputs);
      return kExitUnwritable;
    }
  }
  for (const Output& o : outputs) {
    if (o.name != "-") continue;
    if (const int e = platform::WriteStandardOutput(o.bytes.data(), o.bytes.size())) {
      Problem("standard output", failed + platform::ReasonText(e));
      RemoveTemps(outputs);
      return kExitUnwritable;
    }
  }
  std::string inPlace;
  for (Output& o : outputs) {
    if (o.name == "-") continue;
    if (const int e = platform::RenameFile(o.temp, o.target)) {
      Problem(o.name, "cannot put in place: " + platform::ReasonText(e) +
                          (inPlace.empty() ? "" : " (" + inPlace + " is already in place)"));
      RemoveTemps(outputs);
      return kExitUnwritable;
    }
    o.temp.clear();
    inPlace += (inPlace.empty() ? "" : ", ") + o.name;
  }
  platform::ForgetOnInterrupt();
  return kExitDone;
}

// The report goes to standard output, or to standard error when the picture goes there; -q
// leaves it out, and so does -o - (the .inc takes standard output).
void Say(const Options& options, const std::string& text) {
  if (options.quiet || IsStandardStream(options.base)) return;
  if (options.png == "-") {
    platform::ProblemWrite(text);
  } else {
    platform::ConsoleWrite(text);
  }
}

std::vector<std::uint8_t> TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string OutputBase(const Options& options) {
  return options.base.empty() ? WithoutExtension(FileNamePart(options.input)) : options.base;
}

// The base name the .inc's labels and header are made of: the outputs', or with -o - the
// input's ("screen" for standard input).
std::string NamingBase(const Options& options) {
  if (!IsStandardStream(options.base)) return FileNamePart(OutputBase(options));
  return IsStandardStream(options.input) ? "screen" : WithoutExtension(FileNamePart(options.input));
}

// The files a run writes, and the report's notes on their names.
struct OutputNames {
  std::string include;
  std::string raw;     // empty without --raw
  std::string com;     // empty without --com
  std::string notes;
};

// The .inc takes the base as it is; the .COM a name DOS can run: -o's (the command line has
// checked it), or the base's characters that DOS takes, the first 8 of them.
int ChooseNames(const Options& options, OutputNames& names) {
  const std::string base = OutputBase(options);
  names.include = IsStandardStream(base) ? base : base + ".inc";
  names.raw = options.rawName;
  if (!options.com) return kExitDone;
  if (!options.base.empty()) {
    names.com = base + ".COM";
    return kExitDone;
  }
  const std::string dos = DosProgramName(base);
  if (dos.empty()) {
    Problem(InputName(options.input), "no name DOS can run is left of '" + base + "' for the viewer (" +
                               std::string(kDosNameRule) + "); name it with -o");
    return kExitUsage;
  }
  names.com = dos + ".COM";
  if (dos != base)
    names.notes += "note: the viewer is " + names.com + ", a name DOS can run (" + base +
                   ".COM is not: at most 8 letters, digits and a few signs); -o names it\n";
  return kExitDone;
}

// An output that would replace the input is refused before anything is read.
int RefuseToReplaceInput(const Options& options, const OutputNames& names) {
  if (!names.raw.empty() && (names.raw == names.include || names.raw == names.com)) {
    Problem(names.raw, "is the name of another output; give --raw another name");
    return kExitUsage;
  }
  const std::vector<std::string> inputs = options.inputs.empty() ? std::vector<std::string>{options.input} : options.inputs;
  for (const std::string& input : inputs) {
    if (IsStandardStream(input)) continue;
    for (const std::string* name : {&names.include, &names.com, &names.raw})
      if (!name->empty() && !IsStandardStream(*name) && platform::NamesFixedFile(*name, input)) {
        Problem(InputName(input), "is the input, and the output " + *name + " would replace it; give -o another name");
        return kExitUsage;
      }
  }
  return kExitDone;
}

IncludeFacts FactsOf(const Options& options, const dos_console::SauceRecord& sauce) {
  const std::string base = NamingBase(options);
  IncludeFacts facts;
  facts.fileName = base + ".inc";
  facts.inputName = IsStandardStream(options.input) ? "standard input" : FileNamePart(options.input);
  facts.label = options.label.empty() ? LabelFromBaseName(base) : options.label;
  facts.headerLines = SauceIncludeLines(sauce);
  return facts;
}

// The report's line of the entry, and why its label is not the base name when it is not.
std::string EntryLine(const Options& options, const IncludeFacts& facts) {
  const std::string base = NamingBase(options);
  std::string line = "entry: call " + EntryLabel(facts.label);
  if (options.label.empty() && facts.label != base) {
    line += " (not " + base + "_unpack: ";
    bool otherCharacters = false;
    for (const char c : base) otherCharacters |= std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_';
    if (otherCharacters)
      line += "NASM takes only letters, digits and _ in a name)";
    else if (base.empty() || std::isdigit(static_cast<unsigned char>(base[0])) != 0)
      line += "a NASM name cannot begin with a digit)";
    else
      line += base + "_unpack is a routine's own name)";
  }
  return line + "\n";
}

// With --raw the default chooses among the layouts of one stream; the note says when a smaller
// one of more streams was passed over.
std::string RawChoiceLine(const Options& options, const std::vector<LayoutResult>& results, const LayoutResult& chosen) {
  const LayoutResult* smallest = SmallestFitOf(results, false);
  if (options.rawName.empty() || options.layout || smallest == nullptr || smallest == &chosen) return "";
  return "note: --raw takes the smallest layout whose data is one stream; " + std::string(LayoutName(smallest->layout)) +
         " would be " + std::to_string(smallest->WholeBytes()) + " bytes\n";
}

// Writes the outputs, all or none, and the report with what was written or that nothing was.
int WriteWithReport(const Options& options, std::vector<Output>& outputs, const std::string& report) {
  if (const int code = WriteOutputs(outputs, options.png == "-" ? "cannot write the PNG: " : "cannot write: ")) {
    Say(options, report + "nothing written\n");
    return code;
  }
  std::vector<std::pair<std::string, std::size_t>> written;
  for (const Output& o : outputs)
    written.emplace_back(IsStandardStream(o.name) ? "standard output" : o.name, o.bytes.size());
  Say(options, report + WrittenLines(written));
  return kExitDone;
}

// With --png, the picture of what the viewer shows: the packed rows (rewritten by --same-look)
// with its blink or bright backgrounds. False when libpng fails.
bool AddPicture(const Options& options, const dos_console::ConsoleFont& font, std::span<const std::uint8_t> cells,
                bool brightBackgrounds, std::vector<Output>& outputs) {
  if (options.png.empty()) return true;
  dos_console::PictureStyle style;
  style.cellWidth = options.pngDots;
  style.brightBackgrounds = brightBackgrounds;
  std::vector<std::uint8_t> png = screen_png::EncodePng(dos_console::DrawScreenPicture(cells, font, style));
  if (png.empty()) {
    Problem(options.png, "libpng could not encode the picture (out of memory); nothing written");
    return false;
  }
  outputs.push_back({options.png, std::move(png), "", ""});
  return true;
}

// --blink, --no-blink, or neither: the art's record decides.
BlinkChoice BlinkChoiceOf(const Options& options) {
  return options.blink ? BlinkChoice::kBlink : options.noBlink ? BlinkChoice::kNoBlink : BlinkChoice::kByRecord;
}

// Reads one input and says what it was taken for: its kind, its SAUCE record, and the notes on
// what it seems to be.
int ReadPiece(const Options& options, const std::string& given, std::vector<std::uint8_t>& content, InputFacts& input,
              dos_console::SauceRecord& sauce) {
  if (const int code = ReadInput(given, content)) return code;
  input.name = InputName(given);
  if (options.inputKind) {
    input.kind = *options.inputKind;
    input.kindReason = "as asked";
  } else {
    KindChoice choice = ChooseInputKind(IsStandardStream(given) ? "" : given, content);
    input.kind = choice.kind;
    input.kindReason = std::move(choice.reason);
    if (input.kind == InputKind::kRaw && content.size() >= 2 && content[0] == 0x1B && content[1] == '[')
      input.notes += "note: it starts with ESC[ and looks like ANSI art, but holds 4000 bytes, so it is taken as raw "
                     "screen bytes; -i ansi takes it as art\n";
  }
  if (content.empty()) input.notes += "note: the file is empty: the screen is blank\n";
  // Art drawn wider than 80 columns says so in its record (the record's note covers that); without
  // one only its lines tell.
  std::size_t unshown = 0;
  sauce = input.kind == InputKind::kAnsi ? RecordOfShownPart(content, unshown) : dos_console::SauceRecord{};
  if (unshown > 0)
    input.notes += "note: the display ends at the first 1Ah end mark: the " + std::to_string(unshown) +
                   (unshown == 1 ? " byte" : " bytes") + " after it" + (sauce.found ? " and its SAUCE record" : "") +
                   " were not shown (files joined one after another?)\n";
  if (input.kind == InputKind::kAnsi && dos_console::SauceWidth(sauce) == 0) {
    const std::size_t widest = WidestLine(content);
    if (widest > 80 && widest <= 132)
      input.notes += "note: its lines are up to " + std::to_string(widest) +
                     " columns wide and no SAUCE record gives its width: the console wraps at 80, as DOS does, so "
                     "the screen may not look as drawn\n";
  }
  return kExitDone;
}

// The kind of picture the input is: as -i asked, else by its first bytes unless -i named a kind
// of text screen; kUnknown for a text screen.
vga_picture::PictureKind PictureKindOf(const Options& options, std::span<const std::uint8_t> content) {
  if (options.pictureKind) return *options.pictureKind;
  if (options.inputKind) return vga_picture::PictureKind::kUnknown;
  return vga_picture::DetectPicture(content);
}

// --rows all on a piece taller than the screen: only its layouts, report and viewer differ.
int RunTall(const Options& options, const OutputNames& names, const dos_console::ConsoleFont& font,
            const InputFacts& input, const TallScreen& tall, const dos_console::SauceRecord& sauce) {
  const BlinkChoice blink = BlinkChoiceOf(options);
  const bool brightBackgrounds = ViewerShowsBrightBackgrounds(sauce, blink);
  // With --same-look the rewritten rows are the ones packed, reported and checked.
  const SameLook look = FindSameLook(tall.bytes, brightBackgrounds, options.layout);
  const std::vector<std::uint8_t>& packed = options.sameLook ? look.screen : tall.bytes;
  std::vector<LayoutResult> results = PackTallLayouts(packed);
  std::string report = TallInputLines(input, tall) + SauceReportLines(sauce, blink, options.com) +
                       SameLookLine(look, options.sameLook, brightBackgrounds) + LayoutLines(results, options.verbose);
  const LayoutResult* chosen = options.layout ? nullptr : SmallestFitOf(results, !options.rawName.empty());
  for (const LayoutResult& r : results)
    if (options.layout && r.fits && r.layout == *options.layout) chosen = &r;
  if (chosen == nullptr) {
    Say(options, report + "nothing written\n");
    Problem(InputName(options.input), "the piece of " + std::to_string(tall.rows) + " rows " +
                               (options.layout ? "does not fit the " + std::string(LayoutName(*options.layout)) + " layout"
                                               : std::string("fits no layout")) +
                               "; nothing written");
    return kExitDoesNotFit;
  }
  report += TallChoiceLines(*chosen, options.layout.has_value(), tall.bytes.size()) + RawChoiceLine(options, results, *chosen) +
            SlowLayoutLine(results, *chosen, options.layout.has_value(), !options.rawName.empty());
  if (const std::string fault = VerifyLayout(*chosen, packed); !fault.empty()) {
    Say(options, report);
    Problem(InputName(options.input), "the packed piece does not unpack to its rows (" + fault + "); nothing written");
    return kExitCheckFailed;
  }
  const IncludeFacts facts = FactsOf(options, sauce);
  report += EntryLine(options, facts) + names.notes;
  std::vector<Output> outputs;
  outputs.push_back({names.include, TextBytes(IncludeText(*chosen, facts)), "", ""});
  if (!names.raw.empty()) outputs.push_back({names.raw, EntryOf(chosen->layout).rawData(*chosen), "", ""});
  if (options.com) {
    TallViewerOptions viewer;
    viewer.noBlink = brightBackgrounds;
    viewer.scroll = options.scroll;
    outputs.push_back({names.com, TallViewerProgram(*chosen, viewer), "", ""});
  }
  if (!AddPicture(options, font, packed, brightBackgrounds, outputs)) {
    Say(options, report + "nothing written\n");
    return kExitUnwritable;
  }
  return WriteWithReport(options, outputs, report);
}

// Two or more inputs: one set of pieces, one stream, one call. Each input is read as a single
// one is (its kind, record, --rows and --same-look); the pieces stand one under the other.
int RunSet(const Options& options, const OutputNames& names) {
  const BlinkChoice blink = BlinkChoiceOf(options);
  std::vector<SetPiece> pieces;
  std::vector<std::vector<std::uint8_t>> pieceRows;
  std::size_t setRows = 0;
  for (const std::string& given : options.inputs) {
    std::vector<std::uint8_t> content;
    InputFacts input;
    dos_console::SauceRecord sauce;
    if (const int code = ReadPiece(options, given, content, input, sauce)) return code;
    if (PictureKindOf(options, content) != vga_picture::PictureKind::kUnknown) {
      Problem(input.name, PictureOptionProblem(options, options.inputs.size()));
      return kExitUsage;
    }
    if (const std::string problem = TextOptionProblem(options); !problem.empty()) {
      Problem(input.name, "is a text screen: " + problem);
      return kExitUsage;
    }
    std::vector<std::uint8_t> rows;
    if (options.allRows || options.lastRow > 0) {
      const TallScreen tall = options.lastRow > 0 ? RowsOfInput(input.kind, content, options.firstRow, options.lastRow)
                                                  : TallScreenFromInput(input.kind, content);
      if (!tall.ok) {
        Problem(input.name, tall.fault + (tall.tooTall ? "; nothing written" : ""));
        return tall.tooTall ? kExitTooTall : kExitNotAScreen;
      }
      rows = tall.bytes;
    } else {
      const SourceScreen screen = ScreenFromInput(input.kind, content);
      if (!screen.ok) {
        Problem(input.name, screen.fault);
        return kExitNotAScreen;
      }
      rows.assign(screen.bytes.begin(), screen.bytes.end());
    }
    SetPiece piece;
    piece.name = input.name;
    piece.inputLine = std::string(InputKindText(input.kind)) + " (" + input.kindReason + ")";
    piece.notes = input.notes;
    piece.brightBackgrounds = ViewerShowsBrightBackgrounds(sauce, blink);
    if (options.sameLook) {
      const SameLook look = FindSameLook(rows, piece.brightBackgrounds, options.layout);
      piece.notes += SameLookLine(look, true, piece.brightBackgrounds);
      rows = look.screen;
    }
    piece.firstRow = setRows;
    piece.rows = rows.size() / kSetRowBytes;
    setRows += piece.rows;
    pieces.push_back(std::move(piece));
    pieceRows.push_back(std::move(rows));
  }
  std::string report = SetPieceLines(pieces);
  if (setRows * kSetRowBytes > kLargestSetBytes) {
    Say(options, report + "nothing written\n");
    Problem(names.include, "the set's " + std::to_string(pieces.size()) + " pieces have " + std::to_string(setRows) +
                               " rows (" + std::to_string(setRows * kSetRowBytes) + " bytes), more than the " +
                               std::to_string(kLargestSetBytes / kSetRowBytes) + " (" + std::to_string(kLargestSetBytes) +
                               " bytes) one call writes; nothing written");
    return kExitTooTall;
  }
  // Each piece alone, for the report and the set's comparison, on threads of their own: every
  // result is the same as one thread's.
  {
    std::vector<std::future<LayoutResult>> alone;
    for (const std::vector<std::uint8_t>& rows : pieceRows)
      alone.push_back(std::async(std::launch::async, [&rows] { return PackAlone(rows); }));
    for (std::size_t k = 0; k < pieces.size(); ++k) pieces[k].alone = alone[k].get();
  }
  std::vector<std::uint8_t> stacked;
  for (const std::vector<std::uint8_t>& rows : pieceRows) stacked.insert(stacked.end(), rows.begin(), rows.end());
  const std::vector<LayoutResult> results = PackTallLayouts(stacked);
  report = SetPieceLines(pieces) + LayoutLines(results, options.verbose);
  const LayoutResult* chosen = options.layout ? nullptr : SmallestFitOf(results, !options.rawName.empty());
  for (const LayoutResult& r : results)
    if (options.layout && r.fits && r.layout == *options.layout) chosen = &r;
  if (chosen == nullptr) {
    Say(options, report + "nothing written\n");
    Problem(names.include, "the set " + (options.layout ? "does not fit the " + std::string(LayoutName(*options.layout)) + " layout"
                                                        : std::string("fits no layout")) +
                               "; nothing written");
    return kExitDoesNotFit;
  }
  report += SetChoiceLines(*chosen, options.layout.has_value(), pieces) + RawChoiceLine(options, results, *chosen) +
            SlowLayoutLine(results, *chosen, options.layout.has_value(), !options.rawName.empty());
  if (const std::string fault = VerifyLayout(*chosen, stacked); !fault.empty()) {
    Say(options, report);
    Problem(names.include, "the packed set does not unpack to its pieces (" + fault + "); nothing written");
    return kExitCheckFailed;
  }
  IncludeFacts facts = FactsOf(options, dos_console::SauceRecord{});
  facts.inputName = "a set of " + std::to_string(pieces.size()) + " pieces";
  facts.setLines = SetIncludeLines(facts.label, pieces);
  report += EntryLine(options, facts) + names.notes;
  std::vector<Output> outputs;
  outputs.push_back({names.include, TextBytes(IncludeText(*chosen, facts)), "", ""});
  if (!names.raw.empty()) outputs.push_back({names.raw, EntryOf(chosen->layout).rawData(*chosen), "", ""});
  if (options.com) {
    std::vector<SetViewerPiece> viewerPieces;
    for (const SetPiece& p : pieces) viewerPieces.push_back({static_cast<int>(p.rows), p.brightBackgrounds});
    std::vector<std::uint8_t> viewer = SetViewerProgram(*chosen, viewerPieces);
    if (viewer.empty()) {
      Say(options, report + "nothing written\n");
      Problem(names.com, "the viewer cannot hold the set's pieces (a fault of scrpack); nothing written");
      return kExitCheckFailed;
    }
    outputs.push_back({names.com, std::move(viewer), "", ""});
  }
  return WriteWithReport(options, outputs, report);
}

// A VGA picture: its layouts, the one asked for or the default's choice, its report, its .inc,
// with --com its viewer and with --png its picture as the VGA shows it.
int RunPicture(const Options& options, const OutputNames& names, std::span<const std::uint8_t> content,
               vga_picture::PictureKind kind) {
  const std::string name = InputName(options.input);
  if (const std::string problem = PictureOptionProblem(options, 1); !problem.empty()) {
    Problem(name, "is a " + std::string(kind == vga_picture::PictureKind::kPcx ? "PCX" : "PNG") + " picture: " + problem);
    return kExitUsage;
  }
  PictureInput input = ReadPictureFile(kind, content);
  if (!input.ok) {
    Problem(name, input.fault);
    return kExitNotAScreen;
  }
  // Every layout is packed (each in well under the 10 s a picture may take) and checked before
  // anything is written.
  std::vector<PictureResult> results;
  for (const PictureLayout layout : kPictureLayouts) {
    std::optional<PictureResult> result = PackVgaPicture(input.picture, layout);
    if (!result) {
      Problem(name, "the " + std::string(PictureLayoutName(layout)) + " picture packer refused the picture; nothing written");
      return kExitCheckFailed;
    }
    results.push_back(std::move(*result));
  }
  const std::optional<PictureLayout> asked = PictureLayoutFromName(options.layoutName);
  const PictureResult* chosen = DefaultPictureChoice(results);
  const bool noneFits = chosen == nullptr;
  if (asked || noneFits) chosen = &results[static_cast<std::size_t>(asked.value_or(PictureLayout::kAdaptive))];
  std::string report = PictureReportLines(name, kind, options.pictureKind ? "as asked" : "by its content",
                                          input.picture, results, *chosen, asked.has_value());
  for (const PictureResult& r : results) {
    if (!r.fits) continue;
    if (const std::string fault = VerifyPicture(r, input.picture); !fault.empty()) {
      Say(options, report);
      Problem(name, "the packed picture (" + std::string(PictureLayoutName(r.layout)) +
                        ") does not unpack to the picture (" + fault + "); nothing written");
      return kExitCheckFailed;
    }
  }
  if (!chosen->fits) {
    Say(options, report + "nothing written\n");
    if (noneFits && !asked)
      Problem(name, "no layout fits the picture (each stream is more than its " + std::to_string(vga_picture::kDots) +
                        " dots); nothing written");
    else
      Problem(name, "the " + std::string(PictureLayoutName(chosen->layout)) + " layout does not fit the picture (" +
                        chosen->whyNot + "); nothing written");
    return kExitDoesNotFit;
  }
  const PictureResult* result = chosen;
  if (options.com && PictureViewerTableEnd(*result) > kPictureViewerEnd) {
    Say(options, report + "nothing written\n");
    Problem(name, "the viewer with its palette table would end at offset " +
                      std::to_string(PictureViewerTableEnd(*result)) + ", past the routine's table at " +
                      std::to_string(kPictureViewerEnd) + "; nothing written");
    return kExitDoesNotFit;
  }
  const IncludeFacts facts = FactsOf(options, dos_console::SauceRecord{});
  report += EntryLine(options, facts) + names.notes;
  std::vector<Output> outputs;
  outputs.push_back({names.include, TextBytes(PictureIncludeText(*result, facts)), "", ""});
  if (!names.raw.empty()) outputs.push_back({names.raw, result->stream, "", ""});
  if (options.com) outputs.push_back({names.com, PictureViewerProgram(*result), "", ""});
  if (!options.png.empty()) {
    std::vector<std::uint8_t> png = PicturePng(input.picture);
    if (png.empty()) {
      Problem(options.png, "libpng could not encode the picture (out of memory); nothing written");
      Say(options, report + "nothing written\n");
      return kExitUnwritable;
    }
    outputs.push_back({options.png, std::move(png), "", ""});
  }
  return WriteWithReport(options, outputs, report);
}

int Run(const Options& options) {
  OutputNames names;
  if (const int code = ChooseNames(options, names)) return code;
  if (const int code = RefuseToReplaceInput(options, names)) return code;
  if (options.inputs.size() > 1) return RunSet(options, names);
  if (!options.png.empty()) {
    if (platform::SameFile(options.png, options.input)) {
      platform::ReportProblem("--png " + options.png + " would replace the input (see scrpack --help)");
      return kExitUsage;
    }
    for (const std::string& output : {names.include, names.com, names.raw}) {
      if (output.empty() || (output == names.com && !options.com)) continue;
      if (options.png == output || platform::SameFile(options.png, output)) {
        platform::ReportProblem("--png " + options.png + " would replace another output, " + output +
                                " (see scrpack --help)");
        return kExitUsage;
      }
    }
    if (screen_png::PngWouldGoToTerminal(options.png)) {
      platform::ReportProblem("--png -: standard output is a terminal, which takes no PNG; give a file name or "
                              "redirect it (see scrpack --help)");
      return kExitUsage;
    }
  }
  std::vector<std::uint8_t> content;
  InputFacts input;
  dos_console::SauceRecord sauce;
  if (const int code = ReadPiece(options, options.input, content, input, sauce)) return code;
  if (const vga_picture::PictureKind kind = PictureKindOf(options, content); kind != vga_picture::PictureKind::kUnknown)
    return RunPicture(options, names, content, kind);
  if (const std::string problem = TextOptionProblem(options); !problem.empty()) {
    Problem(input.name, "is a text screen: " + problem);
    return kExitUsage;
  }
  // A text screen's picture needs the font: without it nothing is written.
  screen_png::FontLoad font;
  if (!options.png.empty()) {
    font = screen_png::LoadFont(options.font);
    if (!font.ok) {
      platform::ReportProblem(font.problem + "; nothing written");
      return kExitNoFont;
    }
  }
  std::optional<TallScreen> rows;  // --rows all or FIRST-LAST: the rows taken
  if (options.allRows || options.lastRow > 0) {
    rows = options.lastRow > 0 ? RowsOfInput(input.kind, content, options.firstRow, options.lastRow)
                               : TallScreenFromInput(input.kind, content);
    if (!rows->ok) {
      Problem(InputName(options.input), rows->fault + (rows->tooTall ? "; nothing written" : ""));
      return rows->tooTall ? kExitTooTall : kExitNotAScreen;
    }
    if (rows->rows > kScreenRows)
      return RunTall(options, names, font.font, input, *rows, sauce);
    if (options.lastRow > 0)
      input.notes += "note: rows " + std::to_string(rows->firstRow) + " to " + std::to_string(options.lastRow) +
                     " of the " + std::to_string(rows->shownRows) + " the display showed\n";
    if (options.scroll > 0)
      input.notes += "note: --scroll does nothing here: the piece has 25 rows, which the screen shows whole\n";
  }
  SourceScreen screen = ScreenFromInput(input.kind, content);
  if (rows && options.lastRow > 0) {
    screen = SourceScreen{};
    screen.ok = true;
    std::copy(rows->bytes.begin(), rows->bytes.end(), screen.bytes.begin());
  }
  if (!screen.ok) {
    Problem(InputName(options.input), screen.fault);
    return kExitNotAScreen;
  }
  input.rowsScrolledOff = screen.rowsScrolledOff;
  const BlinkChoice blink = BlinkChoiceOf(options);
  // With --same-look the rewritten screen is the one packed, reported and checked.
  const bool brightBackgrounds = ViewerShowsBrightBackgrounds(sauce, blink);
  const SameLook look = FindSameLook(screen.bytes, brightBackgrounds, options.layout);
  ScreenBytes packed = screen.bytes;
  if (options.sameLook) std::copy(look.screen.begin(), look.screen.end(), packed.begin());
  const ScreenCensus census = TakeCensus(packed);

  std::vector<LayoutResult> results;
  for (const Layout layout : kLayouts) results.push_back(PackLayout(layout, packed));
  std::string report = InputLines(input, census) + SauceReportLines(sauce, blink, options.com) +
                       SameLookLine(look, options.sameLook, brightBackgrounds) + LayoutLines(results, options.verbose);
  const LayoutResult* chosen = nullptr;
  if (options.layout) {
    for (const LayoutResult& r : results)
      if (r.layout == *options.layout && r.fits) chosen = &r;
  } else {
    chosen = SmallestFitOf(results, !options.rawName.empty());
  }
  if (chosen == nullptr) {
    const Layout wanted = options.layout.value_or(Layout::kPlanes);
    Say(options, report + NoFitLines(census, wanted) + "nothing written\n");
    Problem(InputName(options.input), options.layout ? "the screen does not fit the " + std::string(LayoutName(wanted)) +
                                                " layout; nothing written"
                                          : "the screen fits no layout; nothing written");
    return kExitDoesNotFit;
  }
  report += ChoiceLines(*chosen, options.layout.has_value()) + RawChoiceLine(options, results, *chosen) +
            SlowLayoutLine(results, *chosen, options.layout.has_value(), !options.rawName.empty());
  if (const std::string fault = VerifyLayout(*chosen, packed); !fault.empty()) {
    Say(options, report);
    Problem(InputName(options.input), "the packed screen does not unpack to the screen (" + fault +
                               "); nothing written");
    return kExitCheckFailed;
  }

  const IncludeFacts facts = FactsOf(options, sauce);
  report += EntryLine(options, facts) + names.notes;
  std::vector<Output> outputs;
  outputs.push_back({names.include, TextBytes(IncludeText(*chosen, facts)), "", ""});
  if (!names.raw.empty()) outputs.push_back({names.raw, EntryOf(chosen->layout).rawData(*chosen), "", ""});
  if (options.com) {
    ViewerOptions viewer;
    viewer.noBlink = brightBackgrounds;
    outputs.push_back({names.com, ViewerProgram(*chosen, viewer), "", ""});
  }
  if (!AddPicture(options, font.font, packed, brightBackgrounds, outputs)) {
    Say(options, report + "nothing written\n");
    return kExitUnwritable;
  }
  return WriteWithReport(options, outputs, report);
}

// --unpack: the screen bytes of an .inc or a --raw stream, to -o's file as it is named.
int RunUnpack(const Options& options) {
  const std::string out = options.baseGiven;
  if (!IsStandardStream(out) && !IsStandardStream(options.input) && platform::NamesFixedFile(out, options.input)) {
    Problem(options.input, "is the input, and the output " + out + " would replace it; give -o another name");
    return kExitUsage;
  }
  std::vector<std::uint8_t> content;
  if (const int code = ReadInput(options.input, content)) return code;
  const UnpackedData data = UnpackWritten(content);
  if (!data.fault.empty()) {
    Problem(InputName(options.input), data.fault + "; nothing written");
    return kExitNotAScreen;
  }
  const std::string report = "unpacked: " + InputName(options.input) + ", " + data.what + ": " +
                             std::to_string(data.bytes.size()) + " screen bytes\n";
  std::vector<Output> outputs;
  outputs.push_back({out, data.bytes, "", ""});
  Options quietOnStandardOutput = options;
  quietOnStandardOutput.base = out;  // the report stays off standard output when the bytes go there
  return WriteWithReport(quietOnStandardOutput, outputs, report);
}

}  // namespace

int RunScrpack(std::span<const std::string_view> args) {
  const CommandLine line = ParseCommandLine(args);
  if (!line.problem.empty()) {
    platform::ReportProblem(line.problem + " (see scrpack --help)");
    return kExitUsage;
  }
  if (line.options.help) {
    platform::ConsoleWrite(HelpText());
    return kExitDone;
  }
  if (line.options.version) {
    platform::ConsoleWrite(VersionText());
    return kExitDone;
  }
  return line.options.unpack ? RunUnpack(line.options) : Run(line.options);
}

}  // namespace scrpack
