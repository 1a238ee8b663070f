/*
 * Compiles a vertex and a fragment shader, attaches both to a new program and links it. Each info
 * log is copied into the caller's t_logs. A failed link hands back an emptied program.
 */
#include <GL/glew.h>

#include "gl/zvt_shaderprogram.h"

namespace {

GLuint compile(GLenum kind, const std::string& source, std::string& log) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    // Logs longer than 1023 characters are cut off. The zeroed buffer gives an empty string when
    // the driver writes nothing.
    char buffer[1024] = {};
    glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
    log = buffer;
    return shader;
}

} // namespace

zvt_glprogram zvt_shaderprogram::link(const std::string& vertex, const std::string& fragment, t_logs& logs) {
    zvt_glprogram program = zvt_glprogram::create();
    const GLuint vertex_shader = compile(GL_VERTEX_SHADER, vertex, logs.vertex);
    const GLuint fragment_shader = compile(GL_FRAGMENT_SHADER, fragment, logs.fragment);
    glAttachShader(program.get(), vertex_shader);
    glAttachShader(program.get(), fragment_shader);
    // Deleting an attached shader only flags it, and GL frees it once the program goes. A compile
    // failure is not checked on its own: it surfaces through the link status and the compile log.
    glDeleteShader(vertex_shader);
    glDeleteShader(fragment_shader);
    glLinkProgram(program.get());
    GLint linked = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &linked);
    char buffer[1024] = {};
    glGetProgramInfoLog(program.get(), sizeof buffer, nullptr, buffer);
    logs.program = buffer;
    // Logs are filled before the reset, so a failed link still reports why.
    if (linked != GL_TRUE)
        program.reset();
    return program;
}
