#pragma once
// The input settings dialog: a notebook of five pages. The first edits a
// working copy of one input device's current mapping set line by line (learn
// an event from the device, load and save mapping files, export an HTML
// table) and offers the edits to the device when the operator leaves it. A
// load that would drop lines no file keeps, of the set or of the edits not
// offered yet, asks first. The other four hold the DMX, Art-Net, MIDI, OSC,
// generator and audio options; their opener fills them from the settings and
// stores them on "Ok", and three of their controls act at once ("Connect",
// "Reopen", the latency slider's snapping).
//
// Keys typed while the dialog has the focus go to the main canvas's key
// handling, so the keyboard device sees them (learning a key needs that);
// Escape cancels the dialog unless a learn waits for it.
// Modal while the frame loop goes on; GUI thread only.

#include "control/eventmap.h"

#include <tinyxml.h>
#include <wx/dialog.h>

#include <vector>

class wxBookCtrlEvent;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxListBox;
class wxListCtrl;
class wxListEvent;
class wxNotebook;
class wxPanel;
class wxRadioBox;
class wxScrollEvent;
class wxScrolledWindow;
class wxSizer;
class wxSlider;
class wxSpinCtrl;
class wxStaticBoxSizer;
class wxTextCtrl;
class zvt_iobase;

class zvt_IOdialog : public wxDialog {
public:
    // Window ids. The buttons' are fixed; the option controls' let the opener
    // reach each option's control.
    enum window_id {
        id_midi = 6999,
        id_keyboard = 7001,
        id_dmx = 7003,
        id_up = 7005,
        id_down = 7007,
        id_add = 7009,
        id_remove = 7011,
        id_load = 7013,
        id_save = 7015,
        id_save_html = 7017,
        id_learn = 7019,
        id_apply = 7021,
        id_audio_device = 7023,
        id_reopen = 7025,
        id_event_text = 7029,
        id_notebook = 20000,
        id_patchelor_browse = 20009,
        id_connect = 20010,
        id_mapping_list = 20050,
        id_receiver,
        id_type,
        id_time,
        id_value,
        id_samplerate,
        id_latency,
        // Options, in the order the opener fills them.
        id_timesync = 20100,
        id_broadcast_address,
        id_receive,
        id_dump_received,
        id_receive_port,
        id_allow_hosts,
        id_send,
        id_sending_address,
        id_sending_port,
        id_sendingreply,
        id_reply_address,
        id_reply_port,
        id_comport,
        id_connectonstart,
        id_enttecreceiveorsend,
        id_preferDEDMX,
        id_preferSOUNDLIGHT,
        id_startRENDER2BUTLER,
        id_dmx_merge_mode,
        id_interpret_dmx_as_percent,
        id_patchelorfile,
        id_networkinterface,
        id_shortname,
        id_longname,
        id_artnet_port,
        id_artnet_subnet,
        id_open_artnet,
        id_openaudioanalyzer,
        id_audiocontrols,
        id_showtimeloop,
        id_beatdetectiontype,
        id_open_audio,
        id_silent_if_no_layer,
        id_use_cascading_fade,
        id_midi_devices,
    };

    // The names of the action kinds 0 to 8, as the Type field lists them.
    static const char* const action_names[9];
    static const char* const delta_presets[5];
    static const char* const time_presets[9];
    // The addresses of the first single-host preset and of the typical
    // subnet's broadcast preset: the host fields' defaults.
    static const char* const default_host_address;
    static const char* const default_broadcast_address;

    // The title passed is replaced by the dialog's own.
    zvt_IOdialog(wxWindow* parent, const wxString& title, const wxPoint& position = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);
    // Offers pending mapping changes, then withdraws a learn no event answered.
    ~zvt_IOdialog() override;

    // Writes the working list as an HTML table to a file the operator picks.
    virtual void save_as_html();

    // The latency slider's value for a latency in seconds: whole milliseconds.
    static int latency_slider_value(double seconds);
    // Snapped to the multiple of 5 at or below.
    static int snap_latency(int milliseconds);

    // What the page shows; for the opener and for tests.
    const std::vector<eventmap>& get_lines() const { return lines; }
    int get_selected_row() const { return selected_row; }
    zvt_iobase* get_device() const { return device; }
    bool is_changed() const { return changed; }

private:
    void build_mapping_page();
    wxStaticBoxSizer* build_events_box(wxWindow* page);
    wxStaticBoxSizer* build_event_settings_box(wxWindow* page);
    void build_device_page();
    wxStaticBoxSizer* build_dmx_devices_box(wxWindow* page);
    wxStaticBoxSizer* build_artnet_box(wxWindow* page);
    wxStaticBoxSizer* build_dmx_handling_box(wxWindow* page);
    wxStaticBoxSizer* build_ecue_box(wxWindow* page);
    void build_osc_page();
    wxStaticBoxSizer* build_osc_receive_box(wxScrolledWindow* page);
    wxStaticBoxSizer* build_osc_reply_box(wxScrolledWindow* page);
    wxStaticBoxSizer* build_osc_broadcast_box(wxScrolledWindow* page);
    wxStaticBoxSizer* build_osc_send_box(wxScrolledWindow* page);
    void build_generators_page();
    void build_audio_page();
    wxStaticBoxSizer* build_audio_output_box(wxWindow* page);
    wxStaticBoxSizer* build_audio_settings_box(wxWindow* page);
    void add_page(wxWindow* page, wxSizer* content, const char* title);
    void arrange_dialog();
    void fill_audio_page();
    void fill_mapping_fields();

    void read_device_mappings();
    void refresh_list();
    void show_row(int row);
    void show_device(zvt_iobase* shown, int lastopen, wxButton* button);
    void offer_changes();
    // The rows as a set's lines.
    TiXmlElement working_set() const;
    void swap_rows(int from, int to);
    // The device is chosen; otherwise "Please select IO first" is reported.
    bool device_chosen() const;
    // The action kind the Type field's text names; -1 for none.
    int typed_action() const;
    // A learn waits for the shown device's next event.
    bool learning() const;
    // The table save_as_html writes: event and receiver texts escaped.
    wxString make_html() const;

    void on_midi(wxCommandEvent& event);
    void on_keyboard(wxCommandEvent& event);
    void on_dmx(wxCommandEvent& event);
    void on_row_selected(wxListEvent& event);
    void on_up(wxCommandEvent& event);
    void on_down(wxCommandEvent& event);
    void on_add(wxCommandEvent& event);
    void on_remove(wxCommandEvent& event);
    void on_load(wxCommandEvent& event);
    void on_save(wxCommandEvent& event);
    void on_save_as_html(wxCommandEvent& event);
    void on_learn(wxCommandEvent& event);
    void on_type_changed(wxCommandEvent& event);
    void on_check_box(wxCommandEvent& event);
    void on_apply(wxCommandEvent& event);
    void on_connect_enttec(wxCommandEvent& event);
    // "Cannot connect to " the device tried, and why.
    static wxString connect_failure_text();
    void on_latency_scroll(wxScrollEvent& event);
    void on_reopen_audio(wxCommandEvent& event);
    void on_page_changing(wxBookCtrlEvent& event);
    void on_key_down(wxKeyEvent& event);
    void on_key_up(wxKeyEvent& event);
    void on_char_hook(wxKeyEvent& event);
    // Lets the event go on, as if the dialog had no handler for it.
    template <class E> void skip(E& event);

    std::vector<eventmap> lines;
    int selected_row = -1;
    zvt_iobase* device = nullptr;
    bool changed = false;

    wxNotebook* notebook = nullptr;
    wxButton* ok = nullptr;
    wxButton* cancel = nullptr;

    wxButton* midi_button = nullptr;
    wxButton* keyboard_button = nullptr;
    wxButton* dmx_button = nullptr;
    wxListCtrl* mapping_list = nullptr;
    wxButton* learn_button = nullptr;
    wxTextCtrl* event_text = nullptr;
    wxComboBox* receiver_field = nullptr;
    wxComboBox* type_field = nullptr;
    wxComboBox* time_field = nullptr;
    wxComboBox* value_field = nullptr;
    wxTextCtrl* script_text = nullptr;

    wxCheckBox* soundlight = nullptr;
    wxCheckBox* dedmx = nullptr;
    wxCheckBox* dmx_percent = nullptr;
    wxWindow* ecue_box = nullptr;
    wxListBox* midi_devices = nullptr;

    wxChoice* audio_device = nullptr;
    wxChoice* samplerate = nullptr;
    wxSlider* latency = nullptr;
    wxButton* reopen = nullptr;

    wxDECLARE_EVENT_TABLE();
};
