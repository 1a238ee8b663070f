/*
 * Draws a clip's editing controls on top of its picture with fixed-function OpenGL, in the clip's
 * own translated and scaled space. draw() walks a fixed order of layers, and move_nearer pushes
 * each one a small step toward the viewer, so later layers lie in front of earlier ones. The
 * controls and their values live in the clip; this view only places, colours and reads them. While
 * a medium is loaded, the control under the pointer is turned into caption text through
 * hover_caption.
 */
#include <GL/glew.h>

#include "clips/zvt_clipeditorview.h"

#include "clips/zvt_clip.h"
#include "clips/zvt_clippanel.h"
#include "composition/zvt_layer.h"
#include "composition/zvt_track.h"
#include "composition/zvt_trackmanager.h"
#include "core/zvt_globals.h"
#include "media/zvt_cached_media.h"
#include "media/zvt_cachedmediaframe.h"
#include "widgets/zvt_skin.h"

namespace {

// Depth step between stacked layers; draw() also undoes one step with -nearer, so both must use
// the same value.
constexpr float nearer = 0.01f;

void move_nearer() {
    glTranslatef(0.0f, 0.0f, nearer);
}

} // namespace

void zvt_clipeditorview::draw() {
    // Below min_scale nothing is drawn and no caption is set, so the clip's caption stays as it
    // was.
    if (clip.scale < min_scale)
        return;
    glPushMatrix();
    glTranslatef(clip.transX, clip.transY, 0.0f);
    glScalef(clip.scale, clip.scale, 1.0f);
    // With no shader and no texture bound, colours come from glColor alone.
    glUseProgram(0);
    glDisable(GL_TEXTURE_2D);
    draw_status_bar();
    move_nearer();
    draw_outline();
    move_nearer();
    draw_slider_row();
    move_nearer();
    draw_speed_field();
    draw_caption();
    move_nearer();
    draw_panel_choice();
    move_nearer();
    // A panel_choice value above 0.5 counts as open, and the panel is then drawn in front of every
    // earlier layer.
    if (clip.panel_choice.get_value() > 0.5f)
        clip.get_panel().draw();
    // Steps back one layer, so the top strip sits one step behind the panel layer.
    glTranslatef(0.0f, 0.0f, -nearer);
    if (clip.get_media()) {
        // The caption is set after draw_caption has run, so new text first shows on the next
        // paint; an empty result leaves the old caption in place.
        const wxString caption = hover_caption();
        if (!caption.empty())
            clip.set_caption(caption);
    }
    draw_top_strip();
    glPopMatrix();
}

void zvt_clipeditorview::draw_status_bar() {
    glPushMatrix();
    glTranslatef(0.0f, 0.5f, 0.0f);
    glScalef(4.0f, 0.25f, 1.0f);
    // Only the exact values 0 and 1 pick the first sprite; any value between them picks the
    // second.
    const float mode = clip.mode_slider.get_value();
    // A clip in a rest mode stands still.
    if (mode == 0.0f || mode == 1.0f)
        draw_clip_sprite_1();
    else
        draw_clip_sprite_2();
    glPopMatrix();
}

// False when there is no track manager, no active track or no active layer; otherwise the active
// layer decides.
bool zvt_clipeditorview::active_layer_plays_clip() const {
    if (!global_trackmanager)
        return false;
    const zvt_wptr<zvt_track> track = global_trackmanager->get_active_track();
    if (!track.get())
        return false;
    const zvt_wptr<zvt_layer> layer = track->get_active_layer();
    return layer.get() && layer->plays_clip(zvt_wptr<zvt_clip>(&clip));
}

void zvt_clipeditorview::draw_outline() {
    // The outline is red while the active layer plays this clip and light grey otherwise, both at
    // alpha 0.9.
    if (active_layer_plays_clip())
        glColor4f(0.9f, 0.0f, 0.0f, 0.9f);
    else
        glColor4f(0.9f, 0.9f, 0.9f, 0.9f);
    const t_widget_extents& box = clip.get_bbox();
    glBegin(GL_LINE_LOOP);
    glVertex2f(box.x1, box.y1);
    glVertex2f(box.x1, box.y2);
    glVertex2f(box.x2, box.y2);
    glVertex2f(box.x2, box.y1);
    glEnd();
}

void zvt_clipeditorview::draw_slider_row() {
    glPushMatrix();
    // In this scale each glTranslatef by 1 moves a quarter of a clip unit right, so the five
    // sliders and the Reset button take six equal columns.
    glScalef(0.25f, 0.5f, 1.0f);
    const auto slider = [](zvt_slider& s) {
        glColor4f(0.6f, 0.6f, 0.6f, 1.0f);
        s.draw();
    };
    slider(clip.keyin_slider);
    glTranslatef(1.0f, 0.0f, 0.0f);
    slider(clip.keyout_slider);
    glTranslatef(1.0f, 0.0f, 0.0f);
    slider(clip.position_slider);
    // The cache marks lie one step in front of the Position slider; the step also holds for the
    // sliders after it, until glPopMatrix.
    move_nearer();
    draw_cache_marks();
    glTranslatef(1.0f, 0.0f, 0.0f);
    slider(clip.speed_slider);
    glTranslatef(1.0f, 0.0f, 0.0f);
    slider(clip.mode_slider);
    glTranslatef(1.0f, 0.0f, 0.0f);
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
    clip.reset_button.draw_with_frame();
    glPopMatrix();
}

unsigned zvt_clipeditorview::cache_mark_frame(int mark, unsigned frames) {
    // A medium with no frames maps every mark to frame 0.
    if (frames == 0)
        return 0;
    // Computed in double so (frames - 1) times mark cannot wrap, then truncated: 101 frames and
    // mark 39 give 100 * 39 / 40 = 97.5, so frame 97.
    return unsigned(double(frames - 1) * mark / cache_marks);
}

void zvt_clipeditorview::draw_cache_marks() {
    zvt_cached_media* media = clip.get_media();
    // Only visible clips whose medium type uses the frame cache get marks.
    if (!media || !uses_frame_cache(media->get_type()) || !clip.is_visible())
        return;
    glColor4f(0.0f, 0.0f, 1.0f, 0.2f);
    glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
    const t_widget_extents& box = clip.position_slider.get_bbox();
    const unsigned frames = media->get_frame_count();
    glBegin(GL_LINES);
    // Marks 0 and cache_marks are never drawn, so at most the 39 inner positions show.
    for (int i = 1; i < cache_marks; ++i) {
        zvt_cachedmediaframe* frame = media->get_frame(cache_mark_frame(i, frames));
        // A frame that is absent or reports format 0 leaves a gap in the marks.
        if (!frame || frame->get_format() == 0)
            continue;
        // Spreads marks evenly up the slider: with y1 at 0 and y2 at 1, mark 10 sits at y 0.25.
        const float y = box.y1 + (box.y2 - box.y1) * float(i) / float(cache_marks);
        glVertex2f(box.x1, y);
        glVertex2f(box.x2, y);
    }
    glEnd();
}

void zvt_clipeditorview::draw_speed_field() {
    glPushMatrix();
    glTranslatef(1.5f, 0.25f, 0.0f);
    glScalef(0.5f, 0.25f, 1.0f);
    clip.speed_field.draw();
    glPopMatrix();
}

void zvt_clipeditorview::draw_caption() {
    // No text means no caption and no extra depth step.
    if (clip.caption.get_text().empty())
        return;
    move_nearer();
    const t_widget_extents& box = clip.get_bbox();
    glPushMatrix();
    // The caption sits just above the top edge of the clip's box.
    glTranslatef(box.x1, box.y2 + 0.05f, 0.0f);
    glColor4f(0.2f, 0.2f, 0.2f, 1.0f);
    glScalef(0.25f, 0.25f, 1.0f);
    clip.caption.draw();
    glPopMatrix();
}

void zvt_clipeditorview::draw_panel_choice() {
    const t_widget_extents& box = clip.get_bbox();
    glPushMatrix();
    // Placed near the top-right corner of the clip's box.
    glTranslatef(box.x2 - 0.25f, box.y2 - 0.48f, 0.0f);
    glColor4f(0.6f, 0.6f, 0.6f, 0.85f);
    glScalef(0.45f, 0.45f, 1.0f);
    clip.panel_choice.draw();
    glPopMatrix();
}

wxString zvt_clipeditorview::hover_caption() const {
    const unsigned frame_ms = clip.get_frame_ms();
    // Controls are tested in a fixed order and the first one under the pointer wins.
    if (clip.position_slider.is_mouse_inside()) {
        const int frame = int(clip.get_current_frame());
        return zvt_clip::format_timecode(frame, frame_ms) + wxString::Format("     |     Frame %d", frame);
    }
    if (clip.keyout_slider.is_mouse_inside()) {
        const int frame = clip.get_keyout_frame();
        return zvt_clip::format_timecode(frame, frame_ms) + wxString::Format("     |     KeyOut %d", frame);
    }
    if (clip.keyin_slider.is_mouse_inside()) {
        const int frame = clip.get_keyin_frame();
        return zvt_clip::format_timecode(frame, frame_ms) + wxString::Format("     |     KeyIn %d", frame);
    }
    if (clip.speed_slider.is_mouse_inside())
        return wxString::Format("Speed %.2f", clip.get_speed());
    if (clip.mode_slider.is_mouse_inside())
        return "Play " + clip.mode_slider.get_helptext();
    // Over the clip but on none of its controls, the medium's file name without its folder is
    // shown.
    if (clip.is_mouse_inside() && clip.get_media())
        return clip.get_media()->get_file_name().GetFullName();
    return wxString();
}

void zvt_clipeditorview::draw_top_strip() {
    // strip_highlight sets the grey level of a half-unit band along the box's top edge, drawn at
    // alpha 0.2.
    const float h = clip.strip_highlight;
    const t_widget_extents& box = clip.get_bbox();
    glColor4f(h, h, h, 0.2f);
    glRectf(box.x1, box.y2 - 0.5f, box.x2, box.y2);
}
