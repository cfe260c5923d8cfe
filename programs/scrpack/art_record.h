// What scrpack takes from the SAUCE record of ANSI art (lib/console's sauce_record): whether
// the viewer shows attribute bit 7 as bright backgrounds, the lines of the report (title,
// author, group, date, and the notes on iCE colours, a width other than 80, a font other than
// the VGA one, or a record not taken) and the comment lines of the .inc's header. Text only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "sauce_record.h"

namespace scrpack {

enum class BlinkChoice { kByRecord, kBlink, kNoBlink };  // none, --blink, --no-blink

// True when the viewer turns blinking off: --no-blink, or iCE colours in the record unless
// --blink says otherwise.
bool ViewerShowsBrightBackgrounds(const dos_console::SauceRecord& record, BlinkChoice choice);

// The report's lines of the record (none when the file has none and seems to have none).
std::string SauceReportLines(const dos_console::SauceRecord& record, BlinkChoice choice, bool com);

// "; Title: ...", "; Author: ...", "; Group: ..." lines for the .inc's header (of the fields
// the record fills in), and one of the iCE colours; empty without a record.
std::string SauceIncludeLines(const dos_console::SauceRecord& record);

// The record of the part of the file the display shows: the file's own, unless bytes follow
// the first 1Ah end mark that are not that part's record (files joined one after another: the
// display stops at the first mark). Then the record right after the first mark, or none when
// none stands there. unshown: the bytes after the first mark and the shown part's record.
dos_console::SauceRecord RecordOfShownPart(std::span<const std::uint8_t> content, std::size_t& unshown);

// A field as text for the report and the .inc: its code page 437 glyphs in UTF-8.
std::string PlainText(const std::string& field);

}  // namespace scrpack
