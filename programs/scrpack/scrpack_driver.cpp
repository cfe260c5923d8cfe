// The whole run of scrpack (see header).
#include "scrpack_driver.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "art_record.h"
#include "com_builder.h"
#include "command_line.h"
#include "include_writer.h"
#include "layout_packer.h"
#include "platform.h"
#include "same_look.h"
#include "scrpack_report.h"
#include "screen_png.h"
#include "screen_source.h"
#include "tall_com_builder.h"
#include "tall_piece.h"

namespace scrpack {
namespace {

// Far beyond any ANSI art (a big piece is some tens of kilobytes); a larger file is refused
// before it is read rather than held in memory.
constexpr std::int64_t kLargestInput = 16 * 1024 * 1024;

std::string BaseName(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string WithoutExtension(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

void Problem(const std::string& file, const std::string& reason) {
  platform::ReportProblem(file + ": " + reason);
}

int ReadInput(const std::string& name, std::vector<std::uint8_t>& content) {
  platform::FileHandle file;
  if (const int e = platform::OpenForReading(name, file)) {
    Problem(name, "cannot open: " + platform::ReasonText(e));
    return kExitUnreadable;
  }
  std::int64_t size = 0;
  int e = platform::FileSize(file, size);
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
      platform::CloseFile(file);
      Problem(name, "too large for a screen (it grew while it was read)");
      return kExitNotAScreen;
    }
  }
  const int closeError = platform::CloseFile(file);
  if (e == 0) e = closeError;
  if (e != 0) {
    Problem(name, "cannot read: " + platform::ReasonText(e));
    return kExitUnreadable;
  }
  return kExitDone;
}

struct Output {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::string target;  // the file it replaces (a link's target)
  std::string temp;    // the new file beside it, until it is renamed
};

void RemoveTemps(std::vector<Output>& outputs) {
  for (Output& o : outputs) {
    if (!o.temp.empty()) static_cast<void>(platform::RemoveFile(o.temp));
    o.temp.clear();
  }
  platform::ForgetOnInterrupt();
}

// Every output goes to a new file beside it; only when all of them are complete are they
// renamed into place, so a failure leaves none of them behind and no old one half replaced.
// An interrupt on the way removes the new files as well.
int WriteOutputs(std::vector<Output>& outputs) {
  for (Output& o : outputs) {
    // The picture on standard output comes last, once every file is complete; it is not renamed.
    if (o.name == "-") {
      if (const int e = platform::WriteStandardOutput(o.bytes.data(), o.bytes.size())) {
        Problem("standard output", "cannot write the PNG: " + platform::ReasonText(e));
        RemoveTemps(outputs);
        return kExitUnwritable;
      }
      continue;
    }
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

// The report goes to standard output, or to standard error when the picture goes there.
void Say(const Options& options, const std::string& text) {
  if (options.png == "-") {
    platform::ProblemWrite(text);
  } else {
    platform::ConsoleWrite(text);
  }
}

std::vector<std::uint8_t> TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string OutputBase(const Options& options) {
  return options.base.empty() ? WithoutExtension(BaseName(options.input)) : options.base;
}

IncludeFacts FactsOf(const Options& options, const dos_console::SauceRecord& sauce) {
  const std::string base = OutputBase(options);
  IncludeFacts facts;
  facts.fileName = BaseName(base) + ".inc";
  facts.inputName = BaseName(options.input);
  facts.label = options.label.empty() ? LabelFromBaseName(BaseName(base)) : options.label;
  facts.headerLines = SauceIncludeLines(sauce);
  return facts;
}

// Writes the outputs, all or none, and the report with what was written or that nothing was.
int WriteWithReport(const Options& options, std::vector<Output>& outputs, const std::string& report) {
  if (const int code = WriteOutputs(outputs)) {
    Say(options, report + "nothing written\n");
    return code;
  }
  std::vector<std::pair<std::string, std::size_t>> written;
  for (const Output& o : outputs) written.emplace_back(o.name == "-" ? "standard output" : o.name, o.bytes.size());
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

// --rows all on a piece taller than the screen: only its layouts, report and viewer differ.
int RunTall(const Options& options, const dos_console::ConsoleFont& font, const InputFacts& input,
            const TallScreen& tall, const dos_console::SauceRecord& sauce) {
  const BlinkChoice blink = options.blink     ? BlinkChoice::kBlink
                            : options.noBlink ? BlinkChoice::kNoBlink
                                              : BlinkChoice::kByRecord;
  const bool brightBackgrounds = ViewerShowsBrightBackgrounds(sauce, blink);
  // With --same-look the rewritten rows are the ones packed, reported and checked.
  const SameLook look = FindSameLook(tall.bytes, brightBackgrounds, options.layout);
  const std::vector<std::uint8_t>& packed = options.sameLook ? look.screen : tall.bytes;
  std::vector<LayoutResult> results = PackTallLayouts(packed);
  std::string report = TallInputLines(input, tall.rows) + SauceReportLines(sauce, blink, options.com) +
                       SameLookLine(look, options.sameLook, brightBackgrounds) + LayoutLines(results);
  const LayoutResult* chosen = options.layout ? nullptr : SmallestFit(results);
  for (const LayoutResult& r : results)
    if (options.layout && r.fits && r.layout == *options.layout) chosen = &r;
  if (chosen == nullptr) {
    Say(options, report + "nothing written\n");
    Problem(options.input, "the piece of " + std::to_string(tall.rows) + " rows " +
                               (options.layout ? "does not fit the " + std::string(LayoutName(*options.layout)) + " layout"
                                               : std::string("fits no layout")) +
                               "; nothing written");
    return kExitDoesNotFit;
  }
  report += TallChoiceLines(*chosen, options.layout.has_value(), tall.bytes.size());
  if (const std::string fault = VerifyLayout(*chosen, packed); !fault.empty()) {
    Say(options, report);
    Problem(options.input, "the packed piece does not unpack to its rows (" + fault + "); nothing written");
    return kExitCheckFailed;
  }
  const std::string base = OutputBase(options);
  std::vector<Output> outputs;
  outputs.push_back({base + ".inc", TextBytes(IncludeText(*chosen, FactsOf(options, sauce))), "", ""});
  if (options.com) {
    TallViewerOptions viewer;
    viewer.noBlink = brightBackgrounds;
    viewer.scroll = options.scroll;
    outputs.push_back({base + ".COM", TallViewerProgram(*chosen, viewer), "", ""});
  }
  if (!AddPicture(options, font, packed, brightBackgrounds, outputs)) {
    Say(options, report + "nothing written\n");
    return kExitUnwritable;
  }
  return WriteWithReport(options, outputs, report);
}

int Run(const Options& options) {
  // The font first: without it nothing is read or written.
  screen_png::FontLoad font;
  if (!options.png.empty()) {
    if (platform::SameFile(options.png, options.input)) {
      platform::ReportProblem("--png " + options.png + " would replace the input (see scrpack --help)");
      return kExitUsage;
    }
    for (const std::string& output : {OutputBase(options) + ".inc", OutputBase(options) + ".COM"}) {
      if (output.ends_with(".COM") && !options.com) continue;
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
    font = screen_png::LoadFont(options.font);
    if (!font.ok) {
      platform::ReportProblem(font.problem + "; nothing written");
      return kExitNoFont;
    }
  }
  std::vector<std::uint8_t> content;
  if (const int code = ReadInput(options.input, content)) return code;

  InputFacts input;
  input.name = options.input;
  if (options.inputKind) {
    input.kind = *options.inputKind;
    input.kindReason = "as asked";
  } else {
    KindChoice choice = ChooseInputKind(options.input, content);
    input.kind = choice.kind;
    input.kindReason = std::move(choice.reason);
  }
  if (options.allRows) {
    const TallScreen tall = TallScreenFromInput(input.kind, content);
    if (!tall.ok) {
      Problem(options.input, tall.fault + (tall.tooTall ? "; nothing written" : ""));
      return tall.tooTall ? kExitTooTall : kExitNotAScreen;
    }
    if (tall.rows > kScreenRows)
      return RunTall(options, font.font, input, tall,
                     input.kind == InputKind::kAnsi ? dos_console::ReadSauceRecord(content) : dos_console::SauceRecord{});
  }
  const SourceScreen screen = ScreenFromInput(input.kind, content);
  if (!screen.ok) {
    Problem(options.input, screen.fault);
    return kExitNotAScreen;
  }
  input.rowsScrolledOff = screen.rowsScrolledOff;
  const dos_console::SauceRecord sauce =
      input.kind == InputKind::kAnsi ? dos_console::ReadSauceRecord(content) : dos_console::SauceRecord{};
  const BlinkChoice blink = options.blink     ? BlinkChoice::kBlink
                            : options.noBlink ? BlinkChoice::kNoBlink
                                              : BlinkChoice::kByRecord;
  // With --same-look the rewritten screen is the one packed, reported and checked.
  const bool brightBackgrounds = ViewerShowsBrightBackgrounds(sauce, blink);
  const SameLook look = FindSameLook(screen.bytes, brightBackgrounds, options.layout);
  ScreenBytes packed = screen.bytes;
  if (options.sameLook) std::copy(look.screen.begin(), look.screen.end(), packed.begin());
  const ScreenCensus census = TakeCensus(packed);

  std::vector<LayoutResult> results;
  for (const Layout layout : kLayouts) results.push_back(PackLayout(layout, packed));
  std::string report = InputLines(input, census) + SauceReportLines(sauce, blink, options.com) +
                       SameLookLine(look, options.sameLook, brightBackgrounds) + LayoutLines(results);
  const LayoutResult* chosen = nullptr;
  if (options.layout) {
    for (const LayoutResult& r : results)
      if (r.layout == *options.layout && r.fits) chosen = &r;
  } else {
    chosen = SmallestFit(results);
  }
  if (chosen == nullptr) {
    const Layout wanted = options.layout.value_or(Layout::kPlanes);
    Say(options, report + NoFitLines(census, wanted) + "nothing written\n");
    Problem(options.input, options.layout ? "the screen does not fit the " + std::string(LayoutName(wanted)) +
                                                " layout; nothing written"
                                          : "the screen fits no layout; nothing written");
    return kExitDoesNotFit;
  }
  report += ChoiceLines(*chosen, options.layout.has_value());
  if (const std::string fault = VerifyLayout(*chosen, packed); !fault.empty()) {
    Say(options, report);
    Problem(options.input, "the packed screen does not unpack to the screen (" + fault +
                               "); nothing written");
    return kExitCheckFailed;
  }

  const std::string base = OutputBase(options);
  std::vector<Output> outputs;
  outputs.push_back({base + ".inc", TextBytes(IncludeText(*chosen, FactsOf(options, sauce))), "", ""});
  if (options.com) {
    ViewerOptions viewer;
    viewer.noBlink = brightBackgrounds;
    outputs.push_back({base + ".COM", ViewerProgram(*chosen, viewer), "", ""});
  }
  if (!AddPicture(options, font.font, packed, brightBackgrounds, outputs)) {
    Say(options, report + "nothing written\n");
    return kExitUnwritable;
  }
  return WriteWithReport(options, outputs, report);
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
  return Run(line.options);
}

}  // namespace scrpack
