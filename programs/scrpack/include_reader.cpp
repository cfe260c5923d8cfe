// Reading back what scrpack wrote (see header).
#include "include_reader.h"

#include <cctype>
#include <string_view>

#include "adaptive_unpack.h"
#include "model_unpack.h"
#include "screen_unpack.h"

namespace scrpack {
namespace {

// The spaces at both ends belong to the marker: IncludeText writes the same words after a comma
// and puts the layout's name directly behind them, so the name starts where this text ends. If the
// wording changes in one place alone, an .inc is taken for a raw stream.
constexpr std::string_view kPackedBy = " packed by scrpack in the ";

// The bytes of the db lines after the last line "NAME_stream:"; false when there is none or a
// value is no 0XXh.
bool StreamData(const std::string& text, std::vector<std::uint8_t>& bytes) {
  std::size_t at = std::string::npos;
  for (std::size_t line = 0; line < text.size();) {
    const std::size_t end = text.find('\n', line);
    const std::string_view l(text.data() + line, (end == std::string::npos ? text.size() : end) - line);
    // A later match replaces an earlier one, so a label with this ending in the routine's source,
    // which FallThroughText writes before the data, does not count. The test for a space leaves
    // out comments and indented instructions. A label line with no newline after it sets at to
    // npos, which reads as not found.
    if (l.ends_with("_stream:") && l.find(' ') == std::string_view::npos) at = end;
    line = end == std::string::npos ? text.size() : end + 1;
  }
  if (at == std::string::npos) return false;
  bytes.clear();
  for (std::size_t line = at + 1; line < text.size();) {
    const std::size_t end = text.find('\n', line);
    std::string_view l(text.data() + line, (end == std::string::npos ? text.size() : end) - line);
    line = end == std::string::npos ? text.size() : end + 1;
    const std::size_t db = l.find_first_not_of(' ');
    // A blank line, or one that is not db, ends the data without a fault; a label with no data
    // after it therefore gives true and an empty vector.
    if (db == std::string_view::npos || !l.substr(db).starts_with("db")) break;
    l = l.substr(db + 2);
    std::size_t k = 0;
    while (k < l.size()) {
      while (k < l.size() && (l[k] == ' ' || l[k] == ',')) ++k;
      if (k == l.size()) break;
      const std::size_t stop = l.find(',', k);
      const std::string_view value = l.substr(k, stop == std::string_view::npos ? l.size() - k : stop - k);
      // The form is checked before std::stoi, which throws on text without digits and stops
      // silently at a wrong one. 0B8h passes and its middle, B8, becomes 184; with a space before
      // the comma it has five characters and is refused.
      if (value.size() != 4 || value[0] != '0' || value[3] != 'h' || !std::isxdigit(static_cast<unsigned char>(value[1])) ||
          !std::isxdigit(static_cast<unsigned char>(value[2])))
        return false;
      bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(value.substr(1, 2)), nullptr, 16)));
      k += value.size();
    }
  }
  return true;
}

UnpackedData FromLz(const std::vector<std::uint8_t>& stream, screen_lz::Order order, std::size_t bytes,
                    const std::string& what) {
  UnpackedData data;
  const screen_lz::UnpackedScreen out = screen_lz::UnpackScreen(stream, order, bytes);
  if (out.fault != screen_lz::UnpackFault::kNone) {
    // UnpackWritten cuts this prefix off by its length, 31 characters, so new wording here needs a
    // new number there.
    data.fault = "the lz stream does not unpack: " + screen_lz::FaultText(out);
    return data;
  }
  data.what = what;
  data.bytes = out.bytes;
  return data;
}

UnpackedData FromModel(const std::vector<std::uint8_t>& stream, const std::string& what) {
  UnpackedData data;
  // The count stands low byte first: 0A0h, 0Fh is 0FA0h, 4000 bytes. A stream of fewer than two
  // bytes gets 0. The stream is passed on whole, its count included.
  const std::size_t count = stream.size() >= 2 ? static_cast<std::size_t>(stream[0] | stream[1] << 8) : 0;
  const screen_model::UnpackedScreen out = screen_model::UnpackScreen(stream, count);
  if (out.fault != screen_model::UnpackFault::kNone) {
    data.fault = "the model stream does not unpack: " + screen_model::FaultText(out);
    return data;
  }
  data.what = what;
  data.bytes = out.bytes;
  return data;
}

UnpackedData FromAdaptive(const std::vector<std::uint8_t>& stream, std::size_t bytes, const std::string& what) {
  UnpackedData data;
  const screen_adaptive::UnpackedScreen out = screen_adaptive::UnpackScreen(stream, bytes);
  if (out.fault != screen_adaptive::UnpackFault::kNone) {
    data.fault = "the adaptive stream does not unpack: " + screen_adaptive::FaultText(out);
    return data;
  }
  data.what = what;
  data.bytes = out.bytes;
  return data;
}

}  // namespace

UnpackedData UnpackWritten(std::span<const std::uint8_t> content) {
  const std::string text(content.begin(), content.end());
  // find searches the whole text, so the position is held against the first newline: the words
  // count in the first line alone, here and for kPackedBy below.
  if (const std::size_t picture = text.starts_with("; ") ? text.find(": the VGA picture (") : std::string::npos;
      picture != std::string::npos && picture < text.find('\n')) {
    UnpackedData data;
    data.fault = "the .inc of a VGA picture; --unpack gives back text screens (the lz, model and adaptive layouts)";
    return data;
  }
  const std::size_t packedBy = text.starts_with("; ") ? text.find(kPackedBy) : std::string::npos;
  if (packedBy != std::string::npos && packedBy < text.find('\n')) {
    const std::size_t nameAt = packedBy + kPackedBy.size();
    const std::string layout = text.substr(nameAt, text.find(' ', nameAt) - nameAt);
    const std::size_t by = text.find(": the 80x");
    // The marker has 9 characters, so the number starts at by + 9 and strtoul stops at the space
    // after it: "80x25 text" gives 25. A missing marker or number gives 0, which is refused below.
    const std::size_t rows = by != std::string::npos && by < packedBy ? std::strtoul(text.c_str() + by + 9, nullptr, 10) : 0;
    std::vector<std::uint8_t> stream;
    UnpackedData data;
    // The other layouts are made of varnox streams, which need their dictionaries; StreamData
    // collects one stream and no dictionary.
    if (layout != "lz" && layout != "model" && layout != "adaptive") {
      data.fault = "an .inc in the " + layout + " layout; --unpack reads the lz, model and adaptive layouts";
      return data;
    }
    if (rows == 0 || !StreamData(text, stream)) {
      data.fault = "an .inc in the " + layout + " layout, but its header or its stream's data is not as scrpack writes them";
      return data;
    }
    const std::string what = "an .inc in the " + layout + " layout, " + std::to_string(stream.size()) + " bytes of stream";
    if (layout == "model") return FromModel(stream, what);
    if (layout == "adaptive") return FromAdaptive(stream, rows * 160, what);
    // The stream does not tell its order, so this header line decides, matched whole from newline
    // to newline. Without an exact match the stream is unpacked in screen order.
    const bool planes = text.find("\n; (the characters, then the attributes, as one screen LZ stream).\n") != std::string::npos;
    return FromLz(stream, planes ? screen_lz::Order::kPlanes : screen_lz::Order::kInterleaved, rows * 160,
                  what + (planes ? " (characters, then attributes)" : " (screen order)"));
  }
  const std::vector<std::uint8_t> stream(content.begin(), content.end());
  // A model stream begins with its byte count, whole rows of 160; an lz stream as 80x25 in
  // one of its orders (one unpacks, the other cannot: the planes order ends each plane); an
  // adaptive stream as 80x25.
  const std::size_t count = stream.size() >= 2 ? static_cast<std::size_t>(stream[0] | stream[1] << 8) : 0;
  // An lz or adaptive stream may begin with two bytes that look like such a count, so a fault here
  // is no verdict: the attempts below follow, and the first without a fault wins.
  if (count > 0 && count % 160 == 0) {
    UnpackedData model = FromModel(stream, "a model stream, " + std::to_string(stream.size()) + " bytes");
    if (model.fault.empty()) return model;
  }
  const std::string what = "an lz stream, " + std::to_string(stream.size()) + " bytes";
  UnpackedData screenOrder = FromLz(stream, screen_lz::Order::kInterleaved, 4000, what + " (screen order)");
  if (screenOrder.fault.empty()) return screenOrder;
  UnpackedData planes = FromLz(stream, screen_lz::Order::kPlanes, 4000, what + " (characters, then attributes)");
  if (planes.fault.empty()) return planes;
  UnpackedData adaptive = FromAdaptive(stream, 4000, "an adaptive stream, " + std::to_string(stream.size()) + " bytes");
  if (adaptive.fault.empty()) return adaptive;
  // What is left after the 31 characters of FromLz's prefix is the unpacker's own reason. Of the
  // attempts, the one in screen order is the one whose reason is reported.
  screenOrder.fault = "no lz, model or adaptive stream of an 80x25 screen (in screen order " + screenOrder.fault.substr(31) + ")";
  return screenOrder;
}

}  // namespace scrpack
