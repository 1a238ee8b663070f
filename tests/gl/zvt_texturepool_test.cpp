/*
 * Checks zvt_texturepool, which hands out GL textures with sides raised to powers of two, keeps
 * released ones for the next request of the same size, mode and format, and counts the bytes it
 * holds for each kind of storage. The third argument of acquire_texture is a tag: textures with
 * tag 1 go back to the free list when cache->update() runs, while release_texture and
 * release_tagged_textures give back others on request, and purge_free_textures deletes what is
 * free. The black and placeholder textures are shared and survive every release. The last test
 * reads the process's resident memory to see that a large zero texture is made without a full
 * second copy of its bytes.
 */
#include "zvt_mediatest.h"
#include "zvt_procstatus.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <vector>

namespace {

using pool = zvt_texturepool;

class texturepool_test : public zvt_mediatest {
protected:
    static int side(GLuint texture, GLenum which) {
        glBindTexture(GL_TEXTURE_2D, texture);
        GLint value = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, which, &value);
        // Reads a level 0 parameter of the texture, such as its width or height, from GL.
        return value;
    }
};

TEST_F(texturepool_test, sides_are_raised_to_powers_of_two) {
    struct size_case {
        unsigned width, height;
        int pool_width, pool_height;
    };
    // 300 is raised to 512 and 200 to 256; sides already powers of two stay, and 0 becomes 1, so a
    // zero request still gets a 1 x 1 texture.
    for (size_case c : {size_case{300, 200, 512, 256},
                        {257, 129, 512, 256},
                        {512, 256, 512, 256},
                        {640, 480, 1024, 512},
                        {1, 1, 1, 1},
                        {0, 0, 1, 1}}) {
        GLuint texture = pool::acquire_texture(c.width, c.height, 2, pool::mode_plain, GL_RGBA);
        EXPECT_EQ(side(texture, GL_TEXTURE_WIDTH), c.pool_width) << c.width;
        EXPECT_EQ(side(texture, GL_TEXTURE_HEIGHT), c.pool_height) << c.height;
        pool::release_texture(texture);
        // release_texture clears the caller's variable, which is why it takes the name by
        // reference.
        EXPECT_EQ(texture, 0u);
    }
}

TEST_F(texturepool_test, a_released_texture_serves_the_next_equal_request_only) {
    GLuint first = pool::acquire_texture(300, 200, 2, pool::mode_plain, GL_RGBA);
    const GLuint kept = first;
    pool::release_texture(first);
    // 512 x 256 is the same pool size as the 300 x 200 request, so the freed texture comes back
    // even though the tag differs.
    EXPECT_EQ(pool::acquire_texture(512, 256, 1, pool::mode_plain, GL_RGBA), kept);
    GLuint again = kept;
    pool::release_texture(again);
    GLuint other_format = pool::acquire_texture(512, 256, 1, pool::mode_plain, GL_BGRA);
    GLuint other_mode = pool::acquire_texture(512, 256, 1, pool::mode_driver_compressed, GL_RGBA);
    // The last argument false asks for a new texture even though a matching free one exists.
    GLuint fresh = pool::acquire_texture(512, 256, 1, pool::mode_plain, GL_RGBA, false);
    EXPECT_NE(other_format, kept);
    EXPECT_NE(other_mode, kept);
    EXPECT_NE(fresh, kept) << "no reuse when asked not to";
    // After three requests that could not use it, the kept texture is still free and serves the
    // matching one.
    EXPECT_EQ(pool::acquire_texture(512, 256, 1, pool::mode_plain, GL_RGBA), kept);
}

TEST_F(texturepool_test, bytes_are_counted_per_kind) {
    struct bytes_case {
        unsigned width, height;
        int mode;
        GLenum format;
        long long bytes;
    };
    // DXT1 stores half a byte per texel: 512 * 512 / 2 = 131072, and a 4 x 4 block takes 8 bytes.
    for (bytes_case c : {bytes_case{512, 512, pool::mode_dxt1, GL_RGBA, 131072},
                         {4, 4, pool::mode_dxt1, GL_RGBA, 8},
                         {1024, 512, pool::mode_plain, GL_BGRA, 2097152},
                         {1000, 500, pool::mode_plain, GL_RGB, 1024 * 512 * 3},
                         {256, 256, pool::mode_driver_compressed, GL_RGBA, 256 * 256 * 4}}) {
        const long long before = pool::texture_memory();
        pool::acquire_texture(c.width, c.height, 2, c.mode, c.format);
        EXPECT_EQ(pool::texture_memory() - before, c.bytes) << c.width << " x " << c.height;
    }
    const long long full = pool::texture_memory();
    pool::clear_textures();
    // clear_textures drops every texture the pool counts, in use or free, so the count returns to
    // 0.
    EXPECT_EQ(pool::texture_memory(), 0);
    EXPECT_GT(full, 0);
}

TEST_F(texturepool_test, per_paint_textures_go_back_with_their_tag_and_purge_deletes_them) {
    GLuint per_paint = pool::acquire_texture(64, 64, 1, pool::mode_plain, GL_RGBA);
    GLuint owned = pool::acquire_texture(64, 64, 2, pool::mode_plain, GL_RGBA);
    GLuint released = pool::acquire_texture(32, 32, 2, pool::mode_plain, GL_RGBA);
    pool::release_texture(released);
    // The update returns the tag 1 texture to the free list; with the one released by hand that
    // makes two free ones.
    cache->update();
    EXPECT_EQ(pool::free_count(), 2u);
    const long long before = pool::texture_memory();
    pool::purge_free_textures();
    EXPECT_EQ(pool::free_count(), 0u);
    // Purging frees 64 * 64 * 4 = 16384 and 32 * 32 * 4 = 4096 bytes and deletes both names.
    EXPECT_EQ(pool::texture_memory(), before - 64 * 64 * 4 - 32 * 32 * 4);
    EXPECT_FALSE(glIsTexture(per_paint));
    // The tag 2 texture was never released, so neither update nor purge touches it.
    EXPECT_TRUE(glIsTexture(owned));
    EXPECT_TRUE(pool::texture_has_format(owned, GL_RGBA));
    EXPECT_FALSE(pool::texture_has_format(owned, GL_BGRA));
    // Name 0 matches no format.
    EXPECT_FALSE(pool::texture_has_format(0, GL_RGBA));
}

TEST_F(texturepool_test, the_shared_textures_cannot_be_released) {
    for (GLuint shared : {pool::black_texture(), pool::placeholder_texture()}) {
        GLuint variable = shared;
        pool::release_texture(variable);
        EXPECT_EQ(variable, 0u);
        // Neither tagged release nor purge may delete a shared texture, even after a release call
        // on its name.
        pool::release_tagged_textures(2);
        pool::purge_free_textures();
        EXPECT_TRUE(glIsTexture(shared));
        // A 1 x 1 request must get a texture of its own, never the shared black one.
        EXPECT_NE(pool::acquire_texture(1, 1, 2, pool::mode_plain, GL_RGB), pool::black_texture());
    }
    GLuint zero = 0;
    // Releasing name 0 must be harmless.
    pool::release_texture(zero);

    // Prefilled with 7 so bytes the read leaves alone cannot pass as the expected 0 or 128.
    std::vector<GLubyte> column(128 * 4, 7);
    glBindTexture(GL_TEXTURE_2D, pool::placeholder_texture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, column.data());
    EXPECT_EQ(column[34 * 4 + 3], 0);
    EXPECT_EQ(column[35 * 4], 128);
    EXPECT_EQ(column[127 * 4 + 3], 128);
    // Prefilled with 9 so a read that writes nothing fails both checks.
    GLubyte black[4] = {9, 9, 9, 9};
    glBindTexture(GL_TEXTURE_2D, pool::black_texture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    EXPECT_EQ(black[0] + black[1] + black[2], 0);
    EXPECT_EQ(black[3], 255);
}

// A large texture costs its own bytes while it is made, and comes with zero
// contents to its last row: the zeros are made a band at a time.
TEST_F(texturepool_test, a_large_texture_is_made_zero_without_a_second_copy_of_its_bytes) {
    const long texture_kb = 4096L * 2048L * 4L / 1024L;
    malloc_trim(0);
    // Clears the kernel's page-reference state with the value 5 and, with malloc_trim before it,
    // resets the base so that VmHWM read below reflects the peak reached while the texture is
    // made.
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::optional<long> before_kb = zvt_procstatus_kb(getpid(), "VmRSS");
    // 4096 x 2048 at four bytes is 32 MB; false forbids reusing a free texture, so it is made
    // here.
    GLuint texture = pool::acquire_texture(4096, 2048, 2, pool::mode_plain, GL_RGBA, false);
    const std::optional<long> peak_kb = zvt_procstatus_kb(getpid(), "VmHWM");
    for (int y : {0, 1023, 2047})
        EXPECT_EQ(texel(texture, 4095, y), (zvt_rgba{0, 0, 0, 0})) << y;
    pool::release_texture(texture);
    pool::purge_free_textures();
    ASSERT_TRUE(before_kb && peak_kb) << "VmRSS and VmHWM unread in /proc/self/status";
    // The texture alone is 32768 kB; the peak may rise by less than 49152 kB, which leaves no room
    // for a second full buffer.
    EXPECT_LT(*peak_kb - *before_kb, texture_kb * 3 / 2) << "the texture's own " << texture_kb << " kB";
}

} // namespace
