#pragma once
// A media kind of the tests' own: opens any name with a size and frame count
// given beforehand and loads nothing by itself, so the tests fill its frame
// records directly.

#include "media/zvt_cached_media.h"
#include "media/zvt_pooledmedia.h"

template <class Base> class zvt_testmediaof : public Base {
public:
    explicit zvt_testmediaof(zvt_mediakind type = zvt_mediakind::quicktime,
                             zvt_mediakind kind = zvt_mediakind::quicktime)
        : type(type) {
        this->kind = kind;
    }

    zvt_mediakind get_type() const override { return type; }
    bool open(const wxString& name) override {
        this->set_file(wxFileName(name));
        return this->set_format(next_width, next_height, next_frames, 40);
    }
    void loadFrame(int, int) override {}

    unsigned next_width = 64;
    unsigned next_height = 32;
    unsigned next_frames = 10;

private:
    zvt_mediakind type;
};

class zvt_testmedia : public zvt_testmediaof<zvt_cached_media> {
public:
    using zvt_testmediaof::zvt_testmediaof;
    void loadFrameIntoTexture(GLuint&, zvt_wptr<zvt_widget>) override {}
};

using zvt_testpooledmedia = zvt_testmediaof<zvt_pooledmedia>;
