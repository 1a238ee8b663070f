#pragma once
// What an effect pass asks of a clip that renders through it: where its
// playhead stands and, for a preload clip, whether it renders at full size.
// Clips and preload clips derive from it beside zvt_widget; a pass finds it
// by a dynamic cast of the user widget.

class zvt_effectuser {
public:
    virtual ~zvt_effectuser() = default;

    // The current frame position, in frames of the clip's media.
    virtual float get_current_frame() const = 0;
    // A preload clip's passes stay at the source size instead of shrinking
    // to 512 pixels wide.
    virtual bool renders_full_size() const { return false; }
};
