#pragma once
// The global media and texture cache: the open media by file name, the
// shared textures and the media threads, with the per-frame work the canvas
// paint asks of it. One instance, kept in global_mediacache; created and
// deleted with the main canvas's context current. GUI thread only.

#include <GL/glew.h>

#include <wx/arrstr.h>

class zvt_cached_media;

class zvt_globalmediacache {
public:
    // Makes the 1 x 1 black texture that stands in for every missing frame.
    zvt_globalmediacache();
    ~zvt_globalmediacache();
    zvt_globalmediacache(const zvt_globalmediacache&) = delete;
    zvt_globalmediacache& operator=(const zvt_globalmediacache&) = delete;

    // Once per painted frame, context current.
    void update();
    // Once per painted frame, right after update; acts at most once a second
    // of canvas clock.
    void process_load_requests();
    // On a canvas resize, context current.
    void flush_textures();

    // Hands each dropped file to the first widget recorded under the drop
    // point (main-canvas pixels, y upward); nothing when none is there.
    void open_dropped_files(const wxArrayString& files, int x, int y);

    // The shared media object for the name; null for "null" and for a file
    // that cannot be opened. The cache keeps ownership.
    zvt_cached_media* open_media(const wxString& name, bool listing, bool reopen);

    // Never released while the cache lives.
    GLuint get_black_texture() const { return blacktex; }

private:
    GLuint blacktex = 0;
    // Canvas clock of the last trimming.
    int last_schedule_ms = 0;
};
