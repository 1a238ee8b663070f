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
#include <wx/filename.h>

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
    : path(zvt_bundle::resources_dir() + "skin/" + face_name), description("skin/" + face_name + ".xml") {
    read_picture_size();
    read_description(zvt_bundle::user_or_bundle_file(description));
}

zvt_programmablemapface::~zvt_programmablemapface() {
    while (!facets.empty())
        facets.pop_back();
    zvt_texturepool::release_texture(texture);
}

// The size alone places the facets; the pixels wait for the first draw, so
// the faces never chosen take no texture.
void zvt_programmablemapface::read_picture_size() {
    wxString error;
    if (!zvt_skin::picture_size(picture_path(), width, height, error)) {
        report_error(error);
        return;
    }
    tex_s = float(width) / float(power_of_two_above(width));
    tex_t = float(height) / float(power_of_two_above(height));
}

wxString zvt_programmablemapface::picture_path() const {
    return path + ".png";
}

// Tried once: a picture that does not read now will not on the next paint,
// and one report is enough. It lies in the texture's lower-left corner, the
// part tex_s and tex_t name.
GLuint zvt_programmablemapface::get_texture() const {
    if (picture_tried || width == 0)
        return texture;
    picture_tried = true;
    auto keep_texture = [this](unsigned w, unsigned h) {
        texture = zvt_texturepool::acquire_texture(w, h, face_owner, zvt_texturepool::mode_plain, GL_RGBA);
        return texture;
    };
    unsigned loaded_width = 0, loaded_height = 0;
    wxString error;
    if (!zvt_skin::load(picture_path(), keep_texture, loaded_width, loaded_height, error))
        report_error(error);
    return texture;
}

void zvt_programmablemapface::read_description(const wxString& file) {
    if (width == 0) {
        report_error("cannot init eventmap w/o bitmap");
        return;
    }
    TiXmlDocument document;
    wxString error;
    if (!zvt_xmlfile::load(file, document, error)) {
        report_error("no keymap file: " + error);
        return;
    }
    int input = -1;
    const std::vector<t_region> regions = read_regions(*document.RootElement(), width, height, input);
    if (input < 0) {
        report_error("please specify type of map");
        return;
    }
    zvt_iobase* const devices[] = {global_iokeyboard, global_iomidi, global_iodmx};
    for (const t_region& region : regions) {
        auto facet = std::make_unique<zvt_mapfacet>(devices[input], zvt_mapfacet::iotype(input), region.kind,
                                                    this, region.keyA, region.keyB);
        facet->set_helptext(region.comment);
        facet->set_rect(region.x1, region.y1, region.x2, region.y2);
        facets.push_back(std::move(facet));
    }
}

std::vector<zvt_programmablemapface::t_region>
zvt_programmablemapface::read_regions(const TiXmlElement& root, unsigned width, unsigned height, int& input) {
    const char* iotype = root.Attribute("iotype");
    const std::string type = iotype ? iotype : "";
    input = type == "keyboard" ? zvt_mapfacet::io_keyboard
            : type == "midi"   ? zvt_mapfacet::io_midi
            : type == "dmx"    ? zvt_mapfacet::io_dmx
                               : -1;
    std::vector<t_region> regions;
    if (input < 0)
        return regions;
    const float w = float(width), h = float(height);
    for (const TiXmlElement* face = root.FirstChildElement("face"); face;
         face = face->NextSiblingElement("face")) {
        if (!has_required(*face))
            continue;
        t_region region;
        region.kind = input == zvt_mapfacet::io_dmx    ? int(zvt_mapfacet::channel)
                      : input == zvt_mapfacet::io_midi ? midi_kind(*face)
                                                       : int(zvt_mapfacet::key);
        region.keyA = int_attribute(*face, "keyA");
        region.keyB = int_attribute(*face, "keyB");
        const char* comment = face->Attribute("comment");
        region.comment = comment ? wxString::FromUTF8(comment) : wxString();
        region.x1 = float(int_attribute(*face, "x1")) / w;
        region.y1 = float(int_attribute(*face, "y1")) / h;
        region.x2 = float(int_attribute(*face, "x2")) / w;
        region.y2 = float(int_attribute(*face, "y2")) / h;
        regions.push_back(region);
    }
    return regions;
}

// A folder that cannot be written keeps the old keys in the file; the facet
// itself has moved for this run all the same.
void zvt_programmablemapface::reassign_keys(int oldA, int oldB, int newA, int newB) {
    TiXmlDocument document;
    wxString error;
    if (!zvt_xmlfile::load(zvt_bundle::user_or_bundle_file(description), document, error))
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
    const wxString file = zvt_bundle::user_dir() + description;
    wxFileName::Mkdir(wxFileName(file).GetPath(), 0777, wxPATH_MKDIR_FULL);
    if (!zvt_xmlfile::save(file, document, error))
        report_error("cannot save keymap file " + file + ": " + error);
}
