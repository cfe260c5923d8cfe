// Fuzz target for the SAUCE record reader: any bytes give a record or none, never a crash; a
// record found has its comment lines, and the art before it lies within the bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "sauce_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const dos_console::SauceRecord r = dos_console::ReadSauceRecord(std::span<const std::uint8_t>(data, size));
  if (r.found && (r.comments.size() != r.commentCount || r.dataBytes + dos_console::kSauceRecordBytes > size ||
                  r.title.size() > 35 || r.author.size() > 20 || r.group.size() > 20 || !r.note.empty())) {
    __builtin_trap();
  }
  if (!r.found && (r.comments.size() != 0)) {
    __builtin_trap();
  }
  return 0;
}
