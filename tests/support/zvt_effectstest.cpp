/*
 * Gives each effect test a clean setup on top of the shared OpenGL fixture: it clears the error
 * counters in the settings, then starts the test's services, and stops them again at teardown.
 * Helpers write zip archives and effect packs into the scanned folder and read single texels back
 * from a texture.
 */
#include "zvt_effectstest.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

void zvt_effectstest::SetUp() {
    zvt_gltest::SetUp();
    // A fatal failure in the base setup, such as having no OpenGL context, ends the test here,
    // before any service starts.
    if (HasFatalFailure())
        return;
    clear_errors();
    services.start();
}

void zvt_effectstest::TearDown() {
    services.stop();
}

void zvt_effectstest::clear_errors() {
    // These are zeroed so that errors() counts only what this test causes. errors() reads -1 when
    // the key is missing.
    store->set_int("/stability/", "allerrcount", 0);
    store->set_int("/stability/", "lasterrcount", 0);
    store->set_string("/stability/", "lasterror", "");
}

void zvt_effectstest::write_zip(const std::string& path, const t_entries& entries) {
    wxFFileOutputStream file(path);
    ASSERT_TRUE(file.IsOk()) << path;
    wxZipOutputStream zip(file);
    for (const auto& [name, bytes] : entries) {
        zip.PutNextEntry(wxString::FromUTF8(name.c_str()));
        zip.Write(bytes.data(), bytes.size());
    }
    ASSERT_TRUE(zip.Close());
}

std::string zvt_effectstest::write_pack(const std::string& file_name, const std::string& shader,
                                        const t_entries& pictures) {
    t_entries entries;
    for (const auto& [name, bytes] : pictures)
        entries.emplace_back("textures/" + name, bytes);
    // The shader entry goes last. Pictures {"a.png"} give the entries "textures/a.png", then
    // "effects/shader.zvf".
    entries.emplace_back("effects/shader.zvf", shader);
    const std::string path = effects_folder() + file_name;
    write_zip(path, entries);
    return path;
}

std::vector<unsigned char> zvt_effectstest::texture_pixel(GLuint texture, int x, int y) {
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    // All of level 0 is read back at four bytes per pixel, so a 4 x 2 texture fills 32 bytes.
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // At x=2, y=1 and width 4 the offset is (1*4+2)*4 = 24.
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
    // A pixel outside the texture's size gives an empty vector.
    if (x >= width || y >= height)
        return {};
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}
