#include "control/zvt_programmablemapface.h"

#include "control/zvt_iodmx.h"
#include "control/zvt_iokeyboard.h"
#include "control/zvt_iomidi.h"
#include "control/zvt_mapfacet.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_xmlfile.h"
#include "gl/zvt_texturepool.h"
#include "platform/zvt_bundle.h"
#include "widgets/zvt_skin.h"

#include <tinyxml.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The pool's owner tag of textures an object holds for its life.
constexpr int face_owner = 2;
constexpr int no_key = -33;
const char* const required[] = {"x1", "y1", "x2", "y2", "keyA", "keyB"};

// Leading decimal digits with an optional sign; 0 when none; held to the
// int range, so a huge coordinate stays a number.
int leading_int(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10);
    return int(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}

int int_attribute(const TiXmlElement& element, const char* name) {
    return leading_int(element.Attribute(name));
}

bool has_required(const TiXmlElement& element) {
    for (const char* name : required)
        if (!element.Attribute(name))
            return false;
    return true;
}

unsigned power_of_two_above(unsigned side) {
    unsigned power = 1;
    while (power < side && power < 0x80000000u)
        power <<= 1;
    return power;
}

// The kind a rectangle of a MIDI face stands for: square knobs, tall
// faders, keys otherwise, unless the claviature says which piano key.
int midi_kind(const TiXmlElement& element) {
    const double dx = std::llabs(1LL * int_attribute(element, "x1") - int_attribute(element, "x2"));
    const double dy = std::llabs(1LL * int_attribute(element, "y1") - int_attribute(element, "y2"));
    int kind = dx == dy ? zvt_mapfacet::knob : zvt_mapfacet::key;
    if (dy > 10.0 * dx)
        kind = zvt_mapfacet::fader;
    const char* claviature = element.Attribute("claviature");
    if (claviature && std::strcmp(claviature, "white") == 0)
        kind = zvt_mapfacet::white_key;
    if (claviature && std::strcmp(claviature, "black") == 0)
        kind = zvt_mapfacet::black_key;
    return kind;
}

// Each "face" child of the root that has both keys: the visit gets its keys.
template <class F> void for_each_keyed_face(TiXmlElement& root, F visit) {
    for (TiXmlElement* face = root.FirstChildElement("face"); face; face = face->NextSiblingElement("face"))
        if (face->Attribute("keyA") && face->Attribute("keyB"))
            visit(*face, int_attribute(*face, "keyA"), int_attribute(*face, "keyB"));
}

} // namespace

zvt_programmablemapface::zvt_programmablemapface(const wxString& face_name)
    : path(zvt_bundle::resources_dir() + "skin/" + face_name) {
    load_picture(path + ".png");
    read_description(path + ".xml");
}

zvt_programmablemapface::~zvt_programmablemapface() {
    while (!facets.empty())
        facets.pop_back();
    zvt_texturepool::release_texture(texture);
}

void zvt_programmablemapface::load_picture(const wxString& file) {
    auto make_texture = [](unsigned w, unsigned h) {
        return zvt_texturepool::acquire_texture(w, h, face_owner, zvt_texturepool::mode_plain, GL_RGBA);
    };
    auto keep_texture = [&](unsigned w, unsigned h) {
        texture = make_texture(w, h);
        return texture;
    };
    if (!zvt_skin::load(file, keep_texture, width, height)) {
        report_error("cannot load skin texture");
        return;
    }
    tex_s = float(width) / float(power_of_two_above(width));
    tex_t = float(height) / float(power_of_two_above(height));
}

void zvt_programmablemapface::read_description(const wxString& file) {
    if (!texture || !glIsTexture(texture)) {
        report_error("cannot init eventmap w/o bitmap");
        return;
    }
    TiXmlDocument document;
    wxString error;
    if (!zvt_xmlfile::load(file, document, error) || !document.RootElement()) {
        report_error("no keymap file");
        return;
    }
    const TiXmlElement& root = *document.RootElement();
    const char* iotype = root.Attribute("iotype");
    const wxString type = iotype ? wxString::FromUTF8(iotype) : wxString();
    if (type == "keyboard")
        add_facets(root, global_iokeyboard, zvt_mapfacet::io_keyboard);
    else if (type == "midi")
        add_facets(root, global_iomidi, zvt_mapfacet::io_midi);
    else if (type == "dmx")
        add_facets(root, global_iodmx, zvt_mapfacet::io_dmx);
    else
        report_error("please specify type of map");
}

void zvt_programmablemapface::add_facets(const TiXmlElement& root, zvt_iobase* device, int input) {
    for (const TiXmlElement* face = root.FirstChildElement("face"); face;
         face = face->NextSiblingElement("face"))
        if (has_required(*face))
            add_facet(*face, device, input);
}

void zvt_programmablemapface::add_facet(const TiXmlElement& element, zvt_iobase* device, int input) {
    int kind = zvt_mapfacet::key;
    if (input == zvt_mapfacet::io_dmx)
        kind = zvt_mapfacet::channel;
    else if (input == zvt_mapfacet::io_midi)
        kind = midi_kind(element);
    auto facet =
        std::make_unique<zvt_mapfacet>(device, zvt_mapfacet::iotype(input), kind, this,
                                       int_attribute(element, "keyA"), int_attribute(element, "keyB"));
    const char* comment = element.Attribute("comment");
    facet->set_helptext(comment ? wxString::FromUTF8(comment) : wxString());
    const float w = float(width), h = float(height);
    facet->set_rect(float(int_attribute(element, "x1")) / w, float(int_attribute(element, "y1")) / h,
                    float(int_attribute(element, "x2")) / w, float(int_attribute(element, "y2")) / h);
    facets.push_back(std::move(facet));
}

// A read-only bundle keeps the old keys in the file; the facet itself has
// moved for this run all the same.
void zvt_programmablemapface::reassign_keys(int oldA, int oldB, int newA, int newB) {
    const wxString file = path + ".xml";
    TiXmlDocument document;
    wxString error;
    if (!zvt_xmlfile::load(file, document, error) || !document.RootElement())
        return;
    TiXmlElement& root = *document.RootElement();
    for_each_keyed_face(root, [&](TiXmlElement& face, int keyA, int keyB) {
        if (keyA == newA && keyB == newB) {
            face.SetAttribute("keyA", no_key);
            face.SetAttribute("keyB", no_key);
        }
    });
    for_each_keyed_face(root, [&](TiXmlElement& face, int keyA, int keyB) {
        if (keyA == oldA && keyB == oldB) {
            face.SetAttribute("keyA", newA);
            face.SetAttribute("keyB", newB);
        }
    });
    if (!zvt_xmlfile::save(file, document, error))
        report_error("cannot save keymap file " + file + ": " + error);
}
