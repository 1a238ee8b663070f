#pragma once
// The layer manager: the layers of the active track as a column of eight
// preview buttons (one per slot, slot 0 at the bottom), the controls of the
// active layer, and the row "create patch:" "+1" "+2" "+3". It keeps no
// layer state of its own: every draw reads the active track, every command
// acts on it. One instance, kept in global_layermanager and drawn as a
// top-level widget; the receiver address "/zvt/layermanager" names it.
// GUI thread only.
//
// Clips dropped on it play on the active track; the dragged clip handles
// that drop itself.

#include "composition/zvt_layerpreviewbutton.h"
#include "widgets/zvt_textbutton.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetresolver.h"

#include <array>

class zvt_layermanager : public zvt_widget {
public:
    static constexpr int slot_count = 8;
    // Command ids: the three "+n" buttons take 0 to 2 (the label shares 0
    // with "+1"), preview button i takes first_preview_command + i.
    static constexpr int first_preview_command = 3;

    zvt_layermanager();

    zvt_wtype get_type() const override { return WT_LAYERMANAGER; }

    // A value of 1 or more is a slot number counted from 1, a value below 1
    // the fraction of the eight slots; the slot becomes the active track's
    // active layer. NaN, infinite and values beyond the int range change
    // nothing.
    void set_value(float v) override;
    // A press lightens the panel until the release; a release over the set
    // or a patch takes a patch.
    void handle_event(t_mouseevent* event) override;
    // "+1", "+2", "+3" take a patch of that many tracks. Releases of the
    // preview buttons: the slot becomes the active layer, and a drop on the
    // bottom-left panel deletes its layer, one on another preview button
    // swaps the two slots.
    void on_command(t_command command) override;
    void draw() override;

    // The slot a preview button stands for; -1 for any other widget.
    int slot_of(const zvt_widget* widget) const;
    zvt_layerpreviewbutton& preview_button(int slot) { return preview_buttons[std::size_t(slot)]; }
    float get_brightness() const { return brightness; }

private:
    void draw_brackets(float& depth);
    void draw_layer_pictures(float& depth);
    void draw_active_layer(float& depth);
    void draw_create_patch_row(float& depth);

    std::array<zvt_layerpreviewbutton, slot_count> preview_buttons;
    float brightness = 0.4f;
    zvt_textbutton create_patch_label;
    // "+1", "+2", "+3".
    std::array<zvt_textbutton, 3> plus_buttons;
    // Declared last: the address "/zvt/layermanager" names the layer manager only while all its
    // members exist.
    zvt_providerlist<zvt_widget>::t_entry resolver_root{
        zvt_widgetresolver::roots(zvt_widgetresolver::t_root::layermanager), *this};
};
