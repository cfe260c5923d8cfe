// The picture of the captured screen (see header).
#include "capture_picture.h"

#include <string_view>

#include "platform.h"
#include "screen_picture.h"
#include "screen_png.h"

namespace scrgrab {
namespace {

// True when args[at] is the option (as "--png FILE" or "--png=FILE"); value then holds its value
// and at is past it, or problem says it has none.
bool TakeValue(std::span<const char* const> args, std::size_t& at, std::string_view option, std::string& value,
               std::string& problem) {
  // Both spellings land here. The character right after the option must be '=', so "--png-dots=8"
  // is never taken for "--png" with a value. An empty value, as in "--png=", counts as given and
  // is left to the caller to judge.
  const std::string_view arg = args[at];
  if (arg.size() > option.size() && arg.starts_with(option) && arg[option.size()] == '=') {
    value = std::string(arg.substr(option.size() + 1));
    ++at;
    return true;
  }
  if (arg != option) return false;
  // An option that is the last word still returns true, so the caller handles it as its own and
  // doesn't pass it on in rest; problem tells that case apart from a good value.
  if (at + 1 >= args.size()) {
    problem = std::string(option) + " needs a value";
    at = args.size();
    return true;
  }
  // The following word is taken as it stands, even when it begins with a dash, which is what lets
  // "--png -" name standard output.
  value = args[at + 1];
  at += 2;
  return true;
}

}  // namespace

// Walks the words once, each either consumed by TakeValue or kept in rest in its order. The first
// problem ends the walk, so request and rest are complete only when problem is empty. An option
// given twice keeps its last value.
PictureOptions TakePictureOptions(std::span<const char* const> args) {
  PictureOptions options;
  PictureRequest& r = options.request;
  if (!args.empty()) options.rest.push_back(args[0]);
  bool dotsGiven = false;
  bool fontGiven = false;
  for (std::size_t at = 1; at < args.size() && options.problem.empty();) {
    std::string value;
    if (TakeValue(args, at, "--png-dots", value, options.problem)) {
      dotsGiven = true;
      if (options.problem.empty() && value != "8" && value != "9")
        options.problem = "--png-dots takes 9 (as VGA draws text) or 8 ('" + value + "' given)";
      r.cellWidth = value == "8" ? 8 : 9;
    } else if (TakeValue(args, at, "--png", value, options.problem)) {
      if (options.problem.empty() && value.empty()) options.problem = "--png needs a name (or - for standard output)";
      r.png = value;
    } else if (TakeValue(args, at, "--font", value, options.problem)) {
      fontGiven = true;
      if (options.problem.empty() && value.empty()) options.problem = "--font needs a name";
      r.font = value;
    } else {
      options.rest.push_back(args[at]);
      ++at;
    }
  }
  // An empty png here means --png was not given, since an empty name has already set problem. With
  // both other options present, the message names --font.
  if (options.problem.empty() && r.png.empty() && (dotsGiven || fontGiven))
    options.problem = std::string(fontGiven ? "--font" : "--png-dots") + " changes only the picture: give --png too";
  if (options.problem.empty() && screen_png::PngWouldGoToTerminal(r.png))
    options.problem = "--png -: standard output is a terminal, which takes no PNG; give a file name or redirect it";
  return options;
}

bool LoadPictureFont(const PictureRequest& request, dos_console::ConsoleFont& font) {
  const screen_png::FontLoad load = screen_png::LoadFont(request.font);
  if (!load.ok) {
    platform::ReportProblem(load.problem + "; nothing written");
    return false;
  }
  font = load.font;
  return true;
}

// Copies the cells out of the screen, draws them with the font and encodes the PNG in memory.
// WritePng is reached only with a complete image, so an encoding failure leaves the output
// untouched.
std::uint8_t WritePicture(const PictureRequest& request, const dos_console::ConsoleFont& font,
                          const dos_console::TextScreen& screen, bool iceColours) {
  dos_console::PictureStyle style;
  style.cellWidth = request.cellWidth;
  style.brightBackgrounds = iceColours;
  const dos_console::ScreenBytes cells = dos_console::CopyScreenMemory(screen);
  const std::vector<std::uint8_t> png = screen_png::EncodePng(dos_console::DrawScreenPicture(cells, font, style));
  if (png.empty()) {
    platform::ReportProblem(request.png + ": libpng could not encode the picture (out of memory)");
    return kExitPictureUnwritable;
  }
  if (const std::string problem = screen_png::WritePng(request.png, png); !problem.empty()) {
    platform::ReportProblem(problem);
    return kExitPictureUnwritable;
  }
  return 0;
}

}  // namespace scrgrab
