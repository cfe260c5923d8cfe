// Reading back what scrpack wrote, for --unpack: the layout, the order, the size and the stream
// of an .inc (its header and its LABEL_stream data), or a --raw stream; and the screen bytes
// they give through the layout's library. Memory only: the driver owns the files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace scrpack {

struct UnpackedData {
  std::string fault;  // why nothing was unpacked; empty when it was
  std::string what;   // for the report: "an .inc in the lz layout (screen order), 179 bytes of stream"
  std::vector<std::uint8_t> bytes;
};

// content: an .inc that scrpack wrote in the lz or the model layout, or a --raw stream of one
// of them (the model stream holds its byte count; an lz stream is taken as 80x25, in whichever
// order it unpacks). The library's unpacker refuses a bad stream with its place.
UnpackedData UnpackWritten(std::span<const std::uint8_t> content);

}  // namespace scrpack
