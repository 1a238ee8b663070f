#pragma once
// What a clip asks of the editor that holds it: to keep it or let it go as
// layers link and unlink it, to draw it on top, to park it beside a layer,
// to give it a layer of its own, and how loud the output lets a clip be.
// The editor is the host, entered for as long as it exists; a clip without
// one (made alone) keeps to itself and plays at full gain. GUI thread.

#include "core/zvt_providerlist.h"
#include "core/zvt_wptr.h"

#include <utility>

class zvt_clip;
class zvt_layer;
class zvt_track;

class zvt_cliphost {
public:
    zvt_cliphost() = default;
    zvt_cliphost(const zvt_cliphost&) = delete;
    zvt_cliphost& operator=(const zvt_cliphost&) = delete;
    virtual ~zvt_cliphost() = default;

    virtual bool release_clip(const zvt_wptr<zvt_clip>& clip) = 0;
    virtual void reclaim_clip(const zvt_wptr<zvt_clip>& clip) = 0;
    virtual void raise_clip(const zvt_wptr<zvt_clip>& clip) = 0;
    virtual std::pair<double, double> place_clip_beside_layer(const zvt_wptr<zvt_layer>& layer,
                                                              const zvt_wptr<zvt_track>& track) = 0;
    // A new layer on the active track playing the clip; empty when none could be had.
    virtual zvt_wptr<zvt_layer> add_layer_for_clip(const zvt_wptr<zvt_clip>& clip) = 0;
    // The output render's Opacity in its range, which caps a cascading
    // clip's sound; 1 while there is no such control.
    virtual double output_gain_cap() const = 0;

    // Null while no editor exists.
    static zvt_cliphost* current() { return hosts().current(); }
    static zvt_providerlist<zvt_cliphost>& hosts();
};
