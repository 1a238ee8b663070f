// Titles switch the output correction when they start and have their
// correction files read ahead when the playlist rewinds; the default
// caption "No keystone change" (and an empty one) switch and read nothing.
#include "zvt_playlisttest.h"

#include "composition/zvt_outputmapping.h"
#include "core/zvt_filesaveable.h"
#include "zvt_testmovies.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The output correction as the editor sees it, recording the files it is
// asked to switch to and to read ahead.
class recorded_mapping : public zvt_outputmapping {
public:
    void draw_corrected_output() override {}
    void draw_editing_view() override {}
    void select_in_rectangle() override {}
    void nudge_selection(const wxKeyEvent&) override {}
    zvt_filesaveable& get_document() override { return document; }
    bool load(const wxString& path) override {
        loads.push_back(path);
        return true;
    }
    void preload(const wxString& path) override { preloads.push_back(path); }

    std::vector<wxString> loads;
    std::vector<wxString> preloads;

private:
    class t_document : public zvt_filesaveable {
    public:
        t_document() : zvt_filesaveable("keystone", "*.zvtkeystone", "test") {}

    protected:
        bool save_to_file(wxFileName) override { return false; }
        bool load_from_file(wxFileName) override { return false; }
    } document;
};

class playlistcorrection_test : public zvt_playlisttest {
protected:
    // The editor made without keystone2 switches the output correction.
    void SetUp() override {
        services.store->set_int("/windows/keystone2/", "use_keystone2", 0);
        zvt_playlisttest::SetUp();
        if (HasFatalFailure())
            return;
        fill_place(1, zvt_testmovies::silent());
    }

    recorded_mapping mapping;
    zvt_providerlist<zvt_outputmapping>::t_entry entry{zvt_outputmapping::mappings(), mapping};
};

TEST_F(playlistcorrection_test, a_title_switches_its_correction_file_when_it_starts) {
    zvt_playlistelement& switching = add_title(column(), 1);
    add_title(column(), 1);
    switching.keystonefile.set_text("a.zvtkeystone2");
    EXPECT_EQ(std::string(switching.keystonefile.get_file_type().utf8_str()),
              "ZVT Keystone files ( zvtkeystone )|*.zvtkeystone");
    release(playlist->play_button);
    ASSERT_EQ(mapping.loads.size(), 1u);
    EXPECT_EQ(mapping.loads[0], "a.zvtkeystone2");
    play_to_end(newest_clip());
    release(playlist->play_button);
    EXPECT_EQ(layer_count(), 1u);
    EXPECT_EQ(mapping.loads.size(), 1u) << "\"No keystone change\" switches nothing";
}

TEST_F(playlistcorrection_test, rewinding_reads_the_correction_files_ahead) {
    add_title(column(), 1).keystonefile.set_text("b.zvtkeystone");
    add_title(column(), 1);
    add_title(column(), 1).keystonefile.set_text("");
    add_title(playlist->add_container(), 1).keystonefile.set_text("c.zvtkeystone");
    release(playlist->first_button);
    EXPECT_EQ(mapping.preloads, std::vector<wxString>({"b.zvtkeystone", "c.zvtkeystone"}));
    EXPECT_TRUE(mapping.loads.empty());
}

} // namespace
