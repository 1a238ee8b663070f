// DMX fixtures from outside: the input as a "*.zvt_dmx_fixture" file, and
// its "Keystone2Grabber" element (the root or the root's first child of that
// name) as the keystone2 file reader hands it to a fresh grabber. A fixture
// that loads saves, reloads and saves again to the same bytes; a grabber
// that loads writes, loads into another fresh grabber and writes again the
// same but for its pivots' widget ids. A grabber's buffers hold exactly its
// clamped matrix's pixels, its start channel and the fixture's lie in the
// dialog's range, and its fixture sends over them without reading past them
// (no DMX device: the channels go nowhere). No OpenGL is needed:
// the grab's texture is made only when a draw needs it.
#include "zvt_fuzzsupport.h"

#include "control/zvt_iodmx.h"
#include "core/zvt_globals.h"
#include "mapping/zvt_keystone2grabber.h"
#include "tests/support/zvt_registryscope.h"

#include <tinyxml.h>

#include <string>

namespace {

// The fixture file loaded, saved and loaded again: both saves the same.
void check_fixture_file(const std::string& path) {
    zvt_dmx_fixture_model fixture;
    wxString why;
    if (!fixture.load_file(path, why)) {
        zvt_fuzz::require(!why.empty(), "a refused fixture file says why");
        return;
    }
    zvt_fuzz::require(fixture.matrix_width >= 0 && fixture.matrix_width <= zvt_dmx_fixture_model::max_side &&
                          fixture.matrix_height >= 0 &&
                          fixture.matrix_height <= zvt_dmx_fixture_model::max_side,
                      "a loaded fixture's sides lie within 0..20",
                      std::to_string(fixture.matrix_width) + " x " + std::to_string(fixture.matrix_height));
    zvt_fuzz::require(
        fixture.matrix_start >= 0 && fixture.matrix_start <= zvt_dmx_fixture_model::highest_start,
        "a loaded fixture's start channel lies within 0..511", std::to_string(fixture.matrix_start));
    const std::string first = zvt_fuzz::scratch("first.zvt_dmx_fixture");
    wxString error;
    zvt_fuzz::require(fixture.save_file(first, error), "a loaded fixture saves");
    zvt_dmx_fixture_model again;
    zvt_fuzz::require(again.load_file(first, why), "a saved fixture loads", zvt_fuzz::read_file(first));
    const std::string second = zvt_fuzz::scratch("second.zvt_dmx_fixture");
    zvt_fuzz::require(again.save_file(second, error), "a reloaded fixture saves");
    zvt_fuzz::require(zvt_fuzz::read_file(first) == zvt_fuzz::read_file(second),
                      "a fixture saves and reloads to the same bytes",
                      zvt_fuzz::read_file(first) + "---\n" + zvt_fuzz::read_file(second));
}

// The buffers after the load's rebuild hold the matrix's pixels; a send
// over them stays inside them.
void check_buffers(const zvt_keystone2grabber& grabber) {
    const zvt_dmx_fixture_model& fixture = grabber.get_fixture();
    const std::vector<unsigned char>& bytes = grabber.get_channel_bytes();
    zvt_fuzz::require(bytes.size() == std::size_t(fixture.pixel_count()) * 3,
                      "a grabber's buffers hold its matrix's pixels",
                      std::to_string(bytes.size()) + " bytes for " + std::to_string(fixture.matrix_width) +
                          " x " + std::to_string(fixture.matrix_height));
    zvt_fuzz::require(grabber.dmx_start >= 0 && grabber.dmx_start <= zvt_dmx_fixture_model::highest_start,
                      "a grabber's start channel lies within 0..511", std::to_string(grabber.dmx_start));
    fixture.send_pixels(bytes.data(), bytes.size(), grabber.dmx_start);
}

std::string written(const zvt_keystone2grabber& grabber) {
    TiXmlElement parent("parent");
    grabber.save_xml(&parent);
    return zvt_fuzz::without_widget_ids(zvt_fuzz::printed(parent));
}

void check_grabber(const TiXmlElement& element) {
    zvt_registryscope registry;
    zvt_keystone2grabber grabber;
    grabber.load_xml(&element, 0);
    check_buffers(grabber);
    const std::string first = written(grabber);
    TiXmlDocument reread;
    reread.Parse(first.c_str());
    const TiXmlElement* again = reread.RootElement() ? reread.RootElement()->FirstChildElement() : nullptr;
    zvt_fuzz::require(again != nullptr, "a written grabber reads", first);
    zvt_keystone2grabber other;
    other.load_xml(again, 0);
    check_buffers(other);
    const std::string second = written(other);
    zvt_fuzz::require(first == second, "a written grabber loads back to the same grabber",
                      first + "---\n" + second);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    global_iodmx = nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check_fixture_file(zvt_fuzz::input_file("input.zvt_dmx_fixture", data, size));
    TiXmlDocument document;
    if (!zvt_fuzz::parse_document(data, size, document))
        return 0;
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* element =
        root->ValueStr() == "Keystone2Grabber" ? root : root->FirstChildElement("Keystone2Grabber");
    if (element)
        check_grabber(*element);
    return 0;
}
