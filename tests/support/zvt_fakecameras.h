#pragma once
// Capture devices of the test's own below the media cache: the cameras the
// test lists, in its order, each opening as a small live media of 320 x 240
// that shows black, unless the test named it as failing; the loopback source
// opens as in the program. The test keeps the shared state to see what the
// cache opened.

#include "gl/zvt_texturepool.h"
#include "media/zvt_capturedevices.h"
#include "media/zvt_livecapture.h"
#include "media/zvt_pooledmedia.h"

#include <wx/filename.h>

#include <memory>
#include <set>
#include <vector>

class zvt_fakecameras : public zvt_capturedevices {
public:
    struct t_state {
        wxArrayString names;
        std::set<wxString> failing;
        // Every name a camera opened for, in order.
        std::vector<wxString> opened;
    };

    static constexpr const char* failure_text = "the fake camera gives no picture";

    explicit zvt_fakecameras(std::shared_ptr<t_state> state) : state(std::move(state)) {}

    wxArrayString list_names() override { return state->names; }
    std::unique_ptr<zvt_cached_media> make_media(const wxString& name) override {
        if (name == zvt_livecapture::loopback_name)
            return std::make_unique<zvt_livecapture>();
        return std::make_unique<camera>(*state);
    }

private:
    class camera : public zvt_pooledmedia {
    public:
        explicit camera(t_state& state) : state(state) { kind = zvt_mediakind::live_capture; }
        zvt_mediakind get_type() const override { return zvt_mediakind::live_capture; }
        bool open(const wxString& name) override {
            set_file(wxFileName(name));
            if (state.failing.count(name)) {
                error_text = failure_text;
                return false;
            }
            state.opened.push_back(name);
            return set_format(320, 240, 50, 40);
        }
        void loadFrame(int, int) override {}
        void loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget>) override {
            frame_or_texture = zvt_texturepool::black_texture();
        }

    private:
        t_state& state;
    };

    std::shared_ptr<t_state> state;
};
