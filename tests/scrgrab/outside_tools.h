// NASM and DOSBox as outside judges of the capture: NASM assembles a
// listing into the bytes it stands for, and DOSBox runs a tiny DOS program
// of ours that shows a file through DOS character output on a real DOS
// console and saves the screen memory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "test_support.h"

namespace scrgrab_test {

std::string NasmProgram();   // empty when NASM is missing
std::string DosboxProgram(); // empty when DOSBox is missing

// Assembles a source with "nasm -f bin"; the output bytes, or nothing with why set.
std::optional<Bytes> Assemble(const std::filesystem::path& source, std::string& why);

// B800:0000 to 0F9F after DOSBox showed the file; nothing with why set.
std::optional<Bytes> DosboxScreen(const Bytes& file, std::string& why);

// Runs scrgrab on the file in a scratch folder and assembles its IMAGE.ASM.
std::optional<Bytes> CapturedScreen(const Bytes& file, std::string& why);

// Cells where two screens differ, as "row r column c: char/attr x/y vs ...".
std::string ScreenDifferences(const Bytes& ours, const Bytes& theirs, int limit = 8);

} // namespace scrgrab_test
