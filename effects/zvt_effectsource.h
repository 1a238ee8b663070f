#pragma once
// The text stage of reading an effect's shader source, without OpenGL: line
// ends made uniform, comments removed, and the uniform declarations found
// statement by statement. The names of the uniforms carry everything the
// program feeds into the shader (see zvt_effectbase::parse_source).

#include <string>
#include <vector>

class wxInputStream;

class zvt_effectsource {
public:
    struct declaration {
        std::string type;
        std::string name;
    };

    // The stream's bytes with every line end (LF, CR, CR LF) made one "\n",
    // and one after the last line.
    static std::string read_lines(wxInputStream& input);
    static std::string read_lines(const std::string& bytes);
    // Block comments first, then line comments with their line end. A "/*"
    // without a closing "*/" stays, with what follows it, for the compiler
    // to report.
    static std::string strip_comments(std::string text);
    // Cuts the text after every ";" and keeps the pieces that declare a
    // uniform as "uniform TYPE NAME;" with single blanks.
    static std::vector<declaration> find_uniforms(const std::string& text);
};
