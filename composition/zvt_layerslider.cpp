#include "composition/zvt_layerslider.h"

#include "composition/zvt_layer.h"
#include "composition/zvt_track.h"

namespace {

// Set while one layer slider's value travels through its transform set.
bool propagating = false;

// Clears the flag however the copying ends.
class t_propagation {
public:
    t_propagation() { propagating = true; }
    ~t_propagation() { propagating = false; }
    t_propagation(const t_propagation&) = delete;
    t_propagation& operator=(const t_propagation&) = delete;
};

} // namespace

void zvt_layerslider::set_command_target(const zvt_wptr<zvt_widget>& target, int command_id) {
    zvt_layer* target_layer = dynamic_cast<zvt_layer*>(target.get());
    layer = target_layer ? zvt_wptr<zvt_layer>(target_layer) : zvt_wptr<zvt_layer>();
    zvt_slider::set_command_target(target, command_id);
}

void zvt_layerslider::set_value(float v) {
    zvt_slider::set_value(v);
    if (propagating)
        return;
    t_propagation guard;
    if (zvt_track* t = track.get())
        t->sync_transform_set(*this, layer);
}
