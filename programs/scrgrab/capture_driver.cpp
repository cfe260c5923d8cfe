// The whole run of scrgrab (see header).
#include "capture_driver.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

#include "art_record_reader.h"
#include "listing_writer.h"

namespace scrgrab {

namespace {

// The name as the system sees it: up to its first 00h.
std::string ShownName(const CaptureRun& run) { return run.fileName.substr(0, run.fileName.find('\0')); }

// Why the name tried may not be the one typed, for the message of a name that does not open:
// the tail rule cut it at the 78th byte, or a byte of 80h or above ended it. Empty otherwise.
std::string NameCutNote(const CaptureRun& run) {
  std::size_t start = 0;
  while (start < kNameLimit && run.tailBuf[start] == kBlank) {
    ++start;
  }
  const std::size_t end = start + run.fileName.size(); // one past the last byte taken
  if (end > start && (run.tailBuf[end - 1] & 0x80u) != 0) {
    char text[96];
    std::snprintf(text, sizeof text, " (the name ended at byte 80h or above: %02Xh, taken as %02Xh)",
                  run.tailBuf[end - 1], run.tailBuf[end - 1] & 0x7Fu);
    return text;
  }
  const std::uint8_t next = run.tailBuf[end];
  if (end == kNameLimit && next != 0x00 && next != 0x0D && next != ',') {
    return " (the name was cut after 78 bytes of the command tail)";
  }
  return "";
}

// "1 row", "2 rows".
template <typename Number>
std::string Counted(Number n, const char* one, const char* many) {
  return std::to_string(n) + (n == 1 ? one : many);
}

std::string_view ErrorMessageText(std::uint8_t n) { return n == kExitIoError ? ": I/O ERROR" : ""; }

// The listing's sink: one byte to IMAGE.ASM in a system write of its own.
bool PutListingByte(void* context, std::uint8_t b) {
  auto* listing = static_cast<ListingOutput*>(context);
  listing->writeError = platform::WriteBlock(listing->file, &b, 1);
  return listing->writeError == 0;
}

// What the end of the process does: the files still open are closed.
void CloseWhatIsOpen(CaptureRun& run) {
  static_cast<void>(platform::CloseFile(run.listing.file));
  static_cast<void>(platform::CloseFile(run.reader.file));
}

// After a complete listing: the files are closed, and a failed close of
// IMAGE.ASM counts as a failed write.
void FinishRun(CaptureRun& run) {
  if (const int e = platform::CloseFile(run.reader.file)) {
    platform::ReportProblem("cannot close '" + ShownName(run) + "': " + platform::ReasonText(e));
  }
  if (const int e = platform::CloseFile(run.listing.file)) {
    platform::ReportProblem(std::string("cannot close ") + kListingName + ": " + platform::ReasonText(e));
    ErrorStop(run, kExitIoError);
  }
}

// Art that scrolled off the top is not in IMAGE.ASM, as on DOS; the user is told how much.
void NoteRowsScrolledOff(const CaptureRun& run) {
  const std::int64_t rows = run.display.console.screen.rowsScrolledOff;
  if (rows <= 0) {
    return;
  }
  std::string line = "'";
  line += ShownName(run);
  line += "': ";
  line += std::to_string(rows);
  line += rows == 1 ? " row" : " rows";
  line += " scrolled off the top of the 25-row screen; IMAGE.ASM holds the rows left on it";
  platform::ReportProblem(line);
}

// The picture on a terminal, once; when only a part of it fits there, a line says so.
// iCE-colour art (its SAUCE record says so) gets bright backgrounds for attribute bit 7.
void ShowPreview(CaptureRun& run) {
  if (run.display.toTerminal && !run.display.previewShown) {
    run.display.iceColours = SauceAsksForIceColours(ReadArtRecord(ShownName(run)));
  }
  if (!ShowPreviewOnTerminal(run.display) || !PreviewIsCut(run.display.previewArea)) {
    return;
  }
  const ConsoleDisplay& display = run.display;
  std::string line = "the terminal is ";
  line += Counted(display.terminal.columns, " column", " columns");
  line += " wide and ";
  line += Counted(display.terminal.lines, " line", " lines");
  line += " high, smaller than the 80x25 screen: the picture is cut to its first ";
  line += Counted(display.previewArea.columns, " column", " columns");
  line += " and ";
  line += Counted(display.previewArea.rows, " row", " rows");
  line += "; IMAGE.ASM holds the whole screen";
  platform::ReportProblem(line);
}

} // namespace

std::string TakeFileName(const std::array<std::uint8_t, 128>& tailBuf) {
  std::string name;
  std::size_t i = 0;
  while (i < kNameLimit && tailBuf[i] == kBlank) {
    ++i;
  }
  for (; i < kNameLimit; ++i) {
    const std::uint8_t b = tailBuf[i];
    if (b == 0x00 || b == 0x0D || b == ',') {
      break;
    }
    if ((b & 0x80u) != 0) {
      name += static_cast<char>(b & 0x7Fu);
      break;
    }
    name += static_cast<char>(b);
  }
  return name;
}

bool OpenInput(CaptureRun& run, const platform::CommandTail& tail) {
  std::copy(tail.begin(), tail.end(), run.tailBuf.begin());
  run.fileName = TakeFileName(run.tailBuf);
  platform::FileHandle input;
  if (const int e = platform::OpenForReadingAnyKind(run.fileName, input)) {
    if (ShownName(run).empty()) {
      platform::ReportProblem("no file name given (usage: scrgrab FILE)" + NameCutNote(run));
    } else {
      platform::ReportProblem("cannot open '" + ShownName(run) + "': " + platform::ReasonText(e) +
                              NameCutNote(run));
    }
    ErrorStop(run, kExitIoError);
    return false;
  }
  ResetInputReader(run.reader, input);
  return true;
}

bool CreateListing(CaptureRun& run) {
  if (const int e = platform::CreateOrTruncate(kListingName, run.listing.file)) {
    platform::ReportProblem(std::string("cannot create ") + kListingName + ": " + platform::ReasonText(e));
    ErrorStop(run, kExitIoError);
    return false;
  }
  platform::SeekToStart(run.listing.file);
  return true;
}

std::optional<std::uint8_t> NextInputByte(CaptureRun& run) {
  InputFailure failure;
  const std::optional<std::uint8_t> b = ReadInputByte(run.reader, failure);
  if (!b) {
    if (failure.kind == InputFailureKind::ReadFailed) {
      platform::ReportProblem("cannot read '" + run.fileName + "': " + platform::ReasonText(failure.systemError));
    } else {
      platform::ReportProblem("read past the end of '" + run.fileName + "'");
    }
    ErrorStop(run, kExitIoError);
  }
  return b;
}

bool ShowFile(CaptureRun& run) {
  ClearTextScreen(run.display);
  run.displayStarted = true;
  for (;;) {
    const std::optional<std::uint8_t> b = NextInputByte(run);
    if (!b) {
      return false;
    }
    if (*b == kEndMarker) {
      return true;
    }
    ConsoleWriteByte(run.display, *b);
  }
}

bool ListScreen(CaptureRun& run) {
  const ListingSink sink{PutListingByte, &run.listing};
  if (!WriteScreenListing(CopyScreenMemory(run.display.console.screen), sink)) {
    platform::ReportProblem(std::string("cannot write ") + kListingName + ": " +
                            platform::ReasonText(run.listing.writeError));
    ErrorStop(run, kExitIoError);
    return false;
  }
  return true;
}

void ErrorStop(CaptureRun& run, std::uint8_t n) {
  if (run.displayStarted) {
    ShowPreview(run); // what was displayed, above the message
  }
  ConsoleMessage(run.display, "\a\r\nERROR ");
  ConsoleMessage(run.display, std::to_string(n));
  ConsoleMessage(run.display, ErrorMessageText(n));
  ConsoleMessage(run.display, "\r\n");
  run.exitCode = n;
}

int RunCapture(const platform::CommandTail& tail, bool toTerminal, const PictureRequest& picture) {
  const auto run = std::make_unique<CaptureRun>();
  const auto font = std::make_unique<dos_console::ConsoleFont>();
  if (!picture.png.empty() && !LoadPictureFont(picture, *font)) {
    return kExitNoFont;
  }
  run->display.toTerminal = toTerminal;
  run->display.quiet = picture.png == "-";
  ResetAnsiConsole(run->display.console);
  if (OpenInput(*run, tail) && CreateListing(*run) && ShowFile(*run)) {
    ShowPreview(*run);
    NoteRowsScrolledOff(*run);
    if (ListScreen(*run)) {
      FinishRun(*run);
    }
  }
  CloseWhatIsOpen(*run);
  if (run->exitCode == 0 && !picture.png.empty()) {
    const bool iceColours = SauceAsksForIceColours(ReadArtRecord(ShownName(*run)));
    run->exitCode = WritePicture(picture, *font, run->display.console.screen, iceColours);
  }
  return run->exitCode;
}

int RunCommandLine(std::span<const char* const> args, bool toTerminal) {
  if (args.size() == 2) {
    const std::string_view option = args[1];
    if (option == "-h" || option == "--help") {
      std::string text;
      for (const char* line : {
               "Usage: scrgrab FILE",
               "       scrgrab -h | --help | --version",
               "",
               "Shows FILE (usually ANSI art) on an emulated 80x25 colour text screen, as a DOS",
               "console with its ANSI driver shows it, and writes the 4000 bytes of that screen",
               "to IMAGE.ASM in the current folder as assembler data lines. On a terminal the",
               "screen is drawn once the display has ended; elsewhere the displayed bytes go out",
               "unchanged. To capture a file named --help, name it ./--help.",
               "",
               "Options before or after FILE:",
               "  --png PNG       also write PNG, a picture of the screen as VGA text mode shows",
               "                  it (720x400); - writes it to standard output",
               "  --png-dots 8    cells 8 dots wide in the picture (640x400) instead of 9",
               "  --font FONT     the picture's 8x16 PSF font (default: the VGA font of Debian's",
               "                  console-data package, /usr/share/consolefonts/default8x16.psf.gz)",
               "",
               "Exit codes: 0 shown and listed; 3 a file operation failed; 1 a wrong picture",
               "option; 4 the font cannot be read; 5 the picture cannot be written.",
               "The manual: man scrgrab.",
           }) {
        text += line;
        text += "\r\n";
      }
      platform::ConsoleWrite(text);
      return 0;
    }
    if (option == "--version") {
      platform::ConsoleWrite(std::string("scrgrab ") + ZARN_VERSION + "\r\n");
      return 0;
    }
  }
  const PictureOptions options = TakePictureOptions(args);
  if (!options.problem.empty()) {
    platform::ReportProblem(options.problem);
    return kExitPictureUsage;
  }
  const platform::CommandTail tail =
      platform::BuildCommandTail(static_cast<int>(options.rest.size()), options.rest.data());
  // The picture never takes the place of the file shown or of the listing.
  const std::string& png = options.request.png;
  if (!png.empty() && png != "-") {
    std::array<std::uint8_t, 128> tailBuf{};
    std::copy(tail.begin(), tail.end(), tailBuf.begin());
    const std::string name = TakeFileName(tailBuf);
    const bool input = platform::SameFile(png, name.substr(0, name.find('\0')));
    if (input || platform::NamesFixedFile(png, kListingName)) {
      platform::ReportProblem("--png " + png + " would replace " +
                              (input ? "the file shown, '" + name.substr(0, name.find('\0')) + "'" : std::string(kListingName)));
      return kExitPictureUsage;
    }
  }
  return RunCapture(tail, toTerminal, options.request);
}

} // namespace scrgrab
