/*
 * Turns a fragment shader's source into an effect. parse_source strips comments and reads the
 * uniform declarations, whose names sort them into texture samplers, built-in global values and
 * slider parameters. compile builds the GL program, at the latest on the first render. For each
 * widget using the effect, widgets_of lazily makes one slot per parameter, either a slider or
 * empty, so slot i matches parameter i when exporting, saving, loading and drawing. render binds
 * each sampler to its own texture unit, records two size entries per unit, then sets the slider
 * and global uniforms; remove_user frees a user's sliders.
 */
#include "effects/zvt_effectbase.h"

#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "effects/zvt_effectsource.h"
#include "effects/zvt_effectuser.h"
#include "effects/zvt_fxtempfolder.h"
#include "media/zvt_cached_media.h"
#include "media/zvt_globalmediacache.h"
#include "widgets/zvt_slider.h"

#include <tinyxml.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>

namespace {

bool starts_with(const std::string& text, const char* prefix) {
    // A text shorter than the prefix compares unequal, so "zvt" does not start with "zvt_".
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Byte by byte, so that a word of any bytes compares without a character
// set.
bool same_word(const std::string& a, const char* b) {
    // Lengths must match as well, and only A to Z fold, so "MAXU" matches "maxU" but "maxU2" does
    // not.
    return std::equal(a.begin(), a.end(), b, b + std::char_traits<char>::length(b),
                      [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool is_ascii(const std::string& bytes) {
    // Any byte of 0x80 or above makes the name non-ASCII.
    return std::none_of(bytes.begin(), bytes.end(), [](char c) { return std::uint8_t(c) >= 0x80; });
}

std::vector<std::string> split(const std::string& text, char separator) {
    // There is always at least one word. Separators next to each other give empty words: "a__b"
    // splits into "a", "", "b", and an empty text gives one empty word.
    std::vector<std::string> words(1);
    for (char c : text) {
        if (c == separator)
            words.emplace_back();
        else
            words.back() += c;
    }
    return words;
}

// The text of a name for messages; names are plain ASCII when they follow
// the conventions, anything else still shows byte for byte.
wxString text_of(const std::string& bytes) {
    // ISO-8859-1 maps each byte to exactly one character, so no byte is lost or rejected.
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

// The decimal number at the start of the word; no digits give 0, too many
// the largest offset.
int leading_integer(const std::string& word) {
    long long value = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            break;
        // Clamped at INT_MAX at every step, so the product never overflows; "12ab" gives 12.
        value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    }
    return int(value);
}

// A global uniform's kind is its word's position here plus one, so kind 0 means an unknown word.
// set_globaluniforms switches on globaluniform's named kinds, so this order has to agree with
// theirs.
const char* const builtin_words[] = {"millis",        "maxU",         "maxV",         "reciprocalU",
                                     "reciprocalV",   "framenumber",  "footagesizeX", "footagesizeY",
                                     "viewportsizeX", "viewportsizeY"};

bool is_clip(const zvt_wptr<zvt_widget>& user) {
    const int type = user->get_type();
    return type == WT_CLIP || type == WT_PRELOADCLIP;
}

float current_frame_of(const zvt_wptr<zvt_widget>& user) {
    // A user that is not an effect user counts as frame 0.
    const auto* clip = dynamic_cast<const zvt_effectuser*>(user.get());
    return clip ? clip->get_current_frame() : 0.0f;
}

bool is_missing_frame(GLuint texture) {
    // A zero texture, the pool's black texture and the placeholder all count as no frame.
    return texture == 0 || texture == zvt_texturepool::black_texture() ||
           texture == zvt_texturepool::placeholder_texture();
}

} // namespace

zvt_effectbase::zvt_effectbase() = default;

zvt_effectbase::~zvt_effectbase() = default;

// The smallest power of two not below n, capped at 2^31 so the shift cannot overflow: pow2(600) is
// 1024, pow2(1024) is 1024, pow2(0) is 1.
unsigned zvt_effectbase::pow2(unsigned n) {
    unsigned p = 1;
    while (p < n && p < (1u << 31))
        p <<= 1;
    return p;
}

// ---- parsing ----

bool zvt_effectbase::parse_source(wxInputStream& input) {
    return parse_source(zvt_effectsource::read_lines(input));
}

bool zvt_effectbase::parse_source(const std::string& bytes) {
    // source keeps the comment-stripped text; this is what compile hands to GL.
    source = zvt_effectsource::strip_comments(zvt_effectsource::read_lines(bytes));
    const std::vector<zvt_effectsource::declaration> found = zvt_effectsource::find_uniforms(source);
    const auto foreign =
        std::find_if(found.begin(), found.end(),
                     [](const zvt_effectsource::declaration& uniform) { return !is_ascii(uniform.name); });
    // One non-ASCII name rejects the whole effect before any declaration is added, so a rejected
    // effect holds no partial samplers or parameters and an empty source.
    if (foreign != found.end()) {
        report_foreign_name(foreign->name);
        source.clear();
        return false;
    }
    for (const zvt_effectsource::declaration& uniform : found)
        add_declaration(uniform.type, uniform.name);
    // The appended line breaks make the stored source end with an empty line.
    source += "\r\n\r\n";
    return true;
}

// Shown as UTF-8 where it is, else byte by byte.
void zvt_effectbase::report_foreign_name(const std::string& uniform) const {
    // wxString::FromUTF8 gives an empty string for bytes that are not valid UTF-8, which switches
    // to the byte-for-byte text.
    wxString shown = wxString::FromUTF8(uniform.data(), uniform.size());
    if (shown.empty())
        shown = text_of(uniform);
    report_error("effect " + name + " skipped: its uniform name " + shown + " is not ASCII");
}

void zvt_effectbase::add_declaration(const std::string& type, const std::string& uniform) {
    // Only names such as "zvt_millis_zvt" count: "zvt_" first, then "_zvt" somewhere from index 4
    // on; all other uniforms are left to the shader.
    if (!starts_with(uniform, "zvt_") || uniform.find("_zvt", 4) == std::string::npos)
        return;
    if (type == "sampler2D") {
        add_sampler(uniform);
    } else if (type == "float") {
        // The underscore count picks the kind: "zvt_millis_zvt" has 2 and is a global value, while
        // "zvt_vertslider_Gain_0x0_1x0_0x5_zvt" has 6 and is a slider parameter. Floats with any
        // other count are ignored.
        const auto blanks = std::count(uniform.begin(), uniform.end(), '_');
        if (blanks == 2)
            add_globaluniform(uniform);
        else if (blanks == 6)
            add_parameter(uniform);
    }
}

void zvt_effectbase::add_sampler(const std::string& uniform) {
    auto input = std::make_unique<sampler>();
    input->name = uniform;
    // A name that passed add_declaration is at least 8 bytes long, so this cannot run past its
    // end. It drops "zvt_tex_".
    const std::string rest = uniform.substr(8);
    if (starts_with(uniform, "zvt_tex_plus_") || starts_with(uniform, "zvt_tex_minus_")) {
        const std::vector<std::string> words = split(rest, '_');
        // "zvt_tex_plus_3_zvt" leaves "plus_3_zvt", giving offset 3; "zvt_tex_minus_2_zvt" gives
        // -2. A missing or non-numeric count gives 0.
        const int count = leading_integer(words.size() > 1 ? words[1] : std::string());
        input->offset = words[0] == "plus" ? count : -count;
        samplers.push_back(std::move(input));
        return;
    }
    // The last underscore and what follows it are cut off: "zvt_tex_logo_png_zvt" leaves
    // "logo_png", whose last underscore splits it into stem "logo" and extension "png". The
    // picture is then the effect's name followed by "logo.png".
    const std::string file = rest.substr(0, std::min(rest.size(), rest.rfind('_')));
    const size_t cut = file.rfind('_');
    const std::string stem = cut == std::string::npos ? std::string() : file.substr(0, cut);
    const std::string extension = cut == std::string::npos ? file : file.substr(cut + 1);
    const wxString picture = name + text_of(stem) + "." + text_of(extension);
    // A picture the pack did not hold gets this message alone, not the
    // media cache's as well.
    const wxString unpacked = zvt_fxtempfolder::path() + picture;
    // Without a media cache, or when the file is not in the temporary folder, no media is opened.
    if (global_mediacache && wxFileExists(unpacked))
        input->media = global_mediacache->open_media(unpacked, true);
    // A sampler without its picture is dropped, so it takes no texture unit in render.
    if (!input->media) {
        report_error("corrupt shader missing aux texture " + picture + " " + name);
        return;
    }
    samplers.push_back(std::move(input));
}

void zvt_effectbase::add_globaluniform(const std::string& uniform) {
    auto value = std::make_unique<globaluniform>();
    value->name = uniform;
    const size_t first = uniform.find('_');
    // The word between the first two underscores: "zvt_millis_zvt" gives "millis", matched
    // regardless of case.
    const std::string word = uniform.substr(first + 1, uniform.find('_', first + 1) - first - 1);
    const auto* known = std::find_if(std::begin(builtin_words), std::end(builtin_words),
                                     [&](const char* candidate) { return same_word(word, candidate); });
    if (known == std::end(builtin_words))
        report_error("unknown uniform named " + text_of(word) + " " + name);
    else
        value->kind = int(known - std::begin(builtin_words)) + 1;
    globaluniforms.push_back(std::move(value));
}

void zvt_effectbase::add_parameter(const std::string& uniform) {
    auto value = std::make_unique<parameter>();
    value->name = uniform;
    const size_t first = uniform.find('_');
    // The text between the first and last underscore. Its four underscores split it into exactly
    // five words, so indexes 1 to 4 below exist. Every 'x' in it, label included, becomes a dot:
    // "0x5" reads as 0.5.
    std::string inner = uniform.substr(first + 1, uniform.rfind('_') - first - 1);
    std::replace(inner.begin(), inner.end(), 'x', '.');
    const std::vector<std::string> words = split(inner, '_');
    value->label = words[1];
    if (same_word(words[0], "vertslider"))
        value->kind = parameter::kind_vertslider;
    else
        report_error("unknown effect widget type (token,fx name) " + text_of(words[0]) + "," + name);
    value->minimum = read_number(words[2]);
    value->maximum = read_number(words[3]);
    value->default_value = read_number(words[4]);
    parameters.push_back(std::move(value));
}

float zvt_effectbase::read_number(const std::string& word) {
    float value = 0.0f;
    const char* end = word.data() + word.size();
    // Only fixed notation is read, with no exponent. "1e3" stops after "1", keeps 1 and is
    // reported because not all of the word was read.
    const std::from_chars_result read = std::from_chars(word.data(), end, value, std::chars_format::fixed);
    // An unreadable word gives 0.
    if (read.ec != std::errc())
        value = 0.0f;
    if (word.empty() || read.ptr != end || read.ec != std::errc())
        report_error("ill formatted number (token,fx name) " + text_of(word) + "," + name);
    return value;
}

void zvt_effectbase::compile() {
    program = zvt_glprogram::create();
    fragment_shader = zvt_glfragmentshader::create();
    const GLchar* text = source.c_str();
    const GLint length = GLint(source.size());
    glShaderSource(fragment_shader.get(), 1, &text, &length);
    glCompileShader(fragment_shader.get());
    glAttachShader(program.get(), fragment_shader.get());
    glLinkProgram(program.get());
    GLint linked = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &linked);
    // program is set even when linking fails, so render does not compile again for this effect.
    if (linked)
        return;
    char log[1024] = {};
    // One byte is kept back so the log is always terminated.
    glGetShaderInfoLog(fragment_shader.get(), sizeof log - 1, nullptr, log);
    // A shader that compiled but did not link leaves its reason with the program.
    if (!log[0])
        glGetProgramInfoLog(program.get(), sizeof log - 1, nullptr, log);
    const wxString message = "Zentravis Shader Load Error:\n" + wxString::FromUTF8(log) + "\nin shader " +
                             name + ".fxpack\n---------------------";
    wxLogDebug("%s", message);
    report_error(message);
}

// ---- the users' sliders ----

zvt_effectbase::foreach_vector& zvt_effectbase::widgets_of(const zvt_wptr<zvt_widget>& user) {
    // user must not be null; the slider's parent is taken from it.
    zvt_widget& owner = *user;
    auto found = widgets.find(user);
    if (found != widgets.end())
        return found->second;
    // Built on first use. A slider starts at its parameter's default, over the parameter's range,
    // and takes its label as help text. Other kinds get an empty slot, so slot i always belongs to
    // parameter i.
    foreach_vector& slots = widgets[user];
    for (const auto& value : parameters) {
        if (value->kind != parameter::kind_vertslider) {
            slots.emplace_back();
            continue;
        }
        auto* slider = new zvt_slider;
        slider->set_low_value(value->minimum);
        slider->set_high_value(value->maximum);
        slider->set_range(value->minimum, value->maximum);
        slider->set_value(value->default_value);
        slider->store_value(value->default_value);
        slider->set_helptext(text_of(value->label));
        slider->set_parent(zvt_wptr<zvt_widget>(&owner));
        slots.emplace_back(slider);
    }
    return slots;
}

void zvt_effectbase::create_widgets(const zvt_wptr<zvt_widget>& user) {
    // Only makes sure the user's sliders exist.
    widgets_of(user);
}

zvt_wptr<zvt_widget> zvt_effectbase::get_widget(const zvt_wptr<zvt_widget>& user, int index) {
    const foreach_vector& slots = widgets_of(user);
    // An index out of range or an empty slot gives an empty pointer.
    if (index < 0 || size_t(index) >= slots.size() || !slots[size_t(index)].get())
        return zvt_wptr<zvt_widget>();
    return zvt_wptr<zvt_widget>(slots[size_t(index)].get());
}

zvt_wptr<zvt_widget> zvt_effectbase::get_parameter_widget(const zvt_wptr<zvt_widget>& user, int index) {
    if (index < 0 || size_t(index) >= parameters.size())
        return zvt_wptr<zvt_widget>();
    return get_widget(user, index);
}

void zvt_effectbase::remove_user(const zvt_wptr<zvt_widget>& user) {
    auto found = widgets.find(user);
    if (found == widgets.end())
        return;
    // The slots leave the map before any slider is deleted, so no entry in widgets refers to a
    // deleted slider. They are then deleted newest first.
    foreach_vector slots;
    slots.swap(found->second);
    widgets.erase(found);
    for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot)
        delete slot->get();
}

void zvt_effectbase::export_values(std::string prefix, std::map<std::string, float>& values,
                                   const zvt_wptr<zvt_widget>& user) {
    const foreach_vector& slots = widgets_of(user);
    for (size_t i = 0; i < slots.size(); ++i)
        if (zvt_slider* slider = slots[i].get())
            values[prefix + std::to_string(i)] = slider->get_value();
}

void zvt_effectbase::save_parameters(const zvt_wptr<zvt_widget>& user, TiXmlElement* element) {
    const foreach_vector& slots = widgets_of(user);
    for (const zvt_wptr<zvt_slider>& slot : slots) {
        if (zvt_slider* slider = slot.get())
            slider->save_xml(element);
        else
            element->LinkEndChild(new TiXmlElement("Slider"));
    }
}

void zvt_effectbase::load_parameter(const zvt_wptr<zvt_widget>& user, int index, const TiXmlNode* node,
                                    int context) {
    const zvt_wptr<zvt_widget> slider = get_widget(user, index);
    // A missing slider or node loads nothing.
    if (slider.get() && node)
        slider->load_xml(node->ToElement(), context);
}

void zvt_effectbase::draw_parameters(const zvt_wptr<zvt_widget>& user) {
    const foreach_vector& slots = widgets_of(user);
    glPushMatrix();
    glDisable(GL_TEXTURE_2D);
    for (const zvt_wptr<zvt_slider>& slot : slots) {
        if (zvt_slider* slider = slot.get()) {
            slider->draw();
            // Each drawn slider moves the next 1.1 units right; the matrix push and pop undo the
            // shift afterwards.
            glTranslatef(1.1f, 0.0f, 0.0f);
        }
    }
    glPopMatrix();
}

// ---- one pass ----

bool zvt_effectbase::render(zvt_cached_media* source_media, GLuint source_texture,
                            const zvt_wptr<zvt_widget>& user, double width, double height) {
    if (!program)
        compile();
    // With neither media nor a valid texture, nothing is bound and the colour is set to black.
    if (!source_media && !glIsTexture(source_texture)) {
        glColor3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    glUseProgram(program.get());
    // Refilled every pass with a width and a height per bound unit, in unit order.
    texture_sizes.clear();
    GLint unit = 0;
    for (const auto& input : samplers) {
        const GLint location = glGetUniformLocation(program.get(), input->name.c_str());
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glEnable(GL_TEXTURE_2D);
        glUniform1i(location, unit);
        // Units are numbered in sampler order. If a sampler fails, the program is unbound and the
        // pass stops.
        if (!bind_sampler(*input, source_media, source_texture, user, width, height)) {
            glUseProgram(0);
            return false;
        }
        ++unit;
    }
    if (!parameters.empty()) {
        const foreach_vector& slots = widgets_of(user);
        // widgets_of has one slot per parameter, so slots[i] exists for each i here; empty slots
        // set no uniform.
        for (size_t i = 0; i < parameters.size(); ++i)
            if (zvt_slider* slider = slots[i].get())
                glUniform1f(glGetUniformLocation(program.get(), parameters[i]->name.c_str()),
                            slider->get_value());
    }
    set_globaluniforms(source_media, user, width, height);
    return true;
}

GLuint zvt_effectbase::current_frame_texture(zvt_cached_media& media, const zvt_wptr<zvt_widget>& clip,
                                             float offset) {
    // The clip's current frame moved by the sampler's offset; the media maps the result to a valid
    // frame index.
    GLuint texture = media.wrap_frame_index(current_frame_of(clip) + offset);
    media.loadFrameIntoTexture(texture, clip);
    return is_missing_frame(texture) ? 0 : texture;
}

bool zvt_effectbase::bind_sampler(const sampler& input, zvt_cached_media* source_media, GLuint source_texture,
                                  const zvt_wptr<zvt_widget>& user, double width, double height) {
    if (input.media) {
        // A picture sampler binds its own media's frame and reports that media's size.
        GLuint texture = 0;
        input.media->loadFrameIntoTexture(texture, user);
        glBindTexture(GL_TEXTURE_2D, texture);
        texture_sizes.push_back(int(input.media->get_width()));
        texture_sizes.push_back(int(input.media->get_height()));
        return true;
    }
    if (!source_media) {
        // Without media, the given texture is bound and sized by the requested width and height.
        glBindTexture(GL_TEXTURE_2D, source_texture);
        texture_sizes.push_back(int(width));
        texture_sizes.push_back(int(height));
        return true;
    }
    // Only clips have a frame to count from; other users still get a size
    // entry, so every unit's coordinates come from its own texture.
    if (is_clip(user)) {
        const GLuint texture = current_frame_texture(*source_media, user, float(input.offset));
        if (texture == 0)
            return false;
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    texture_sizes.push_back(int(source_media->get_width()));
    texture_sizes.push_back(int(source_media->get_height()));
    return true;
}

void zvt_effectbase::set_globaluniforms(zvt_cached_media* source_media, const zvt_wptr<zvt_widget>& user,
                                        double width, double height) const {
    float max_u, max_v;
    if (source_media) {
        max_u = source_media->get_tex_s();
        max_v = source_media->get_tex_t();
    } else {
        // Without media, the used part of a power-of-two texture: a width of 800 gives 800 / 1024
        // = 0.78125, and reciprocalU is then 1.28.
        max_u = float(width / pow2(unsigned(width)));
        max_v = float(height / pow2(unsigned(height)));
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint bound_width = 0, bound_height = 0;
    if (!source_media) {
        // This queries the texture on the active unit, which is the last sampler's unit that
        // render bound.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &bound_width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &bound_height);
    }
    for (const auto& value : globaluniforms) {
        float v = 0.0f;
        switch (value->kind) {
        case globaluniform::millis:
            v = float(frame_time_ms.load());
            break;
        case globaluniform::maxU:
            v = max_u;
            break;
        case globaluniform::maxV:
            v = max_v;
            break;
        case globaluniform::reciprocalU:
            v = 1.0f / max_u;
            break;
        case globaluniform::reciprocalV:
            v = 1.0f / max_v;
            break;
        case globaluniform::framenumber:
            v = source_media && user.get() && is_clip(user) ? current_frame_of(user) : 0.0f;
            break;
        case globaluniform::footagesizeX:
            v = float(source_media ? source_media->get_tex_width() : bound_width);
            break;
        case globaluniform::footagesizeY:
            v = float(source_media ? source_media->get_tex_height() : bound_height);
            break;
        case globaluniform::viewportsizeX:
            // GL_VIEWPORT returns x, y, width and height, so index 2 is the width and index 3 the
            // height.
            v = float(viewport[2]);
            break;
        case globaluniform::viewportsizeY:
            v = float(viewport[3]);
            break;
        default:
            // Unknown kinds (0) skip glUniform1f, so their uniforms keep their earlier value.
            continue;
        }
        glUniform1f(glGetUniformLocation(program.get(), value->name.c_str()), v);
    }
}
