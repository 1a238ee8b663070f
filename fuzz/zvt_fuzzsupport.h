#pragma once
// What the fuzz targets share: the toolkit started without a display, a
// temporary Resources folder for everything the program writes, files
// written and read whole, and a property that does not hold turned into a
// crash, so libFuzzer keeps the input that broke it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zvt_fuzz {

// Once, from LLVMFuzzerInitialize: starts the toolkit's base and points
// ZENTRAVIS_RESOURCES at a fresh folder below $TMPDIR (or /tmp), removed
// at exit.
void start();
// Keeps the settings store alive for the whole run, so that each error
// report does not load and save config.xml anew.
void hold_settings();

// The temporary Resources folder, with a trailing "/".
const std::string& resources();
// A path in a scratch folder beside it.
std::string scratch(const std::string& name);

void write_file(const std::string& path, const std::string& content);
// Empty when the file cannot be read.
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

std::string text_of(const uint8_t* data, std::size_t size);
// Well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, surrogates or code points past U+10FFFF.
bool valid_utf8(const std::string& text);

// Prints what should have held and the values that show it did not, then
// aborts.
void require(bool holds, const char* property, const std::string& detail = std::string());

} // namespace zvt_fuzz
