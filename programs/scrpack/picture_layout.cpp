// A VGA picture read, packed, checked and reported (see header).
#include "picture_layout.h"

#include <cstdio>

#include "pcx_reader.h"
#include "mix_pack.h"
#include "mix_unpack.h"
#include "picture_pack.h"
#include "picture_unpack.h"
#include "picture_writer.h"
#include "png_reader.h"
#include "screen_png.h"

namespace scrpack {

// On return either ok is true and pixels holds exactly kDots entries, or fault says why not.
// VerifyPicture indexes the picture's dots on the strength of that size.
PictureInput ReadPictureFile(vga_picture::PictureKind kind, std::span<const std::uint8_t> content) {
  PictureInput input;
  if (kind == vga_picture::PictureKind::kPcx) {
    vga_picture::PcxReading reading = vga_picture::ReadPcx(content);
    input.fault = vga_picture::FaultText(reading);
    input.picture = std::move(reading.picture);
  } else {
    vga_picture::PngReading reading = vga_picture::ReadPng(content);
    input.fault = vga_picture::FaultText(reading);
    input.picture = std::move(reading.picture);
  }
  input.ok = input.fault.empty() && input.picture.pixels.size() == vga_picture::kDots;
  // A reading can have no fault and still the wrong number of dots; this fills in words so that a
  // refused input never has an empty fault.
  if (!input.ok && input.fault.empty()) input.fault = "the reader gave no picture";
  return input;
}

std::string_view PictureLayoutName(PictureLayout layout) {
  return layout == PictureLayout::kMix ? "mix" : "adaptive";
}

// The match is exact, letter case included. It goes through kPictureLayouts, so a layout missing
// from that array can't be asked for by name.
std::optional<PictureLayout> PictureLayoutFromName(std::string_view name) {
  for (const PictureLayout layout : kPictureLayouts)
    if (PictureLayoutName(layout) == name) return layout;
  return std::nullopt;
}

// The two ways to fail differ: nullopt means the packer refused, while a stream that is too long
// comes back with fits false and its size in whyNot, so that the report can still give it a line.
std::optional<PictureResult> PackVgaPicture(const vga_picture::Picture& picture, PictureLayout layout) {
  const std::array<std::uint8_t, 768> dac = vga_picture::DacPalette(picture);
  PictureResult result;
  result.layout = layout;
  result.unpackerBytes = PictureUnpackerBytes(layout);
  if (layout == PictureLayout::kMix) {
    picture_mix::PackedPicture packed = picture_mix::PackPicture(picture.pixels, dac);
    if (!packed.ok) return std::nullopt;
    result.stream = std::move(packed.stream);
    result.colours = packed.colours;
  } else {
    picture_adaptive::PackedPicture packed = picture_adaptive::PackPicture(picture.pixels, dac);
    if (!packed.ok) return std::nullopt;
    result.stream = std::move(packed.stream);
    result.colours = packed.colours;
  }
  // Each routine reads the stream from one segment, beside the code and the palette table (the
  // adaptive stream of noise is some 67 KB).
  if (result.stream.size() > vga_picture::kDots) {
    result.fits = false;
    result.whyNot = "its stream of " + std::to_string(result.stream.size()) + " bytes is more than the " +
                    std::to_string(vga_picture::kDots) + " dots";
  }
  return result;
}

namespace {

struct Unpacked {
  std::string fault;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> palette;
};

Unpacked UnpackLayout(const PictureResult& result) {
  if (result.layout == PictureLayout::kMix) {
    picture_mix::UnpackedPicture unpacked = picture_mix::UnpackPicture(result.stream);
    // The elements of a braced list are evaluated from left to right, so FaultText sees the result
    // before its vectors are moved out.
    return {picture_mix::FaultText(unpacked), std::move(unpacked.pixels), std::move(unpacked.palette)};
  }
  picture_adaptive::UnpackedPicture unpacked = picture_adaptive::UnpackPicture(result.stream);
  const std::string fault =
      unpacked.fault == picture_adaptive::UnpackFault::kNone ? "" : picture_adaptive::FaultText(unpacked);
  return {fault, std::move(unpacked.pixels), std::move(unpacked.palette)};
}

}  // namespace

// The first difference found is the one returned. The size check has to stand before the loops,
// which index the unpacked arrays without looking at their lengths; picture must hold kDots dots
// itself.
std::string VerifyPicture(const PictureResult& result, const vga_picture::Picture& picture) {
  const Unpacked unpacked = UnpackLayout(result);
  if (!unpacked.fault.empty()) return unpacked.fault;
  if (unpacked.pixels.size() != vga_picture::kDots || unpacked.palette.size() != 768)
    return "the unpacker gave no whole picture";
  // The message gives the column, then the row: with 320 dots to a row, k = 643 is dot 3,2.
  for (std::size_t k = 0; k < vga_picture::kDots; ++k)
    if (unpacked.pixels[k] != picture.pixels[k])
      return "dot " + std::to_string(k % vga_picture::kWidth) + "," + std::to_string(k / vga_picture::kWidth) +
             " is " + std::to_string(unpacked.pixels[k]) + ", not " + std::to_string(picture.pixels[k]);
  // An entry that no dot uses can't be seen, so a different value there is no error.
  const std::bitset<256> used = vga_picture::UsedEntries(picture);
  const std::array<std::uint8_t, 768> dac = vga_picture::DacPalette(picture);
  for (std::size_t entry = 0; entry < 256; ++entry)
    for (std::size_t c = 0; c < 3; ++c)
      if (used[entry] && unpacked.palette[entry * 3 + c] != dac[entry * 3 + c])
        return "palette entry " + std::to_string(entry) + " is not the DAC's colour";
  return "";
}

std::vector<std::uint8_t> PicturePng(const vga_picture::Picture& picture) {
  const std::bitset<256> used = vga_picture::UsedEntries(picture);
  const std::array<std::uint8_t, 768> dac = vga_picture::DacPalette(picture);
  // Cuts the unused entries off the end but leaves at least one, so the palette is never empty.
  // With 15 the highest entry used, entries ends at 16 and the palette is 48 bytes.
  std::size_t entries = 256;
  while (entries > 1 && !used[entries - 1]) --entries;
  std::vector<std::uint8_t> palette(3 * entries, 0);
  // Here at counts components, so at / 3 is the entry. Unused entries below the highest keep their
  // zeros, which holds every later entry at its own index.
  for (std::size_t at = 0; at < palette.size(); ++at)
    if (used[at / 3]) palette[at] = vga_picture::ShownValue(dac[at]);
  return screen_png::EncodeIndexedPng(vga_picture::kWidth, vga_picture::kHeight, picture.pixels, palette);
}

// The estimates of the routines' times, lines through the times measured in DOSBox 0.74-3
// (core=normal) on the ten shared pictures.
unsigned PictureUnpackMs(PictureLayout layout, std::size_t streamBytes, unsigned cycles) {
  // Each branch scales its own measured line to the other speed. Speeds in between aren't
  // interpolated: anything under kFastCycles gets the slow figure.
  if (layout == PictureLayout::kMix) {
    // At cycles=fixed 50000: 620 ms and 50 ms a 1000 bytes of stream, each picture within 15 %
    // (0.67 to 1.87 s); at 3000 the cycles' 50/3 of that, as measured (16.6 to 16.8 times, 11.2
    // to 31.2 s). bench/picture_unpack_time.sh with BENCH_LAYOUT=mix, docs/BENCHMARKS.md.
    const std::size_t fast = 620 + 50 * streamBytes / 1000;
    // For 20000 bytes, fast is 620 + 1000 = 1620 ms, and the slow figure 1620 * 50000 / 3000 =
    // 27000 ms. Multiplying first keeps the ratio's fraction.
    return static_cast<unsigned>(cycles >= kFastCycles ? fast : fast * kFastCycles / kSlowCycles);
  }
  // At cycles=fixed 3000: 450 ms and 145 ms a 1000 bytes of stream, each picture within 15 %
  // (0.7 to 4.3 s; docs/BENCHMARKS.md, bench/picture_unpack_time.sh); at 50000 the cycles' share
  // of that.
  const std::size_t slow = 450 + 145 * streamBytes / 1000;
  // For 10000 bytes, slow is 450 + 1450 = 1900 ms, and the fast figure 1900 * 3000 / 50000 = 114
  // ms. Dividing the speeds first would give 0.
  return static_cast<unsigned>(cycles >= kFastCycles ? slow * kSlowCycles / kFastCycles : slow);
}

std::string PictureUnpackTime(PictureLayout layout, std::size_t streamBytes, unsigned cycles) {
  // Adding 50 rounds to the nearest tenth of a second: 949 ms becomes 9 tenths, "about 900 ms",
  // and 950 becomes 10, "about 1.0 s". Under 50 ms the text says 0 ms.
  const unsigned tenths = (PictureUnpackMs(layout, streamBytes, cycles) + 50) / 100;
  if (tenths < 10) return "about " + std::to_string(tenths * 100) + " ms";
  return "about " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

// By these estimates even an empty mix stream takes 10333 ms at the slow speed, and an adaptive
// one at the 64000-byte limit 9730, so mix is chosen only when no adaptive result fits. The
// pointer returned points into results and lasts only as long as that vector is left unchanged.
const PictureResult* DefaultPictureChoice(const std::vector<PictureResult>& results) {
  const PictureResult* smallest = nullptr;
  const PictureResult* fastest = nullptr;
  for (const PictureResult& r : results) {
    if (!r.fits) continue;
    const unsigned ms = PictureUnpackMs(r.layout, r.stream.size());
    if (fastest == nullptr || ms < PictureUnpackMs(fastest->layout, fastest->stream.size())) fastest = &r;
    if (ms <= kSlowestPictureDefaultMs && (smallest == nullptr || r.WholeBytes() < smallest->WholeBytes()))
      smallest = &r;
  }
  return smallest != nullptr ? smallest : fastest;
}

namespace {

std::string BothTimes(const PictureResult& r) {
  std::string t = PictureUnpackTime(r.layout, r.stream.size());
  if (r.layout == PictureLayout::kMix)
    t += " (" + PictureUnpackTime(r.layout, r.stream.size(), kFastCycles) + " at cycles=fixed 50000)";
  return t;
}

// The smaller is subtracted from the larger in both cases, since the sizes are unsigned and would
// wrap; equal sizes read as "0 bytes larger".
std::string BytesApart(std::size_t theirs, std::size_t ours) {
  return theirs >= ours ? std::to_string(theirs - ours) + " bytes larger" : std::to_string(ours - theirs) + " bytes smaller";
}

bool WithinDefault(const PictureResult& r) { return PictureUnpackMs(r.layout, r.stream.size()) <= kSlowestPictureDefaultMs; }

// What the choice leaves: with -l, what the default would have taken; by default, a smaller
// layout it left out for its time.
std::string NoteLine(const std::vector<PictureResult>& results, const PictureResult& chosen, bool forced) {
  const PictureResult* byDefault = DefaultPictureChoice(results);
  if (forced) {
    if (byDefault == nullptr || byDefault->layout == chosen.layout) return "";
    const std::string name(PictureLayoutName(chosen.layout));
    const std::string theirs = std::string(PictureLayoutName(byDefault->layout)) + ", is " +
                               BytesApart(byDefault->WholeBytes(), chosen.WholeBytes());
    // If the chosen layout is within the time bound, the default can't have passed it over for its
    // time, so the note speaks of size alone; otherwise it gives the time as the reason, with the
    // size difference after it.
    if (WithinDefault(chosen)) return "note: the default takes the smaller " + theirs + "\n";
    return "note: the default leaves " + name + " out (" + PictureUnpackTime(chosen.layout, chosen.stream.size()) +
           " at DOSBox cycles=fixed 3000, over 2 s); its choice, " + theirs + "\n";
  }
  const PictureResult* smallest = nullptr;
  // Here chosen is the default's own choice, so any smaller one that fits was passed over for its
  // time. The strict comparison also keeps the subtraction below from wrapping.
  for (const PictureResult& r : results)
    if (r.fits && r.WholeBytes() < chosen.WholeBytes() && (smallest == nullptr || r.WholeBytes() < smallest->WholeBytes()))
      smallest = &r;
  if (smallest == nullptr) return "";
  const std::string name(PictureLayoutName(smallest->layout));
  return "note: " + name + " would be " + std::to_string(chosen.WholeBytes() - smallest->WholeBytes()) +
         " bytes smaller, but its routine takes " + PictureUnpackTime(smallest->layout, smallest->stream.size()) +
         " at DOSBox cycles=fixed 3000 (" + PictureUnpackTime(smallest->layout, smallest->stream.size(), kFastCycles) +
         " at cycles=fixed 50000, a fast machine; the default takes " +
         (WithinDefault(chosen) ? "none over 2 s" : "the faster when none is within 2 s") + "); -l " + name +
         " takes it\n";
}

std::string ChoiceReason(const PictureResult& chosen, bool forced) {
  if (forced) return "as asked";
  // A default choice over the bound can only be DefaultPictureChoice's fallback to the fastest,
  // which the last line puts into words.
  if (WithinDefault(chosen)) return "the smallest that fits";
  return "the faster; none unpacks this picture within 2 s at DOSBox cycles=fixed 3000";
}

}  // namespace

std::string PictureReportLines(const std::string& inputName, vga_picture::PictureKind kind, const std::string& reason,
                               const vga_picture::Picture& picture, const std::vector<PictureResult>& results,
                               const PictureResult& chosen, bool forced) {
  const std::size_t used = vga_picture::UsedEntries(picture).count();
  // Which used entries the DAC shows darker: a component with low bits set.
  std::size_t losing = 0;
  const std::bitset<256> usedEntries = vga_picture::UsedEntries(picture);
  for (std::size_t entry = 0; entry < 256; ++entry) {
    if (!usedEntries[entry]) continue;
    bool loses = false;
    // One component with low bits set marks the whole entry, and an entry counts once: 252 loses
    // nothing, 253 does.
    for (std::size_t c = 0; c < 3; ++c) loses |= (picture.palette[entry * 3 + c] & 3) != 0;
    losing += loses ? 1 : 0;
  }
  char share[32];
  constexpr double kPictureBytes = vga_picture::kDots + 768.0;
  // The whole is code and stream together: 16192 bytes would read as 25.0 %.
  std::snprintf(share, sizeof share, "%.1f %%", 100.0 * static_cast<double>(chosen.WholeBytes()) / kPictureBytes);
  std::string t;
  t += "input: " + inputName + ", " + (kind == vga_picture::PictureKind::kPcx ? "PCX" : "PNG") + " picture (" + reason +
       ")\n";
  t += "picture: 320x200, " + std::to_string(used) + " of 256 palette entries used (";
  if (losing == 0)
    t += "none loses bits in the DAC's 6 bits)\n";
  else
    t += std::to_string(losing) + (losing == 1 ? " of them loses its" : " of them lose their") +
         " 2 low bits in the DAC's 6 bits)\n";
  // The times are gathered while the layouts' lines are written, so that they come out as one line
  // after them; a layout that doesn't fit adds none.
  std::vector<std::string> times;
  for (const PictureResult& r : results) {
    t += "layout " + std::string(PictureLayoutName(r.layout)) + ": ";
    if (!r.fits) {
      t += "does not fit (" + r.whyNot + ")\n";
      continue;
    }
    t += std::to_string(r.stream.size()) + " bytes of stream, " + std::to_string(r.unpackerBytes) + " of unpacker: " +
         std::to_string(r.WholeBytes()) + " bytes\n";
    times.push_back(std::string(PictureLayoutName(r.layout)) + " " + BothTimes(r));
  }
  if (!times.empty()) {
    t += "unpacking a picture at DOSBox cycles=fixed 3000: ";
    for (std::size_t k = 0; k < times.size(); ++k) t += (k == 0 ? "" : ", ") + times[k];
    t += "\n";
  }
  // A layout asked for that does not fit: its line says why, and nothing is chosen.
  if (!chosen.fits) return t;
  t += NoteLine(results, chosen, forced);
  t += "chosen: " + std::string(PictureLayoutName(chosen.layout)) + " (" + ChoiceReason(chosen, forced) + ")\n";
  t += "size: " + std::to_string(chosen.stream.size()) + " bytes of data + " + std::to_string(chosen.unpackerBytes) +
       " bytes of unpacker = " + std::to_string(chosen.WholeBytes()) + " bytes, " + share +
       " of 64768 (the dots and the palette)\n";
  return t;
}

}  // namespace scrpack
