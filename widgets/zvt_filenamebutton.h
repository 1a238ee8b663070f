#pragma once
// A text button holding a file name: a double click offers a file chooser
// for one file type (and the copies the program keeps of such files,
// zvt_keptcopies), and the chosen path becomes the caption. The owner reads
// the caption when it needs the file; no command is sent.

#include "widgets/zvt_textbutton.h"

class zvt_filenamebutton : public zvt_textbutton {
public:
    // file_type: a file-chooser wildcard, "Name (*.ext)|*.ext" or "*.ext".
    explicit zvt_filenamebutton(const wxString& file_type);

    void handle_event(t_mouseevent* event) override;

    // Also titles the chooser after the type and forgets the proposed name.
    void set_file_type(const wxString& type);
    const wxString& get_file_type() const { return file_type; }
    const wxString& get_title() const { return title; }
    void set_default_folder(const wxString& folder) { default_folder = folder; }
    void set_default_file_name(const wxString& name) { default_file_name = name; }

private:
    wxString file_type;
    wxString title;
    wxString default_folder;
    wxString default_file_name;
};
