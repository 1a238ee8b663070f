#pragma once
// The fixture of the effect tests: the shared OpenGL context, settings in a
// temporary Resources folder (its "effects" folder is what the manager
// scans), the heap manager, a widget registry and a media cache of the
// test's own. Errors the code reports are counted in the settings, so a
// test reads how many it caused and the last one. Packs and pictures are
// made by the tests.

#include "core/zvt_globals.h"
#include "effects/zvt_effectuser.h"
#include "widgets/zvt_widget.h"
#include "zvt_gltestcontext.h"
#include "zvt_testenv.h"
#include "zvt_testservices.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A clip as far as effect passes see one: a widget of the clip's kind with
// a playhead.
class zvt_testclip : public zvt_widget, public zvt_effectuser {
public:
    explicit zvt_testclip(zvt_wtype kind = WT_CLIP) : kind(kind) {}
    zvt_wtype get_type() const override { return kind; }
    float get_current_frame() const override { return frame; }
    bool renders_full_size() const override { return full_size; }

    float frame = 0.0f;
    bool full_size = false;

private:
    zvt_wtype kind;
};

class zvt_effectstest : public zvt_gltest {
protected:
    using t_entries = std::vector<std::pair<std::string, std::string>>;

    // parts: what a derived fixture names besides these.
    explicit zvt_effectstest(unsigned parts = 0)
        : services("effects", zvt_testservices::widget_registry | zvt_testservices::effect_packs |
                                  zvt_testservices::media_cache | parts) {}

    void SetUp() override;
    void TearDown() override;

    int errors() { return store->get_int("/stability/", "allerrcount", -1); }
    wxString last_error() { return store->get_string("/stability/", "lasterror", ""); }
    // Forgets the errors reported so far.
    void clear_errors();

    // A zip archive holding the entries (name, bytes) in that order.
    static void write_zip(const std::string& path, const t_entries& entries);
    // A pack in the scanned effects folder with one shader and the pictures.
    std::string write_pack(const std::string& file_name, const std::string& shader,
                           const t_entries& pictures = {});
    // The RGBA bytes of a texture's pixel (x, y), rows from the bottom.
    static std::vector<unsigned char> texture_pixel(GLuint texture, int x, int y);
    std::string effects_folder() const { return resources.path() + "effects/"; }

    zvt_testservices services;
    zvt_tempresources& resources = services.resources;
    Singleton<zvt_config>::scoped& store = services.store;
    const std::string& folder = services.files;
    std::unique_ptr<zvt_globalmediacache>& cache = services.cache;
};
