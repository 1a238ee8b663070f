/*
 * Writes a fixture as one XML element, with its descriptive attributes and one child per
 * sub-fixture, and reads it back. Loading and saving a file work on that element alone. Reading
 * uses zvt_fixturechannel's attribute readers and clamps the matrix sides and the start channel as
 * it goes. load_file reads into a fresh model and moves it over this one only when reading
 * succeeds, so a failed load leaves the fixture untouched. send_pixels passes the running channel
 * number from one sub-fixture to the next.
 */
#include "mapping/zvt_dmx_fixture_model.h"

#include "core/zvt_range.h"
#include "core/zvt_xmlfile.h"

#include <tinyxml.h>

#include <exception>

namespace {

const char* const fixture_name = "ZVT_DMX_Fixture";

// A missing or negative side reads as 0, and 35 reads as max_side, 20.
int read_side(const TiXmlElement& element, const char* name) {
    return CLAMP(zvt_fixturechannel::read_int(element, name), 0, zvt_dmx_fixture_model::max_side);
}

} // namespace

void zvt_dmx_fixture_model::write_xml(TiXmlNode& parent) const {
    // Once linked, the element belongs to parent; every attribute and child is added before that.
    auto* element = new TiXmlElement(fixture_name);
    element->SetAttribute("Name", name);
    element->SetAttribute("Manufacturer", manufacturer);
    element->SetAttribute("Homepage", homepage);
    element->SetAttribute("Shortname", short_name);
    element->SetAttribute("Comment", comment);
    element->SetAttribute("IdCode", id_code);
    element->SetAttribute("Weight", weight);
    element->SetAttribute("Power", power);
    // The two size attributes are spelled so in every file written so far.
    element->SetAttribute("Matrix_XSiyze", matrix_width);
    element->SetAttribute("Matrix_YSiyze", matrix_height);
    element->SetAttribute("Matrix_DMX_Start", matrix_start);
    // Each sub-fixture appends its own child element, in pixel order, so reading them back in file
    // order restores that order.
    for (const zvt_subfixture& subfixture : subfixtures)
        subfixture.write_xml(*element);
    parent.LinkEndChild(element);
}

void zvt_dmx_fixture_model::read_xml(const TiXmlElement& element) {
    name = zvt_fixturechannel::read_text(element, "Name");
    manufacturer = zvt_fixturechannel::read_text(element, "Manufacturer");
    homepage = zvt_fixturechannel::read_text(element, "Homepage");
    short_name = zvt_fixturechannel::read_text(element, "Shortname");
    comment = zvt_fixturechannel::read_text(element, "Comment");
    id_code = zvt_fixturechannel::read_int(element, "IdCode");
    weight = zvt_fixturechannel::read_int(element, "Weight");
    power = zvt_fixturechannel::read_int(element, "Power");
    matrix_width = read_side(element, "Matrix_XSiyze");
    matrix_height = read_side(element, "Matrix_YSiyze");
    matrix_start = bounded_start(zvt_fixturechannel::read_int(element, "Matrix_DMX_Start"));
    // Cleared first, so reading into a model that is already in use replaces its sub-fixtures
    // instead of adding to them.
    subfixtures.clear();
    // Reading starts at the first ZVT_DMX_SubFixture child and takes each following child element
    // in turn, appending one sub-fixture per element in file order.
    for (const TiXmlElement* child = element.FirstChildElement("ZVT_DMX_SubFixture"); child;
         child = child->NextSiblingElement()) {
        subfixtures.emplace_back();
        subfixtures.back().read_xml(*child);
    }
}

bool zvt_dmx_fixture_model::save_file(const wxString& path, wxString& error) const {
    TiXmlDocument document;
    // The fixture element becomes the document's only child, with no declaration before it.
    write_xml(document);
    return zvt_xmlfile::save(path, document, error);
}

bool zvt_dmx_fixture_model::load_file(const wxString& path, wxString& error) {
    try {
        TiXmlDocument document;
        // zvt_xmlfile::load sets error itself when it fails.
        if (!zvt_xmlfile::load(path, document, error))
            return false;
        const TiXmlElement* element = document.FirstChildElement(fixture_name);
        if (!element) {
            error = wxString("it holds no \"") + fixture_name + "\" element";
            return false;
        }
        // Read into a separate model, so that a throw partway through leaves this fixture as it
        // was.
        zvt_dmx_fixture_model read;
        read.read_xml(*element);
        *this = std::move(read);
        return true;
    } catch (const std::exception& failure) {
        error = wxString::FromUTF8(failure.what());
        return false;
    }
}

void zvt_dmx_fixture_model::send_pixels(const unsigned char* pixels, std::size_t byte_count,
                                        int start_channel) const {
    // Two bytes or fewer hold no whole pixel. With 7 bytes, whole_pixels is 2: sub-fixtures 0 and
    // 1 send, and the last byte is ignored.
    if (subfixtures.empty() || byte_count <= 2)
        return;
    const std::size_t whole_pixels = byte_count / 3;
    int channel = start_channel;
    // send_pixel returns the channel that the next sub-fixture starts from, so each sub-fixture's
    // channels follow the previous one's.
    for (std::size_t i = 0; i < subfixtures.size() && i < whole_pixels; ++i)
        channel = subfixtures[i].send_pixel(pixels + 3 * i, channel);
}

int zvt_dmx_fixture_model::bounded_start(int start) {
    return CLAMP(start, 0, highest_start);
}

int zvt_dmx_fixture_model::pixel_count() const {
    // A zero or negative side gives 0, not a product such as (-2) x (-3) = 6.
    return matrix_width > 0 && matrix_height > 0 ? matrix_width * matrix_height : 0;
}
