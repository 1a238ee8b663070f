#pragma once
// The programmable map: an on-screen control surface laid over the editor,
// the picture of an input device (a face: keyboard, MIDI controller or DMX
// desk) whose facets stand for that device's events. Shown and hidden with
// Tab or Escape in the canvases and by a double click on its face chooser,
// always there on the Preload page; dragged aside on the Live Editor page.
// One instance, kept in global_programmablemap. Visibility, face and place
// start afresh at every start.

#include "widgets/zvt_radiobox.h"
#include "widgets/zvt_widget.h"

#include <memory>
#include <vector>

class zvt_programmablemapface;

class zvt_programmablemap : public zvt_widget {
public:
    // Loads the faces "keyboardmap", "midimap" and "dmxmap"; the input
    // devices exist before.
    zvt_programmablemap();
    ~zvt_programmablemap() override;

    zvt_wtype get_type() const override { return WT_PROGRAMMABLEMAP; }
    // Drags move the map, on the Live Editor page only.
    void handle_event(t_mouseevent* event) override;
    // While shown or while the editor shows its Preload page: over the
    // lower part of the editor, where it also takes the clicks.
    void draw() override;
    // The chooser's double click toggles the map.
    void on_command(t_command command) override;

    void toggle_shown() { shown = !shown; }
    bool is_shown() const { return shown; }

    // The face the chooser picks: a chooser value of 1 picks the last.
    std::size_t chosen_face() const;
    zvt_programmablemapface& get_face(std::size_t index) const { return *faces[index]; }
    std::size_t get_face_count() const { return faces.size(); }
    zvt_radiobox& get_chooser() { return chooser; }
    float get_offset_x() const { return offset_x; }
    float get_offset_y() const { return offset_y; }

private:
    void place_over_editor();
    void draw_chooser();
    void draw_face(const zvt_programmablemapface& face);

    std::vector<std::unique_ptr<zvt_programmablemapface>> faces;
    zvt_radiobox chooser;
    bool shown = false;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    float press_x = 0.0f;
    float press_y = 0.0f;
    float press_offset_x = 0.0f;
    float press_offset_y = 0.0f;
};
