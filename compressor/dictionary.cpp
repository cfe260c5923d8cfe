// Dictionary pass logic: collects the distinct byte values of the input in first-occurrence order.
#include "dictionary.h"

namespace varnox {

void ResetDictionary(Dictionary& dictionary) {
  dictionary.count = 0;
  dictionary.indexOf.fill(-1);
}

std::size_t AddBlockToDictionary(Dictionary& dictionary, const std::uint8_t* block,
                                 std::size_t size, std::uint8_t* newEntries) {
  std::size_t added = 0;
  // A table lookup per byte instead of a scan of the entries; once all 256 values are in,
  // nothing more can be new.
  for (std::size_t i = 0; i < size && dictionary.count < 256; ++i) {
    const std::uint8_t b = block[i];
    if (dictionary.indexOf[b] >= 0) continue;
    dictionary.indexOf[b] = static_cast<std::int16_t>(dictionary.count);
    dictionary.entries[static_cast<std::size_t>(dictionary.count)] = b;
    ++dictionary.count;
    newEntries[added++] = b;
  }
  return added;
}

}  // namespace varnox
