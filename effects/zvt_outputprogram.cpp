#include "effects/zvt_outputprogram.h"

#include "core/zvt_errorreport.h"

#include <wx/string.h>

namespace {

std::string number(unsigned n) {
    return std::to_string(n);
}

// A compiled shader of the kind; its log goes to log.
GLuint compile_shader(GLenum kind, const std::string& source, std::string& log) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    char buffer[1024] = {};
    glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
    log = buffer;
    return shader;
}

} // namespace

std::string zvt_outputprogram::vertex_text(unsigned tracks) {
    std::string text = "void main(void)\n"
                       "{\n"
                       "gl_Position= gl_ModelViewProjectionMatrix * gl_Vertex;\n"
                       "gl_FrontColor = gl_Color;\n";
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
        text += "\tvec4 " + c + " = texture2D(TSAMP" + number(i) + ",coord_" + mode + "(TSTAT" + number(i) +
                ",gl_TexCoord[0].xy));\n";
        text += "\t" + c + " *= color_" + mode + "(TSTAT" + number(i) + ", gl_TexCoord[0].xy," + c + ");\n";
    }
    text += "\tvec4 outcol = gl_Color * (c0";
    for (unsigned j = 1; j < tracks; ++j)
        text += " + c" + number(j);
    return text + ");\ngl_FragColor = outcol;\n}\n";
}

void zvt_outputprogram::build(const std::string& vertex, const std::string& fragment) {
    program = zvt_glprogram::create();
    std::string fragment_log;
    std::string vertex_log;
    const GLuint fragment_shader = compile_shader(GL_FRAGMENT_SHADER, fragment, fragment_log);
    const GLuint vertex_shader = compile_shader(GL_VERTEX_SHADER, vertex, vertex_log);
    glAttachShader(program.get(), fragment_shader);
    glAttachShader(program.get(), vertex_shader);
    // The program keeps its shaders alive while it needs them.
    glDeleteShader(fragment_shader);
    glDeleteShader(vertex_shader);
    glLinkProgram(program.get());
    GLint linked = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return;
    char program_log[1024] = {};
    glGetProgramInfoLog(program.get(), sizeof program_log, nullptr, program_log);
    const std::string report = "zvt_render,compile()program:\n" + std::string(program_log) + " \n\n" + "\n" +
                               fragment_log + " \n\n" + fragment + "\n" + vertex_log + " \n\n" + vertex;
    report_error(wxString::FromUTF8(report.c_str()));
    program.reset();
}

void zvt_outputprogram::set_track_uniforms(unsigned track, GLint unit, float value) const {
    const GLint sampler = glGetUniformLocation(program.get(), ("TSAMP" + number(track)).c_str());
    if (sampler >= 0)
        glUniform1i(sampler, unit);
    const GLint state = glGetUniformLocation(program.get(), ("TSTAT" + number(track)).c_str());
    if (state >= 0)
        glUniform1f(state, value);
}
