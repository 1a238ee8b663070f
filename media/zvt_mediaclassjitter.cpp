/*
 * Makes and frees the unused stream texture with a GL context fence held, and answers every
 * texture request with the pool's black texture.
 */
#include "media/zvt_mediaclassjitter.h"

#include "gl/glcontextfence.h"
#include "gl/zvt_streamtexture.h"
#include "gl/zvt_texturepool.h"

zvt_mediaclassjitter::zvt_mediaclassjitter() {
    glcontextfence fence;
    stream_texture = std::make_unique<zvt_streamtexture>();
}

zvt_mediaclassjitter::~zvt_mediaclassjitter() {
    glcontextfence fence;
    stream_texture.reset();
}

void zvt_mediaclassjitter::loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget>) {
    frame_or_texture = zvt_texturepool::black_texture();
}
