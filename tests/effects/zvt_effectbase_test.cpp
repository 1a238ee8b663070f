/*
 * Tests for zvt_effectbase, which reads a fragment shader's zvt_…_zvt uniform declarations into
 * three lists (samplers, global uniforms and parameters) and compiles the program only at its
 * first render. A parameterised table pins the record and message each single declaration gives.
 * Fixed textures are checked against files written to the effects temp folder. The zvt_effectstest
 * fixture counts reported errors through errors() and last_error(). effectbase_parameters then
 * renders real passes, with two clips as users, to show that each user keeps its own sliders and
 * can export, save and reload their values.
 */
#include "effects/zvt_effectbase.h"

#include "gl/FramebufferObject.h"
#include "effects/zvt_fxtempfolder.h"
#include "media/zvt_cached_media.h"
#include "widgets/zvt_slider.h"
#include "zvt_effectstest.h"
#include "zvt_testpicture.h"

#include <tinyxml.h>
#include <wx/mstream.h>

#include <sstream>

namespace {

// Appended after each declaration so the parsed source is a whole shader; the leading newline ends
// the declaration's line.
const char* const main_body = "\nvoid main() { gl_FragColor = vec4(1.0); }\n";

// The three lists in one line: S offset, T for a fixed texture, G kind,
// P label/kind/min/max/default.
std::string summary(const zvt_effectbase& effect) {
    std::ostringstream out;
    // A sampler with media attached is a fixed texture read from a file, so its offset is not
    // printed.
    for (const auto& s : effect.get_samplers())
        out << (s->media ? std::string("T") : "S" + std::to_string(s->offset)) << " ";
    for (const auto& g : effect.get_globaluniforms())
        out << "G" << g->kind << " ";
    for (const auto& p : effect.get_parameters())
        out << "P" << p->label << "/" << p->kind << "/" << p->minimum << "/" << p->maximum << "/"
            << p->default_value << " ";
    return out.str();
}

// One row of the table: the declaration line, the summary() it must give, and the one error it
// must report, or an empty string for none.
struct declaration_case {
    const char* declaration;
    const char* lists;
    const char* message;
};

class effectbase_declarations : public zvt_effectstest,
                                public testing::WithParamInterface<declaration_case> {};

// The effect is named Grain because the parser puts that name into its messages.
TEST_P(effectbase_declarations, a_declaration_gives_its_record_and_message) {
    zvt_effectbase effect;
    effect.set_name("Grain");
    effect.parse_source(std::string(GetParam().declaration) + main_body);
    EXPECT_EQ(summary(effect), GetParam().lists);
    // A row with a message expects exactly one error; a row without one expects none.
    EXPECT_EQ(errors(), *GetParam().message ? 1 : 0) << last_error();
    if (*GetParam().message) {
        EXPECT_EQ(last_error(), GetParam().message);
    }
}

// Worked rows: "0x5" reads as 0.5 and "2abc" as 2, which is reported; an empty minimum gives 0; an
// unknown widget word (hslider) keeps the parameter at kind 0 and reports it. A missing texture
// keeps no sampler, and its file name is the effect name joined to the token with its last _png as
// .png, so noise_map_png gives Grainnoise_map.png. Extra spaces, a non-float type, other token
// counts, a missing prefix and commented-out lines give no record and no error.
INSTANTIATE_TEST_SUITE_P(
    table, effectbase_declarations,
    testing::Values(
        declaration_case{"uniform float zvt_millis_zvt;", "G1 ", ""},
        declaration_case{"uniform float zvt_MILLIS_zvt;", "G1 ", ""},
        declaration_case{"uniform float zvt_viewportsizeY_zvt;", "G10 ", ""},
        declaration_case{"uniform float zvt_speed_zvt;", "G0 ", "unknown uniform named speed Grain"},
        declaration_case{"uniform float zvt_vertslider_Amount_0_1_0x5_zvt;", "PAmount/4/0/1/0.5 ", ""},
        declaration_case{"uniform float zvt_VertSlider_Level_0_10_5_zvt;", "PLevel/4/0/10/5 ", ""},
        declaration_case{"uniform float zvt_vertslider_Mix_0_1_1_zvt;", "PMi./4/0/1/1 ", ""},
        declaration_case{"uniform float zvt_hslider_Amount_0_1_1_zvt;", "PAmount/0/0/1/1 ",
                         "unknown effect widget type (token,fx name) hslider,Grain"},
        declaration_case{"uniform float zvt_vertslider_Amount_0_1_half_zvt;", "PAmount/4/0/1/0 ",
                         "ill formatted number (token,fx name) half,Grain"},
        declaration_case{"uniform float zvt_vertslider_Amount_0_1_2abc_zvt;", "PAmount/4/0/1/2 ",
                         "ill formatted number (token,fx name) 2abc,Grain"},
        declaration_case{"uniform float zvt_vertslider_Amount__1_1_zvt;", "PAmount/4/0/1/1 ",
                         "ill formatted number (token,fx name) ,Grain"},
        declaration_case{"uniform sampler2D zvt_tex_minus_3_zvt;", "S-3 ", ""},
        declaration_case{"uniform sampler2D zvt_tex_plus_0_zvt;", "S0 ", ""},
        declaration_case{"uniform sampler2D zvt_tex_plus_x_zvt;", "S0 ", ""},
        declaration_case{"uniform sampler2D zvt_tex_noise_map_png_zvt;", "",
                         "corrupt shader missing aux texture Grainnoise_map.png Grain"},
        declaration_case{"uniform  float zvt_millis_zvt;", "", ""},
        declaration_case{"uniform float zvt_millis_zvt ;", "", ""},
        declaration_case{"uniform vec2 zvt_millis_zvt;", "", ""},
        declaration_case{"uniform float zvt_a_b_zvt;", "", ""},
        declaration_case{"uniform float zvt_a_b_c_zvt;", "", ""},
        declaration_case{"uniform float zvt_a_b_c_d_zvt;", "", ""},
        declaration_case{"uniform float millis_zvt;", "", ""},
        declaration_case{"// uniform float zvt_millis_zvt;", "", ""},
        declaration_case{"/* uniform float zvt_millis_zvt; */", "", ""}));

// The picture is written as Dust plus noise_map.png, the name the Dust effect looks for, so the
// first sampler is fixed. The missing gone.png keeps no sampler and reports one error, and plus_2
// follows as S2.
TEST_F(zvt_effectstest, a_fixed_texture_is_read_from_the_pack_folder_and_a_missing_one_frees_its_unit) {
    const std::string png = zvt_testpicture(4, 4, {200, 100, 50}).png_bytes();
    wxMemoryInputStream stream(png.data(), png.size());
    ASSERT_TRUE(zvt_fxtempfolder::write_file("Dustnoise_map.png", stream));
    zvt_effectbase effect;
    effect.set_name("Dust");
    effect.parse_source(
        "uniform sampler2D zvt_tex_noise_map_png_zvt;\nuniform sampler2D zvt_tex_gone_png_zvt;\n"
        "uniform sampler2D zvt_tex_plus_2_zvt;" +
        std::string(main_body));
    EXPECT_EQ(summary(effect), "T S2 ");
    // Width 4 shows the sampler's media came from the 4 x 4 picture written above.
    EXPECT_EQ(effect.get_samplers()[0]->media->get_width(), 4u);
    EXPECT_EQ(last_error(), "corrupt shader missing aux texture Dustgone.png Dust");
}

TEST_F(zvt_effectstest,
       a_shader_that_does_not_link_is_reported_with_the_compiler_log_at_its_first_pass_and_stays_usable) {
    zvt_effectbase effect;
    effect.set_name("Broken");
    // The source will not compile (an undefined name and an open comment), yet parsing it reports
    // nothing.
    effect.parse_source("uniform float zvt_millis_zvt;\nvoid main() { gl_FragColor = nonsense; }\n/* open");
    EXPECT_EQ(errors(), 0) << last_error();
    EXPECT_EQ(effect.get_program(), 0u) << "parsed, not compiled";
    zvt_testclip clip;
    // Texture 0 is no source, so render returns false, but it still compiles the program and
    // reports the failure once.
    EXPECT_FALSE(effect.render(nullptr, 0, zvt_wptr<zvt_widget>(&clip), 8, 8)) << "no source to draw";
    EXPECT_NE(effect.get_program(), 0u);
    EXPECT_EQ(errors(), 1);
    effect.render(nullptr, 0, zvt_wptr<zvt_widget>(&clip), 8, 8);
    EXPECT_EQ(errors(), 1) << "compiled once, so reported once";
    const wxString message = last_error();
    EXPECT_TRUE(message.StartsWith("Zentravis Shader Load Error:\n")) << message;
    EXPECT_TRUE(message.EndsWith("\nin shader Broken.fxpack\n---------------------")) << message;
    // Longer than header plus footer alone, so the compiler log stands between them.
    EXPECT_GT(message.length(),
              wxString("Zentravis Shader Load Error:\n\nin shader Broken.fxpack\n").length());
    EXPECT_EQ(summary(effect), "G1 ");
    EXPECT_TRUE(wxString(effect.get_source()).Contains("/* open"));
}

// The pass's output colour: parameter i in channel i, scaled by 1/10.
const char* const parameter_shader =
    "uniform float zvt_vertslider_Half_0_10_0x5_zvt;\n"
    "uniform float zvt_knob_Odd_0_10_1_zvt;\n"
    "uniform float zvt_vertslider_Top_0_10_5_zvt;\n"
    "uniform sampler2D zvt_tex_plus_0_zvt;\n"
    "void main() { gl_FragColor = vec4(zvt_vertslider_Half_0_10_0x5_zvt / 10.0,\n"
    "  zvt_knob_Odd_0_10_1_zvt / 10.0, zvt_vertslider_Top_0_10_5_zvt / 10.0,\n"
    "  texture2D(zvt_tex_plus_0_zvt, gl_TexCoord[0].st).a); }\n";

// Effect Levels is parsed from parameter_shader, with two clips as separate users; SetUp clears
// the errors so each test counts only its own.
class effectbase_parameters : public zvt_effectstest {
protected:
    void SetUp() override {
        zvt_effectstest::SetUp();
        if (HasFatalFailure())
            return;
        effect = std::make_unique<zvt_effectbase>();
        effect->set_name("Levels");
        effect->parse_source(parameter_shader);
        clip = new zvt_testclip;
        other = new zvt_testclip;
        clear_errors();
    }
    void TearDown() override {
        if (effect) {
            // Both users are removed from the effect before the clips are deleted.
            effect->remove_user(zvt_wptr<zvt_widget>(clip));
            effect->remove_user(zvt_wptr<zvt_widget>(other));
        }
        delete clip;
        delete other;
        effect.reset();
        zvt_effectstest::TearDown();
    }

    // One pass over a white 8 x 8 source texture into an 8 x 8 target: the
    // colour the shader wrote.
    std::vector<unsigned char> pass(zvt_testclip* user) {
        // The source is filled white, so the plus_0 sampler gives alpha 255.
        const GLuint source = zvt_texturepool::acquire_texture(8, 8, 1, zvt_texturepool::mode_plain, GL_RGBA);
        std::vector<unsigned char> white(8 * 8 * 4, 255);
        glBindTexture(GL_TEXTURE_2D, source);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
        const GLuint target = zvt_texturepool::acquire_texture(8, 8, 1, zvt_texturepool::mode_plain, GL_RGBA);
        FramebufferObject fbo;
        fbo.attach_texture(GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, target);
        fbo.bind();
        glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
        glViewport(0, 0, 8, 8);
        EXPECT_TRUE(effect->render(nullptr, source, zvt_wptr<zvt_widget>(user), 8, 8));
        // After render has readied the pass, the quad covers the whole 8 x 8 viewport with texture
        // coordinates 0 to 1.
        glBegin(GL_QUADS);
        glMultiTexCoord2f(GL_TEXTURE0, 0, 0);
        glVertex2f(-1, -1);
        glMultiTexCoord2f(GL_TEXTURE0, 0, 1);
        glVertex2f(-1, 1);
        glMultiTexCoord2f(GL_TEXTURE0, 1, 1);
        glVertex2f(1, 1);
        glMultiTexCoord2f(GL_TEXTURE0, 1, 0);
        glVertex2f(1, -1);
        glEnd();
        // Restores program 0, unit 0 and the back buffer so a further pass starts from plain
        // state; the centre pixel (4, 4) is then read.
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_TEXTURE_2D);
        FramebufferObject::unbind();
        glDrawBuffer(GL_BACK);
        return texture_pixel(target, 4, 4);
    }

    std::unique_ptr<zvt_effectbase> effect;
    zvt_testclip* clip = nullptr;
    zvt_testclip* other = nullptr;
};

// Red 5 / 10 * 255 = 127.5 reads as 128; green is 0 because the knob has no slider; blue 10 / 10
// gives 255; alpha is the white source's 255.
TEST_F(effectbase_parameters, a_default_is_a_position_in_the_range_and_each_parameter_keeps_its_own_slider) {
    // Half: default 0.5 of 0..10 gives 5; Top: default 5 clamps to the top, 10.
    // The unknown widget word in the middle has no slider and moves no other
    // parameter's slider onto its uniform.
    EXPECT_EQ(pass(clip), (std::vector<unsigned char>{128, 0, 255, 255}));
    EXPECT_EQ(errors(), 0) << last_error();
    // Index 1 is the knob, which has no slider; index 2 is Top.
    EXPECT_EQ(effect->get_widget(zvt_wptr<zvt_widget>(clip), 1).get(), nullptr);
    ASSERT_NE(effect->get_widget(zvt_wptr<zvt_widget>(clip), 2).get(), nullptr);
    // Only three parameters exist, so index 3 and index -1 give no widget.
    EXPECT_EQ(effect->get_parameter_widget(zvt_wptr<zvt_widget>(clip), 3).get(), nullptr);
    EXPECT_EQ(effect->get_parameter_widget(zvt_wptr<zvt_widget>(clip), -1).get(), nullptr);

    // The other clip's sliders are its own.
    effect->get_widget(zvt_wptr<zvt_widget>(other), 0)->set_value(0.0f);
    EXPECT_EQ(pass(other), (std::vector<unsigned char>{0, 0, 255, 255}));
    EXPECT_EQ(pass(clip), (std::vector<unsigned char>{128, 0, 255, 255}));
}

TEST_F(effectbase_parameters, values_export_save_and_load_per_parameter_and_a_removed_user_starts_afresh) {
    const zvt_wptr<zvt_widget> user(clip);
    // Position 0.25 of Half's range 0 to 10 exports as 2.5.
    effect->get_widget(user, 0)->set_value(0.25f);
    std::map<std::string, float> values;
    effect->export_values("/zvt/clip/effect/", values, user);
    // Keys are the prefix plus the parameter index; index 1, the knob without a slider, exports
    // nothing.
    EXPECT_EQ(values,
              (std::map<std::string, float>{{"/zvt/clip/effect/0", 2.5f}, {"/zvt/clip/effect/2", 10.0f}}));

    TiXmlElement saved("fx");
    effect->save_parameters(user, &saved);
    std::vector<const TiXmlElement*> children;
    for (const TiXmlElement* child = saved.FirstChildElement(); child; child = child->NextSiblingElement())
        children.push_back(child);
    // There are three children even though only two parameters have sliders.
    ASSERT_EQ(children.size(), 3u) << "one element per parameter keeps the k-th element on parameter k";
    EXPECT_EQ(std::string(children[0]->Value()), "Slider");

    // Removing the user drops its sliders, so the next get_widget makes new ones at their defaults
    // (Half 0.5 of 10, so 5).
    effect->remove_user(user);
    EXPECT_FLOAT_EQ(effect->get_widget(user, 0)->get_value(), 5.0f) << "fresh sliders at their defaults";
    for (int k = 0; k < 3; ++k)
        effect->load_parameter(user, k, children[size_t(k)], 0);
    EXPECT_FLOAT_EQ(effect->get_widget(user, 0)->get_value(), 2.5f);
    EXPECT_FLOAT_EQ(effect->get_widget(user, 2)->get_value(), 10.0f);
}

TEST_F(effectbase_parameters, a_pass_without_any_source_draws_nothing) {
    // Texture 0 gives no pass, and no program is left bound afterwards.
    EXPECT_FALSE(effect->render(nullptr, 0, zvt_wptr<zvt_widget>(clip), 8, 8));
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
}

} // namespace
