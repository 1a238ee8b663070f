#pragma once
// Receiver addresses: the "/zvt/..." paths by which input mappings, OSC
// messages and the canvas's mouse wheel name widgets. resolve turns an
// address into the widget it names, get_address builds a widget's address.
// The whole address grammar lives here; the model objects below the five
// top-level widgets are asked only for their parts by index or name.
//
// Addresses are resolved afresh on every use, so the resolver keeps nothing
// between calls. Used through Singleton<zvt_widgetresolver>. GUI thread only.
//
// The five top-level widgets enter themselves as roots while they exist, so
// the grammar reaches them without knowing their classes.
//
// The model objects the grammar walks into (tracks, layers, clips, the
// editor's playlist, preload places and keystone2 elements, the render
// widget's output effect) offer their parts through the small interfaces
// below; an object that does not offer one names nothing below itself.

#include "core/zvt_providerlist.h"
#include "core/zvt_wptr.h"

#include <wx/string.h>

#include <cstddef>
#include <vector>

class zvt_widget;

class zvt_widgetresolver {
public:
    // Offered by the track manager.
    class t_tracks {
    public:
        virtual ~t_tracks() = default;
        // Named apart from the track manager's own typed lookups.
        virtual zvt_wptr<zvt_widget> get_active_track_widget() const = 0;
        // Zero-based; empty when outside the track list.
        virtual zvt_wptr<zvt_widget> get_track_widget(int index) const = 0;
        // A new layer without a clip on the track, at the slot; empty when
        // the track index is outside the track list.
        virtual zvt_wptr<zvt_widget> add_layer_widget(int track, const zvt_wptr<zvt_widget>& clip,
                                                      int slot) = 0;
        // The address of a child of a layer or of a layer's clip; empty for
        // any other parent.
        virtual wxString address_of(const zvt_wptr<zvt_widget>& parent,
                                    const zvt_wptr<zvt_widget>& widget) const = 0;
    };

    // Offered by a track.
    class t_layers {
    public:
        virtual ~t_layers() = default;
        // Empty when the track has no active layer.
        virtual zvt_wptr<zvt_widget> get_active_layer_widget() const = 0;
        // Zero-based; empty when the slot is out of range or empty.
        virtual zvt_wptr<zvt_widget> get_layer_widget(int slot) const = 0;
    };

    // Offered by a layer.
    class t_layer_clip {
    public:
        virtual ~t_layer_clip() = default;
        // Empty when the layer shows no clip.
        virtual zvt_wptr<zvt_widget> get_clip_widget() const = 0;
    };

    // Offered by a clip. Indices are zero-based; out of range gives empty.
    class t_clip_parts {
    public:
        virtual ~t_clip_parts() = default;
        virtual zvt_wptr<zvt_widget> get_effect_param_widget(int effect, int parameter) const = 0;
        virtual zvt_wptr<zvt_widget> get_menu_choice(int index) const = 0;
    };

    // Offered by the output render widget.
    class t_output_effect {
    public:
        virtual ~t_output_effect() = default;
        // A parameter of the output effect chosen on the render widget;
        // zero-based, empty when there is no such parameter.
        virtual zvt_wptr<zvt_widget> get_effect_parameter(int parameter) const = 0;
    };

    // Offered by the editor.
    class t_editor_parts {
    public:
        virtual ~t_editor_parts() = default;
        virtual zvt_wptr<zvt_widget> get_playlist() const = 0;
        // The preload clip of a place of the preload bank, zero-based in the
        // bank's order; empty outside the bank.
        virtual zvt_wptr<zvt_widget> get_preload_clip(int place) const = 0;
        // The element with that zero-based index among the keystone2
        // elements of the kind ("element", "softedge", "grabber"); empty
        // while keystone2 is not in use.
        virtual zvt_wptr<zvt_widget> find_element_by_kind(const wxString& kind, int index) const = 0;
    };

    // Offered by a keystone2 element.
    class t_control_points {
    public:
        virtual ~t_control_points() = default;
        // Zero-based; empty outside the element's grid.
        virtual zvt_wptr<zvt_widget> get_control_point(int column, int row) const = 0;
    };

    // The top-level widgets named by the fixed addresses "/zvt/editor",
    // "/zvt/trackmanager", "/zvt/layermanager", "/zvt/render" and "/zvt/set".
    enum class t_root { editor, trackmanager, layermanager, render, set };
    // Where the widget of that root enters itself for its lifetime.
    static zvt_providerlist<zvt_widget>& roots(t_root root);

    zvt_widgetresolver() = default;
    zvt_widgetresolver(const zvt_widgetresolver&) = delete;
    zvt_widgetresolver& operator=(const zvt_widgetresolver&) = delete;

    // Empty when the address names nothing. Only the fixture form changes
    // the model: it may add a layer to a track.
    zvt_wptr<zvt_widget> resolve(const wxString& address) const;
    // Empty when the widget has no address. Throws "Null pointer" for an
    // empty weak pointer.
    wxString get_address(const zvt_wptr<zvt_widget>& widget) const;

private:
    // The components of an address, read one after the other; reading past
    // the last gives the empty text.
    class t_reader {
    public:
        explicit t_reader(const wxString& address);

        std::size_t count() const { return parts.size(); }
        bool at_end() const { return next == parts.size(); }
        // Consumes the next component when it equals the keyword, ignoring case.
        bool take_keyword(const char* keyword);
        // Consumes the next component; true when it equals the word exactly.
        bool take_exact(const char* word);
        // Consumes the next component by the number rule: a whole base-10
        // integer counted from 1 gives its index from 0; anything else, and
        // "0", gives -1.
        int take_index();
        wxString take_text();
        // The number rule on any text.
        static int index_of(const wxStringCharType* chars, std::size_t length);

    private:
        struct t_part {
            std::size_t start;
            std::size_t length;
        };
        bool equals(const t_part& part, const char* word, bool ignore_case) const;

        const wxString& text;
        std::vector<t_part> parts;
        std::size_t next = 0;
    };

    zvt_wptr<zvt_widget> resolve_keystone(t_reader& reader) const;
    zvt_wptr<zvt_widget> resolve_render(t_reader& reader) const;
    zvt_wptr<zvt_widget> resolve_playlist(t_reader& reader) const;
    zvt_wptr<zvt_widget> resolve_preload(t_reader& reader) const;
    zvt_wptr<zvt_widget> resolve_fixture(t_reader& reader) const;
    zvt_wptr<zvt_widget> resolve_track(t_reader& reader) const;
    zvt_wptr<zvt_widget> resolve_layer_path(const zvt_wptr<zvt_widget>& layer, t_reader& reader) const;
    zvt_wptr<zvt_widget> resolve_clip_path(const zvt_wptr<zvt_widget>& clip, t_reader& reader) const;
};
