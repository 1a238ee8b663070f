#pragma once
// What the fuzz targets share: the toolkit started without a display, a
// temporary Resources folder for everything the program writes, files
// written and read whole, documents read, pruned and printed, and a property
// that does not hold turned into a crash, so libFuzzer keeps the input that
// broke it.

#include <cstddef>
#include <cstdint>
#include <string>

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;
class zvt_pivot;
class zvt_widgetreg;

namespace zvt_fuzz {

// Once, from LLVMFuzzerInitialize: starts the toolkit's base and points
// ZENTRAVIS_RESOURCES at a fresh folder below $TMPDIR (or /tmp), removed
// at exit.
void start();
// start, for readers that report errors: the settings store is kept alive
// for the whole run, so that each report does not load and save config.xml
// anew.
void start_with_settings();
// Makes a toolkit assertion a finding: the program's user would meet it as
// a dialog box, one after another.
void fail_on_toolkit_assertions();

// start_with_settings, for readers that make textures: an OpenGL context
// on a small off-screen buffer of the display in DISPLAY (scripts/fuzz.sh
// runs the targets under Xvfb), current for the whole run, GLEW set up.
void start_with_gl_context();

// The temporary Resources folder, with a trailing "/".
const std::string& resources();
// A path in a scratch folder beside it.
std::string scratch(const std::string& name);

void write_file(const std::string& path, const std::string& content);
// The input written whole into the scratch file of the name; its path.
std::string input_file(const std::string& name, const uint8_t* data, std::size_t size);
// Empty when the file cannot be read.
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

std::string text_of(const uint8_t* data, std::size_t size);
// Well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, surrogates or code points past U+10FFFF.
bool valid_utf8(const std::string& text);

// A saved file's bytes must be well-formed UTF-8.
void require_utf8_file(const std::string& path, const char* property);

// The input read as a document; false when it holds no root element.
bool parse_document(const uint8_t* data, std::size_t size, TiXmlDocument& document);
// The saved document through a file's bytes, as a document goes to the
// disk and back, into reread; it must read.
void require_reads_back(const TiXmlDocument& saved, TiXmlDocument& reread, const char* property);
// Takes every element of the name out of the element's subtree.
void remove_elements(TiXmlElement* element, const char* name);
// The node as the library prints it, for comparing and showing states.
std::string printed(const TiXmlNode& node);
// The text with every widget id (id="digits") blanked to id="": ids are
// handed out anew in every run, so two saves of one state differ only there.
std::string without_widget_ids(const std::string& text);

// Every living widget of the registry has boxes the drawing takes, whatever
// document or peer gave them: each value of its box and active box a finite
// number within zvt_widgetstate::coordinate_limit, whose window pixels the
// drawing turns into ints.
void require_drawable_boxes(const zvt_widgetreg& registry);
// A pivot read as the readers that keep what they can read one: its
// position and size finite numbers within the coordinate limit, and a
// clamped pivot's position (a curve point) within 0..1, so that the curve
// and the ramp built on it stay finite.
void require_drawable_pivot(const zvt_pivot& pivot);

// Prints what should have held and the values that show it did not, then
// aborts.
void require(bool holds, const char* property, const std::string& detail = std::string());

} // namespace zvt_fuzz
