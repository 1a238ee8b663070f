// The expression editor, opened on a route between two sliders the way a
// double click opens it, worked in its own modal loop through its controls;
// what reaches the route, its target and config.xml.
// muParser before any wx header: both define _T, and muParser needs its own.
#include <muParser.h>

#include "dialogs/zvt_expressioneditor.h"
#include "dialogs/zvt_routedialog.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "widgets/zvt_route.h"
#include "widgets/zvt_slider.h"
#include "widgets/zvt_widgetregistry.h"

#include "zvt_dialogfit.h"
#include "zvt_gltestcontext.h"
#include "zvt_registryscope.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Entry 2 of the example list exactly as shown: value, padding and trailing comment; the tests
// expect the route to get this whole text.
const char* const fix_value = "0.5                             // a fix value";

// Member order matters: the config store and registry are built before the sliders and the route
// between them, and are destroyed after them.
class routedialog_test : public zvt_gltest {
protected:
    void SetUp() override {
        zvt_gltest::SetUp();
        // A fatal failure in the base setup leaves nothing to build on, so the rest is skipped.
        if (HasFatalFailure())
            return;
        // Installs this dialog as the route's editor; TearDown puts back an empty editor so the
        // hook does not reach past this test.
        zvt_expressioneditor::install();
        // The target starts at 0.1 so that a value carried later, such as 0.5, shows the route
        // worked.
        target->set_value(0.1f);
        // The fixture keeps only a weak pointer to the route, so a test can watch it become null
        // once the route is deleted.
        zvt_route* made = source.add_route_to(zvt_wptr<zvt_widget>(target.get())).get();
        ASSERT_NE(made, nullptr);
        route = zvt_wptr<zvt_widget>(made);
    }
    void TearDown() override { zvt_route::set_expression_editor(zvt_route::t_editor()); }

    // A double click on the route opens the editor; the work runs inside its
    // modal loop and ends it.
    int edit(std::function<void(zvt_routedialog&)> work) {
        // Stays -1 if the dialog never reached ShowModal.
        int ended = -1;
        // The answerer takes this answer when the dialog is shown. The answer runs the modal loop
        // itself; CallAfter queues the work to run inside that loop, so the work sees a shown
        // dialog and must end it with a button. ended is filled by reference from within
        // dispatch_event.
        answers.dialog_answers.push_back([work, &ended](wxDialog& shown) {
            auto& dialog = dynamic_cast<zvt_routedialog&>(shown);
            dialog.CallAfter([work, &dialog] { work(dialog); });
            ended = dialog.ShowModal();
            return ended;
        });
        registry.get().dispatch_event(route, zvt_mouse_event(zvt_mousekind::double_click));
        // The queued answer has to be used up by the double click, or the work never ran.
        EXPECT_TRUE(answers.dialog_answers.empty()) << "the editor did not open";
        return ended;
    }

    // Only the kind is set; every other field keeps its default.
    static t_mouseevent zvt_mouse_event(zvt_mousekind kind) {
        t_mouseevent event;
        event.kind = kind;
        return event;
    }
    // The event is handled by the button window itself, with the button as its source, as a real
    // press would be.
    static void click(wxDialog& dialog, int id) {
        wxWindow* button = dialog.FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    // The operator picks an entry of the list.
    static void choose(zvt_routedialog& dialog, int entry) {
        wxComboBox& field = dialog.get_formula_field();
        field.SetSelection(entry);
        wxCommandEvent event(wxEVT_COMBOBOX, field.GetId());
        event.SetEventObject(&field);
        event.SetInt(entry);
        field.ProcessWindowEvent(event);
    }
    // wxCheckBox::SetValue sends no event either; the click event with the new state is sent after
    // it.
    static void tick_the_box(zvt_routedialog& dialog, bool ticked) {
        wxCheckBox& box = dialog.get_update_check();
        box.SetValue(ticked);
        wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
        event.SetEventObject(&box);
        event.SetInt(ticked);
        box.ProcessWindowEvent(event);
    }
    static std::vector<wxString> entries(zvt_routedialog& dialog) {
        const wxArrayString listed = dialog.get_formula_field().GetStrings();
        return std::vector<wxString>(listed.begin(), listed.end());
    }
    static wxString status(zvt_routedialog& dialog) { return dialog.get_status().GetValue(); }

    // The "/routeediting/" element of config.xml as written.
    std::vector<std::string> stored_favourites(std::vector<std::string>* others = nullptr) {
        // The store is saved first so the file on disk matches what is held in memory.
        store->save();
        TiXmlDocument file;
        EXPECT_TRUE(file.LoadFile((resources.path() + "config/config.xml").c_str()));
        // A TiXmlHandle chain yields null when any step is missing, so a file without the element
        // gives an empty list and no crash.
        const TiXmlElement* editing = TiXmlHandle(&file)
                                          .FirstChildElement("ZentravisConfiguration20")
                                          .FirstChildElement("Configuration0")
                                          .FirstChildElement("routeediting")
                                          .ToElement();
        std::vector<std::string> favourites;
        if (!editing)
            return favourites;
        // Favourites are kept in document order, one without an expression as "(none)"; other
        // element names go to others when the caller asks for them.
        for (const TiXmlElement* e = editing->FirstChildElement(); e; e = e->NextSiblingElement()) {
            if (std::string(e->Value()) == "favourite")
                favourites.push_back(e->Attribute("expression") ? e->Attribute("expression") : "(none)");
            else if (others)
                others->push_back(e->Value());
        }
        return favourites;
    }

    // One frame of the source: its route hands the value on.
    float carried() {
        source.tick();
        return target->get_value();
    }

    zvt_tempresources resources{"routedialog"};
    Singleton<zvt_config>::scoped store;
    zvt_registryscope registry;
    zvt_scriptedanswerer answers;
    // The scripted answers stand in for every question and dialog for the whole life of the
    // fixture.
    zvt_questions::scoped_answerer answering{answers};
    zvt_slider source;
    std::unique_ptr<zvt_slider> target = std::make_unique<zvt_slider>();
    zvt_wptr<zvt_widget> route;

    zvt_route& the_route() { return dynamic_cast<zvt_route&>(*route); }
};

// With no stored place the dialog opens at (100, 100), lists the examples, and checks the route's
// formula at once because the box starts ticked.
TEST_F(routedialog_test, AnExampleGoesLiveAndOkAddToFavouritesStoresTheListWhole) {
    const int ended = edit([this](zvt_routedialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Expression Editor");
        const wxArrayString examples = zvt_routedialog::examples();
        EXPECT_EQ(entries(dialog), std::vector<wxString>(examples.begin(), examples.end()));
        EXPECT_EQ(dialog.get_formula(), "1.0 * x");
        EXPECT_EQ(status(dialog), "Syntax Ok.") << "the route's formula is checked on opening";
        EXPECT_TRUE(dialog.get_update_check().IsChecked());
        EXPECT_EQ(dialog.GetPosition(), wxPoint(100, 100));

        // With the box ticked, picking an entry checks it and hands it to the route at once,
        // before OK.
        choose(dialog, 2);
        EXPECT_EQ(dialog.get_formula(), fix_value);
        EXPECT_EQ(status(dialog), "Syntax Ok.");
        EXPECT_EQ(the_route().get_formula(), fix_value) << "the whole line, comment included";
        EXPECT_FLOAT_EQ(carried(), 0.5f) << "the target follows from the next tick on";
        dialog.Move(240, 180);
        // The favourite button ends the dialog as OK, which also stores the place it was moved to.
        click(dialog, zvt_routedialog::id_favourite);
    });
    EXPECT_EQ(ended, wxID_OK);
    EXPECT_EQ(the_route().get_formula(), fix_value);
    EXPECT_EQ(store->get_int("/dialogroute/", "posx", 0), 240);
    EXPECT_EQ(store->get_int("/dialogroute/", "posy", 0), 180);

    std::vector<std::string> others;
    std::vector<std::string> expected;
    // The stored list is every listed entry in order with the new one appended, so the examples
    // themselves become favourites.
    for (const wxString& line : zvt_routedialog::examples())
        expected.push_back(line.utf8_string());
    expected.push_back(fix_value);
    EXPECT_EQ(stored_favourites(&others), expected);
    // gtest streams the message only on failure, so front() is reached only when others is not
    // empty.
    EXPECT_TRUE(others.empty()) << others.front();
    // updatewhiletyping is an attribute of the element, not a child, so it survives the list being
    // written.
    EXPECT_EQ(store->get_int("/routeediting/", "updatewhiletyping", -1), 1) << "the attribute stays";

    // Listed next time, and only they: the examples are gone but as favourites.
    edit([&expected](zvt_routedialog& dialog) {
        std::vector<wxString> listed;
        for (const std::string& line : expected)
            listed.push_back(wxString::FromUTF8(line));
        EXPECT_EQ(entries(dialog), listed);
        EXPECT_EQ(dialog.GetPosition(), wxPoint(240, 180));
        click(dialog, wxID_CANCEL);
    });
}

TEST_F(routedialog_test, TheEditorShowsAllOfItself) {
    edit([](zvt_routedialog& dialog) {
        EXPECT_EQ(zvt_cut_off_controls(dialog), std::vector<std::string>());
        click(dialog, wxID_CANCEL);
    });
}

// A place on no display (a screen since unplugged, a hand-edited file, out
// to the ends of int) would hide the modal dialog: it opens over its parent
// instead, and the stored place stays.
TEST_F(routedialog_test, APlaceOnNoDisplayOpensTheDialogOnScreen) {
    // Far off to the left and both ends of int; in each case the dialog's centre has to fall on
    // some display.
    for (int place : {-5000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        store->set_int("/dialogroute/", "posx", place);
        store->set_int("/dialogroute/", "posy", place);
        edit([](zvt_routedialog& dialog) {
            // The centre is the top-left corner plus half the size, so a dialog only partly on
            // screen still counts.
            EXPECT_NE(wxDisplay::GetFromPoint(dialog.GetRect().GetPosition() + dialog.GetSize() / 2),
                      wxNOT_FOUND);
            click(dialog, wxID_CANCEL);
        });
        // Cancel writes no place, so the unusable one stays as stored.
        EXPECT_EQ(store->get_int("/dialogroute/", "posx", 0), place);
        EXPECT_EQ(store->get_int("/dialogroute/", "posy", 0), place);
    }
}

// Everything from the first favourite on is listed, an entry without an
// expression as an empty line; what stands before it is not.
TEST_F(routedialog_test, StoredFavouritesReplaceTheExamples) {
    TiXmlElement stored("any");
    auto add = [&stored](const char* name, const char* expression) {
        TiXmlElement child(name);
        if (expression)
            child.SetAttribute("expression", expression);
        stored.InsertEndChild(child);
    };
    // Built in order: a note before the first favourite, a favourite with non-ASCII text, one
    // without an expression, and a non-favourite after them.
    add("note", "before");
    add("favourite", "x*x // squared \xc3\xa4");
    add("favourite", nullptr);
    add("other", "other");
    store->set_element("/routeediting/", stored);
    edit([](zvt_routedialog& dialog) {
        EXPECT_EQ(entries(dialog),
                  (std::vector<wxString>{wxString::FromUTF8("x*x // squared \xc3\xa4"), "", "other"}));
        click(dialog, wxID_OK);
    });
    // Choosing nothing and pressing OK raises no message and leaves the route as it was.
    EXPECT_EQ(the_route().get_formula(), "1.0 * x") << "OK hands the unchanged formula back";
    EXPECT_TRUE(answers.messages.empty());
}

TEST_F(routedialog_test, AHalfTypedFormulaShowsTheParsersMessageAndTheRouteKeepsItsLast) {
    edit([this](zvt_routedialog& dialog) {
        // SetValue sends a text event, unlike ChangeValue, so with the box ticked each call is
        // checked and, if it passes, applied.
        dialog.get_formula_field().SetValue("1-x");
        EXPECT_EQ(the_route().get_formula(), "1-x");
        dialog.get_formula_field().SetValue("sin(x*6");
        EXPECT_NE(status(dialog), "Syntax Ok.");
        EXPECT_FALSE(status(dialog).empty());
        EXPECT_EQ(the_route().get_formula(), "1-x");
        // 1 - 0.25 = 0.75: the route still evaluates "1-x", the last text that passed.
        source.set_value(0.25f);
        EXPECT_FLOAT_EQ(carried(), 0.75f);
        click(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(the_route().get_formula(), "1-x") << "Cancel keeps the last formula that passed";
    EXPECT_TRUE(stored_favourites().empty());
}

TEST_F(routedialog_test, WithTheBoxOffNothingIsCheckedOrAppliedUntilOk) {
    edit([this](zvt_routedialog& dialog) {
        // The box state is written to the store at the click, before OK or Cancel.
        tick_the_box(dialog, false);
        EXPECT_FALSE(store->get_bool("/routeediting/", "updatewhiletyping", true)) << "stored at the click";
        dialog.get_formula_field().SetValue("x*0.5");
        choose(dialog, 3);
        dialog.get_formula_field().SetValue("x*(0.5");
        // Neither typing nor picking ran a check, so the status still shows the one from opening,
        // and the route is untouched.
        EXPECT_EQ(status(dialog), "Syntax Ok.") << "the last check was the opening's";
        EXPECT_EQ(the_route().get_formula(), "1.0 * x");
        dialog.get_formula_field().SetValue("x*0.5 // half");
        click(dialog, wxID_OK);
    });
    // 0.8 * 0.5 = 0.4 shows the trailing comment takes no part in the evaluation.
    EXPECT_EQ(the_route().get_formula(), "x*0.5 // half");
    source.set_value(0.8f);
    EXPECT_FLOAT_EQ(carried(), 0.4f);

    // Opened with the box off: no check at all.
    edit([this](zvt_routedialog& dialog) {
        EXPECT_FALSE(dialog.get_update_check().IsChecked());
        // "Syntax OK" is the text shown before any check; "Syntax Ok." is what a passing check
        // writes.
        EXPECT_EQ(status(dialog), "Syntax OK");
        tick_the_box(dialog, true);
        EXPECT_EQ(status(dialog), "Syntax OK") << "ticking checks nothing yet";
        dialog.get_formula_field().SetValue("1-x");
        EXPECT_EQ(status(dialog), "Syntax Ok.");
        EXPECT_EQ(the_route().get_formula(), "1-x");
        click(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(store->get_int("/routeediting/", "updatewhiletyping", -1), 1);
}

// What the operator may type: the status tells, the route keeps its last
// formula, and OK hands the text over all the same (the route falls back to
// its default and says so).
TEST_F(routedialog_test, BadFormulasAreToldAndNeverReachTheRouteWhileTyping) {
    // Starting from one character and adding two at a time, the loop stops at length 10001.
    wxString long_formula = "x";
    while (long_formula.length() < 10000)
        long_formula += "+0";
    const struct {
        wxString typed;
        bool passes;
    } cases[] = {
        {"", false},
        {"//", false},
        {"// only a comment", false},
        {wxString::FromUTF8("x*\xc3\xa4"), false},
        {wxString::FromUTF8("x // f\xc3\xbcr alle"), true},
        {long_formula, true},
        {long_formula + "*(", false},
        {"x*y", false},
        {"mod(x)", false},
    };
    // Each case starts from the route on "1-x" with no messages. A passing text reaches the route
    // while typing and stays after OK. A failing one leaves "1-x" while typing; after OK the route
    // falls back to "1.0 * x" and one message is given.
    for (const auto& each : cases) {
        // Only the first 40 characters go into the trace, so the long formula stays readable.
        SCOPED_TRACE(each.typed.Left(40).utf8_string());
        the_route().set_expression("1-x");
        answers.messages.clear();
        edit([&](zvt_routedialog& dialog) {
            dialog.get_formula_field().SetValue(each.typed);
            EXPECT_EQ(status(dialog) == "Syntax Ok.", each.passes) << status(dialog);
            EXPECT_EQ(the_route().get_formula(), each.passes ? each.typed : wxString("1-x"));
            click(dialog, wxID_OK);
        });
        EXPECT_EQ(the_route().get_formula(), each.passes ? each.typed : wxString("1.0 * x"));
        EXPECT_EQ(answers.messages.size(), each.passes ? 0u : 1u);
    }
}

// Enter runs the check and is not the default button's press.
TEST_F(routedialog_test, EnterInTheFormulaFieldChecksAndKeepsTheDialogOpen) {
    // The Enter key goes through the real windowing system, which needs a display.
    ASSERT_TRUE(zvt_testenv::gui_available());
    bool still_open = false;
    const int ended = edit([&](zvt_routedialog& dialog) {
        wxComboBox& field = dialog.get_formula_field();
        // ChangeValue sends no event, so nothing has been checked until Enter is pressed.
        field.ChangeValue("x*0.25");
        field.SetFocus();
        // The simulator types into whatever window has focus, so the field has to hold it first.
        ASSERT_TRUE(zvt_testenv::wait_until([&] { return wxWindow::FindFocus() == &field; }))
            << "the field got no focus";
        wxUIActionSimulator keys;
        keys.Char(WXK_RETURN);
        EXPECT_TRUE(zvt_testenv::wait_until([&] { return the_route().get_formula() == "x*0.25"; }));
        // Pending events run before the check, so a default-button press would already have ended
        // the modal loop.
        wxTheApp->Yield(true);
        still_open = dialog.IsModal();
        // Cancel only if still open; otherwise the loop has already ended.
        if (still_open)
            click(dialog, wxID_CANCEL);
    });
    EXPECT_TRUE(still_open);
    EXPECT_EQ(ended, wxID_CANCEL);
}

// A paint inside the modal loop deletes the route whose target died (a
// remote request removed it); the dialog and its opener then leave it be.
TEST_F(routedialog_test, ARouteThatDiesWhileTheDialogIsOpenIsLeftAlone) {
    // A known stored place shows whether OK writes a new one.
    store->set_int("/dialogroute/", "posx", 120);
    const int ended = edit([this](zvt_routedialog& dialog) {
        dialog.get_formula_field().SetValue("sin(x*6");
        const wxString told = status(dialog);
        // Killing the target and painting once deletes the route, which the weak pointer then
        // reports as null.
        target.reset();
        registry.get().tick_and_draw();
        EXPECT_EQ(route.get(), nullptr) << "the paint deleted the route";
        dialog.get_formula_field().SetValue("x*0.5");
        choose(dialog, 0);
        // After the route is gone, typing and picking run no check, so the earlier parser message
        // stays.
        EXPECT_EQ(status(dialog), told) << "nothing is checked any more";
        dialog.Move(300, 300);
        click(dialog, wxID_OK);
    });
    EXPECT_EQ(ended, wxID_OK);
    EXPECT_EQ(store->get_int("/dialogroute/", "posx", 0), 120) << "nothing is stored for a dead route";
    EXPECT_TRUE(answers.messages.empty());
    // The source holds no outgoing route, and a tick after the deletion still runs.
    EXPECT_EQ(source.get_outgoing_route_count(), 0u);
    source.tick();
}

} // namespace
