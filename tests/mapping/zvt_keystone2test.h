#pragma once
// The fixture of the keystone2 element tests: the output correction tests'
// settings (a 320 x 240 output window) and output picture, elements made as
// the keystone2 editor makes them, and their surfaces drawn into a 320 x 240
// texture through a framebuffer object and read back.

#include "mapping/zvt_keystone2element.h"
#include "mapping/zvt_keystone2pivot.h"

#include "composition/zvt_keystone2editing.h"
#include "gl/FramebufferObject.h"
#include "gl/zvt_glhelpers.h"

#include "zvt_correctiontest.h"

#include <tinyxml.h>

#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

class zvt_keystone2test : public zvt_correctiontest {
protected:
    using t_rect = zvt_keystone2element::t_rect;

    void TearDown() override {
        elements.clear();
        if (target)
            glDeleteTextures(1, &target);
        zvt_correctiontest::TearDown();
    }

    // As the editor adds them, the origin at the picture's middle.
    zvt_keystone2element& add(const t_rect& position, const t_rect& texture, int n, int grid, int type) {
        elements.push_back(std::make_unique<zvt_keystone2element>(position, texture, n, grid, type));
        elements.back()->transX = 0.5f;
        elements.back()->transY = 0.5f;
        return *elements.back();
    }
    zvt_keystone2element& add_keystone() {
        return add({-0.5f, -0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.625f, 0.9375f}, 2, 10, 1);
    }
    // Spanning the whole picture, u from 0 to 1.
    zvt_keystone2element& add_softedge(int type) {
        return add({-0.5f, -0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 1.0f, 1.0f}, 4, 2, type);
    }
    // As the keystone2 file reader makes an element before loading it.
    zvt_keystone2element& add_for_loading() {
        return add({-0.5f, -0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 1.0f, 1.0f}, 2, 10, 1);
    }

    // Over black (or the background given), blended as the output render
    // blends elements.
    void draw_surfaces(float background = 0.0f) {
        if (!target) {
            glGenTextures(1, &target);
            glBindTexture(GL_TEXTURE_2D, target);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture_width, picture_height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        FramebufferObject fbo;
        fbo.attach_texture(GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, target);
        fbo.bind();
        ASSERT_TRUE(fbo.is_complete());
        glViewport(0, 0, picture_width, picture_height);
        clear_to_unit_square(background);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (const auto& element : elements)
            element->draw_surface(texture);
        glDisable(GL_BLEND);
        FramebufferObject::unbind();
        glViewport(0, 0, zvt_gltestcontext::width, zvt_gltestcontext::height);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        int width = 0;
        int height = 0;
        pixels = read_texture_pixels(target, GL_RGB, width, height);
        ASSERT_EQ(width, picture_width);
        ASSERT_EQ(height, picture_height);
    }

    // The drawn pixel at the fraction of the picture.
    zvt_rgba drawn(float x, float y) const {
        const int px = std::min(picture_width - 1, int(x * picture_width));
        const int py = std::min(picture_height - 1, int(y * picture_height));
        const unsigned char* p = &pixels[std::size_t((py * picture_width + px) * 3)];
        return {p[0], p[1], p[2], 255};
    }

    static std::string saved(const zvt_keystone2element& element) {
        TiXmlElement parent("parent");
        element.save_xml(&parent);
        TiXmlPrinter printer;
        parent.Accept(&printer);
        return std::regex_replace(printer.CStr(), std::regex(" id=\"[0-9]+\""), " id=\"\"");
    }
    static void load(zvt_keystone2element& element, const std::string& text) {
        TiXmlDocument document;
        document.Parse(text.c_str());
        ASSERT_NE(document.RootElement(), nullptr) << text;
        const TiXmlElement* root = document.RootElement();
        element.load_xml(
            root->ValueStr() == "Keystone2Element" ? root : root->FirstChildElement("Keystone2Element"), 0);
    }

    std::vector<std::unique_ptr<zvt_keystone2element>> elements;
    std::vector<unsigned char> pixels;
    GLuint target = 0;
};

// Stands in for the keystone2 editor and records what reaches it.
class zvt_recordingkeystone2 : public zvt_keystone2editing {
public:
    void show_pivot_page() override {}
    void show_element_page() override { ++element_pages; }
    void show_grabber_page() override { ++grabber_pages; }
    void add_element(const wxString&) override {}
    void queue_removal(zvt_widget& element) override { removed.push_back(&element); }
    void change_draw_order(int mode) override { orders.push_back(mode); }
    // The element tests ask nothing of the page, file or output.
    void render_output() override {}
    zvt_widget& get_page_widget() override { throw std::logic_error("no page"); }
    zvt_filesaveable& get_document() override { throw std::logic_error("no document"); }
    zvt_iolistener& get_key_listener() override { throw std::logic_error("no listener"); }
    zvt_wptr<zvt_widget> find_element_by_kind(const wxString&, int) const override { return {}; }

    int element_pages = 0;
    int grabber_pages = 0;
    std::vector<zvt_widget*> removed;
    std::vector<int> orders;

private:
    zvt_providerlist<zvt_keystone2editing>::t_entry entry{editors(), *this};
};
