// The names scrpack writes to: the base of the outputs (-o, or the input's name), the .inc's and
// the .COM's, and DOS's rules for the name of a program it can run. Text only: the driver checks
// the files.
#pragma once

#include <string>
#include <string_view>

namespace scrpack {

// The name without its folder, and without its last extension (a leading dot is no extension).
std::string FileNamePart(const std::string& name);
std::string WithoutExtension(const std::string& name);

// -o's value with an extension scrpack writes (.inc or .com, in any letter case) taken off.
std::string BaseFromOutputOption(const std::string& value);
// True when -o's value names a folder: ".", "..", or one ending in "/", "/." or "/..".
bool NamesFolder(const std::string& value);

// True when DOS can run NAME.COM: 1 to 8 of the characters a DOS name takes (letters, digits
// and ! # $ % & ' ( ) - @ ^ _ ` { } ~), and no device's name (CON, NUL, COM1, ...).
bool IsDosProgramName(std::string_view name);
// The characters of name that a DOS name takes, the first 8 of them; empty when none is left,
// or when they spell a device's name.
std::string DosProgramName(std::string_view name);
// The words of the message that refuses a name DOS cannot run.
inline constexpr std::string_view kDosNameRule =
    "DOS runs a name of 1 to 8 letters, digits or ! # $ % & ' ( ) - @ ^ _ ` { } ~, not a device's";

}  // namespace scrpack
