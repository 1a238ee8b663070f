#pragma once
// A run of numbered pictures in one folder (shot0001.png, shot0002.png, ...)
// played as a movie of 40 ms frames. Pictures are decoded by zvt_picturefile
// when first needed, at the first picture's size, and the compression
// thread imports them into the disk frame cache like a movie's frames.
//
// Frames are stored as A, R, G, B bytes, the bottom row first, marked
// GL_BGRA, as cached movies store theirs.

#include "media/zvt_pooledmedia.h"

#include <wx/arrstr.h>

#include <mutex>

class zvt_cachedpicturefolder : public zvt_pooledmedia {
public:
    zvt_cachedpicturefolder();

    zvt_mediakind get_type() const override { return zvt_mediakind::picture_folder; }
    // A member that is no regular file is reported and left out.
    // Refused with "Fileslist is empty for: " and the path, "do not know
    // image format, fif == FIF_UNKNOWN", "cannot open pic", "setDimensions
    // failed" or "User Canceled".
    bool open(const wxString& name) override;
    // Decodes one picture into its record, unless the record holds data or
    // every frame is on disk; a picture that does not decode leaves it empty.
    void loadFrame(int frame, int requester) override;
    void loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget> user) override;
    bool is_cached_movie() override { return true; }

    // Whether a picture file opens as a sequence: by the settings, a cache
    // folder made for it before, or, for 3 files or more, the operator's
    // answer (yes without asking off the GUI thread, no without asking
    // during the start, or when the run's first picture does not open as
    // open takes it), asked once per run of pictures while a request keeps
    // the answers (zvt_sequencechoices).
    static bool is_picture_sequence(const wxFileName& file);
    // The trailing digits ("+" and "-" count as digits) of the file's name
    // become "?" each; the files of its folder that match that pattern are
    // appended to list. A match that is no regular file (a pipe, a device:
    // zvt_regularfile) is left out, and the reason appended to refused when
    // given. The number of trailing digits; 0 fills nothing.
    static int collect_sequence_files(const wxFileName& file, wxArrayString& list,
                                      wxArrayString* refused = nullptr);
    // width x height pixels of 4 bytes, each pixel's bytes reversed.
    static void reverse_pixel_bytes(const unsigned char* source, unsigned char* destination, int width,
                                    int height);
    // The sides scaled to fit a texture of limit texels a side, keeping the
    // proportions, then rounded down to multiples of 4.
    static void fit_to_texture(unsigned& width, unsigned& height, int limit);

    const wxArrayString& get_file_list() const { return file_list; }

private:
    // The size of a sequence whose first picture (by name) is first, read
    // from its header; false with the reason when it does not open or is
    // past the pixel bound.
    static bool first_picture_size(const wxString& first, unsigned& width, unsigned& height, wxString& why);

    // FreeImage work of all picture folders goes one at a time.
    static std::mutex picture_folder_lock;

    wxArrayString file_list;
};
