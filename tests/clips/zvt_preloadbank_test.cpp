// The preload bank as the operator and the files it reads see it: places
// open and close on releases and take dropped files; the "*.zvtpreload"
// file lists every filled place by index, loads back into the same places,
// skips places outside the bank, and a file that cannot be read leaves the
// bank as it was; the default bank comes back when a bank is built; and
// "Import Multiple Clips" fills consecutive places from the start place.
#include "clips/zvt_preloadbank.h"

#include "core/zvt_errorreport.h"
#include "core/zvt_peeranswerer.h"
#include "core/zvt_requestfailures.h"
#include "core/zvt_xmlfile.h"
#include "zvt_clipstagetest.h"
#include "zvt_logcapture.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <sys/stat.h>
#include <unistd.h>
#include <tinyxml.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>

#include <fstream>
#include <functional>
#include <map>
#include <random>

namespace {

class preloadbank_test : public zvt_clipstagetest {
protected:
    void SetUp() override {
        zvt_clipstagetest::SetUp();
        if (HasFatalFailure())
            return;
        store->set_bool("/stability/", "verbose", true);
        for (const char* name : {"red", "green", "blue"})
            zvt_testpicture(16, 8, {200, 10, 10}).save(folder + name + ".png");
        bank = std::make_unique<zvt_preloadbank>(15, 5);
    }
    void TearDown() override {
        bank.reset();
        zvt_clipstagetest::TearDown();
    }
    wxString path(const std::string& name) const { return wxString::FromUTF8(folder + name); }
    static void write_text(const wxString& file, const std::string& text) {
        std::ofstream(file.fn_str()) << text;
    }
    // The file name of the medium in each place, empty for empty places.
    std::vector<wxString> media() {
        std::vector<wxString> names;
        for (std::size_t i = 0; i < bank->place_count(); ++i) {
            const zvt_cached_media* shown = bank->place(i).clip.get_media();
            names.push_back(shown ? shown->get_file_name().GetFullName() : wxString());
        }
        return names;
    }

    long filled_with(const wxString& name) {
        const std::vector<wxString> names = media();
        return std::count(names.begin(), names.end(), name);
    }

    // The last error reported since the previous call, or "".
    wxString take_error() {
        const wxString error = store->get_string("/stability/", "lasterror", "");
        store->set_string("/stability/", "lasterror", "");
        return error;
    }

    std::unique_ptr<zvt_preloadbank> bank;
};

TEST_F(preloadbank_test, PlacesAreNumberedRowByRowAndSizedToTheirClips) {
    ASSERT_EQ(bank->place_count(), 75u);
    EXPECT_EQ(bank->get_type(), WT_PRELOADBANK);
    zvt_preloadplace& last = bank->place(74);
    EXPECT_EQ(last.get_type(), WT_PRELOADSPACE);
    EXPECT_EQ(last.clip.get_place_number(), "75");
    EXPECT_EQ(last.drop_button.get_helptext(), "Preload place - drop file here");
    const t_widget_extents& clip_box = last.clip.get_bbox();
    EXPECT_FLOAT_EQ(last.get_width(), clip_box.x2 - clip_box.x1);
    EXPECT_FLOAT_EQ(last.get_height(), clip_box.y2 - clip_box.y1);
    EXPECT_FLOAT_EQ(last.get_hmargin(), 0.1f * last.get_width());
    EXPECT_FLOAT_EQ(bank->scrollbar.get_value(), 1.0f);
}

TEST_F(preloadbank_test, ReleasesOpenAndCloseAPlace) {
    zvt_preloadplace& place = bank->place(2);
    struct row {
        int command_id;
        zvt_mousekind kind;
        bool open_after;
    };
    for (const row r : {row{zvt_preloadplace::CONTROL_DROP, zvt_mousekind::press, false},
                        row{zvt_preloadplace::CONTROL_DROP, zvt_mousekind::release, true},
                        row{zvt_preloadplace::CONTROL_CLOSE, zvt_mousekind::release, false},
                        row{zvt_preloadplace::CONTROL_CLIP, zvt_mousekind::release, true},
                        row{7, zvt_mousekind::release, true},
                        row{zvt_preloadplace::CONTROL_CLOSE, zvt_mousekind::press, true},
                        row{zvt_preloadplace::CONTROL_CLOSE, zvt_mousekind::release, false}}) {
        place.on_command(t_command{float(r.command_id), 0.0f, 0.0f, float(r.kind)});
        EXPECT_EQ(place.is_open(), r.open_after) << r.command_id << " " << int(r.kind);
        EXPECT_EQ(place.clip.is_full_size(), r.open_after);
    }
}

// The Speed value of place index 0 in a saved bank; -1 without.
float saved_speed(const wxString& file) {
    TiXmlDocument document;
    wxString error;
    EXPECT_TRUE(zvt_xmlfile::load(file, document, error)) << error;
    const TiXmlElement* slider = TiXmlHandle(document.RootElement())
                                     .FirstChildElement("clipdescription")
                                     .FirstChildElement("Clip")
                                     .FirstChildElement("slider_speed")
                                     .FirstChildElement("Slider")
                                     .ToElement();
    double value = -1.0;
    if (slider)
        slider->QueryDoubleAttribute("value", &value);
    return float(value);
}

// A place's still picture in each of the seven modes, opened by a click and
// played past its second, until "oneshot" stopped it and "bounce" turned it;
// then the operator rests the pointer on the Speed slider, clicks beside the
// full view and closes it with its close button, as the mouse does it: every
// widget hears of each click. The bank saved while the place is open and
// after it closed, the bank loaded from that at the next start, and the
// copies fired keep the Speed the operator set.
TEST_F(preloadbank_test, AStillLookedAtInItsFullViewAndClosedKeepsTheOperatorsSpeed) {
    const float operator_speed = 0.7f;
    const wxString open_file = path("open.zvtpreload");
    const wxString closed_file = path("closed.zvtpreload");
    const auto click = [this](zvt_widget& widget) {
        mouse(widget, zvt_mousekind::press, 200, 200);
        mouse(widget, zvt_mousekind::release, 200, 200);
    };
    for (int mode = 0; mode < t_playstate::mode_count; ++mode) {
        SCOPED_TRACE(t_playstate::mode_name(mode) + wxString::Format(" (%d)", mode));
        zvt_preloadplace& place = bank->place(0);
        zvt_preloadclip& clip = place.clip;
        set_clock(0);
        clip.open_media_file(path("red.png"));
        clip.mode_slider.set_value(float(mode / 6.0));
        clip.speed_slider.set_value(operator_speed);
        click(clip);
        ASSERT_TRUE(place.is_open());
        // A one-shot stops at the end; a bounce turns there and leaves the
        // Speed slider as it was.
        const bool stops = mode == t_playstate::mode_oneshot;
        const bool turns = mode == t_playstate::mode_bounce;
        const auto ended = [&] {
            return stops ? clip.speed_slider.get_value() != operator_speed
                         : !turns || clip.get_play_speed() < 0.0f;
        };
        for (int ms = 40; ms <= 1200 || (!ended() && ms <= 4000); ms += 40) {
            set_clock(ms);
            next_frame();
            clip.advance();
        }
        ASSERT_EQ(clip.speed_slider.get_value() != operator_speed, stops) << "the full view plays the mode";
        ASSERT_EQ(clip.get_play_speed() < 0.0f, turns) << "the full view plays the mode";

        mouse(clip.speed_slider, zvt_mousekind::move, 200, 200);
        click(bank->veil);
        ASSERT_TRUE(bank->save_file(open_file));
        EXPECT_FLOAT_EQ(saved_speed(open_file), operator_speed) << "saved while open";
        click(clip.close_button);
        ASSERT_FALSE(place.is_open());
        ASSERT_TRUE(bank->save_file(closed_file));
        EXPECT_FLOAT_EQ(saved_speed(closed_file), operator_speed) << "saved after closing";

        manager->clear_active_track();
        ASSERT_TRUE(clip.fire(zvt_preloadclip::FIRE_ADD));
        EXPECT_FLOAT_EQ(active_track().get_layer(0)->get_clip()->speed_slider.get_value(), operator_speed)
            << "the copy fired";
        click(clip);
        EXPECT_FLOAT_EQ(clip.speed_slider.get_value(), operator_speed) << "opened again";
        click(clip.close_button);

        bank = std::make_unique<zvt_preloadbank>(15, 5);
        ASSERT_TRUE(bank->load_file(closed_file));
        EXPECT_FLOAT_EQ(bank->place(0).clip.speed_slider.get_value(), operator_speed) << "the next start";
    }
}

TEST_F(preloadbank_test, ADroppedFileFillsThePlaceThroughItsClip) {
    zvt_preloadplace& place = bank->place(0);
    EXPECT_TRUE(place.drop_button.drop_file(path("red.png")));
    ASSERT_NE(place.clip.get_media(), nullptr);
    EXPECT_EQ(place.clip.media_caption.get_text(), "red.png");
}

TEST_F(preloadbank_test, SavedPlacesAreListedByIndexAndLoadBackIntoTheSamePlaces) {
    bank->place(0).clip.open_media_file(path("red.png"));
    bank->place(74).clip.open_media_file(path("green.png"));
    bank->place(74).clip.template_layer.rotation_slider.set_value(0.3f);
    const wxString file = path("two.zvtpreload");
    ASSERT_TRUE(bank->save_file(file));

    TiXmlDocument document;
    wxString error;
    ASSERT_TRUE(zvt_xmlfile::load(file, document, error)) << error;
    EXPECT_EQ(document.FirstChild()->Type(), TiXmlNode::TINYXML_ELEMENT) << "no declaration";
    const TiXmlElement* root = document.RootElement();
    EXPECT_STREQ(root->Value(), "zentravis_preload_file");
    EXPECT_STREQ(root->Attribute("version"), "1735");
    std::vector<std::string> places;
    for (const TiXmlElement* d = root->FirstChildElement(); d; d = d->NextSiblingElement()) {
        EXPECT_STREQ(d->Value(), "clipdescription");
        places.push_back(d->Attribute("place"));
        const TiXmlElement* clip = d->FirstChildElement();
        ASSERT_NE(clip, nullptr);
        EXPECT_STREQ(clip->Value(), "Clip");
        ASSERT_NE(clip->NextSiblingElement(), nullptr);
        EXPECT_STREQ(clip->NextSiblingElement()->Value(), "Layer");
    }
    EXPECT_EQ(places, (std::vector<std::string>{"0", "74"}));
    const TiXmlElement* layer = root->FirstChildElement()->NextSiblingElement()->FirstChildElement("Layer");
    EXPECT_STREQ(layer->Attribute("clipid"), wxString::Format("%.6d", bank->place(74).clip.get_id()).c_str());

    bank->clear_places();
    EXPECT_EQ(bank->place(74).clip.get_media(), nullptr);
    ASSERT_TRUE(bank->load_file(file));
    const std::vector<wxString> names = media();
    EXPECT_EQ(names[0], "red.png");
    EXPECT_EQ(names[74], "green.png");
    EXPECT_EQ(std::count(names.begin(), names.end(), wxString()), 73);
    EXPECT_NEAR(bank->place(74).clip.template_layer.rotation_slider.get_value(), 0.3f, 1e-5f);
}

TEST_F(preloadbank_test, PlacesOutsideTheBankAreSkippedAndAMissingPlaceRepeatsTheLast) {
    const std::string clip_of = "<Clip movie=\"";
    auto description = [&](const char* place_attribute, const char* name) {
        return "<clipdescription" + std::string(place_attribute) + ">" + clip_of + folder + name +
               "\"/></clipdescription>";
    };
    const wxString file = path("odd.zvtpreload");
    write_text(file, "<zentravis_preload_file version=\"12\">" + description(" place=\"80\"", "red.png") +
                         description(" place=\"-1\"", "red.png") + description(" place=\"3\"", "red.png") +
                         description("", "green.png") + description(" place=\"5\"", "blue.png") +
                         "</zentravis_preload_file>");
    bank->place(9).clip.open_media_file(path("blue.png"));
    ASSERT_TRUE(bank->load_file(file));
    const std::vector<wxString> names = media();
    EXPECT_EQ(names[3], "green.png") << "the description without place replaces place 4's";
    EXPECT_EQ(names[5], "blue.png");
    EXPECT_EQ(names[9], "") << "a load empties the places it does not list";
    EXPECT_EQ(std::count(names.begin(), names.end(), wxString()), 73);
}

TEST_F(preloadbank_test, ATemplateLayerNamingAnotherPlacesClipStillPlaysItsOwn) {
    bank->place(0).clip.open_media_file(path("red.png"));
    const wxString file = path("borrowed.zvtpreload");
    ASSERT_TRUE(bank->save_file(file));
    TiXmlDocument document;
    wxString error;
    ASSERT_TRUE(zvt_xmlfile::load(file, document, error)) << error;
    TiXmlElement* root = document.RootElement();
    TiXmlElement borrowed(*root->FirstChildElement("clipdescription"));
    borrowed.SetAttribute("place", 1);
    TiXmlElement* clip = borrowed.FirstChildElement("Clip");
    clip->SetAttribute("movie", (folder + "green.png").c_str());
    clip->RemoveChild(clip->FirstChildElement("InnerWidget"));
    root->InsertEndChild(borrowed);
    ASSERT_TRUE(zvt_xmlfile::save(file, document, error)) << error;

    ASSERT_TRUE(bank->load_file(file));
    for (std::size_t index : {0u, 1u}) {
        zvt_preloadclip& loaded = bank->place(index).clip;
        ASSERT_NE(loaded.get_media(), nullptr) << index;
        EXPECT_EQ(loaded.template_layer.get_clip().get(), &loaded) << index;
    }
}

TEST_F(preloadbank_test, AFileThatCannotBeReadKeepsThePlacesAndIsReported) {
    bank->place(6).clip.open_media_file(path("red.png"));
    write_text(path("broken.zvtpreload"), "<zentravis_preload_file><clipdescription place=\"0\">");
    write_text(path("other.zvtpreload"), "<playlist/>");
    for (const char* name : {"broken.zvtpreload", "other.zvtpreload", "missing.zvtpreload"}) {
        SCOPED_TRACE(name);
        take_error();
        EXPECT_FALSE(bank->load_file(path(name)));
        EXPECT_TRUE(take_error().StartsWith("Could not load preload"));
        EXPECT_EQ(media()[6], "red.png");
    }
}

// However many errors came before (eleven unknown OSC addresses, say), a
// lost bank is logged and shown with its path and the reason.
TEST_F(preloadbank_test, AFailedWriteIsAlwaysReportedAndShownWithPathAndReason) {
    bank->place(0).clip.open_media_file(path("red.png"));
    zvt_logcapture log(true);
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer scope(answers);
    for (int i = 1; i <= 11; ++i)
        report_error(wxString::Format("could not resolve /nowhere/%d", i));
    const wxString read_only = path("locked");
    ASSERT_TRUE(wxMkdir(read_only, 0555));
    // Where the temporary file would go, a folder stands: for any user.
    ASSERT_TRUE(wxMkdir(path("blocked.zvtpreload.tmp")));
    write_text(path("blocked.zvtpreload.tmp/inside"), "x");
    // The operator's own bank, protected in a folder open for writing.
    write_text(path("mybank.zvtpreload"), "<mine/>");
    ASSERT_EQ(chmod(path("mybank.zvtpreload").fn_str(), 0444), 0);
    const struct {
        wxString file;
        const char* reason;
    } cases[] = {
        {path("no/such/folder/x.zvtpreload"), "No such file or directory"},
        {read_only + "/x.zvtpreload", "Permission denied"},
        {path("blocked.zvtpreload"), "Is a directory"},
        {path("mybank.zvtpreload"), "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.file.StartsWith(read_only) && access(read_only.fn_str(), W_OK) == 0)
            continue; // this user writes into read-only folders
        answers.messages.clear();
        const std::size_t logged = log.lines().size();
        EXPECT_FALSE(bank->save_file(c.file));
        const wxString expected = "Could not save preload " + c.file + ": " + c.reason;
        ASSERT_EQ(log.lines().size(), logged + 1) << "past the limit of ten reports";
        EXPECT_EQ(log.lines().back(), expected);
        ASSERT_EQ(answers.messages.size(), 1u);
        EXPECT_EQ(answers.messages[0].message, expected);
        EXPECT_TRUE(answers.messages[0].style & wxICON_ERROR);
    }
    EXPECT_EQ(zvt_testenv::read_file(folder + "mybank.zvtpreload"), "<mine/>") << "the protected bank stays";
    store->set_bool("/stability/", "verbose", false);
    EXPECT_FALSE(bank->save_file(cases[0].file));
    EXPECT_EQ(answers.messages.size(), 2u) << "shown even when errors are not logged";
}

// "Clear" sent to every place and a normal exit: the bank the run started
// with is still there beside the empty one.
TEST_F(preloadbank_test, TheDefaultBankItReplacesIsKeptAsOneGeneration) {
    const wxString kept = zvt_preloadbank::default_path() + zvt_xmlfile::backup_suffix;
    for (std::size_t place = 0; place < 14; ++place)
        bank->place(place).clip.open_media_file(path("red.png"));
    bank->keep_default();
    EXPECT_FALSE(wxFileExists(kept)) << "there was no bank before";
    ASSERT_EQ(chmod(zvt_preloadbank::default_path().fn_str(), 0600), 0);

    bank = std::make_unique<zvt_preloadbank>(15, 5);
    EXPECT_EQ(filled_with("red.png"), 14);
    bank->clear_places();
    bank->keep_default();

    bank = std::make_unique<zvt_preloadbank>(15, 5);
    EXPECT_EQ(filled_with("red.png"), 0);
    ASSERT_TRUE(bank->load_file(kept));
    EXPECT_EQ(filled_with("red.png"), 14);
    struct stat info {};
    ASSERT_EQ(stat(kept.fn_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "as private as the bank it copies";
}

// Each bank after the first is built while the one before still holds its
// widgets, so its widgets get other ids, as in a new run. A bank that only
// played on (its play positions moved) keeps the copy of the bank before
// the last real change; a real change replaces it.
TEST_F(preloadbank_test, OnlyTheOperatorsChangeReplacesTheKeptDefaultBank) {
    const wxString kept = zvt_preloadbank::default_path() + zvt_xmlfile::backup_suffix;
    const auto next_run = [this] {
        bank->keep_default();
        bank->delete_places();
        bank = std::make_unique<zvt_preloadbank>(15, 5);
    };
    const auto read = [](const wxString& file) { return zvt_testenv::read_file(file.ToStdString()); };
    set_clock(0);
    bank->place(0).clip.open_media_file(path("red.png"));
    next_run();
    bank->place(1).clip.open_media_file(path("green.png"));
    next_run();
    const std::string before_change = read(kept);
    ASSERT_EQ(filled_with("green.png"), 1);

    const std::string changed = read(zvt_preloadbank::default_path());
    zvt_preloadclip& red = bank->place(0).clip;
    for (int ms = 40; ms <= 1200; ms += 40) {
        set_clock(ms);
        next_frame();
        red.advance();
    }
    ASSERT_GT(red.get_current_frame(), 0.0f) << "the still plays on in the bank";
    next_run();
    EXPECT_NE(read(zvt_preloadbank::default_path()), changed) << "the play position is written";
    EXPECT_EQ(read(kept), before_change);

    const std::string played = read(zvt_preloadbank::default_path());
    bank->place(0).clip.speed_slider.set_value(0.7f);
    next_run();
    EXPECT_EQ(read(kept), played);
}

// The bank the run started with, its first Mode value edited by hand. The
// exit's save compares it with the bank it writes without undefined
// behaviour (the sanitizer build stops at an unchecked conversion), as a
// mode only where the slider can hold the value: anything else is a change
// of the operator's work, and the edited bank becomes the kept copy.
TEST_F(preloadbank_test, AnOddModeValueInThePreviousBankIsComparedSafely) {
    const wxString kept = zvt_preloadbank::default_path() + zvt_xmlfile::backup_suffix;
    const std::string untouched = "<zentravis_preload_file version=\"1735\"/>";
    struct row {
        const char* value;
        bool same_work;
    };
    const row rows[] = {{"1e10", false}, {"-1e10", false}, {"inf", false},  {"-inf", false},   {"nan", false},
                        {"0.5", true},   {"1", true},      {"-0.1", false}, {"garbage", false}};
    bank->place(0).clip.open_media_file(path("red.png"));
    for (const row& r : rows) {
        SCOPED_TRACE(r.value);
        bank->keep_default();
        TiXmlDocument document;
        wxString error;
        ASSERT_TRUE(zvt_xmlfile::load(zvt_preloadbank::default_path(), document, error)) << error;
        TiXmlElement* mode = TiXmlHandle(document.RootElement())
                                 .FirstChild("clipdescription")
                                 .FirstChild("Clip")
                                 .FirstChild("slider_mode")
                                 .FirstChild("Slider")
                                 .ToElement();
        ASSERT_NE(mode, nullptr);
        mode->SetAttribute("value", r.value);
        ASSERT_TRUE(zvt_xmlfile::save(zvt_preloadbank::default_path(), document, error)) << error;
        const std::string edited = zvt_testenv::read_file(zvt_preloadbank::default_path().ToStdString());
        write_text(kept, untouched);

        bank->delete_places();
        bank = std::make_unique<zvt_preloadbank>(15, 5);
        bank->keep_default();
        EXPECT_EQ(zvt_testenv::read_file(kept.ToStdString()), r.same_work ? untouched : edited);
    }
}

TEST_F(preloadbank_test, TheDefaultBankIsWrittenInANewFolderAndComesBackWithTheNextBank) {
    const wxString preload_folder = wxString::FromUTF8(resources.path()) + "preload";
    ASSERT_FALSE(wxDirExists(preload_folder));
    bank->place(1).clip.open_media_file(path("blue.png"));
    bank->keep_default();
    bank->delete_places();
    EXPECT_EQ(bank->place_count(), 0u);
    struct stat info {};
    ASSERT_EQ(stat(preload_folder.fn_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_TRUE(wxFileExists(zvt_preloadbank::default_path()));

    take_error();
    bank = std::make_unique<zvt_preloadbank>(15, 5);
    EXPECT_EQ(media()[1], "blue.png");
    EXPECT_EQ(take_error(), "");
}

TEST_F(preloadbank_test, AMissingDefaultBankIsNoError) {
    bank.reset();
    take_error();
    bank = std::make_unique<zvt_preloadbank>(15, 5);
    EXPECT_EQ(take_error(), "");
    const std::vector<wxString> names = media();
    EXPECT_EQ(std::count(names.begin(), names.end(), wxString()), 75);
}

// A bank saved while place 3 showed later.png, with its template turned,
// and later.png is not there now (moved, or on a disk not plugged in).
class preloadbank_unopened_test : public preloadbank_test {
protected:
    void SetUp() override {
        preloadbank_test::SetUp();
        if (HasFatalFailure())
            return;
        bank->place(2).clip.open_media_file(path("red.png"));
        bank->place(2).clip.template_layer.rotation_slider.set_value(0.3f);
        bank->place(4).clip.open_media_file(path("blue.png"));
        ASSERT_TRUE(bank->save_file(source));
        TiXmlDocument document;
        wxString error;
        ASSERT_TRUE(zvt_xmlfile::load(source, document, error)) << error;
        TiXmlElement* clip = document.RootElement()->FirstChildElement()->FirstChildElement("Clip");
        clip->SetAttribute("movie", (folder + "later.png").c_str());
        ASSERT_TRUE(zvt_xmlfile::save(source, document, error)) << error;
        bank->clear_places();
    }
    // The place and the text of each description of a saved bank.
    static std::map<std::string, std::string> descriptions(const wxString& file) {
        std::map<std::string, std::string> found;
        TiXmlDocument document;
        wxString error;
        EXPECT_TRUE(zvt_xmlfile::load(file, document, error)) << error;
        if (!document.RootElement())
            return found;
        for (const TiXmlElement* d = document.RootElement()->FirstChildElement(); d;
             d = d->NextSiblingElement()) {
            TiXmlPrinter printer;
            for (const TiXmlNode* child = d->FirstChild(); child; child = child->NextSibling())
                child->Accept(&printer);
            found[d->Attribute("place")] = printer.CStr();
        }
        return found;
    }
    void file_reappears() const { zvt_testpicture(16, 8, {10, 200, 10}).save(folder + "later.png"); }

    const wxString source = path("source.zvtpreload");
};

TEST_F(preloadbank_unopened_test, APlaceWhoseMediumDidNotOpenIsWrittenBackAsItWasRead) {
    ASSERT_TRUE(bank->load_file(source));
    zvt_preloadclip& kept = bank->place(2).clip;
    EXPECT_EQ(kept.get_media(), nullptr) << "the place shows as empty";
    EXPECT_TRUE(kept.keeps_unopened_description());
    EXPECT_EQ(media()[4], "blue.png");

    const wxString saved = path("saved.zvtpreload");
    ASSERT_TRUE(bank->save_file(saved));
    const std::map<std::string, std::string> read = descriptions(source);
    ASSERT_EQ(read.count("2"), 1u);
    const std::map<std::string, std::string> written = descriptions(saved);
    ASSERT_EQ(written.count("2"), 1u);
    EXPECT_EQ(written.at("2"), read.at("2"));
    EXPECT_EQ(written.count("4"), 1u);

    // The exit save keeps it too, and once the file is back the next bank
    // shows it with the settings it was saved with.
    bank->keep_default();
    file_reappears();
    bank = std::make_unique<zvt_preloadbank>(15, 5);
    zvt_preloadclip& back = bank->place(2).clip;
    ASSERT_NE(back.get_media(), nullptr);
    EXPECT_EQ(back.get_media()->get_file_name().GetFullName(), "later.png");
    EXPECT_FALSE(back.keeps_unopened_description());
    EXPECT_NEAR(back.template_layer.rotation_slider.get_value(), 0.3f, 1e-5f);
    EXPECT_EQ(media()[4], "blue.png");
}

TEST_F(preloadbank_unopened_test, WhatThePlaceGetsNextReplacesTheKeptDescription) {
    const wxString empty = path("empty.zvtpreload");
    write_text(empty, "<zentravis_preload_file version=\"1735\"/>");
    struct row {
        const char* action;
        std::function<void(zvt_preloadbank&)> act;
        const char* movie; // of place 3 when saved, "" for no description
    };
    const row rows[] = {
        {"another medium", [&](zvt_preloadbank& b) { b.place(2).clip.open_media_file(path("green.png")); },
         "green.png"},
        {"a dropped file that does not open",
         [&](zvt_preloadbank& b) { b.place(2).drop_button.drop_file(path("nowhere.png")); }, "later.png"},
        {"\"Clear Preload?\" answered Yes",
         [](zvt_preloadbank& b) {
             zvt_scriptedanswerer answers;
             zvt_questions::scoped_answerer scope(answers);
             answers.message_answers.push_back(wxYES);
             b.place(2).clip.on_command(
                 t_command{float(zvt_preloadclip::CONTROL_CLEAR), 0.0f, 0.0f, float(zvt_mousekind::release)});
         },
         ""},
        {"every place cleared", [](zvt_preloadbank& b) { b.clear_places(); }, ""},
        {"another bank loaded", [&](zvt_preloadbank& b) { ASSERT_TRUE(b.load_file(empty)); }, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.action);
        ASSERT_TRUE(bank->load_file(source));
        ASSERT_TRUE(bank->place(2).clip.keeps_unopened_description());
        r.act(*bank);
        const wxString saved = path("after.zvtpreload");
        ASSERT_TRUE(bank->save_file(saved));
        TiXmlDocument document;
        wxString error;
        ASSERT_TRUE(zvt_xmlfile::load(saved, document, error)) << error;
        std::string movie;
        for (const TiXmlElement* d = document.RootElement()->FirstChildElement(); d;
             d = d->NextSiblingElement())
            if (std::string(d->Attribute("place")) == "2")
                movie = wxFileName(wxString::FromUTF8(d->FirstChildElement("Clip")->Attribute("movie")))
                            .GetFullName()
                            .utf8_string();
        EXPECT_EQ(movie, r.movie);
    }
}

TEST_F(preloadbank_test, ImportedFilesFillConsecutivePlacesFromTheStartPlace) {
    // The media of three places from the first one checked, counted from 0.
    struct row {
        std::optional<long> start;
        std::size_t first_checked;
        std::vector<wxString> expected;
    };
    for (const row& r : {row{1, 0, {"red.png", "green.png", "blue.png"}},
                         row{74, 72, {"", "red.png", "green.png"}}, row{std::nullopt, 72, {"", "", ""}}}) {
        bank->clear_places();
        zvt_scriptedanswerer answers;
        zvt_questions::scoped_answerer scope(answers);
        zvt_questions::file_answer chosen;
        chosen.chosen = true;
        for (const char* name : {"red.png", "green.png", "blue.png"})
            chosen.paths.Add(path(name));
        answers.file_answers.push_back(chosen);
        answers.number_answers.push_back(r.start);
        bank->open_media_files();
        ASSERT_EQ(answers.files.size(), 1u);
        EXPECT_EQ(answers.files[0].message, "Open Media");
        EXPECT_EQ(answers.files[0].wildcard, "Any media file |*.*");
        EXPECT_TRUE(answers.files[0].style & wxFD_MULTIPLE);
        ASSERT_EQ(answers.numbers.size(), 1u);
        EXPECT_EQ(answers.numbers[0].caption, "Start place:");
        EXPECT_EQ(answers.numbers[0].prompt, "Start loading at preload place:");
        EXPECT_EQ(answers.numbers[0].value, 1);
        EXPECT_EQ(answers.numbers[0].min, 1);
        EXPECT_EQ(answers.numbers[0].max, 75);
        const std::vector<wxString> names = media();
        const auto checked = names.begin() + std::ptrdiff_t(r.first_checked);
        EXPECT_EQ(std::vector<wxString>(checked, checked + 3), r.expected)
            << "start place " << r.start.value_or(0);
    }
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer scope(answers);
    answers.cancel_file();
    bank->open_media_files();
    EXPECT_TRUE(answers.numbers.empty()) << "no start place without files";
}

// The bank's import answered: the files chosen, the start place, and the
// answers to the questions on the way.
struct import_script {
    std::vector<wxString> files;
    long start;
    std::vector<int> answers;
};

class preloadbank_import_test : public preloadbank_test {
protected:
    void import(const import_script& script) {
        zvt_questions::file_answer chosen;
        chosen.chosen = true;
        for (const wxString& file : script.files)
            chosen.paths.Add(file);
        answers.file_answers.push_back(chosen);
        answers.number_answers.push_back(script.start);
        for (const int answer : script.answers)
            answers.message_answers.push_back(answer);
        bank->open_media_files();
    }
    std::vector<wxString> first_places(std::size_t count) {
        const std::vector<wxString> names = media();
        return std::vector<wxString>(names.begin(), names.begin() + std::ptrdiff_t(count));
    }
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer scope{answers};
};

struct filled_place_case {
    const char* label;
    // The answer to the question before the filled place; none for a
    // question nobody answered (its window closed).
    std::optional<int> answer;
    std::vector<wxString> expected;
};

// Mended: the clip of a filled place was replaced without a word, and a
// file that did not open used up a place. A filled place takes a file only
// after a Yes, asked once; a file that fails leaves its place to the next.
TEST_F(preloadbank_import_test, AFilledPlaceIsAskedAboutAndAFileThatFailsUsesUpNoPlace) {
    write_text(path("broken.png"), "no picture");
    for (const filled_place_case& c :
         {filled_place_case{"No", wxNO, {"red.png", "green.png", "blue.png", "", "blue.png"}},
          filled_place_case{"closed", std::nullopt, {"red.png", "green.png", "blue.png", "", "blue.png"}},
          filled_place_case{"Yes", wxYES, {"green.png", "blue.png", "", "", "blue.png"}}}) {
        SCOPED_TRACE(c.label);
        bank->clear_places();
        answers.messages.clear();
        ASSERT_TRUE(bank->place(0).clip.open_media_file(path("red.png")));
        ASSERT_TRUE(bank->place(4).clip.open_media_file(path("blue.png")));
        import({{path("green.png"), path("broken.png"), path("blue.png")},
                1,
                c.answer ? std::vector<int>{*c.answer} : std::vector<int> {}});
        ASSERT_EQ(answers.messages.size(), 1u) << "one question for the whole import";
        EXPECT_EQ(answers.messages[0].message,
                  "Preload place 1 holds a clip already. Replace the clips of the "
                  "filled places? No fills only the empty places.");
        EXPECT_EQ(zvt_peeranswerer::default_answer(answers.messages[0].style), wxNO);
        EXPECT_EQ(first_places(5), c.expected);
    }
    bank->clear_places();
    answers.messages.clear();
    import({{path("green.png"), path("blue.png")}, 3, {}});
    EXPECT_TRUE(answers.messages.empty()) << "empty places are filled without a question";
    EXPECT_EQ(first_places(4), (std::vector<wxString>{"", "", "green.png", "blue.png"}));
}

// A run of numbered pictures imported at once, with what the operator
// answered (Cancel when none), and what the import gives.
struct run_case {
    const char* label;
    std::vector<wxString> files;
    std::vector<int> answers;
    std::size_t questions;
    std::vector<wxString> places;
    // How the one Error box at the end of the import begins; empty for none.
    wxString box_start;
    // The frames of the sequence in the first place; none when it holds
    // no sequence.
    std::optional<unsigned> sequence_frames;
};

// Mended (with the clip editor's import of many files): a run of numbered
// pictures asked its question once per picture. It is asked once; No keeps
// every picture a still picture of its own place, Yes makes the run one
// sequence in one place.
// Mended too: runs of damaged pictures were asked about before the Error
// box listed them all as failed. A run is asked about only when its first
// picture opens, as a sequence takes its size from it; otherwise each of its
// pictures opens alone.
TEST_F(preloadbank_import_test, ARunOfNumberedPicturesIsAskedAboutOnceWhenItsFirstPictureOpens) {
    // The pictures of a run, its first damaged ones 300 bytes of noise; each
    // run is opened once only, as the media cache keeps what it opened.
    // with_red adds a picture of no run.
    const auto run = [this](const std::string& stem, const std::string& ext, int count, int damaged) {
        std::mt19937 noise(1);
        std::vector<wxString> chosen;
        for (int n = 1; n <= count; ++n) {
            const std::string name = stem + "_0" + std::to_string(n) + "." + ext;
            if (n > damaged) {
                zvt_testpicture(16, 8, {10, 200, 10}).save(folder + name);
            } else {
                std::string bytes(300, '\0');
                for (char& byte : bytes)
                    byte = char(noise());
                zvt_testenv::write_file(folder + name, bytes);
            }
            chosen.push_back(path(name));
        }
        return chosen;
    };
    const auto with_red = [this](std::vector<wxString> files) {
        files.push_back(path("red.png"));
        return files;
    };
    const std::vector<wxString> damaged = [&] {
        std::vector<wxString> files;
        for (const char* ext : {"jpg", "png", "bmp", "tif", "gif"})
            for (const wxString& file : run("bad", ext, 5, 5))
                files.push_back(file);
        return files;
    }();
    const std::vector<wxString> none(6);
    for (const run_case& c :
         {run_case{"No",
                   with_red(run("take", "png", 4, 0)),
                   {wxNO},
                   1,
                   {"take_01.png", "take_02.png", "take_03.png", "take_04.png", "red.png", ""},
                   "",
                   std::nullopt},
          run_case{
              "Yes", with_red(run("shot", "png", 4, 0)), {wxYES}, 1, {"shot_01.png", "red.png", ""}, "", 4},
          run_case{"damaged runs", damaged, {}, 0, none, "25 of the files asked for failed:", std::nullopt},
          run_case{"the first picture damaged",
                   with_red(run("late", "png", 4, 1)),
                   {},
                   0,
                   {"late_02.png", "late_03.png", "late_04.png", "red.png", ""},
                   "not opening " + path("late_01.png"),
                   std::nullopt}}) {
        SCOPED_TRACE(c.label);
        bank->clear_places();
        answers.messages.clear();
        {
            const zvt_requestfailures request;
            import({c.files, 1, c.answers});
        }
        std::size_t questions = 0;
        std::vector<wxString> boxes;
        for (const zvt_questions::message_request& message : answers.messages) {
            if (message.caption == "Image Sequence detected")
                ++questions;
            else if (message.caption == "Error")
                boxes.push_back(message.message);
            else
                ADD_FAILURE() << message.caption << ": " << message.message;
        }
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(first_places(c.places.size()), c.places);
        if (c.box_start.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(boxes[0].StartsWith(c.box_start)) << boxes[0];
        }
        if (!c.sequence_frames)
            continue;
        zvt_cached_media* sequence = bank->place(0).clip.get_media();
        ASSERT_NE(sequence, nullptr);
        EXPECT_EQ(sequence->get_type(), zvt_mediakind::picture_folder);
        EXPECT_EQ(sequence->get_frame_count(), *c.sequence_frames);
        bank->clear_places();
        cache->get_compressthread().remove_task(sequence);
    }
}

} // namespace

namespace {

class preloadbank_draw_test : public preloadbank_test {
protected:
    // Draws the bank over the whole canvas, in a projection of its own box.
    void draw_bank() {
        set_canvas_size_globals();
        bank->set_rect(0.0f, 0.0f, 4.0f, 4.0f);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 4.0, 0.0, 4.0, -100.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        bank->draw();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // The right edge holds the scroll bar's trough; the lower left corner
    // the veil's.
    static zvt_rgba scroll_bar_pixel() { return read_pixel(zvt_gltestcontext::width - 2, 128); }
    static zvt_rgba veil_pixel() { return read_pixel(1, 1); }
};

TEST_F(preloadbank_draw_test, AnOpenPlaceLiesOverAVeilInPlaceOfTheScrollBar) {
    const zvt_rgba background{26, 26, 26, 255};
    const zvt_rgba veil{51, 51, 51, 255};
    bank->place(0).clip.open_media_file(path("red.png"));
    bank->place(3).clip.open_media_file(path("green.png"));
    draw_bank();
    EXPECT_NE(scroll_bar_pixel(), background);
    EXPECT_EQ(veil_pixel(), background);
    EXPECT_FALSE(bank->place(0).clip.is_preview_pending()) << "the compact view made the preview";
    bank->place(3).open_place();
    for (const float panel : {0.0f, 1.0f}) {
        bank->place(3).clip.panel_choice.set_value(panel);
        draw_bank();
        EXPECT_EQ(scroll_bar_pixel(), background) << panel;
        EXPECT_EQ(veil_pixel(), veil) << panel;
    }
    bank->place(3).close_place();
    draw_bank();
    EXPECT_NE(scroll_bar_pixel(), background);
}

// The open place plays its picture in the full view, much larger than the
// compact view shows it; drawn again and again, the picture stays.
TEST_F(preloadbank_draw_test, AnOpenPlaceShowsItsPictureInTheFullView) {
    const auto green_pixels = [] {
        int count = 0;
        for (int y = 0; y < zvt_gltestcontext::height; ++y)
            for (int x = 0; x < zvt_gltestcontext::width; ++x) {
                const zvt_rgba p = read_pixel(x, y);
                count += p.g > 150 && p.r < 60 && p.b < 60 ? 1 : 0;
            }
        return count;
    };
    zvt_testpicture(16, 12, zvt_rgba{0, 255, 0, 255}).save(folder + "bright.png");
    bank->place(3).clip.open_media_file(path("bright.png"));
    next_frame();
    draw_bank();
    const int compact = green_pixels();
    bank->place(3).open_place();
    for (int paint = 1; paint <= 3; ++paint) {
        next_frame();
        draw_bank();
        const int full = green_pixels();
        EXPECT_GT(full, 4 * compact) << "paint " << paint << ": compact " << compact;
        EXPECT_GT(full, zvt_gltestcontext::width * zvt_gltestcontext::height / 100) << "paint " << paint;
    }
    bank->place(3).close_place();
}

TEST_F(preloadbank_draw_test, ABankWithoutMoreRowsThanColumnsHasNoScrollBar) {
    bank = std::make_unique<zvt_preloadbank>(3, 3);
    draw_bank();
    EXPECT_EQ(scroll_bar_pixel(), (zvt_rgba{26, 26, 26, 255}));
}

} // namespace
