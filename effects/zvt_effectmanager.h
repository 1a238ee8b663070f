#pragma once
// The one owner of the shader effects: finds the effect packs in the effects
// folder, loads them, and serves their users (clips, preload clips, the
// output render widget) by effect name: one rendering pass into a pool
// texture, the users' parameter widgets, their saving, loading and export,
// and the cleanup when a user goes. A chain of effects is one pass per
// effect, each taking the previous result as its source texture. One
// instance, kept in global_effectmanager; created and deleted with the main
// canvas's context current. GUI thread only.

#include <GL/glew.h>

#include "core/zvt_outputgeometry.h"
#include "core/zvt_wptr.h"
#include "gl/FramebufferObject.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
class TiXmlNode;
class zvt_cached_media;
class zvt_effectbase;
class zvt_widget;

class zvt_effectmanager {
public:
    // What renderWithFx gives when the effect cannot be used.
    static constexpr int no_effect = -33;

    // Hands the bundle's new packs over to the operator's effects folder
    // (zvt_packfolder) and scans it.
    zvt_effectmanager();
    // Deletes every effect; the users' sliders are theirs to remove.
    ~zvt_effectmanager();
    zvt_effectmanager(const zvt_effectmanager&) = delete;
    zvt_effectmanager& operator=(const zvt_effectmanager&) = delete;

    // Rebuilds the effect set from the effects folder: every file whose name
    // holds "fxpack" or "zip" is a pack named by its file name without the
    // extension, loaded at once; names beginning with "_" are switched off
    // and skipped, and so is a pack whose source the parser refused. Of two
    // packs of one name, the one listed later answers.
    void scan_effects();
    void clear();

    // True when the effect exists and is loaded; otherwise reports why.
    bool check_effect(const wxString& name);
    // The effect exists, is loaded and samples the media itself: it
    // declares at least two samplers.
    bool has_effect(const wxString& name);

    zvt_wptr<zvt_widget> get_parameter(const wxString& name, const zvt_wptr<zvt_widget>& user, int index);
    // The parameters the effect declares; 0 when it cannot be used.
    int get_parameter_count(const wxString& name);
    // Every parameter's value under prefix + its index ("%u").
    void export_parameter_values(const std::string& prefix, std::map<std::string, float>& values,
                                 const wxString& name, const zvt_wptr<zvt_widget>& user);
    void save_parameters(const wxString& name, const zvt_wptr<zvt_widget>& user, TiXmlElement* element);
    void load_parameters(const wxString& name, int index, const zvt_wptr<zvt_widget>& user,
                         const TiXmlNode* node, int context);
    void draw_parameters(const wxString& name, const zvt_wptr<zvt_widget>& user);
    // Drops the user's sliders of every effect; the number of effects.
    int remove_user(const zvt_wptr<zvt_widget>& user);

    // One pass of the effect over the media's current frame (or over the
    // source texture when there is no media) of width x height into a
    // texture sized for the user: a clip's of the source size, the output
    // render widget's of the paint's render size, given by the caller (the
    // manager reads no setting in a pass). The result is valid until the
    // next paint; no_effect when the effect cannot be used; the black
    // texture when the pass failed. The manager's framebuffer stays bound:
    // the caller runs its passes within one zvt_rendertarget, which sets the
    // matrices up and puts the window back after the last. A caller that
    // keeps a texture of that size for the result names it as into: the
    // pass then draws there and gives it back.
    int renderWithFx(zvt_cached_media* source, GLuint source_texture, const wxString& name,
                     const zvt_wptr<zvt_widget>& user, double width, double height,
                     zvt_outputgeometry::t_size render_size = {}, GLuint into = 0);
    // The picture a pass of the plain effect would copy, without the copy:
    // the texture of the clip's current frame of the media, loaded as a
    // pass loads it; the black texture while that frame is missing.
    GLuint frame_texture(zvt_cached_media& source, const zvt_wptr<zvt_widget>& clip);
    // Per bound texture unit, the coordinate (s, t) scaled to the part of
    // its power-of-two texture the picture fills.
    static void set_texcoords(const zvt_effectbase& effect, float s, float t);

    // Per pack file the last scan took (switched-off ones are not taken):
    // empty when it loaded, else why not (zvt_fxpack::get_failure).
    const std::map<wxString, wxString>& get_pack_outcomes() const { return pack_outcomes; }

    // Effect names in scan order.
    const wxArrayString& get_names() const { return names; }
    // The folder the last scan read, with a trailing separator.
    const wxString& get_effects_folder() const { return effects_folder; }

private:
    zvt_effectbase* find_checked(const wxString& name);
    void report_missing(const wxString& name);
    static void target_size(const zvt_wptr<zvt_widget>& user, double width, double height,
                            zvt_outputgeometry::t_size render_size, int& w, int& h);
    // Media that draw a frame only when asked: a clip's current one.
    static void load_for_pass(zvt_cached_media& source, const zvt_wptr<zvt_widget>& user);
    static void draw_quad(const zvt_effectbase& effect, bool top_row_first);
    static void reset_texture_units();

    wxArrayString names;
    std::map<wxString, wxString> pack_outcomes;
    std::vector<std::unique_ptr<zvt_effectbase>> effects;
    std::map<std::string, zvt_effectbase*> effect_map;
    // Names of missing effects already reported in this run.
    std::set<std::string> reported_missing;
    wxString effects_folder;
    FramebufferObject framebuffer;
};
