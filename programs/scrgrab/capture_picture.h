// The picture of the captured screen, scrgrab's one output beside IMAGE.ASM: its options,
// taken from the command line before the rest becomes the command tail (so every other command
// line is read as before), the font read before the run, and the PNG written after a complete
// capture, attribute bit 7 as the file's SAUCE record asks (iCE colours) and blinking otherwise.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "psf_font.h"
#include "text_screen.h"

namespace scrgrab {

inline constexpr std::uint8_t kExitPictureUsage = 1;  // a wrong --png, --png-dots or --font
inline constexpr std::uint8_t kExitNoFont = 4;        // the font is missing or no 8x16 PSF font
inline constexpr std::uint8_t kExitPictureUnwritable = 5;  // the PNG cannot be written

struct PictureRequest {
  std::string png;   // the PNG's name, "-" for standard output; empty: no picture
  int cellWidth = 9;
  std::string font;  // empty: the system's VGA font
};

struct PictureOptions {
  PictureRequest request;
  std::vector<const char*> rest;  // the program name and the arguments that are no picture option
  std::string problem;            // empty when the options are good
};

// The words --png FILE, --png-dots N and --font FILE (or --png=FILE ...) wherever they stand.
PictureOptions TakePictureOptions(std::span<const char* const> args);

// The font, before anything of the run is done; false (with the message given) when there is none.
bool LoadPictureFont(const PictureRequest& request, dos_console::ConsoleFont& font);

// The PNG of the screen; the exit code (0 when written), the message given.
std::uint8_t WritePicture(const PictureRequest& request, const dos_console::ConsoleFont& font,
                          const dos_console::TextScreen& screen, bool iceColours);

}  // namespace scrgrab
