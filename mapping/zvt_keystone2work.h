#pragma once
// What of a keystone2 document is the operator's work, in the form the
// editor's records of it (what a file holds, what a new editor holds) are
// noted and compared in, and the document's "RenderSize", which that form
// leaves out.
//
// The document follows the machine by itself in ways that are no work,
// within a run and from one run to the next: its surfaces' picture
// coordinates are carried to the output's render size and written at it,
// rounded to the digits documents keep ("%g"), so a carry to another size
// and back, or a copy kept at one size and read at another, comes back a
// little off; and its mask is made white at the output's size when the
// editor is made. So the form leaves the render size out, takes every
// picture coordinate back to the share of the picture it maps, compared
// within a ten-thousandth of the picture (finer than anything an operator
// sets, coarser than the rounding of the written digits and of the
// carries), and makes an all-white mask the same whatever its size. A
// painted mask keeps its size and pixels: it is stretched over the output
// whatever its size, so its pixels are the operator's work. The widgets' ids,
// and the animation controller's references to its members by them, only
// link within the document.

#include "core/zvt_operatorwork.h"
#include "core/zvt_outputgeometry.h"

#include <tinyxml.h>

#include <optional>

class zvt_keystone2work {
public:
    static zvt_operatorwork rules();
    // The document as the editor writes it, or a file of the kind as read,
    // made over into the form the records hold. One that does not say its
    // render size is taken as at the size given: its reader takes it as
    // made at the editor's. Whether its mask is all white is read from it
    // unless the caller knows (the editor, from the mask's pixels: a large
    // mask's data takes long to unpack).
    static void make_comparable(TiXmlDocument& document, zvt_outputgeometry::t_size unsaid,
                                std::optional<bool> white_mask = std::nullopt);

    // "width x height" on the document's root, as "320x240".
    static void write_render_size(TiXmlElement& root, zvt_outputgeometry::t_size size);
    // Nothing unless both numbers are there and make an area.
    static std::optional<zvt_outputgeometry::t_size> read_render_size(const TiXmlElement& root);
};
