// The whole run of scrgrab (see header).
#include "capture_driver.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "listing_writer.h"

namespace scrgrab {

namespace {

// The name as the system sees it: up to its first 00h.
std::string ShownName(const CaptureRun& run) { return run.fileName.substr(0, run.fileName.find('\0')); }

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
      platform::ReportProblem("no file name given (usage: scrgrab FILE)");
    } else {
      platform::ReportProblem("cannot open '" + ShownName(run) + "': " + platform::ReasonText(e));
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
    ShowPreviewOnTerminal(run.display); // what was displayed, above the message
  }
  ConsoleMessage(run.display, "\a\r\nERROR ");
  ConsoleMessage(run.display, std::to_string(n));
  ConsoleMessage(run.display, ErrorMessageText(n));
  ConsoleMessage(run.display, "\r\n");
  run.exitCode = n;
}

int RunCapture(const platform::CommandTail& tail, bool toTerminal) {
  const auto run = std::make_unique<CaptureRun>();
  run->display.toTerminal = toTerminal;
  ResetAnsiConsole(run->display.console);
  if (OpenInput(*run, tail) && CreateListing(*run) && ShowFile(*run)) {
    ShowPreviewOnTerminal(run->display);
    if (ListScreen(*run)) {
      FinishRun(*run);
    }
  }
  CloseWhatIsOpen(*run);
  return run->exitCode;
}

} // namespace scrgrab
