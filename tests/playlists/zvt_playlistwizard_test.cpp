// The playlist creation wizards: their controls as they open, the close
// box, and a column filled from the trigger bank with the answers given.
#include "zvt_playlisttest.h"

#include "core/zvt_applicationrequests.h"
#include "core/zvt_peeranswerer.h"
#include "playlists/zvt_dialog_dvd2playlist.h"
#include "playlists/zvt_dialog_preload2playlist.h"
#include "zvt_applicationstub.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace {

// Both wizards share the loop, fade and button controls, so one check covers both.
void expect_shared_defaults(const zvt_playlistwizard& wizard) {
    EXPECT_EQ(wizard.loop_mode->GetStringSelection(), "onestop");
    EXPECT_EQ(wizard.loop_mode->GetCount(), 2u);
    EXPECT_EQ(wizard.loop_mode->GetString(1), "loop");
    EXPECT_EQ(wizard.fade_mode->GetSelection(), 0);
    EXPECT_EQ(wizard.fade_mode->GetStringSelection(), "No Fade");
    EXPECT_EQ(wizard.fade_mode->GetString(1), "Auto Crossfade: Start Clip B when Clip A fades");
    EXPECT_EQ(wizard.fade_mode->GetString(2), "Manual Crossfade: Start Clip B on manual queue command");
    for (const wxSpinCtrl* fade : {wizard.fade_in, wizard.fade_out}) {
        EXPECT_EQ(fade->GetValue(), 0);
        EXPECT_EQ(fade->GetMin(), 0);
        EXPECT_EQ(fade->GetMax(), 10000);
    }
    EXPECT_EQ(wizard.create_button->GetId(), wxID_OK);
    EXPECT_EQ(wizard.create_button->GetLabel(), "Create");
    EXPECT_EQ(wizard.cancel_button->GetId(), wxID_CANCEL);
    EXPECT_EQ(wizard.cancel_button->GetLabel(), "Cancel");
    EXPECT_EQ(wizard.heading->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(wizard.heading->GetFont().GetPointSize(), 8);
    EXPECT_EQ(wizard.GetName(), "dialog");
}

class playlistwizard_test : public zvt_playlisttest {
protected:
    // Places 1 to n show a picture each.
    void fill_places(int n) {
        const std::string picture = file("place.png");
        ASSERT_TRUE(zvt_testpicture(16, 16, zvt_rgba{200, 10, 10, 255}).save(picture));
        for (int place = 1; place <= n; ++place)
            fill_place(place, picture);
    }
    // The wizard answered: the check sees it as it opened, the answers go
    // into its controls, and "Create" ends it.
    void create(const std::function<void(zvt_dialog_preload2playlist&)>& answer) {
        answers.dialog_answers.push_back([answer](wxDialog& shown) {
            answer(dynamic_cast<zvt_dialog_preload2playlist&>(shown));
            return int(wxID_OK);
        });
        playlist->create_from_triggerbank();
    }
    // Fades are always 250 ms in and 1000 ms out, so tests can check they reach every title.
    void answer_with(int start, int amount, int fade_mode, const wxString& loop) {
        create([=](zvt_dialog_preload2playlist& wizard) {
            wizard.start->SetValue(start);
            wizard.amount->SetValue(amount);
            wizard.fade_in->SetValue(250);
            wizard.fade_out->SetValue(1000);
            wizard.fade_mode->SetSelection(fade_mode);
            wizard.loop_mode->SetStringSelection(loop);
        });
    }
    // Declared first so the script outlives the installed answerer.
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
};

// Built directly, so it shows the defaults before the playlist adjusts start, amount and the
// minimum.
TEST_F(playlistwizard_test, both_wizards_open_with_their_defaults) {
    zvt_dialog_preload2playlist bank(nullptr, wxID_ANY, "Triggerbank to Playlist");
    EXPECT_EQ(bank.GetTitle(), "Create Playlist from Triggerbank");
    expect_shared_defaults(bank);
    EXPECT_EQ(bank.start->GetValue(), 1);
    EXPECT_EQ(bank.start->GetMin(), 1);
    EXPECT_EQ(bank.start->GetMax(), 20);
    EXPECT_EQ(bank.amount->GetValue(), 20);
    EXPECT_EQ(bank.amount->GetMin(), 0);
    EXPECT_EQ(bank.start_label->GetLabel(), "Start at preload");
    EXPECT_EQ(bank.amount_label->GetLabel(), "Amount");

    zvt_dialog_dvd2playlist dvd(nullptr, wxID_ANY, "DVD to Playlist");
    EXPECT_EQ(dvd.GetTitle(), "Create Playlist from DVD");
    expect_shared_defaults(dvd);
    EXPECT_EQ(dvd.drive->GetValue(), "C:");
    EXPECT_EQ(dvd.drive->GetCount(), 4u);
    EXPECT_EQ(dvd.drive->GetString(3), "F:");
}

TEST_F(playlistwizard_test, the_close_box_cancels) {
    zvt_dialog_preload2playlist bank(nullptr, wxID_ANY, "");
    // CallAfter runs Close inside the modal loop, and closing counts as Cancel.
    bank.CallAfter([&bank] { bank.Close(); });
    EXPECT_EQ(bank.ShowModal(), wxID_CANCEL);
    zvt_dialog_dvd2playlist dvd(nullptr, wxID_ANY, "");
    dvd.CallAfter([&dvd] { dvd.Close(); });
    EXPECT_EQ(dvd.ShowModal(), wxID_CANCEL);
}

// Places 1 to 4 and 6 hold media, but the gap at 5 ends the count at 4. Opened by the playlist,
// start allows up to 75 and amount's minimum is 1.
TEST_F(playlistwizard_test, the_amount_counts_the_places_with_media_from_the_first) {
    fill_places(4);
    fill_place(6, file("place.png"));
    int amount = 0, start_max = 0, amount_min = 0;
    create([&](zvt_dialog_preload2playlist& wizard) {
        amount = wizard.amount->GetValue();
        start_max = wizard.start->GetMax();
        amount_min = wizard.amount->GetMin();
    });
    EXPECT_EQ(amount, 4);
    EXPECT_EQ(start_max, 75);
    EXPECT_EQ(amount_min, 1);
    ASSERT_EQ(answers.dialogs.size(), 1u);
    EXPECT_EQ(answers.dialogs[0], "Create Playlist from Triggerbank");
    EXPECT_EQ(column().count(), 4) << "one title per place";
}

// A stub application is bound to the main frame, and the wizard is centred on it within 2 pixels
// while having no parent window.
TEST_F(playlistwizard_test, the_trigger_bank_wizard_opens_over_the_middle_of_the_main_window) {
    wxWindow& main = *gl().frame();
    zvt_applicationstub application(&main);
    wxPoint wizard_centre, main_centre;
    wxWindow* parent = &main;
    create([&](zvt_dialog_preload2playlist& wizard) {
        const wxRect shown = wizard.GetScreenRect();
        wizard_centre = wxPoint(shown.x + shown.width / 2, shown.y + shown.height / 2);
        parent = wizard.GetParent();
    });
    const wxRect frame = main.GetScreenRect();
    main_centre = wxPoint(frame.x + frame.width / 2, frame.y + frame.height / 2);
    EXPECT_NEAR(wizard_centre.x, main_centre.x, 2);
    EXPECT_NEAR(wizard_centre.y, main_centre.y, 2);
    EXPECT_EQ(parent, nullptr) << "the wizard has no parent";
}

// The existing title leads to the question, answered Yes. Start 2 with amount 3 gives places 2, 3
// and 4, and crossfade is on for every title but the last.
TEST_F(playlistwizard_test, create_fills_the_current_column_anew) {
    fill_places(4);
    add_title(column(), 1);
    answers.message_answers.push_back(wxYES);
    answer_with(2, 3, zvt_playlistwizard::auto_crossfade, "loop");
    ASSERT_EQ(column().count(), 3);
    for (int k = 0; k < 3; ++k) {
        const zvt_playlistelement& title = *column().title_at(k);
        EXPECT_EQ(title.get_number(), k);
        EXPECT_EQ(title.preloadnumber.value, 2 + k);
        EXPECT_EQ(title.fadeintime.value, 250);
        EXPECT_EQ(title.fadeouttime.value, 1000);
        EXPECT_EQ(title.playmode.get_selection(), "loop");
        EXPECT_EQ(zvt_playlistelement::is_on(title.crossfade), k < 2) << k;
        EXPECT_FALSE(zvt_playlistelement::is_on(title.crossfade_manual));
        EXPECT_EQ(title.playtitle.get_text(), "place.png");
    }
    EXPECT_EQ(playlist->current_name.get_text(), "place.png");
}

// Picture titles as the wizard makes them with 500 ms fades and auto
// crossfade, played on the scripted clock: a picture lasts its one second,
// so each title is seen for that second, fading in to full and out again,
// and the next one starts half way, when it begins to fade out.
TEST_F(playlistwizard_test, picture_titles_each_play_their_second_and_cross_half_way) {
    fill_places(4);
    create([](zvt_dialog_preload2playlist& wizard) {
        wizard.start->SetValue(1);
        wizard.amount->SetValue(4);
        wizard.fade_in->SetValue(500);
        wizard.fade_out->SetValue(500);
        wizard.fade_mode->SetSelection(zvt_playlistwizard::auto_crossfade);
    });
    ASSERT_EQ(column().count(), 4);
    EXPECT_EQ(column().title_at(0)->get_duration_ms(), 1000);
    release(playlist->play_button);
    struct life {
        int first = 0, last = 0;
        float highest = 0.0f;
    };
    // Keyed by chain id. A first of 0 means not seen yet, since paints start at 40 ms.
    std::map<long, life> lives;
    for (int ms = 40; ms <= 4000; ms += 40) {
        paint(ms);
        for (const auto& [id, chain] : playlist->get_chains())
            if (const zvt_layer* layer = chain.layer.get()) {
                life& seen = lives[id];
                seen.first = seen.first ? seen.first : ms;
                seen.last = ms;
                seen.highest = std::max(seen.highest, layer->opacity_slider.get_value());
            }
    }
    ASSERT_EQ(lives.size(), 4u);
    int previous = -1;
    for (const auto& [id, seen] : lives) {
        // Each picture's chain lives about its one second, and each starts about 500 ms after the
        // previous one.
        EXPECT_NEAR(seen.last - seen.first, 1000, 100) << id;
        EXPECT_GT(seen.highest, 0.9f) << id << " faded in to full";
        if (previous >= 0) {
            EXPECT_NEAR(seen.first - previous, 500, 100) << id;
        }
        previous = seen.first;
    }
    EXPECT_TRUE(playlist->get_chains().empty());
    EXPECT_EQ(layer_count(), 0u);
    EXPECT_EQ(column().get_current(), 0) << "rewound after the last";
}

// One auto-crossfade title has nothing to cross into. Manual crossfade on three titles marks all
// but the last, and loop mode sets each title's play mode to loop.
TEST_F(playlistwizard_test, fade_mode_and_loop_mode_by_case) {
    struct wizard_case {
        int amount;
        int fade_mode;
        const char* loop;
        const char* playmode;
        int crossfades, manuals;
    };
    fill_places(3);
    for (const wizard_case& c :
         {wizard_case{1, zvt_playlistwizard::auto_crossfade, "onestop", "oneshot", 0, 0},
          wizard_case{3, zvt_playlistwizard::manual_crossfade, "onestop", "oneshot", 0, 2},
          wizard_case{3, zvt_playlistwizard::no_fade, "loop", "loop", 0, 0}}) {
        // Titles left by the previous case bring the question, so it is answered Yes.
        if (column().count() > 0)
            answers.message_answers.push_back(wxYES);
        answer_with(1, c.amount, c.fade_mode, c.loop);
        ASSERT_EQ(column().count(), c.amount);
        int crossfades = 0, manuals = 0;
        for (int k = 0; k < c.amount; ++k) {
            const zvt_playlistelement& title = *column().title_at(k);
            crossfades += zvt_playlistelement::is_on(title.crossfade) ? 1 : 0;
            manuals += zvt_playlistelement::is_on(title.crossfade_manual) ? 1 : 0;
            EXPECT_EQ(title.playmode.get_selection(), c.playmode) << c.loop;
        }
        EXPECT_EQ(crossfades, c.crossfades) << c.amount << " " << c.fade_mode;
        EXPECT_EQ(manuals, c.manuals) << c.amount << " " << c.fade_mode;
    }
}

// The question is answered Yes but no wizard answer is queued. The wizard is shown once and not
// confirmed with Create, so the column keeps its one title.
TEST_F(playlistwizard_test, cancel_leaves_the_column_alone) {
    fill_places(2);
    add_title(column(), 2);
    answers.message_answers.push_back(wxYES);
    playlist->create_from_triggerbank();
    ASSERT_EQ(answers.dialogs.size(), 1u);
    ASSERT_EQ(column().count(), 1);
    EXPECT_EQ(column().title_at(0)->preloadnumber.value, 2);
}

// Titles of the current column that no file holds, made by hand or by an
// earlier "Create", go only when the operator says Yes to the question
// asked before the wizard opens; No, the default a peer gets too, and a
// closed question keep them.
TEST_F(playlistwizard_test, create_asks_before_it_replaces_titles_no_file_holds) {
    fill_places(3);
    // Concatenates the titles' place numbers, so places 1 and 2 read "12".
    const auto titles = [this] {
        std::string places;
        for (int k = 0; k < column().count(); ++k)
            places += std::to_string(column().title_at(k)->preloadnumber.value);
        return places;
    };
    answer_with(1, 2, zvt_playlistwizard::no_fade, "onestop");
    EXPECT_TRUE(answers.messages.empty()) << "an empty column loses nothing";
    ASSERT_EQ(titles(), "12");
    add_title(column(), 3);

    struct asked_case {
        const char* label;
        std::optional<int> answer;
        const char* after;
    };
    // No and a closed question keep 1, 2 and 3. Yes opens the wizard, which fills places 2 and 3.
    for (const asked_case& c : {asked_case{"No", wxNO, "123"}, asked_case{"closed", std::nullopt, "123"},
                                asked_case{"Yes", wxYES, "23"}}) {
        SCOPED_TRACE(c.label);
        answers.messages.clear();
        answers.dialogs.clear();
        if (c.answer)
            answers.message_answers.push_back(*c.answer);
        answer_with(2, 2, zvt_playlistwizard::no_fade, "onestop");
        ASSERT_EQ(answers.messages.size(), 1u);
        EXPECT_EQ(answers.messages[0].message, "Discard the unsaved titles of this playlist column?");
        EXPECT_EQ(answers.messages[0].caption, "Confirm");
        EXPECT_EQ(zvt_peeranswerer::default_answer(answers.messages[0].style), wxNO)
            << "keeping is the default";
        EXPECT_EQ(answers.dialogs.size(), c.answer == wxYES ? 1u : 0u) << "the wizard opens after a Yes";
        EXPECT_EQ(titles(), c.after);
        // A wizard answer left unused when the wizard never opened must not reach the next case.
        answers.dialog_answers.clear();
    }

    // Saved or read, the column is what its file holds.
    answers.messages.clear();
    // Once saved, the column matches its file, so Create replaces it without asking. The same
    // holds after loading.
    ASSERT_TRUE(playlist->save_file(file("saved.zvtplaylist")));
    answer_with(1, 3, zvt_playlistwizard::no_fade, "onestop");
    EXPECT_EQ(titles(), "123");
    ASSERT_TRUE(playlist->load_file(file("saved.zvtplaylist")));
    answer_with(3, 1, zvt_playlistwizard::no_fade, "onestop");
    EXPECT_EQ(titles(), "3");
    EXPECT_TRUE(answers.messages.empty());
    // Titles made after the load are asked about again, and No keeps them.
    answers.message_answers.push_back(wxNO);
    answer_with(1, 1, zvt_playlistwizard::no_fade, "onestop");
    EXPECT_EQ(answers.messages.size(), 1u) << "the titles made since are asked about";
    EXPECT_EQ(titles(), "3");
}

// The DVD wizard is confirmed with drive index 2, yet neither the column nor the list of columns
// changes.
TEST_F(playlistwizard_test, the_dvd_wizard_builds_nothing) {
    add_title(column(), 1);
    answers.dialog_answers.push_back([](wxDialog& shown) {
        auto& wizard = dynamic_cast<zvt_dialog_dvd2playlist&>(shown);
        wizard.drive->SetSelection(2);
        return int(wxID_OK);
    });
    open_dvd_to_playlist_dialog();
    ASSERT_EQ(answers.dialogs.size(), 1u);
    EXPECT_EQ(answers.dialogs[0], "Create Playlist from DVD");
    EXPECT_EQ(column().count(), 1);
    EXPECT_EQ(playlist->get_containers().size(), 1u);
}

} // namespace
