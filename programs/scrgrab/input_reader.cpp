// The reader of the input file (see header).
#include "input_reader.h"

#include "capture_driver.h"

namespace scrgrab {

void ResetInputReader(InputReader& reader, int handle) {
  reader.handle = handle;
  reader.blockPos = kBlockSize;
  reader.blockCount = kBlockSize;
  SeekToStart(handle);
}

std::optional<std::uint8_t> ReadInputByte(CaptureRun& run) {
  InputReader& reader = run.reader;
  if (reader.blockPos != reader.blockCount) {
    return reader.block[reader.blockPos++];
  }
  const long n = ReadBytes(reader.handle, reader.block.data(), reader.block.size());
  if (n < 0) {
    ReportProblem("cannot read '" + run.fileName + "': " + LastSystemReason());
    ErrorStop(run, 3);
    return std::nullopt;
  }
  if (n > 0) {
    reader.blockCount = static_cast<std::uint16_t>(n);
    reader.blockPos = 1;
    reader.endSeen = false;
    return reader.block[0];
  }
  if (!reader.endSeen) {
    reader.endSeen = true;
    return kEndMarker;
  }
  ReportProblem("read past the end of '" + run.fileName + "'");
  ErrorStop(run, 3);
  return std::nullopt;
}

} // namespace scrgrab
