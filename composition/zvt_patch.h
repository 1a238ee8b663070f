#pragma once
// A patch: a snapshot of one to three tracks, their "Track" elements in the
// patch document ("ZentravisPatch_V2_0", the active track first, then the
// ones before it in the track list) and a 256 x 128 picture of what they
// showed, one vertical strip per track. The set holds patches as a numbered
// column and alone deletes them; a double click, the play button or a drop
// on a track, the layer manager or the editor loads the patch onto the
// tracks. GUI thread; the picture needs the canvas context.

#include <GL/glew.h>

#include "widgets/zvt_deletebutton.h"
#include "widgets/zvt_playbutton.h"
#include "widgets/zvt_textbutton.h"
#include "widgets/zvt_widget.h"

#include <tinyxml.h>

class zvt_patch : public zvt_widget {
public:
    static constexpr int picture_width = 256;
    static constexpr int picture_height = 128;
    // Command ids of the patch's buttons.
    enum t_control { CONTROL_PLAY = 0, CONTROL_DELETE = 1 };

    // Takes the picture texture from the pool: the canvas context must be
    // current.
    zvt_patch();
    ~zvt_patch() override;

    zvt_wtype get_type() const override { return WT_PATCH; }

    int get_number() const { return number; }
    // A map facet the patch is dropped on makes it a "go to" of its number.
    int get_mapping_number() const override { return number; }
    // The 0-based place in the set, shown as the caption.
    void set_number(int n);
    // A copy of a track's "Track" element goes last into the document.
    void append_track_element(const TiXmlElement& track);
    const TiXmlElement& get_document() const { return document; }
    GLuint get_picture_texture() const { return picture_texture; }

    // Appends a copy of the document to the set document's root. The first
    // write stores the picture in the first "Track" element ("PreviewPic"),
    // so later saves and undo snapshots reuse it.
    void write_into_set(TiXmlDocument& set);
    // What of the patch element is not the operator's work: that of its
    // tracks' layers (zvt_layer::saved_work).
    static zvt_operatorwork saved_work();
    // The element becomes the document; its stored picture, when there is
    // one, becomes the picture. Makes the canvas context current itself.
    void read_from_set(const TiXmlElement& element);
    // The "data" text of the picture stored in a patch element; empty
    // without one.
    static std::string stored_picture(const TiXmlElement& element);

    // Into the unit box the set scales; the number red while highlighted.
    void draw_patch(bool highlighted);
    // Drops of a dragged patch, and a double click that loads it.
    void handle_event(t_mouseevent* event) override;
    void on_command(t_command command) override;

private:
    // Fills the picture texture with black: a patch taken from no track
    // shows nothing rather than what a texture of the pool held before.
    void clear_picture();
    std::string encode_picture() const;
    void upload_picture(const std::string& data);
    void drop_on(zvt_widget& target);
    // Onto the track and the ones before it in the list; the registry's
    // pressed widget is emptied.
    void load_onto(zvt_wptr<zvt_widget> track);
    void queue_deletion();

    GLuint picture_texture = 0;
    TiXmlElement document;
    zvt_playbutton play_button;
    zvt_deletebutton delete_button;
    zvt_textbutton number_button;
    int number = 0;
};
