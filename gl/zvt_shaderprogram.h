#pragma once
// A GLSL program built from a vertex and a fragment text, as the tracks and
// the output render generate them. The logs of both compilations and of the
// link are kept for the caller's report.

#include "gl/zvt_glname.h"

#include <string>

class zvt_shaderprogram {
public:
    struct t_logs {
        std::string vertex;
        std::string fragment;
        std::string program;
    };
    // The linked program, or an empty one when linking fails. The shaders
    // live as long as the program that holds them.
    static zvt_glprogram link(const std::string& vertex, const std::string& fragment, t_logs& logs);
};
