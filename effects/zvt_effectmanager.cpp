/*
 * Keeps the effect packs a scan finds, keyed by name, and answers every request by name through
 * find_checked. find_checked reports a missing or unloadable effect, and the request then does
 * nothing or gives an empty or zero answer. A pass (renderWithFx) sizes its target from the user's
 * type and has on-demand media load the clip's frame. It then attaches a pool texture (or the
 * caller's) to the manager's framebuffer, clears it, and lets the effect bind its program and
 * inputs. Last, it draws one quad with texture coordinates scaled per unit and resets every
 * texture unit and the program.
 */
#include "effects/zvt_effectmanager.h"

#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "effects/zvt_effectbase.h"
#include "effects/zvt_effectuser.h"
#include "effects/zvt_fxpack.h"
#include "effects/zvt_packfolder.h"
#include "media/zvt_cached_media.h"
#include "gl/zvt_rendertarget.h"
#include "gl/zvt_texturepool.h"
#include "widgets/zvt_widget.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>

namespace {

// Preload clips show a small picture; their passes stay this wide at most.
const double preload_width_limit = 512.0;

// The pass's scratch textures go back to the pool however the pass ends.
struct frame_texture_release {
    // Declared after the effect is found, so a no_effect return releases nothing, while every
    // later return, drawn or not, releases the pass's frame textures.
    ~frame_texture_release() { zvt_texturepool::release_frame_textures(); }
};

} // namespace

zvt_effectmanager::zvt_effectmanager() {
    // Once a run: a rescan must not bring back a pack the operator removed.
    zvt_packfolder::prepare();
    scan_effects();
}

zvt_effectmanager::~zvt_effectmanager() {
    // Cleared only when it points here, so deleting another instance leaves the global one
    // reachable.
    if (global_effectmanager == this)
        global_effectmanager = nullptr;
    clear();
}

void zvt_effectmanager::clear() {
    // effect_map holds raw pointers into effects, so it is emptied before the packs are deleted,
    // last first. reported_missing is kept, so a rescan does not report an already reported effect
    // again.
    effect_map.clear();
    pack_outcomes.clear();
    while (!effects.empty())
        effects.pop_back();
    names.clear();
}

void zvt_effectmanager::scan_effects() {
    clear();
    // Joined directly to each file name below, which relies on its trailing separator.
    effects_folder = zvt_packfolder::path();
    wxArrayString files;
    wxDir folder;
    // A missing or unreadable folder leaves the list empty, so the scan ends with no effects after
    // the clear above.
    if (wxDir::Exists(effects_folder) && folder.Open(effects_folder)) {
        wxString file;
        for (bool found = folder.GetFirst(&file, "*.*", wxDIR_FILES); found; found = folder.GetNext(&file))
            files.Add(file);
    }
    // The listing's own order differs between file systems; sorted, a scan
    // gives the same effect list and the same winner of a doubled name
    // everywhere.
    files.Sort();
    for (const wxString& file : files) {
        // Contains is case-sensitive and matches anywhere: "old.zip.bak" is taken, "a.ZIP" is not.
        if (file.StartsWith("_") || !(file.Contains("fxpack") || file.Contains("zip")))
            continue;
        // Only the last extension goes: "blur.fxpack" gives "blur", "old.zip.bak" gives "old.zip".
        const wxString name = wxFileName(file).GetName();
        auto pack = std::make_unique<zvt_fxpack>(name);
        // A pack that fails to load stays listed and says so at each use;
        // one refused for its entry names or its source has said so and is
        // no effect at all.
        pack->load_from(effects_folder + file);
        // Recorded before the skip test, so a refused pack has an outcome here though it never
        // becomes an effect.
        pack_outcomes[file] = pack->get_failure();
        if (pack->is_skipped())
            continue;
        // A later file of the same name overwrites this entry and answers by name. The earlier
        // pack stays in effects and names, and remove_user still reaches its sliders.
        effect_map[std::string(name.utf8_str())] = pack.get();
        names.Add(name);
        effects.push_back(std::move(pack));
    }
}

zvt_effectbase* zvt_effectmanager::find_checked(const wxString& name) {
    const auto found = effect_map.find(std::string(name.utf8_str()));
    if (found == effect_map.end()) {
        report_missing(name);
        return nullptr;
    }
    // Every entry is a zvt_fxpack made by scan_effects. load returns at once when already loaded
    // and refuses a skipped pack. A pack that failed otherwise, such as one with no shader source,
    // tries again and reports again on every call.
    if (!static_cast<zvt_fxpack*>(found->second)->load()) {
        report_error("effect " + name + " could not be loaded");
        return nullptr;
    }
    return found->second;
}

// Every paint asks again for the effect of every clip; reported each time,
// one missing pack would bury every other error of the run.
void zvt_effectmanager::report_missing(const wxString& name) {
    if (reported_missing.insert(std::string(name.utf8_str())).second)
        report_error("effect " + name + " does not exist");
}

bool zvt_effectmanager::check_effect(const wxString& name) {
    return find_checked(name) != nullptr;
}

bool zvt_effectmanager::has_effect(const wxString& name) {
    const zvt_effectbase* effect = find_checked(name);
    return effect && effect->get_samplers().size() >= 2;
}

zvt_wptr<zvt_widget> zvt_effectmanager::get_parameter(const wxString& name, const zvt_wptr<zvt_widget>& user,
                                                      int index) {
    zvt_effectbase* effect = find_checked(name);
    return effect ? effect->get_parameter_widget(user, index) : zvt_wptr<zvt_widget>();
}

int zvt_effectmanager::get_parameter_count(const wxString& name) {
    const zvt_effectbase* effect = find_checked(name);
    return effect ? int(effect->get_parameters().size()) : 0;
}

void zvt_effectmanager::export_parameter_values(const std::string& prefix,
                                                std::map<std::string, float>& values, const wxString& name,
                                                const zvt_wptr<zvt_widget>& user) {
    if (zvt_effectbase* effect = find_checked(name))
        effect->export_values(prefix, values, user);
}

void zvt_effectmanager::save_parameters(const wxString& name, const zvt_wptr<zvt_widget>& user,
                                        TiXmlElement* element) {
    if (zvt_effectbase* effect = find_checked(name))
        effect->save_parameters(user, element);
}

void zvt_effectmanager::load_parameters(const wxString& name, int index, const zvt_wptr<zvt_widget>& user,
                                        const TiXmlNode* node, int context) {
    if (zvt_effectbase* effect = find_checked(name))
        effect->load_parameter(user, index, node, context);
}

void zvt_effectmanager::draw_parameters(const wxString& name, const zvt_wptr<zvt_widget>& user) {
    if (zvt_effectbase* effect = find_checked(name))
        effect->draw_parameters(user);
}

int zvt_effectmanager::remove_user(const zvt_wptr<zvt_widget>& user) {
    for (const auto& effect : effects)
        effect->remove_user(user);
    // Counts every pack that was not refused, both packs of a doubled name included.
    return int(effects.size());
}

// ---- one pass ----

void zvt_effectmanager::target_size(const zvt_wptr<zvt_widget>& user, double width, double height,
                                    zvt_outputgeometry::t_size render_size, int& w, int& h) {
    // Any other widget type keeps 0 x 0.
    w = h = 0;
    switch (user->get_type()) {
    case WT_PRELOADCLIP: {
        const auto* clip = dynamic_cast<const zvt_effectuser*>(user.get());
        double divisor = 1.0;
        // Example: width 1920, height 1080. Divisor 2 leaves 960, still over 512, so it becomes 4,
        // giving 480 x 270. A width of exactly 512 keeps divisor 1. A user that is not a
        // zvt_effectuser shrinks like any preload clip.
        if (!(clip && clip->renders_full_size()) && width > preload_width_limit)
            for (divisor = 2.0; width / divisor > preload_width_limit;)
                divisor *= 2.0;
        // A wide strip keeps a row: a target of no rows draws nothing.
        w = std::max(1, int(width / divisor));
        h = std::max(1, int(height / divisor));
        return;
    }
    // The source size with fractions dropped: 1279.6 gives 1279.
    case WT_CLIP:
        w = int(width);
        h = int(height);
        return;
    case WT_RENDER:
        w = render_size.width;
        h = render_size.height;
        return;
    default:
        return;
    }
}

int zvt_effectmanager::renderWithFx(zvt_cached_media* source, GLuint source_texture, const wxString& name,
                                    const zvt_wptr<zvt_widget>& user, double width, double height,
                                    zvt_outputgeometry::t_size render_size, GLuint into) {
    zvt_effectbase* effect = find_checked(name);
    if (!effect)
        return no_effect;
    frame_texture_release scratch;
    int w = 0, h = 0;
    target_size(user, width, height, render_size, w, h);
    if (source)
        load_for_pass(*source, user);
    // A caller's texture is used as given. A pool texture is asked for at no less than 1 x 1, in
    // plain mode and RGBA.
    const GLuint target =
        into != 0 ? into
                  : zvt_texturepool::acquire_texture(unsigned(std::max(w, 1)), unsigned(std::max(h, 1)), 1,
                                                     zvt_texturepool::mode_plain, GL_RGBA);
    // A pass result is read within the picture only: by the next pass, or by
    // a layer that sets its own edges when it binds it.
    if (into == 0)
        zvt_texturepool::set_edges(target, false);
    // Attaches the target to the manager's framebuffer with a drawing area of w x h; the
    // framebuffer stays bound after the pass.
    zvt_rendertarget::draw_into(framebuffer, target, 0, 0, w, h);
    // The clear colour is saved and put back, so clearing to transparent black leaves the caller's
    // clear colour as it was.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
    zvt_rendertarget::project(-1.0, 1.0, -1.0, 1.0);

    // When render gives false, nothing is drawn and the cleared target goes unused; the black
    // texture is returned instead.
    const bool drawn = effect->render(source, source_texture, user, width, height);
    if (drawn)
        draw_quad(*effect, source && frames_top_row_first(source->get_type()));
    // Runs whether or not the pass drew, since render may have bound textures and the program
    // before giving false.
    reset_texture_units();
    if (drawn)
        return int(target);
    wxLogDebug("Quality warning: zvt_effectmanager::renderWithFx aborted with blacktex");
    return int(zvt_texturepool::black_texture());
}

void zvt_effectmanager::load_for_pass(zvt_cached_media& source, const zvt_wptr<zvt_widget>& user) {
    // Only media that load frames on request, and only for a plain clip: a preload clip or the
    // render widget gets no load here.
    if (!loads_frame_before_pass(source.get_type()) || user->get_type() != WT_CLIP)
        return;
    const auto* clip = dynamic_cast<const zvt_effectuser*>(user.get());
    // The playhead's frame with the fraction dropped (12.7 gives 12), or frame 0 for a clip that
    // is not a zvt_effectuser.
    source.loadFrame(clip ? int(clip->get_current_frame()) : 0, 4);
}

GLuint zvt_effectmanager::frame_texture(zvt_cached_media& source, const zvt_wptr<zvt_widget>& clip) {
    load_for_pass(source, clip);
    // Offset 0 is the current frame itself, after the same load a pass makes, so this and a pass
    // see the same picture.
    const GLuint texture = zvt_effectbase::current_frame_texture(source, clip, 0.0f);
    return texture != 0 ? texture : zvt_texturepool::black_texture();
}

// FFmpeg frames are stored top row first, so their first pass turns them over.
void zvt_effectmanager::draw_quad(const zvt_effectbase& effect, bool top_row_first) {
    // Top row first: t is 1 at the bottom edge and 0 at the top, which turns the picture over;
    // otherwise t runs 0 to 1.
    const float bottom = top_row_first ? 1.0f : 0.0f;
    const float top = 1.0f - bottom;
    // Corners go bottom left, top left, top right, bottom right. Each corner sets its coordinates
    // on every bound unit before its vertex, since a vertex takes the coordinates current at that
    // moment.
    glBegin(GL_QUADS);
    set_texcoords(effect, 0.0f, bottom);
    glVertex2f(-1.0f, -1.0f);
    set_texcoords(effect, 0.0f, top);
    glVertex2f(-1.0f, 1.0f);
    set_texcoords(effect, 1.0f, top);
    glVertex2f(1.0f, 1.0f);
    set_texcoords(effect, 1.0f, bottom);
    glVertex2f(1.0f, -1.0f);
    glEnd();
}

void zvt_effectmanager::set_texcoords(const zvt_effectbase& effect, float s, float t) {
    const std::vector<int>& sizes = effect.get_texture_sizes();
    // texture_sizes holds width and height pairs, and pair k/2 belongs to unit k/2; a last
    // unpaired value is ignored.
    for (size_t k = 0; k + 1 < sizes.size(); k += 2) {
        // A negative size counts as 0, and pow2(0) is 1, so the division never meets 0.
        const float w = float(std::max(sizes[k], 0));
        const float h = float(std::max(sizes[k + 1], 0));
        // Example: a 640 x 480 frame in a 1024 x 512 texture gives s up to 0.625 and t up to
        // 0.9375, so the quad's edges meet the picture's edges, not the padded texture's.
        glMultiTexCoord2f(GLenum(GL_TEXTURE0 + k / 2), s * w / float(zvt_effectbase::pow2(unsigned(w))),
                          t * h / float(zvt_effectbase::pow2(unsigned(h))));
    }
}

void zvt_effectmanager::reset_texture_units() {
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // Highest unit first, ending on unit 0, which stays active afterwards; each unit's texture
    // matrix is reset as well.
    for (GLint unit = units - 1; unit >= 0; --unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glDisable(GL_TEXTURE_2D);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
    }
    glActiveTexture(GL_TEXTURE0);
    // Leaves no program current, so the next drawing is fixed-function again.
    glUseProgram(0);
    glMatrixMode(GL_MODELVIEW);
}
