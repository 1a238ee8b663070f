#pragma once
// One loaded shader effect: its GLSL program (a fragment shader only; vertex
// work stays fixed-function), what its uniform names declare (textures,
// parameters, built-in values), and every user's own parameter sliders. The
// same effect in two clips has two independent sets of sliders. A pass binds
// textures and values; the effects manager sets up the target and draws.
// GUI thread, canvas context current.

#include <GL/glew.h>

#include "gl/zvt_glname.h"
#include "core/zvt_wptr.h"
#include "effects/zvt_effectrecords.h"

#include <wx/string.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
class TiXmlNode;
class wxInputStream;
class zvt_cached_media;
class zvt_slider;
class zvt_widget;

struct zvt_glfragmentshader_kind {
    static GLuint create() { return glCreateShader(GL_FRAGMENT_SHADER); }
    static void destroy(GLuint name) { glDeleteShader(name); }
};
using zvt_glfragmentshader = zvt_glname<zvt_glfragmentshader_kind>;

class zvt_effectbase {
public:
    using _samplerlist = std::vector<std::unique_ptr<sampler>>;
    using _parameterlist = std::vector<std::unique_ptr<parameter>>;
    using _globaluniformlist = std::vector<std::unique_ptr<globaluniform>>;
    // One slot per parameter, in parameter order; empty where the parameter
    // has no slider (an unknown widget word), so slot i always belongs to
    // parameter i.
    using foreach_vector = std::vector<zvt_wptr<zvt_slider>>;

    // Holds no program yet: the first pass compiles it.
    zvt_effectbase();
    // The users' sliders are theirs to remove (remove_user); they are not
    // deleted here.
    virtual ~zvt_effectbase();
    zvt_effectbase(const zvt_effectbase&) = delete;
    zvt_effectbase& operator=(const zvt_effectbase&) = delete;

    // Reads the shader text and collects the declarations its uniform names
    // make; every problem with them is reported and the rest goes on. Called
    // once, after the name is set. False, after one report and with nothing
    // collected, when a uniform's name is not plain ASCII: no GLSL compiler
    // takes such a name, and the names of built-in values and parameters
    // are compared as ASCII. The program is compiled and linked by the
    // first pass, not here: a show uses few of the installed effects, and
    // each compiled program holds driver memory for the whole run. A program
    // that does not link is reported then, once; the effect stays usable and
    // draws nothing of its own.
    bool parse_source(wxInputStream& input);
    bool parse_source(const std::string& bytes);

    // Makes the user's sliders unless it has them.
    void create_widgets(const zvt_wptr<zvt_widget>& user);
    // Slider i of the user, made on first use; empty for an index out of
    // range or a parameter without a slider.
    zvt_wptr<zvt_widget> get_widget(const zvt_wptr<zvt_widget>& user, int index);
    zvt_wptr<zvt_widget> get_parameter_widget(const zvt_wptr<zvt_widget>& user, int index);
    // Deletes the user's sliders, last first.
    void remove_user(const zvt_wptr<zvt_widget>& user);
    // Every slider's value in its range under prefix + its parameter index.
    void export_values(std::string prefix, std::map<std::string, float>& values,
                       const zvt_wptr<zvt_widget>& user);
    // One "Slider" element per parameter, in order; a parameter without a
    // slider writes an empty one, so the k-th element always belongs to
    // parameter k.
    void save_parameters(const zvt_wptr<zvt_widget>& user, TiXmlElement* element);
    void load_parameter(const zvt_wptr<zvt_widget>& user, int index, const TiXmlNode* node, int context);
    // The sliders side by side, 1.1 units apart.
    void draw_parameters(const zvt_wptr<zvt_widget>& user);

    // Binds one pass: program (compiled on the first pass), every sampler's
    // texture, every parameter and built-in value. False when the pass must
    // not be drawn: no source at all, or a frame a sampler needs is not there
    // (the program is then no longer current). The source texture serves
    // when there is no media.
    bool render(zvt_cached_media* source, GLuint source_texture, const zvt_wptr<zvt_widget>& user,
                double width, double height);

    // Width and height of every texture the last pass bound, in binding order.
    const std::vector<int>& get_texture_sizes() const { return texture_sizes; }
    const wxString& get_name() const { return name; }
    void set_name(const wxString& text) { name = text; }
    const std::string& get_source() const { return source; }
    const _samplerlist& get_samplers() const { return samplers; }
    const _parameterlist& get_parameters() const { return parameters; }
    const _globaluniformlist& get_globaluniforms() const { return globaluniforms; }
    // 0 until the first pass has compiled the program.
    GLuint get_program() const { return program.get(); }

    // The smallest power of two not below n; 1 for n up to 1.
    static unsigned pow2(unsigned n);
    // The texture of the clip's current frame of the media, offset by whole
    // frames, loaded as a pass binds it; 0 while that frame is missing.
    static GLuint current_frame_texture(zvt_cached_media& media, const zvt_wptr<zvt_widget>& clip,
                                        float offset);

private:
    void report_foreign_name(const std::string& uniform) const;
    void add_declaration(const std::string& type, const std::string& uniform);
    void add_sampler(const std::string& uniform);
    void add_globaluniform(const std::string& uniform);
    void add_parameter(const std::string& uniform);
    float read_number(const std::string& word);
    void compile();
    foreach_vector& widgets_of(const zvt_wptr<zvt_widget>& user);
    bool bind_sampler(const sampler& input, zvt_cached_media* source, GLuint source_texture,
                      const zvt_wptr<zvt_widget>& user, double width, double height);
    void set_globaluniforms(zvt_cached_media* source, const zvt_wptr<zvt_widget>& user, double width,
                            double height) const;

    std::vector<int> texture_sizes;
    wxString name;
    std::string source;
    _samplerlist samplers;
    _parameterlist parameters;
    _globaluniformlist globaluniforms;
    zvt_glprogram program;
    zvt_glfragmentshader fragment_shader;
    std::map<zvt_wptr<zvt_widget>, foreach_vector> widgets;
};
