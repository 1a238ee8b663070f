#pragma once
// The program that mixes the tracks into the output picture, generated from
// the wipe mode code and the wipe mode each track is mixed with. Track i is
// read from sampler TSAMP<i> and weighted with the wipe functions at its
// value TSTAT<i>; the tracks are added, not blended, and the sum is
// multiplied by the vertex colour (the output opacity). Every track looks up
// the first texture coordinate set; the output pass gives all units the
// same coordinates. GUI thread, canvas context current.

#include <GL/glew.h>

#include "gl/zvt_glname.h"

#include <string>
#include <vector>

class zvt_outputprogram {
public:
    // The vertex stage for the number of tracks.
    static std::string vertex_text(unsigned tracks);
    // The wipe mode code followed by one sampler and value per track and a
    // main that mixes them; modes[i] names track i's wipe mode. A track
    // whose mode name is empty is read as it stands and weighted by its
    // value alone.
    static std::string fragment_text(const std::string& code, const std::vector<std::string>& modes);

    // Compiles and links the two texts into a new program that replaces the
    // old one. One that fails to link is reported with the logs and the
    // sources and dropped: until the next build there is no program, and
    // the output keeps its last picture rather than showing the tracks
    // multiplied by the fixed-function stages.
    void build(const std::string& vertex, const std::string& fragment);
    GLuint get() const { return program.get(); }
    // Sets TSAMP<track> to the unit and TSTAT<track> to the value where the
    // program has them. The program must be current.
    void set_track_uniforms(unsigned track, GLint unit, float value) const;

private:
    zvt_glprogram program;
};
