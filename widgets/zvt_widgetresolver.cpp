/*
 * Turns a slash-separated text address into the widget it names, and a widget back into an
 * address. resolve first tries the five fixed roots as whole texts. Otherwise it splits the
 * address with t_reader, requires "zvt" first and dispatches on the second component to one
 * resolver per form. Each resolver consumes components left to right through the reader's cursor
 * and hands the rest on, as track to layer to clip. Root widgets come from provider lists kept per
 * t_root, and the parts a form needs are found by casting those widgets to what they offer; a form
 * that does not fit yields an empty pointer.
 */
#include "widgets/zvt_widgetresolver.h"

#include "core/zvt_globals.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetregistry.h"

#include <climits>
#include <cwctype>
#include <utility>

namespace {

// Fixed places of a track's layers: four fixtures per track.
constexpr int fixtures_per_track = 4;

// The component count of "/zvt/render/name"; four or five name nothing,
// six and more are the effect-parameter form.
constexpr std::size_t render_child_components = 3;
constexpr std::size_t render_effect_components = 6;

// The part a model object offers to the grammar, or null when its class
// does not offer it.
template <class T> T* offered(zvt_widget* widget) {
    // A null widget gives null too, so a get() result can be passed straight in and one null check
    // covers both cases.
    return dynamic_cast<T*>(widget);
}

zvt_wptr<zvt_widget> child_of(const zvt_widget* owner, const wxString& name) {
    return owner ? owner->find_child(name) : zvt_wptr<zvt_widget>();
}

using t_root = zvt_widgetresolver::t_root;

zvt_widget* root_widget(t_root root) {
    return zvt_widgetresolver::roots(root).current();
}

zvt_widgetresolver::t_tracks* tracks() {
    return offered<zvt_widgetresolver::t_tracks>(root_widget(t_root::trackmanager));
}

zvt_widgetresolver::t_editor_parts* editor_parts() {
    return offered<zvt_widgetresolver::t_editor_parts>(root_widget(t_root::editor));
}

// The five roots are matched as whole texts, case and all. Wide texts spare
// a conversion per comparison.
bool find_fixed_root(const wxString& address, zvt_wptr<zvt_widget>& root) {
    // Matching before splitting keeps "/zvt/editor/" and "/zvt/Editor" off this path: they split
    // into components and, having no keyword form, end in the name lookup.
    const std::pair<const wchar_t*, t_root> roots[] = {
        {L"/zvt/editor", t_root::editor},
        {L"/zvt/trackmanager", t_root::trackmanager},
        {L"/zvt/layermanager", t_root::layermanager},
        {L"/zvt/render", t_root::render},
        {L"/zvt/set", t_root::set},
    };
    for (const auto& entry : roots)
        if (address == entry.first) {
            root = zvt_wptr<zvt_widget>(root_widget(entry.second));
            return true;
        }
    return false;
}

// Keywords are ASCII: only ASCII letters fold, so no other character can
// pass for one of them.
wint_t ascii_lower(wint_t c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// A whole base-10 integer after optional blanks and a sign; false for
// anything else, and for numbers beyond int.
bool parse_whole_number(const wxStringCharType* c, std::size_t length, long long& number) {
    std::size_t i = 0;
    // Blanks are skipped only at the front; a blank after the digits fails the digit test below.
    while (i < length && std::iswspace(wint_t(c[i])))
        ++i;
    bool negative = false;
    if (i < length && (c[i] == '+' || c[i] == '-'))
        negative = c[i++] == '-';
    // An empty text or a lone sign has no digits and fails here.
    if (i == length)
        return false;
    number = 0;
    for (; i < length; ++i) {
        if (c[i] < '0' || c[i] > '9')
            return false;
        number = number * 10 + (c[i] - '0');
        // Stopping once the magnitude passes INT_MAX keeps the next step, at most INT_MAX * 10 +
        // 9, within long long, and leaves number - 1 in index_of within int.
        if (number > INT_MAX)
            return false;
    }
    if (negative)
        number = -number;
    return true;
}

} // namespace

zvt_providerlist<zvt_widget>& zvt_widgetresolver::roots(t_root root) {
    // Made on first call and sized so that every t_root from 0 up to set has its own list.
    static zvt_providerlist<zvt_widget> lists[int(t_root::set) + 1];
    return lists[int(root)];
}

zvt_widgetresolver::t_reader::t_reader(const wxString& address) : text(address) {
    const wxStringCharType* c = text.wx_str();
    const std::size_t length = text.length();
    // The longest form has ten components; one allocation covers them.
    parts.reserve(12);
    std::size_t start = 0;
    // Running to i == length treats the end of text as one more separator, so the last component
    // needs no trailing slash. Empty components from leading, doubled or trailing slashes are
    // dropped: "/zvt//track/" gives "zvt", "track".
    for (std::size_t i = 0; i <= length; ++i) {
        if (i < length && c[i] != '/')
            continue;
        if (i > start)
            parts.push_back(t_part{start, i - start});
        start = i + 1;
    }
}

bool zvt_widgetresolver::t_reader::equals(const t_part& part, const char* word, bool ignore_case) const {
    const wxStringCharType* c = text.wx_str() + part.start;
    std::size_t i = 0;
    for (; i < part.length && word[i]; ++i) {
        wint_t a = wint_t(c[i]);
        // Going through unsigned char keeps a byte above 127 from being sign-extended into a wide
        // character it does not match.
        wint_t b = wint_t(static_cast<unsigned char>(word[i]));
        if (ignore_case) {
            a = ascii_lower(a);
            b = ascii_lower(b);
        }
        if (a != b)
            return false;
    }
    // Both must end together: the word "track" matches neither the part "tracks" nor "trac".
    return i == part.length && !word[i];
}

bool zvt_widgetresolver::t_reader::take_keyword(const char* keyword) {
    // A keyword that does not match leaves the cursor in place, so callers can read the same
    // component next as a name.
    if (at_end() || !equals(parts[next], keyword, true))
        return false;
    ++next;
    return true;
}

bool zvt_widgetresolver::t_reader::take_exact(const char* word) {
    if (at_end())
        return false;
    // Consumes the component whether or not it matches; every caller gives up on a mismatch.
    return equals(parts[next++], word, false);
}

int zvt_widgetresolver::t_reader::take_index() {
    if (at_end())
        return -1;
    const t_part& part = parts[next++];
    // Gives -1 at the end, for anything not a whole number, and for "0".
    return index_of(text.wx_str() + part.start, part.length);
}

wxString zvt_widgetresolver::t_reader::take_text() {
    if (at_end())
        return wxString();
    const t_part& part = parts[next++];
    return text.substr(part.start, part.length);
}

// "0" lands on -1 too: the active one.
int zvt_widgetresolver::t_reader::index_of(const wxStringCharType* chars, std::size_t length) {
    long long number = 0;
    if (!parse_whole_number(chars, length, number))
        return -1;
    // Addresses count from 1: "3" gives 2, while "0" and "abc" give -1. "-2" gives -3, which
    // callers see as below zero.
    return int(number - 1);
}

zvt_wptr<zvt_widget> zvt_widgetresolver::resolve(const wxString& address) const {
    zvt_wptr<zvt_widget> root;
    if (find_fixed_root(address, root))
        return root;
    t_reader reader(address);
    // Fewer than two components can name no form: "/zvt" alone splits into one.
    if (reader.count() < 2 || !reader.take_keyword("zvt"))
        return zvt_wptr<zvt_widget>();
    if (reader.take_keyword("keystone"))
        return resolve_keystone(reader);
    if (reader.take_keyword("render"))
        return resolve_render(reader);
    if (reader.take_keyword("playlist"))
        return resolve_playlist(reader);
    if (reader.take_keyword("preload"))
        return resolve_preload(reader);
    if (reader.take_keyword("fixture"))
        return resolve_fixture(reader);
    if (reader.take_keyword("track"))
        return resolve_track(reader);
    // Widgets registered under a whole address ("/zvt/beatbutton", ...).
    return global_widgetreg ? global_widgetreg->find_by_name(address) : zvt_wptr<zvt_widget>();
}

// An element itself has no address: only its control points do.
zvt_wptr<zvt_widget> zvt_widgetresolver::resolve_keystone(t_reader& reader) const {
    t_editor_parts* editor = editor_parts();
    if (!editor)
        return zvt_wptr<zvt_widget>();
    const wxString kind = reader.take_text();
    // Example: "/zvt/keystone/quad/2/pivot/col/1/row/3" reads kind "quad", element index 1, column
    // 0 and row 2.
    const int index = reader.take_index();
    if (index < 0)
        return zvt_wptr<zvt_widget>();
    t_control_points* points = offered<t_control_points>(editor->find_element_by_kind(kind, index).get());
    if (!points || !reader.take_exact("pivot") || !reader.take_exact("col"))
        return zvt_wptr<zvt_widget>();
    const int column = reader.take_index();
    if (!reader.take_exact("row"))
        return zvt_wptr<zvt_widget>();
    const int row = reader.take_index();
    if (column < 0 || row < 0)
        return zvt_wptr<zvt_widget>();
    return points->get_control_point(column, row);
}

// The effect component is read and not used: the render widget has one
// output effect.
zvt_wptr<zvt_widget> zvt_widgetresolver::resolve_render(t_reader& reader) const {
    zvt_widget* render = root_widget(t_root::render);
    if (!render)
        return zvt_wptr<zvt_widget>();
    // The count includes "zvt" and "render", so three or fewer is "/zvt/render/name";
    // "/zvt/render/" has two and asks for the child named by an empty text.
    if (reader.count() <= render_child_components)
        return child_of(render, reader.take_text());
    if (reader.count() < render_effect_components || !reader.take_keyword("effect"))
        return zvt_wptr<zvt_widget>();
    // Example: "/zvt/render/effect/x/param/2" has six components and names parameter index 1,
    // whatever "x" is.
    reader.take_text();
    if (!reader.take_keyword("param"))
        return zvt_wptr<zvt_widget>();
    const int parameter = reader.take_index();
    t_output_effect* effect = offered<t_output_effect>(render);
    if (!effect || parameter < 0)
        return zvt_wptr<zvt_widget>();
    return effect->get_effect_parameter(parameter);
}

zvt_wptr<zvt_widget> zvt_widgetresolver::resolve_playlist(t_reader& reader) const {
    t_editor_parts* editor = editor_parts();
    if (!editor)
        return zvt_wptr<zvt_widget>();
    // A missing playlist gives null, which child_of turns into an empty pointer.
    return child_of(editor->get_playlist().get(), reader.take_text());
}

// Place and name come in either order: "/zvt/preload/4/trigger" and
// "/zvt/preload/trigger/4" name the same child.
zvt_wptr<zvt_widget> zvt_widgetresolver::resolve_preload(t_reader& reader) const {
    const wxString first = reader.take_text();
    const wxString second = reader.take_text();
    const int first_place = t_reader::index_of(first.wx_str(), first.length());
    const int second_place = t_reader::index_of(second.wx_str(), second.length());
    // A component reads as a place only when it is a number of 1 or more, so "/zvt/preload/0/x"
    // and "/zvt/preload/trigger" name children of the editor root, the first by the text "0".
    if (first_place == -1 && second_place == -1)
        return child_of(root_widget(t_root::editor), first);
    t_editor_parts* editor = editor_parts();
    if (!editor)
        return zvt_wptr<zvt_widget>();
    const bool place_first = first_place != -1;
    // When both components are numbers, the first is the place and the second is looked up as a
    // child name.
    zvt_wptr<zvt_widget> clip = editor->get_preload_clip(place_first ? first_place : second_place);
    const wxString& name = place_first ? second : first;
    // "/zvt/preload/4" has no name part and returns the clip itself, the one at index 3.
    if (!clip.get() || name.empty())
        return clip;
    return clip->find_child(name);
}

// Fixture f drives slot (f - 1) mod 4 of track (f - 1) / 4. A fixture
// component that is no number names no slot, so no layer is made for it.
zvt_wptr<zvt_widget> zvt_widgetresolver::resolve_fixture(t_reader& reader) const {
    const int fixture = reader.take_index();
    t_tracks* manager = tracks();
    if (fixture < 0 || !manager)
        return zvt_wptr<zvt_widget>();
    // Example: "/zvt/fixture/6" gives fixture 5, so track 1 and slot 1.
    const int track_index = fixture / fixtures_per_track;
    const int slot = fixture % fixtures_per_track;
    t_layers* layers = offered<t_layers>(manager->get_track_widget(track_index).get());
    if (!layers)
        return zvt_wptr<zvt_widget>();
    zvt_wptr<zvt_widget> layer = layers->get_layer_widget(slot);
    // A missing layer is made on demand in that slot, passing an empty widget pointer; only a
    // failed creation ends the lookup.
    if (!layer.get())
        layer = manager->add_layer_widget(track_index, zvt_wptr<zvt_widget>(), slot);
    if (!layer.get())
        return zvt_wptr<zvt_widget>();
    return resolve_layer_path(layer, reader);
}

zvt_wptr<zvt_widget> zvt_widgetresolver::resolve_track(t_reader& reader) const {
    t_tracks* manager = tracks();
    if (!manager)
        return zvt_wptr<zvt_widget>();
    const int track_index = reader.take_index();
    zvt_wptr<zvt_widget> track =
        track_index == -1 ? manager->get_active_track_widget() : manager->get_track_widget(track_index);
    if (!track.get() || reader.at_end())
        return track;
    // take_keyword left the component unread, so it is taken here as the name of a child of the
    // track.
    if (!reader.take_keyword("layer"))
        return track->find_child(reader.take_text());
    t_layers* layers = offered<t_layers>(track.get());
    if (!layers)
        return zvt_wptr<zvt_widget>();
    const int slot = reader.take_index();
    zvt_wptr<zvt_widget> layer =
        slot == -1 ? layers->get_active_layer_widget() : layers->get_layer_widget(slot);
    if (!layer.get())
        return zvt_wptr<zvt_widget>();
    return resolve_layer_path(layer, reader);
}

// "aspectratio" names the layer itself: the layer takes the ratio as its value.
zvt_wptr<zvt_widget> zvt_widgetresolver::resolve_layer_path(const zvt_wptr<zvt_widget>& layer,
                                                            t_reader& reader) const {
    if (reader.at_end() || reader.take_keyword("aspectratio"))
        return layer;
    if (!reader.take_keyword("clip"))
        return layer->find_child(reader.take_text());
    t_layer_clip* shown = offered<t_layer_clip>(layer.get());
    if (!shown)
        return zvt_wptr<zvt_widget>();
    zvt_wptr<zvt_widget> clip = shown->get_clip_widget();
    if (!clip.get())
        return zvt_wptr<zvt_widget>();
    return resolve_clip_path(clip, reader);
}

// "clip/effect/e" without "param" is entry e of the clip's menu choices.
zvt_wptr<zvt_widget> zvt_widgetresolver::resolve_clip_path(const zvt_wptr<zvt_widget>& clip,
                                                           t_reader& reader) const {
    if (reader.at_end())
        return clip;
    if (!reader.take_keyword("effect"))
        return clip->find_child(reader.take_text());
    t_clip_parts* parts = offered<t_clip_parts>(clip.get());
    const int effect = reader.take_index();
    if (!parts || effect < 0)
        return zvt_wptr<zvt_widget>();
    // Example: "clip/effect/2/param/3" gives parameter 2 of effect 1, while "clip/effect/2" stops
    // at menu choice 1.
    if (!reader.take_keyword("param"))
        return parts->get_menu_choice(effect);
    const int parameter = reader.take_index();
    if (parameter < 0)
        return zvt_wptr<zvt_widget>();
    return parts->get_effect_param_widget(effect, parameter);
}

wxString zvt_widgetresolver::get_address(const zvt_wptr<zvt_widget>& widget) const {
    // The widget must be non-null. A widget with no parent has no address.
    zvt_wptr<zvt_widget> parent = widget->get_parent();
    if (!parent.get())
        return wxString();
    // The track manager is asked first; an empty answer sends the widget on to the name form.
    if (t_tracks* manager = tracks()) {
        wxString address = manager->address_of(parent, widget);
        if (!address.empty())
            return address;
    }
    if (!parent->has_name())
        return wxString();
    // Example: a child with help text "speed" under a parent named "fx" gets "fx/speed".
    return parent->get_name() + "/" + widget->get_helptext();
}
