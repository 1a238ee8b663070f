#pragma once
// One device picture of the programmable map: a PNG from the bundle's skin
// folder and the XML description beside it that names the device and lists
// the facets, the picture's regions that stand for that device's events.
// The face owns its facets; its picture becomes a texture when first drawn,
// so a face never shown takes none. Reprogramming a facet writes the
// description to the operator's folder, so the new keys hold after a restart
// and a rebuild; that copy is read in place of the bundle's from then on. GUI
// thread only, inside OpenGL work.

#include <GL/glew.h>

#include <wx/string.h>

#include <memory>
#include <vector>

class TiXmlElement;
class zvt_iobase;
class zvt_mapfacet;

class zvt_programmablemapface {
public:
    // "keyboardmap", "midimap" or "dmxmap": the picture name + ".png" and
    // the description name + ".xml" in the skin folder.
    explicit zvt_programmablemapface(const wxString& face_name);
    // Deletes the facets, last first, and gives the texture back.
    ~zvt_programmablemapface();
    zvt_programmablemapface(const zvt_programmablemapface&) = delete;
    zvt_programmablemapface& operator=(const zvt_programmablemapface&) = delete;

    // A region of a description: a facet to be, its box in fractions of the
    // picture.
    struct t_region {
        int kind = 0;
        int keyA = -33;
        int keyB = -33;
        wxString comment;
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    };
    // The regions of a description's root for a picture of the size (both
    // above 0), in document order; input is the kind "iotype" names
    // (zvt_mapfacet::iotype), -1 when it names none, and then there are none.
    static std::vector<t_region> read_regions(const TiXmlElement& root, unsigned width, unsigned height,
                                              int& input);

    // In the description: facets standing for the new keys get -33, then
    // those standing for the old keys get the new ones.
    void reassign_keys(int oldA, int oldB, int newA, int newB);

    // The picture's texture, read from the file on the first call; 0 when
    // the picture does not load.
    GLuint get_texture() const;
    unsigned get_width() const { return width; }
    unsigned get_height() const { return height; }
    // The part of the texture the picture covers: the pool's sides are
    // powers of two.
    float get_tex_s() const { return tex_s; }
    float get_tex_t() const { return tex_t; }
    const std::vector<std::unique_ptr<zvt_mapfacet>>& get_facets() const { return facets; }
    // Skin folder + face name, without extension.
    const wxString& get_path() const { return path; }

private:
    void read_picture_size();
    wxString picture_path() const;
    void read_description(const wxString& file);

    std::vector<std::unique_ptr<zvt_mapfacet>> facets;
    // Made by the first get_texture.
    mutable GLuint texture = 0;
    mutable bool picture_tried = false;
    unsigned width = 0;
    unsigned height = 0;
    float tex_s = 1.0f;
    float tex_t = 1.0f;
    wxString path;
    // The description's path below Resources.
    wxString description;
};
