// The names scrpack writes to (see header).
#include "output_names.h"

#include <cctype>

namespace scrpack {
namespace {

// Where char is signed, a byte over 7Fh would reach tolower as a negative number, which is
// undefined; the cast prevents that.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// A dot, a space and a slash fail here, so IsDosProgramName refuses a name that still has its
// extension.
bool IsDosNameCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x80) return false;  // a name in UTF-8 is no name in code page 437
  return std::isalnum(u) != 0 || std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// DOS opens these as devices, whatever the extension, so NAME.COM would never run.
bool IsDeviceName(std::string_view name) {
  const std::string lower = Lower(name);
  for (const char* device : {"con", "prn", "aux", "nul", "clock$"})
    if (lower == device) return true;
  // The length check leaves COM and COM10 as plain names and guards lower[3]; the digit check does
  // the same for COM0.
  return lower.size() == 4 && (lower.starts_with("com") || lower.starts_with("lpt")) && lower[3] >= '1' &&
         lower[3] <= '9';
}

}  // namespace

std::string FileNamePart(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string WithoutExtension(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  const std::size_t slash = name.find_last_of('/');
  const std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
  return dot == std::string::npos || dot <= fileStart ? name : name.substr(0, dot);
}

// WithoutExtension gives a prefix of value, so what follows it is the extension with its dot, or
// nothing: pic.INC gives pic, while pic.v2 stays whole.
std::string BaseFromOutputOption(const std::string& value) {
  const std::string base = WithoutExtension(value);
  const std::string extension = Lower(std::string_view(value).substr(base.size()));
  return extension == ".inc" || extension == ".com" ? base : value;
}

bool NamesFolder(const std::string& value) {
  const std::string file = FileNamePart(value);
  return file.empty() || file == "." || file == "..";
}

bool IsDosProgramName(std::string_view name) {
  if (name.empty() || name.size() > 8 || IsDeviceName(name)) return false;
  for (const char c : name)
    if (!IsDosNameCharacter(c)) return false;
  return true;
}

std::string DosProgramName(std::string_view name) {
  std::string dos;
  for (const char c : name)
    if (IsDosNameCharacter(c) && dos.size() < 8) dos += c;
  // Dropping characters can itself spell a device (c.o.n leaves con), so the shortened name is
  // checked again.
  return IsDosProgramName(dos) ? dos : "";
}

}  // namespace scrpack
