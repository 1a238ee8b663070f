#pragma once
// A panel with a row of tabs along its top, one per page. The page of the
// current tab is drawn by a member function of the page's owner, in a frame
// whose origin lies just inside the page area's upper left corner; the
// notebook does not clip it. Releasing a tab makes its page current.

#include <GL/glew.h>

#include "gl/zvt_glhelpers.h"
#include "widgets/zvt_panel.h"
#include "widgets/zvt_textbutton.h"

#include <memory>
#include <vector>

template <typename T> class zvt_notebookpanel : public zvt_panel {
public:
    // Draws the page; gets the argument its page was given.
    using t_page_function = void (T::*)(int);

    struct callee {
        wxString title;
        T* owner = nullptr;
        t_page_function function = nullptr;
        int argument = 0;
        // Raises the page's index as its command id; goes with its page.
        std::unique_ptr<zvt_textbutton> tab;
    };

    zvt_notebookpanel() = default;

    // Shows the first page afterwards, whichever was shown before.
    void add_page(const wxString& title, T& owner, t_page_function function, int argument = 0) {
        append_page(title, owner, function, argument);
        current_page = 0;
    }

    // Replaces the page at the index, whose tab goes with it; an index that
    // is negative or past the end appends. The current page stays.
    void set_page(int index, const wxString& title, T& owner, t_page_function function, int argument = 0) {
        if (index < 0 || index >= int(pages.size()))
            append_page(title, owner, function, argument);
        else
            pages[std::size_t(index)] = make_page(index, title, owner, function, argument);
    }

    // Grows the box, when need be, so that a page reaching this far below
    // its origin ends inside the page area.
    void make_room_for_page(float page_height) {
        const float needed = page_height + tab_row_margin + tab_height + 3.0f * inset;
        if (bbox.y2 - bbox.y1 < needed)
            set_y2(bbox.y1 + needed);
    }

    // The panel's handling, then a released tab shows its page.
    void on_command(t_command command) override {
        zvt_panel::on_command(command);
        const int page = int(command.command_id);
        if (command.mouse_kind() == zvt_mousekind::release && page >= 0 && page < int(pages.size()))
            current_page = page;
    }

    void draw() override {
        glPushMatrix();
        zvt_panel::draw();
        glPopMatrix();
        if (pages.empty())
            return;
        const float tab_row = tab_row_margin + tab_height;
        glTranslatef(0.0f, 0.0f, 2.0f * lift);
        draw_tabs(tab_row);
        draw_page_area(tab_row);
        draw_current_page(tab_row);
        glTranslatef(0.0f, 0.0f, -6.0f * lift);
    }

    std::size_t get_page_count() const { return pages.size(); }
    // Empty when the index is out of range.
    zvt_wptr<zvt_textbutton> get_tab(int index) const {
        if (index < 0 || index >= int(pages.size()))
            return zvt_wptr<zvt_textbutton>();
        return zvt_wptr<zvt_textbutton>(pages[std::size_t(index)].tab.get());
    }

    // -1, or any index out of range, shows no page.
    int current_page = -1;
    // Of the tab buttons, in units.
    float tab_height = 0.8f;

private:
    static constexpr float lift = 0.01f;
    static constexpr float tab_width = 3.5f;
    static constexpr float tab_gap = 0.1f;
    // Above the tabs, counted into the tab row.
    static constexpr float tab_row_margin = 0.25f;
    // Of the page area within the panel, and of the page's origin within it.
    static constexpr float inset = 0.125f;

    void append_page(const wxString& title, T& owner, t_page_function function, int argument) {
        pages.push_back(make_page(int(pages.size()), title, owner, function, argument));
    }

    callee make_page(int index, const wxString& title, T& owner, t_page_function function, int argument) {
        auto tab = std::make_unique<zvt_textbutton>();
        tab->set_y2(tab_height);
        tab->set_x2(tab_width);
        tab->set_text(title);
        tab->set_command_target(zvt_wptr<zvt_widget>(this), index);
        return callee{title, &owner, function, argument, std::move(tab)};
    }

    void draw_tabs(float tab_row) {
        glPushMatrix();
        glTranslatef(bbox.x1 + tab_gap, bbox.y2 - tab_row, 0.0f);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (int(i) == current_page)
                glColor3f(0.42745098f, 0.050980393f, 0.050980393f);
            else
                glColor3f(0.2f, 0.2f, 0.2f);
            zvt_textbutton& tab = *pages[i].tab;
            tab.draw_with_frame();
            glTranslatef(tab.get_bbox().x2 - tab.get_bbox().x1 + tab_gap, 0.0f, 0.0f);
        }
        glPopMatrix();
    }

    void draw_page_area(float tab_row) const {
        const float x1 = bbox.x1 + inset;
        const float y1 = bbox.y1 + inset;
        const float x2 = bbox.x2 - inset;
        const float y2 = bbox.y2 - (inset + tab_row);
        glTranslatef(0.0f, 0.0f, lift);
        glColor4f(0.5f, 0.5f, 0.5f, 0.8f);
        glRectf(x1, y1, x2, y2);
        glTranslatef(0.0f, 0.0f, lift);
        glColor4f(0.8f, 0.8f, 0.8f, 0.8f);
        draw_rect(GL_LINE_LOOP, x1, y1, x2, y2);
        glTranslatef(0.0f, 0.0f, 2.0f * lift);
    }

    void draw_current_page(float tab_row) const {
        if (current_page < 0 || current_page >= int(pages.size()))
            return;
        const callee& page = pages[std::size_t(current_page)];
        glPushMatrix();
        glTranslatef(bbox.x1 + 2.0f * inset, bbox.y2 - tab_row - 2.0f * inset, 0.0f);
        (page.owner->*page.function)(page.argument);
        glPopMatrix();
    }

    std::vector<callee> pages;
};
