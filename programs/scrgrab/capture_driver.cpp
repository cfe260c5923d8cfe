// The whole run of scrgrab (see header).
#include "capture_driver.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

#include "console_display.h"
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
      ReportProblem("no file name given (usage: scrgrab FILE)" + NameCutNote(run));
    } else {
      ReportProblem("cannot open '" + ShownName(run) + "': " + LastSystemReason() + NameCutNote(run));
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
    if (WriteScreenListing(*run)) {
      FinishRun(*run);
    }
  }
  CloseWhatIsOpen(*run);
  return run->exitCode;
}

} // namespace scrgrab
