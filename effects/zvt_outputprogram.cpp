/*
 * Generates the GLSL text of the output mix program and links it. The vertex stage passes one
 * coordinate set per track, while the fragment stage reads only set 0 for every track. build
 * replaces the program or reports why it failed, and set_track_uniforms then fills each track's
 * sampler and value by name.
 */
#include "effects/zvt_outputprogram.h"

#include "core/zvt_errorreport.h"
#include "gl/zvt_shaderprogram.h"

#include <wx/string.h>

namespace {

std::string number(unsigned n) {
    return std::to_string(n);
}

} // namespace

std::string zvt_outputprogram::vertex_text(unsigned tracks) {
    std::string text = "void main(void)\n"
                       "{\n"
                       "gl_Position= gl_ModelViewProjectionMatrix * gl_Vertex;\n"
                       "gl_FrontColor = gl_Color;\n";
    // For 2 tracks this adds gl_TexCoord[0] = gl_MultiTexCoord0 and gl_TexCoord[1] =
    // gl_MultiTexCoord1.
    for (unsigned i = 0; i < tracks; ++i)
        text += "gl_TexCoord[" + number(i) + "] = gl_MultiTexCoord" + number(i) + ";\n";
    return text + "} //vertexshader end\n";
}

std::string zvt_outputprogram::fragment_text(const std::string& code, const std::vector<std::string>& modes) {
    std::string text = code;
    const unsigned tracks = unsigned(modes.size());
    for (unsigned i = 0; i < tracks; ++i) {
        text += "uniform sampler2D TSAMP" + number(i) + ";\n";
        text += "uniform float TSTAT" + number(i) + ";\n";
    }
    text += "void main(void)\n{\n";
    for (unsigned i = 0; i < tracks; ++i) {
        const std::string c = "c" + number(i);
        const std::string& mode = modes[i];
        if (mode.empty()) {
            text += "\tvec4 " + c + " = texture2D(TSAMP" + number(i) + ",gl_TexCoord[0].xy);\n";
            text += "\t" + c + " *= TSTAT" + number(i) + ";\n";
            continue;
        }
        // For mode "x" on track 1 this gives vec4 c1 =
        // texture2D(TSAMP1,coord_x(TSTAT1,gl_TexCoord[0].xy)); the next line multiplies c1 by
        // color_x, which also receives the colour just looked up.
        text += "\tvec4 " + c + " = texture2D(TSAMP" + number(i) + ",coord_" + mode + "(TSTAT" + number(i) +
                ",gl_TexCoord[0].xy));\n";
        text += "\t" + c + " *= color_" + mode + "(TSTAT" + number(i) + ", gl_TexCoord[0].xy," + c + ");\n";
    }
    // The sum starts at c0 and adds the others: for three tracks outcol = gl_Color * (c0 + c1 +
    // c2).
    text += "\tvec4 outcol = gl_Color * (c0";
    for (unsigned j = 1; j < tracks; ++j)
        text += " + c" + number(j);
    return text + ");\ngl_FragColor = outcol;\n}\n";
}

void zvt_outputprogram::build(const std::string& vertex, const std::string& fragment) {
    zvt_shaderprogram::t_logs logs;
    program = zvt_shaderprogram::link(vertex, fragment, logs);
    // A zero name from link marks the failure.
    if (program.get())
        return;
    // Each stage's log is placed just before its source text: program log, fragment log and
    // source, then vertex log and source.
    const std::string report = "zvt_render,compile()program:\n" + logs.program + " \n\n" + "\n" +
                               logs.fragment + " \n\n" + fragment + "\n" + logs.vertex + " \n\n" + vertex;
    report_error(wxString::FromUTF8(report.c_str()));
}

void zvt_outputprogram::set_track_uniforms(unsigned track, GLint unit, float value) const {
    const GLint sampler = glGetUniformLocation(program.get(), ("TSAMP" + number(track)).c_str());
    // glGetUniformLocation gives -1 for a name the program lacks or does not use, and the set is
    // then skipped.
    if (sampler >= 0)
        glUniform1i(sampler, unit);
    const GLint state = glGetUniformLocation(program.get(), ("TSTAT" + number(track)).c_str());
    if (state >= 0)
        glUniform1f(state, value);
}
