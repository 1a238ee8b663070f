/*
 * Tests a notebook panel that keeps titled pages, each a tab button plus a member function of an
 * owner that is called with an int argument to draw the page. Adding a page makes page 0 current;
 * set_page appends past the end or replaces an existing page and its tab; releasing a tab selects
 * the page whose index is the tab's command id. Only the current page's function is called when
 * painting, and the fixture's owner records each call's argument.
 */
#include "zvt_buttonfixture.h"

#include "widgets/zvt_notebookpanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Draws a green unit square just below and right of the page's origin.
struct zvt_pageowner {
    void draw_page(int argument) {
        arguments.push_back(argument);
        glColor3f(0, 1, 0);
        glRectf(0, -1, 1, 0);
    }
    void other_page(int argument) { others.push_back(argument); }

    std::vector<int> arguments;
    std::vector<int> others;
};

using zvt_testnotebook = zvt_notebookpanel<zvt_pageowner>;

class zvt_notebookpanel_test : public zvt_buttongltest {
protected:
    void SetUp() override {
        zvt_buttongltest::SetUp();
        if (HasFatalFailure())
            return;
        notebook = std::make_unique<zvt_testnotebook>();
        notebook->set_rect(1, 1, 12, 10);
        // The notebook spans (1, 1)-(12, 10) and is registered so it paints and takes mouse input.
        register_toplevel(*notebook);
    }

    void add_three(zvt_testnotebook& n) {
        for (const char* title : {"Keystone", "Bitmap", "IO"})
            n.add_page(title, owner, &zvt_pageowner::other_page);
    }

    static void release_tab(zvt_testnotebook& n, int index) {
        // Delivers a release command carrying the page index directly to the notebook.
        n.on_command(zvt_command(float(index), zvt_mousekind::release));
    }

    zvt_pageowner owner;
    std::unique_ptr<zvt_testnotebook> notebook;
};

TEST_F(zvt_notebookpanel_test, AddingAPageShowsTheFirstAndEachTabRaisesItsIndex) {
    EXPECT_EQ(notebook->current_page, -1);
    add_three(*notebook);
    // current_page is moved to 2 only to show that the next add resets it to 0.
    notebook->current_page = 2;
    notebook->add_page("Fourth", owner, &zvt_pageowner::other_page);
    EXPECT_EQ(notebook->current_page, 0);
    ASSERT_EQ(notebook->get_page_count(), 4u);
    for (int i = 0; i < 4; ++i) {
        zvt_textbutton& tab = *notebook->get_tab(i);
        EXPECT_EQ(tab.get_command_id(), i);
        EXPECT_EQ(tab.get_command_target().get(), notebook.get());
        // Every tab's box ends at x2 3.5 and y2 0.8, whatever its title.
        EXPECT_FLOAT_EQ(tab.get_bbox().x2, 3.5f);
        EXPECT_FLOAT_EQ(tab.get_bbox().y2, 0.8f);
    }
    EXPECT_EQ(notebook->get_tab(1)->get_text(), "Bitmap");
    // Index 4 is past the last page and gives an empty link.
    EXPECT_EQ(notebook->get_tab(4).get(), nullptr);
}

TEST_F(zvt_notebookpanel_test, SetPageAppendsPastTheEndAndLaterReplacesDeletingTheOldTab) {
    // 3 is one past the end, and -1 and 7 are out of range; each appends the page at index 3
    // without changing the current page.
    for (int index : {3, -1, 7}) {
        auto n = std::make_unique<zvt_testnotebook>();
        add_three(*n);
        n->set_page(index, "Element", owner, &zvt_pageowner::other_page);
        ASSERT_EQ(n->get_page_count(), 4u) << index;
        EXPECT_EQ(n->current_page, 0) << index;
        zvt_wptr<zvt_textbutton> old_tab = n->get_tab(3);
        EXPECT_EQ(old_tab->get_text(), "Element") << index;
        EXPECT_EQ(old_tab->get_command_id(), 3) << index;
        release_tab(*n, 3);
        EXPECT_EQ(n->current_page, 3) << index;

        zvt_wptr<zvt_textbutton> kept_tab = n->get_tab(1);
        // Replacing page 3 destroys its old tab, gives the new tab id 3 and keeps page 3 current.
        n->set_page(3, "Pivot", owner, &zvt_pageowner::other_page);
        EXPECT_EQ(n->get_page_count(), 4u) << index;
        EXPECT_EQ(old_tab.get(), nullptr) << index;
        EXPECT_EQ(n->get_tab(3)->get_text(), "Pivot") << index;
        EXPECT_EQ(n->get_tab(3)->get_command_id(), 3) << index;
        EXPECT_EQ(n->current_page, 3) << index;
        EXPECT_NE(kept_tab.get(), nullptr) << index;
        // Other tabs live as long as the notebook, so destroying it empties kept_tab.
        n.reset();
        EXPECT_EQ(kept_tab.get(), nullptr) << index;
    }
}

TEST_F(zvt_notebookpanel_test, ReleasingATabWithTheMouseShowsItsPage) {
    add_three(*notebook);
    paint();
    zvt_textbutton& second = *notebook->get_tab(1);
    // A press on the tab alone does not change the page; the release does.
    press(second);
    EXPECT_EQ(notebook->current_page, 0);
    release(second);
    EXPECT_EQ(notebook->current_page, 1);
    // Ids without a page are ignored.
    release_tab(*notebook, 3);
    release_tab(*notebook, -1);
    EXPECT_EQ(notebook->current_page, 1);
}

TEST_F(zvt_notebookpanel_test, TheCurrentPageIsDrawnWithItsArgumentInsideThePageArea) {
    notebook->add_page("Keystone", owner, &zvt_pageowner::other_page);
    notebook->add_page("Bitmap", owner, &zvt_pageowner::draw_page, 7);
    glColor3f(0, 0, 0.5f);
    // Page 0 is current, so only other_page is called, with argument 0 since none was given.
    paint();
    EXPECT_EQ(owner.others, (std::vector<int>{0}));
    EXPECT_TRUE(owner.arguments.empty());

    notebook->current_page = 1;
    paint();
    EXPECT_EQ(owner.arguments, (std::vector<int>{7}));
    // The origin lies at (1.25, 10 - 0.25 - 0.8 - 0.25) = (1.25, 8.7).
    EXPECT_EQ(read_pixel(px(1.3), px(8.65)), (zvt_rgba{0, 255, 0, 255}));
    // Just left of x 1.25 and just above y 8.7 the square is not drawn, so it starts exactly at
    // the origin.
    EXPECT_NE(read_pixel(px(1.2), px(8.65)), (zvt_rgba{0, 255, 0, 255}));
    EXPECT_NE(read_pixel(px(1.3), px(8.75)), (zvt_rgba{0, 255, 0, 255}));

    // Page 2 does not exist, so neither function is called again.
    notebook->current_page = 2;
    paint();
    EXPECT_EQ(owner.arguments.size(), 1u);
    EXPECT_EQ(owner.others.size(), 1u);
}

} // namespace
