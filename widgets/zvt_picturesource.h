#pragma once
// Pictures that widgets show, opened by file name through whatever loads
// media for the program: the media cache enters a source while it exists.
// Without a source no picture opens, as in test programs that make no media
// cache. GUI thread only.

#include "core/zvt_providerlist.h"

#include <wx/string.h>

#include <memory>

class zvt_picturesource {
public:
    // An open picture; usable while the source that opened it lives.
    class t_picture {
    public:
        virtual ~t_picture() = default;
        // The texture showing the picture, with the texture coordinates of
        // its far corner in s and t.
        virtual unsigned int load_texture(float& s, float& t) = 0;
    };

    virtual ~zvt_picturesource() = default;

    // Null when the name does not open.
    virtual std::unique_ptr<t_picture> open_picture(const wxString& name) = 0;

    // The source entered last; null while there is none.
    static zvt_picturesource* current() { return sources().current(); }

protected:
    static zvt_providerlist<zvt_picturesource>& sources();
};
