// The whole run of scrgrab (see header).
#include "capture_driver.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "console_display.h"
#include "listing_writer.h"

namespace scrgrab {

namespace {

// The name as the system sees it: up to its first 00h.
std::string ShownName(const CaptureRun& run) { return run.fileName.substr(0, run.fileName.find('\0')); }

std::string_view ErrorMessageText(std::uint8_t n) { return n == kExitIoError ? ": I/O ERROR" : ""; }

void ConsoleMessageText(CaptureRun& run, std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    ConsoleWriteByte(run, b);
    if (run.toTerminal) {
      StandardOutputByte(b); // the terminal shows the picture, and the message below it
    }
  }
}

// What the end of the process does: the files still open are closed.
void CloseWhatIsOpen(CaptureRun& run) {
  if (run.listing.handle != kNoHandle) {
    static_cast<void>(CloseHandle(run.listing.handle));
    run.listing.handle = kNoHandle;
  }
  if (run.reader.handle != kNoHandle) {
    static_cast<void>(CloseHandle(run.reader.handle));
    run.reader.handle = kNoHandle;
  }
}

// After a complete listing: the files are closed, and a failed close of
// IMAGE.ASM counts as a failed write.
void FinishRun(CaptureRun& run) {
  if (!CloseHandle(run.reader.handle)) {
    ReportProblem("cannot close '" + ShownName(run) + "': " + LastSystemReason());
  }
  run.reader.handle = kNoHandle;
  const int listing = run.listing.handle;
  run.listing.handle = kNoHandle;
  if (!CloseHandle(listing)) {
    ReportProblem(std::string("cannot close ") + kListingName + ": " + LastSystemReason());
    ErrorStop(run, kExitIoError);
  }
}

// Art that scrolled off the top is not in IMAGE.ASM, as on DOS; the user is told how much.
void NoteRowsScrolledOff(const CaptureRun& run) {
  const std::int64_t rows = run.console.screen.rowsScrolledOff;
  if (rows <= 0) {
    return;
  }
  std::string line = "'";
  line += ShownName(run);
  line += "': ";
  line += std::to_string(rows);
  line += rows == 1 ? " row" : " rows";
  line += " scrolled off the top of the 25-row screen; IMAGE.ASM holds the rows left on it";
  ReportProblem(line);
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

bool OpenInput(CaptureRun& run, const CommandTail& tail) {
  std::copy(tail.begin(), tail.end(), run.tailBuf.begin());
  run.fileName = TakeFileName(run.tailBuf);
  const int handle = OpenForReading(run.fileName.c_str());
  if (handle == kNoHandle) {
    if (ShownName(run).empty()) {
      ReportProblem("no file name given (usage: scrgrab FILE)");
    } else {
      ReportProblem("cannot open '" + ShownName(run) + "': " + LastSystemReason());
    }
    ErrorStop(run, kExitIoError);
    return false;
  }
  ResetInputReader(run.reader, handle);
  return true;
}

bool CreateListing(CaptureRun& run) {
  const int handle = CreateOrTruncate(kListingName);
  if (handle == kNoHandle) {
    ReportProblem(std::string("cannot create ") + kListingName + ": " + LastSystemReason());
    ErrorStop(run, kExitIoError);
    return false;
  }
  run.listing.handle = handle;
  SeekToStart(handle);
  return true;
}

bool ShowFile(CaptureRun& run) {
  ClearTextScreen(run);
  run.displayStarted = true;
  for (;;) {
    const std::optional<std::uint8_t> b = ReadInputByte(run);
    if (!b) {
      return false;
    }
    if (*b == kEndMarker) {
      return true;
    }
    ConsoleWriteByte(run, *b);
  }
}

bool PutListingByte(CaptureRun& run, std::uint8_t b) {
  if (!WriteOneByte(run.listing.handle, b)) {
    ReportProblem(std::string("cannot write ") + kListingName + ": " + LastSystemReason());
    ErrorStop(run, kExitIoError);
    return false;
  }
  return true;
}

void ErrorStop(CaptureRun& run, std::uint8_t n) {
  if (run.displayStarted) {
    ShowPreviewOnTerminal(run); // what was displayed, above the message
  }
  ConsoleMessageText(run, "\a\r\nERROR ");
  ConsoleMessageText(run, std::to_string(n));
  ConsoleMessageText(run, ErrorMessageText(n));
  ConsoleMessageText(run, "\r\n");
  run.exitCode = n;
}

int RunCapture(const CommandTail& tail, bool toTerminal) {
  const auto run = std::make_unique<CaptureRun>();
  run->toTerminal = toTerminal;
  ResetAnsiConsole(run->console);
  if (OpenInput(*run, tail) && CreateListing(*run) && ShowFile(*run)) {
    ShowPreviewOnTerminal(*run);
    NoteRowsScrolledOff(*run);
    if (WriteScreenListing(*run)) {
      FinishRun(*run);
    }
  }
  CloseWhatIsOpen(*run);
  return run->exitCode;
}

} // namespace scrgrab
