// The file cache settings, opened by the main frame's menu command and worked
// through the dialog's own controls: the mode OK stores, the absolute folder
// the chooser stores at once, the cache files listed and deleted on disk, and
// the per-file settings deleted from config.xml.
#include "dialogs/zvt_filecachesettings.h"

#include "app/zvt_frame.h"
#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "dialogs/zvt_dialogfilecache.h"
#include "media/zvt_defaultcachefolder.h"

#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using cache_dialog = zvt_dialogfilecache;

// The id must name a window of type `T`; the reference `dynamic_cast` throws `std::bad_cast` if it
// is another kind.
template <class T> T& control(cache_dialog& shown, int id) {
    return dynamic_cast<T&>(*shown.FindWindow(id));
}

void click(cache_dialog& shown, int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    // Names the button as the event's source, as a real click does, for handlers that look at the
    // sender.
    event.SetEventObject(shown.FindWindow(id));
    shown.ProcessWindowEvent(event);
}

// A mode chosen as the operator's click chooses it.
void pick_mode(cache_dialog& shown, int mode) {
    // `SetSelection` sends no event, so the radio box event is built by hand, carrying the mode as
    // its int the way a click does.
    control<wxRadioBox>(shown, cache_dialog::id_cache_mode).SetSelection(mode);
    wxCommandEvent event(wxEVT_RADIOBOX, cache_dialog::id_cache_mode);
    event.SetInt(mode);
    event.SetEventObject(shown.FindWindow(cache_dialog::id_cache_mode));
    shown.ProcessWindowEvent(event);
}

wxTreeCtrl& tree(cache_dialog& shown) {
    return control<wxTreeCtrl>(shown, cache_dialog::id_cached_media);
}

std::vector<wxTreeItemId> children(wxTreeCtrl& items, const wxTreeItemId& parent) {
    std::vector<wxTreeItemId> found;
    // `GetFirstChild` and `GetNextChild` walk the children through the shared cookie, in tree
    // order.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = items.GetFirstChild(parent, cookie); child.IsOk();
         child = items.GetNextChild(parent, cookie))
        found.push_back(child);
    return found;
}

// Each folder item's text with its files' texts, in no particular order.
std::set<std::string> listed(cache_dialog& shown) {
    wxTreeCtrl& items = tree(shown);
    std::set<std::string> texts;
    for (const wxTreeItemId& folder : children(items, items.GetRootItem())) {
        std::string entry = items.GetItemText(folder).ToStdString() + ":";
        std::set<std::string> files;
        for (const wxTreeItemId& file : children(items, folder))
            files.insert(" " + items.GetItemText(file).ToStdString());
        for (const std::string& file : files)
            entry += file;
        texts.insert(entry);
    }
    return texts;
}

void select(cache_dialog& shown, const wxString& text) {
    wxTreeCtrl& items = tree(shown);
    // A depth-first search that selects the first item whose text matches exactly. The `ASSERT`
    // fails the test when no item matches.
    std::function<bool(const wxTreeItemId&)> find = [&](const wxTreeItemId& item) {
        if (items.GetItemText(item) == text) {
            items.SelectItem(item);
            return true;
        }
        for (const wxTreeItemId& child : children(items, item))
            if (find(child))
                return true;
        return false;
    };
    ASSERT_TRUE(find(items.GetRootItem())) << text;
}

// The list has no id of its own; it shares its group box with its button.
wxListCtrl& settings_list(cache_dialog& shown) {
    wxWindow* button = shown.FindWindow(cache_dialog::id_delete_file_settings);
    // Looks among the button's siblings for the first list control.
    for (wxWindow* sibling : button->GetParent()->GetChildren())
        if (auto* found = dynamic_cast<wxListCtrl*>(sibling))
            return *found;
    throw "no settings list";
}

class filecachesettings_test : public testing::Test {
protected:
    void SetUp() override {
        frame =
            new zvtFrame(nullptr, "file cache test", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE);
        frame->create_menus();
    }
    void TearDown() override { frame->Destroy(); }

    // Chooses the Settings menu's item; the dialog shown is worked and ends
    // with the id.
    void edit(std::function<void(cache_dialog&)> work, int ended = wxID_CANCEL) {
        // The work runs inside the modal show opened by the menu event below. The id it returns
        // decides whether the dialog's OK or Cancel path runs.
        answers.dialog_answers.push_back([work, ended](wxDialog& shown) {
            work(dynamic_cast<cache_dialog&>(shown));
            return ended;
        });
        wxCommandEvent chosen(wxEVT_MENU, zvtFrame::id_filecache_settings);
        frame->ProcessWindowEvent(chosen);
        EXPECT_TRUE(answers.dialog_answers.empty()) << "the menu command showed no dialog";
    }
    int number(const char* path, const char* name) {
        Singleton<zvt_config>::scoped store;
        // -12345 marks a value that is not stored, so it cannot be confused with a mode or
        // position.
        return store->get_int(path, name, -12345);
    }
    std::string text(const char* path, const char* name) {
        Singleton<zvt_config>::scoped store;
        return store->get_string(path, name, "(missing)").ToStdString();
    }
    void set_text(const char* path, const char* name, const std::string& value) {
        Singleton<zvt_config>::scoped store;
        store->set_string(path, name, value);
    }
    // config.xml as it is on disk.
    TiXmlDocument config_on_disk() {
        TiXmlDocument document;
        // Loads the file from disk, so what is checked is what was written out, not what the store
        // holds in memory.
        EXPECT_TRUE(document.LoadFile(held->get_file_name().fn_str()));
        return document;
    }

    zvt_tempresources resources{"filecache"};
    Singleton<zvt_config>::scoped held;
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
    zvtFrame* frame = nullptr;
};

TEST_F(filecachesettings_test, TheMenuItemOpensTheDialogOnTheStoredModeAndOkKeepsItUntouched) {
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(zvtFrame::id_filecache_settings));
    const struct {
        int stored;
        int ended;
        int shown;
        int after;
    } cases[] = {
        {-1, wxID_CANCEL, 2, 2}, // none stored: the read writes the default
        {7, wxID_OK, 2, 7},      // out of range: shown as the default, kept by OK
        {1, wxID_OK, 1, 1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.stored);
        // The store is not cleared between rounds, so each round starts from the value the round
        // before left.
        if (each.stored >= 0)
            held->set_int("/filecache/", "usecache", each.stored);
        edit(
            [&](cache_dialog& shown) {
                EXPECT_EQ(shown.GetTitle(), "Cache and File Settings");
                EXPECT_EQ(shown.GetSize(), wxSize(800, 500));
                EXPECT_EQ(shown.GetPosition(), wxPoint(10, 10));
                EXPECT_EQ(control<wxRadioBox>(shown, cache_dialog::id_cache_mode).GetSelection(), each.shown);
                wxListCtrl& settings = settings_list(shown);
                EXPECT_EQ(settings.GetItemCount(), 0);
                EXPECT_GE(settings.GetColumnWidth(0), settings.GetTextExtent("Filename").x)
                    << "an empty list still shows its headings";
            },
            each.ended);
        EXPECT_EQ(number("/filecache/", "usecache"), each.after);
        // The position 10,10 is stored even when the dialog was cancelled.
        EXPECT_EQ(number("/dialogFilecache/", "posx"), 10);
        EXPECT_EQ(number("/dialogFilecache/", "posy"), 10);
    }
    // One dialog per case, so all three rounds really opened the dialog.
    EXPECT_EQ(answers.dialogs.size(), 3u);
}

TEST_F(filecachesettings_test, EachModeShowsItsFolderAndEnablesWhatItUses) {
    set_text("/filecache/", "abspath", "/abs/cache/");
    edit(
        [](cache_dialog& shown) {
            const struct {
                int mode;
                const char* folder;
                bool field;
                bool absolute;
            } cases[] = {
                {1, "cache", true, false},
                {0, "", false, false},
                {2, "/abs/cache/", true, true},
            };
            auto& folder = control<wxTextCtrl>(shown, cache_dialog::id_folder);
            for (const auto& each : cases) {
                SCOPED_TRACE(each.mode);
                pick_mode(shown, each.mode);
                EXPECT_EQ(folder.GetValue(), each.folder);
                EXPECT_EQ(folder.IsEnabled(), each.field);
                EXPECT_EQ(shown.FindWindow(cache_dialog::id_choose_folder)->IsEnabled(), each.absolute);
                EXPECT_EQ(tree(shown).IsEnabled(), each.absolute);
                EXPECT_TRUE(shown.FindWindow(cache_dialog::id_delete_cached_media)->IsEnabled());
            }
            // The typed folder is not stored, as the check on `abspath` after OK shows. Mode 1 is
            // picked and the dialog moved, so OK stores that mode and position.
            folder.SetValue("/typed/");
            pick_mode(shown, 1);
            shown.Move(120, 80);
        },
        wxID_OK);
    EXPECT_EQ(number("/filecache/", "usecache"), 1);
    EXPECT_EQ(text("/filecache/", "relpath"), "cache") << "showing mode 1 wrote its default";
    EXPECT_EQ(text("/filecache/", "abspath"), "/abs/cache/") << "typing stores nothing";
    EXPECT_EQ(number("/dialogFilecache/", "posx"), 120);
    EXPECT_EQ(number("/dialogFilecache/", "posy"), 80);
}

TEST_F(filecachesettings_test, TheChosenFolderIsStoredAtOnceAndStaysAfterCancel) {
    zvt_questions::file_answer chosen;
    chosen.chosen = true;
    chosen.paths.Add("/x");
    // The first chooser returns an empty answer, which is taken as cancelled; the second returns
    // "/x".
    answers.folder_answers = {zvt_questions::file_answer(), chosen};
    edit([](cache_dialog& shown) {
        auto& folder = control<wxTextCtrl>(shown, cache_dialog::id_folder);
        EXPECT_EQ(folder.GetValue(), default_cache_folder()) << "mode 2 at first";
        click(shown, cache_dialog::id_choose_folder);
        EXPECT_EQ(folder.GetValue(), default_cache_folder()) << "the chooser was cancelled";
        click(shown, cache_dialog::id_choose_folder);
        // The chosen folder is shown with a trailing slash added.
        EXPECT_EQ(folder.GetValue(), "/x/");
        EXPECT_EQ(tree(shown).GetItemText(tree(shown).GetRootItem()), default_cache_folder())
            << "the tree keeps the folder it was made with";
    });
    ASSERT_EQ(answers.folders.size(), 2u);
    EXPECT_EQ(answers.folders[0].message, "Select a new cache directory");
    EXPECT_EQ(answers.folders[0].default_dir, default_cache_folder());
    // The second chooser also starts from the default folder.
    EXPECT_EQ(answers.folders[1].default_dir, default_cache_folder());
    // Stored when it was chosen; the Cancel that ends the dialog does not undo it.
    EXPECT_EQ(text("/filecache/", "abspath"), "/x/");
    EXPECT_EQ(number("/filecache/", "usecache"), 2);
}

// A cache folder as the media side lays it out, beside a link to a folder
// outside it that holds a cache file of its own.
class cachetree_test : public filecachesettings_test {
protected:
    // Builds `root` with the media folders `a` and `b`, which hold `.zvc` cache files, plus
    // `b/keep.txt`, which is not a cache file. `root/linked` points to a folder outside that holds
    // a cache file of its own. `b/loop` points back at `root`, which makes a cycle for any walk
    // that follows links.
    void SetUp() override {
        filecachesettings_test::SetUp();
        for (const char* folder : {"a", "b"})
            wxMkdir(root + folder);
        for (const char* file : {"a/__0.zvc", "a/__50.zvc", "b/__0.zvc", "b/keep.txt"})
            zvt_testenv::write_file(root + file, "cache");
        zvt_testenv::write_file(outside + "/x.zvc", "not ours");
        // Both links must exist, or the checks for skipped links would pass without being tested.
        ASSERT_EQ(symlink(outside.c_str(), (root + "linked").c_str()), 0);
        ASSERT_EQ(symlink(root.c_str(), (root + "b/loop").c_str()), 0);
        set_text("/filecache/", "abspath", root);
    }
    bool exists(const std::string& relative) {
        return wxFileExists(root + relative) || wxDirExists(root + relative);
    }

    // Ends in "/", so the relative names above join onto it directly.
    std::string root = zvt_testenv::make_temp_dir("cacheroot") + "/";
    std::string outside = zvt_testenv::make_temp_dir("outside");
};

TEST_F(cachetree_test, TheTreeListsEachMediaFolderWithItsCacheFilesAndEntersNoLink) {
    edit([&](cache_dialog& shown) {
        EXPECT_EQ(tree(shown).GetItemText(tree(shown).GetRootItem()), root);
        // Only `a` and `b` are listed, each with its cache files only. `keep.txt`, `linked` and
        // `loop` do not appear.
        const std::set<std::string> expected{root + "a: " + root + "a/__0.zvc " + root + "a/__50.zvc",
                                             root + "b: " + root + "b/__0.zvc"};
        EXPECT_EQ(listed(shown), expected);
    });
}

TEST_F(cachetree_test, DeletingTheRootRemovesEveryCacheFileBelowItAndNothingElse) {
    edit([&](cache_dialog& shown) {
        select(shown, root);
        click(shown, cache_dialog::id_delete_cached_media);
        EXPECT_FALSE(tree(shown).GetRootItem().IsOk()) << "the tree is empty";
    });
    for (const char* gone : {"a/__0.zvc", "a/__50.zvc", "b/__0.zvc"})
        EXPECT_FALSE(exists(gone)) << gone;
    // Deleting the root removes cache files only. The media folders stay, even `a` once it is
    // empty, and the link stays as well.
    for (const char* kept : {"a", "b", "b/keep.txt", "linked"})
        EXPECT_TRUE(exists(kept)) << kept;
    EXPECT_TRUE(wxDirExists(root));
    EXPECT_TRUE(wxFileExists(outside + "/x.zvc")) << "the link was not followed";
    EXPECT_TRUE(answers.messages.empty());
}

TEST_F(cachetree_test, DeletingAMediaFolderRemovesItAndItsItemOnly) {
    edit([&](cache_dialog& shown) {
        select(shown, root + "a");
        click(shown, cache_dialog::id_delete_cached_media);
        EXPECT_EQ(listed(shown), std::set<std::string>{root + "b: " + root + "b/__0.zvc"});
    });
    EXPECT_FALSE(exists("a/__0.zvc"));
    // Deleting a media folder removes the folder itself, since it held only cache files. Folder
    // `b` and its files are untouched.
    EXPECT_FALSE(wxDirExists(root + "a")) << "only cache files were in it";
    EXPECT_TRUE(exists("b/__0.zvc"));
}

TEST_F(cachetree_test, ItemsBelowAnotherSelectedOneAreHandledFromTheirPaths) {
    edit([&](cache_dialog& shown) {
        select(shown, root);
        // Three items are selected, each inside the one before. Deletion works from their paths,
        // so an item whose parent went first causes no failure.
        select(shown, root + "a");
        select(shown, root + "b/__0.zvc");
        click(shown, cache_dialog::id_delete_cached_media);
        EXPECT_FALSE(tree(shown).GetRootItem().IsOk());
    });
    // The media folder is removed the same way as when it is selected alone.
    EXPECT_FALSE(wxDirExists(root + "a")) << "the media folder selected with the root goes too";
    EXPECT_TRUE(exists("b/keep.txt"));
}

TEST_F(cachetree_test, ACacheFolderThatIsALinkIsListedAndEmptiedThroughIt) {
    const std::string link = zvt_testenv::make_temp_dir("linkedroot") + "/cache";
    // The configured cache folder is itself a link to `root`. The tree is built through the link,
    // and deleting through it empties `root`.
    ASSERT_EQ(symlink(root.c_str(), link.c_str()), 0);
    set_text("/filecache/", "abspath", link);
    edit([&](cache_dialog& shown) {
        EXPECT_EQ(listed(shown).size(), 2u);
        select(shown, link);
        click(shown, cache_dialog::id_delete_cached_media);
    });
    for (const char* gone : {"a/__0.zvc", "a/__50.zvc", "b/__0.zvc"})
        EXPECT_FALSE(exists(gone)) << gone;
    EXPECT_TRUE(exists("b/keep.txt"));
    EXPECT_TRUE(wxFileExists(outside + "/x.zvc"));
}

// A file nobody may delete: for an ordinary user the folder is made
// read-only; for root, who may delete regardless, the file is marked
// immutable where the file system and privileges allow that. False when
// neither is possible.
class undeletable {
public:
    // Deleting an entry needs write permission on its folder, so for an ordinary user the folder
    // is made read-only. Root ignores permissions, so for root the file is marked immutable
    // instead.
    explicit undeletable(const std::string& file) : path(file), folder(file.substr(0, file.rfind('/'))) {
        if (geteuid() != 0) {
            read_only = chmod(folder.c_str(), 0555) == 0;
            return;
        }
        immutable = set_immutable(true);
    }
    ~undeletable() {
        // Undoes whatever the constructor managed, so the temporary folders can be removed
        // afterwards.
        if (read_only)
            chmod(folder.c_str(), 0755);
        if (immutable)
            set_immutable(false);
    }
    bool made() const { return read_only || immutable; }

private:
    bool set_immutable(bool on) {
        const int descriptor = open(path.c_str(), O_RDONLY);
        if (descriptor < 0)
            return false;
        int flags = 0;
        // Reads the current flags first, so only the immutable bit changes. `done` stays false if
        // the read fails, and both ioctls must succeed for it to be true.
        bool done = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        close(descriptor);
        return done;
    }

    std::string path;
    std::string folder;
    bool read_only = false;
    bool immutable = false;
};

TEST_F(cachetree_test, ACacheFileThatCannotBeDeletedIsReportedAndKeepsItsItem) {
    // Only `a/__0.zvc` is made undeletable; `a/__50.zvc` beside it can still go.
    undeletable stuck(root + "a/__0.zvc");
    if (!stuck.made())
        GTEST_SKIP()
            << "running as root where files cannot be marked immutable: nothing here resists deletion";
    edit([&](cache_dialog& shown) {
        select(shown, root);
        click(shown, cache_dialog::id_delete_cached_media);
        // The stuck file keeps its item, and so does its folder `a`. `b` and its file are gone.
        EXPECT_EQ(listed(shown), std::set<std::string>{root + "a: " + root + "a/__0.zvc"});
    });
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_TRUE(answers.messages[0].message.Contains(root + "a/__0.zvc"));
    // The message names only the file that failed, not `__50`, which was deleted.
    EXPECT_FALSE(answers.messages[0].message.Contains("__50"));
    EXPECT_FALSE(exists("a/__50.zvc"));
}

TEST_F(filecachesettings_test, ACacheFolderThatCannotBeWalkedGivesTheRootAlone) {
    const std::string temp = zvt_testenv::make_temp_dir("badroots") + "/";
    zvt_testenv::write_file(temp + "file", "not a folder");
    // A link that points at itself, so resolving it loops.
    ASSERT_EQ(symlink((temp + "loop").c_str(), (temp + "loop").c_str()), 0);
    wxMkdir(temp + "closed");
    zvt_testenv::write_file(temp + "closed/__0.zvc", "");
    // Mode 0 takes away all rights on the folder. Root can read it anyway, which is why that
    // case's child check is skipped for root.
    chmod((temp + "closed").c_str(), 0);
    const bool readable_anyway = geteuid() == 0;
    for (const std::string& bad : {temp + "missing/", temp + "file", temp + "loop/", temp + "closed/"}) {
        SCOPED_TRACE(bad);
        set_text("/filecache/", "abspath", bad);
        edit([&](cache_dialog& shown) {
            wxTreeCtrl& items = tree(shown);
            EXPECT_EQ(items.GetItemText(items.GetRootItem()), bad);
            if (bad != temp + "closed/" || !readable_anyway) {
                // Each bad folder gives a root item showing the configured text, with no children.
                EXPECT_EQ(items.GetChildrenCount(items.GetRootItem()), 0u);
            }
        });
    }
    // Gives the rights back, so the temporary folder can be removed.
    chmod((temp + "closed").c_str(), 0755);
}

class filesettings_test : public filecachesettings_test {
protected:
    void SetUp() override {
        filecachesettings_test::SetUp();
        for (const char* file : {"/m/a.mov", "/m/b.mov", "/m/c.mov"}) {
            // `make_key` turns each path into an element name, such as `_m_b_mov` for `/m/b.mov`,
            // as the names expected on disk below show.
            const wxString path = "/media/mediafilesettings/" + zvt_config::make_key(file);
            held->set_string(path, "filename", file);
            held->set_string(path, "internal_externalcodec", "internal");
        }
        // A hand-made row without a file name.
        held->set_string("/media/mediafilesettings/nameless", "internal_externalcodec", "external");
    }
    static std::vector<std::string> rows(cache_dialog& shown) {
        wxListCtrl& settings = settings_list(shown);
        std::vector<std::string> shown_rows;
        // Each row reads as "name|codec".
        for (long row = 0; row < settings.GetItemCount(); ++row)
            shown_rows.push_back(
                (settings.GetItemText(row, 0) + "|" + settings.GetItemText(row, 1)).ToStdString());
        return shown_rows;
    }
    static void select_row(cache_dialog& shown, long row) {
        settings_list(shown).SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    std::set<std::string> elements_on_disk() {
        TiXmlDocument document = config_on_disk();
        // Each `TiXmlHandle` step gives an empty handle when a link in the chain is missing. In
        // that case the loop below finds nothing and the set comes back empty.
        TiXmlHandle settings = TiXmlHandle(&document)
                                   .FirstChildElement()
                                   .FirstChildElement("Configuration0")
                                   .FirstChildElement("media")
                                   .FirstChildElement("mediafilesettings");
        std::set<std::string> names;
        for (TiXmlElement* each = settings.FirstChildElement().ToElement(); each;
             each = each->NextSiblingElement())
            names.insert(each->Value());
        return names;
    }
};

TEST_F(filesettings_test, TheListShowsTheLastSettingFirstAndDeletingRemovesItFromTheFileAtOnce) {
    edit([&](cache_dialog& shown) {
        // The rows come newest first. The nameless row was added last, so it is on top.
        EXPECT_EQ(rows(shown), (std::vector<std::string>{"|external", "/m/c.mov|internal",
                                                         "/m/b.mov|internal", "/m/a.mov|internal"}));
        EXPECT_EQ(settings_list(shown).GetColumnCount(), 2);
        // Row 2 is `/m/b.mov`. Deleting it removes both its row and its element in the file on
        // disk at once.
        select_row(shown, 2);
        click(shown, cache_dialog::id_delete_file_settings);
        EXPECT_EQ(rows(shown),
                  (std::vector<std::string>{"|external", "/m/c.mov|internal", "/m/a.mov|internal"}));
        EXPECT_EQ(elements_on_disk(), (std::set<std::string>{"_m_a_mov", "_m_c_mov", "nameless"}));

        select_row(shown, 0);
        // Row 0 has no file name, so the click deletes nothing and the list keeps 3 rows.
        click(shown, cache_dialog::id_delete_file_settings);
        EXPECT_EQ(rows(shown).size(), 3u) << "a row without a file name names no setting";
        // The earlier click rebuilt the list, which cleared its selection, so this click has
        // nothing to delete.
        click(shown, cache_dialog::id_delete_file_settings);
        EXPECT_EQ(rows(shown).size(), 3u) << "nothing selected: the list is rebuilt";
    });
    // The deletion was written when it happened, so cancelling the dialog does not bring the
    // setting back.
    EXPECT_EQ(elements_on_disk(), (std::set<std::string>{"_m_a_mov", "_m_c_mov", "nameless"}));
}

} // namespace
