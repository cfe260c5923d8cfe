// The model (see header). Every step is the 8086 routine's, in its order and 16-bit wrap.
#include "screen_model.h"

#include "model_tables.h"

namespace screen_model {
namespace {

// Attributes: the attribute to the left, the one above, the two to the left. Characters: the
// character to the left, the one above, the cell's own attribute, and that attribute with the
// two characters to the left.
constexpr std::uint8_t kAttributeContexts[] = {0xFF, kEndContext, 0xB0, kEndContext, 0xFF, 0xFE, kEndContext,
                                               kEndPlane};
constexpr std::uint8_t kCharacterContexts[] = {0xFF, kEndContext, 0xB0, kEndContext, 0x00, kEndContext,
                                               0x00, 0xFF, 0xFE, kEndContext, kEndPlane};

std::uint16_t Hash(std::uint16_t h, unsigned byte) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(h + byte) * unsigned{kHashFactor});
}

}  // namespace

bool IsScreenSize(std::size_t bytes) { return bytes != 0 && bytes % kRowBytes == 0 && bytes <= kMaxScreenBytes; }

std::span<const std::uint8_t> ContextDescriptors(std::size_t plane) {
  if (plane == 0) return kAttributeContexts;
  return kCharacterContexts;
}

int DescriptorOffset(std::uint8_t d) {
  const int cells = static_cast<std::int8_t>(d);
  return cells == 0 ? 1 : 2 * cells;
}

Model NewModel() {
  Model m;
  m.counters.assign(kCounters, 0x8000);
  for (auto& set : m.weights) set.fill(kFirstWeight);
  return m;
}

void BeginByte(Model& model, std::span<const std::uint8_t> screen, std::size_t at, std::size_t plane) {
  const auto descriptors = ContextDescriptors(plane);
  std::size_t input = 0;
  // Each context's hash starts from its own number, kContextNumbers + 64 * plane plus
  // kContextStep for each context up to it, far enough apart that no two contexts' first
  // bytes meet.
  std::uint16_t h = static_cast<std::uint16_t>(kContextNumbers + 64 * plane + kContextStep);
  for (const std::uint8_t d : descriptors) {
    if (d == kEndPlane) break;
    if (d == kEndContext) {
      model.bases[input++] = h;
      h = static_cast<std::uint16_t>(kContextNumbers + 64 * plane + (input + 1) * kContextStep);
      continue;
    }
    const long q = static_cast<long>(at) + DescriptorOffset(d);
    const unsigned byte = q >= 0 && static_cast<std::size_t>(q) < screen.size() ? screen[static_cast<std::size_t>(q)] : 0u;
    h = Hash(h, byte);
  }
  model.inputs = input;
}

std::uint16_t Predict(Model& model, std::size_t plane, unsigned bitsCoded, unsigned c0) {
  const ModelTables& t = Tables();
  model.set = plane * 8 + bitsCoded;
  const auto& w = model.weights[model.set];
  std::uint16_t x = 0;
  for (std::size_t j = 0; j < model.inputs; ++j) {
    const auto slot = static_cast<std::uint16_t>(2 * (model.bases[j] + c0));
    model.slots[j] = slot;
    const std::int16_t s = t.stretch[(model.counters[slot >> 1] & 0xFFF0u) >> 4];
    model.stretched[j] = s;
    const std::int32_t product = std::int32_t{w[j]} * s;
    x = static_cast<std::uint16_t>(x + static_cast<std::uint16_t>(product >> 16));
  }
  int mixed = static_cast<std::int16_t>(x);
  if (mixed > 2047) mixed = 2047;
  if (mixed < -2048) mixed = -2048;
  return t.squash[static_cast<std::size_t>(mixed + kSquashBias)];
}

void Update(Model& model, std::uint16_t p, unsigned bit) {
  const int err = (bit ? 4096 : 0) - int{p};
  auto& w = model.weights[model.set];
  for (std::size_t j = 0; j < model.inputs; ++j) {
    const std::int32_t product = std::int32_t{model.stretched[j]} * err;
    w[j] = static_cast<std::int16_t>(static_cast<std::uint16_t>(w[j]) + static_cast<std::uint16_t>(product >> 16));
  }
  const std::uint16_t mask = bit ? 0xFFF0 : 0;
  for (std::size_t j = 0; j < model.inputs; ++j) {
    std::uint16_t& c = model.counters[model.slots[j] >> 1];
    const unsigned n = c & 15u;
    const auto q = static_cast<std::uint16_t>(c ^ mask);
    const auto moved = static_cast<std::uint16_t>(q - 2 * std::uint32_t{q} / (2 * n + 3));
    c = static_cast<std::uint16_t>(((moved & 0xFFF0u) ^ mask) | (n < 15 ? n + 1 : 15));
  }
}

}  // namespace screen_model
