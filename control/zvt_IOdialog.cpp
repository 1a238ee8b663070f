/*
 * Builds and runs the input and output settings dialog, which has five notebook pages: event
 * mappings, DMX/Art-Net/MIDI devices, OSC, generators and audio devices. The constructor builds
 * every page, sizes the dialog, disables the controls that have no effect, fills the audio and
 * mapping fields, and then reopens the device the mapping page showed last. The mapping page edits
 * `lines`, a working copy of the shown device's mapping set; each edit sets `changed`. Before the
 * dialog switches device, page, load or save, and again in the destructor, `offer_changes` asks
 * whether to give that copy back to the device. While an event is being learnt, the dialog's learn
 * ids are registered with the device and keys go to the canvas. The device and audio handlers act
 * on the global DMX device and the audio manager.
 */
#include "control/zvt_IOdialog.h"

#include "control/zvt_iodmx.h"
#include "control/zvt_iokeyboard.h"
#include "control/zvt_iomidi.h"
#include "control/zvt_mapline.h"
#include "control/zvt_receiveraddresses.h"
#include "core/zvt_applicationrequests.h"
#include "core/zvt_arraystring.h"
#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_numbertext.h"
#include "core/zvt_questions.h"
#include "core/zvt_requestfailures.h"
#include "core/zvt_singleton.h"
#include "media/zvt_audiomanager.h"
#include "platform/zvt_artnetpacket.h"
#include "platform/zvt_regularfile.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

// The index into this table is `eventmap::type`: `read_working_line` clamps a stored type to 0..8,
// `on_row_selected` selects this entry in the Type field, and `typed_action` maps typed text back
// to an index. Entries 0 to 2 take no time or value.
const char* const zvt_IOdialog::action_names[9] = {
    "do nothing",      "pass value",        "pass opposite value", "go to",        "go for and stop",
    "go for and loop", "go for and bounce", "go to jittering",     "randomly move"};
// These are only suggestions for the Value field; any typed number is accepted, because `on_apply`
// parses the field with `number_or_zero`.
const char* const zvt_IOdialog::delta_presets[5] = {"10.0", "1.0", "0.1", "0.0", "-0.1"};
// These are suggestions for the Time field, in milliseconds as `eventmap::time` holds them; the
// field also accepts typed text.
const char* const zvt_IOdialog::time_presets[9] = {"0",   "1",    "10",   "100",  "200",
                                                   "500", "1000", "2000", "10000"};
// These two addresses appear only in the text of the host presets below.
const char* const zvt_IOdialog::default_host_address = "192.168.1.2";
const char* const zvt_IOdialog::default_broadcast_address = "192.168.1.255";

namespace {

// `device_chosen` reports this each time a mapping action finds no device shown.
const char* const no_io = "Please select IO first";
// This config section holds two keys, "lastopen" for the device button and "lastselected" for the
// mapping row.
const char* const mapping_page_settings = "/io/dialogsettings/";
// While a key is being learnt, this prompt replaces the learn button's label and the event field's
// text.
const char* const learn_prompt = "now generate event";

// Host presets: an address, a blank and a note the opener drops.
const wxString preset_subnet = wxString(zvt_IOdialog::default_broadcast_address) + " (typical subnet)";
// The extra space before the closing parenthesis is part of the shown preset text.
const wxString preset_host =
    wxString(zvt_IOdialog::default_host_address) + " (one machine on typical subnet )";
// This address and the next one are offered only in the reply and send host lists, and the next
// one also in the broadcast list.
const char* const preset_other_host = "192.168.1.3 (one machine on typical subnet )";
const char* const preset_two_hop = "192.168.255.255 (two-hop subnet)";
// The receiver's allow-list takes addresses with a prefix length.
const char* const allow_localhost = "127.0.0.1 (localhost)";
// The "/24" prefix length makes this preset admit the whole 192.168.1.x range.
const char* const allow_subnet = "192.168.1.0/24 (typical subnet)";
const char* const allow_everyone = "0.0.0.0/0 (all who can ping you)";

// This is the opening of the table written by `make_html`. The column group gives the comment
// column four times the width of each of the other three.
const char* const html_header =
    "<table border=\"1\" width=\"100%\" style=\"border-collapse: collapse; border: solid;\"><colgroup><col "
    "width=\"1*\"><col width=\"1*\"><col width=\"1*\"><col width=\"4*\"></colgroup>";

// These are the values stored under "lastopen" and matched by the constructor's switch. Any other
// stored value leaves the dialog with no device shown.
enum { lastopen_midi = 0, lastopen_keyboard = 1, lastopen_dmx = 2 };

// The mapping page remembers the device and row it shows. Opening shows what
// it remembers, so writing only a value the store does not hold yet leaves
// the settings as they were.
void remember_on_mapping_page(const char* name, int value) {
    // The scoped handle keeps the config store for the whole comparison and write.
    Singleton<zvt_config>::scoped store;
    // The store is read before it is written, so a value equal to the one stored causes no write.
    if (store->get_int(mapping_page_settings, name, value) != value)
        store->set_int(mapping_page_settings, name, value);
}

// `N` is deduced from the array's declared length, so every name or preset in the table becomes a
// choice.
template <std::size_t N> wxArrayString choices(const char* const (&texts)[N]) {
    return make_array_string(texts, N);
}

// Only the four characters that HTML markup treats specially are replaced; for example "a<b & c"
// becomes "a&lt;b &amp; c". All other characters pass through unchanged.
wxString escape_html(const wxString& text) {
    wxString escaped;
    for (wxUniChar c : text) {
        switch (c.GetValue()) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Text that does not parse as a number becomes 0.0, so a Time field reading "soon" stores a time
// of 0.
double number_or_zero(const wxString& text) {
    return zvt_numbertext::to_double(text.utf8_str()).value_or(0.0);
}

// This is the reverse of `number_or_zero`. It writes a stored time or value back into its field as
// text.
wxString g_text(double value) {
    return wxString::FromUTF8(zvt_numbertext::from_double(value));
}

// A working line read from a hand-edited set: every attribute on its own.
eventmap read_working_line(const TiXmlElement& element) {
    // The line starts from the `eventmap` defaults, so each attribute that is missing or
    // unreadable keeps its default value.
    eventmap line;
    line.receiver = zvt_mapline::text_attribute(element, "receiver");
    line.keyA = zvt_mapline::int_attribute(element, "keyA").value_or(line.keyA);
    line.keyB = zvt_mapline::int_attribute(element, "keyB").value_or(line.keyB);
    line.delta = zvt_mapline::double_attribute(element, "delta").value_or(line.delta);
    line.time = zvt_mapline::double_attribute(element, "time").value_or(line.time);
    // The type is clamped so that it always indexes `action_names`: a stored 12 becomes 8 and a
    // stored -1 becomes 0.
    line.type = std::clamp(zvt_mapline::int_attribute(element, "type").value_or(line.type), 0, 8);
    return line;
}

wxStaticBoxSizer* static_box(wxWindow* parent, const char* label, int orient) {
    // The label is translated here, so callers pass the untranslated text.
    return new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, wxGetTranslation(label)), orient);
}

wxStaticText* label(wxWindow* parent, const char* text) {
    return new wxStaticText(parent, wxID_ANY, wxGetTranslation(text));
}

// The tip is optional; with a null tip the box gets no tooltip.
wxCheckBox* check(wxWindow* parent, int id, const char* text, const char* tip = nullptr) {
    auto* box = new wxCheckBox(parent, id, wxGetTranslation(text));
    if (tip)
        box->SetToolTip(wxGetTranslation(tip));
    return box;
}

// GTK draws a spin field no narrower than its digits and two buttons: a
// narrower size only garbles it.
wxSpinCtrl* spin(wxWindow* parent, int id, int low, int high, const char* tip = nullptr) {
    // The field starts at its lowest value; the height and width are left to the toolkit.
    auto* field = new wxSpinCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                 low, high, low);
    if (tip)
        field->SetToolTip(wxGetTranslation(tip));
    return field;
}

// An editable drop-down field of host presets, the first one chosen.
wxComboBox* hosts(wxWindow* parent, int id, std::initializer_list<wxString> presets, const char* tip) {
    // `list[0]` below needs at least one preset. Every caller in this file passes two or more.
    wxArrayString list;
    for (const wxString& preset : presets)
        list.Add(preset);
    auto* field = new wxComboBox(parent, id, list[0], wxDefaultPosition, wxDefaultSize, list, wxCB_DROPDOWN);
    // Selecting entry 0 keeps the drop-down's selection in step with the text set from `list[0]`.
    field->SetSelection(0);
    field->SetToolTip(wxGetTranslation(tip));
    return field;
}

// GTK draws a drop-down field no lower than its own height: a lower one is
// squeezed.
wxComboBox* action_field(wxWindow* parent, int id) {
    // The width of 400 sets the width of the whole action grid; the height is left to the toolkit.
    return new wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxSize(400, -1), 0, nullptr,
                          wxCB_DROPDOWN);
}

void fill_combo(wxComboBox& field, const wxArrayString& list) {
    // The previous entries are removed before the new list is appended, so refilling a field never
    // duplicates entries.
    field.Clear();
    field.Append(list);
}

} // namespace

// The name argument is ignored. `wxWANTS_CHARS` lets the dialog receive keys that would otherwise
// be used for navigation. The pages must be built before `arrange_dialog`, which fits the dialog
// around them.
zvt_IOdialog::zvt_IOdialog(wxWindow* parent, const wxString&, const wxPoint& position, const wxSize& size)
    : wxDialog(parent, wxID_ANY, wxEmptyString, position, size, wxDEFAULT_DIALOG_STYLE | wxWANTS_CHARS) {
    notebook = new wxNotebook(this, id_notebook);
    build_mapping_page();
    build_device_page();
    build_osc_page();
    build_generators_page();
    build_audio_page();
    // The standard ids make these buttons close the dialog with OK or Cancel without any handler
    // in the table.
    ok = new wxButton(this, wxID_OK, _("Ok"));
    cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    SetTitle(_("Midi,Keyboard,DMX"));
    arrange_dialog();

    // These three preference controls are built but stay disabled.
    for (wxWindow* disabled : std::initializer_list<wxWindow*>{soundlight, dedmx, dmx_percent})
        disabled->Disable();
    // Each child is disabled as well as the box, so every e:cue control is greyed out.
    for (wxWindow* child : ecue_box->GetChildren())
        child->Disable();
    ecue_box->Disable();
    fill_audio_page();
    // The script box keeps its "( disabled )" text and accepts no input.
    script_text->Disable();

    // `refresh_list` clears these columns and inserts them again each time it rebuilds the list.
    mapping_list->InsertColumn(0, _("Event"));
    mapping_list->InsertColumn(1, _("Target"));
    // The Type field must be filled before a row is selected, because `on_row_selected` selects an
    // entry by its index.
    fill_mapping_fields();

    // The store is held only inside the lambda, so it is released before `show_device` opens it
    // again.
    const int lastopen = [] {
        Singleton<zvt_config>::scoped store;
        return store->get_int(mapping_page_settings, "lastopen", lastopen_midi);
    }();
    // For an unknown stored value no device is shown, and the mapping buttons then report `no_io`.
    switch (lastopen) {
    case lastopen_midi:
        show_device(global_iomidi, lastopen_midi, midi_button);
        break;
    case lastopen_keyboard:
        show_device(global_iokeyboard, lastopen_keyboard, keyboard_button);
        break;
    case lastopen_dmx:
        show_device(global_iodmx, lastopen_dmx, dmx_button);
        break;
    default:
        break;
    }
}

// Pending edits are offered while `device` still points at their device.
zvt_IOdialog::~zvt_IOdialog() {
    offer_changes();
    for (zvt_iobase* io :
         std::initializer_list<zvt_iobase*>{global_iomidi, global_iokeyboard, global_iodmx}) {
        // Each device that exists drops this dialog's two learn ids, so none of them keeps a
        // registration for a window that is gone.
        if (!io)
            continue;
        io->remove_learn_window(id_learn);
        io->remove_learn_window(id_event_text);
    }
}

// ---- construction ----

void zvt_IOdialog::build_mapping_page() {
    auto* page = new wxPanel(notebook);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The events box takes all extra width, and the settings box keeps its natural width.
    row->Add(build_events_box(page), 1, wxEXPAND | wxALL, 5);
    row->Add(build_event_settings_box(page), 0, wxEXPAND | wxALL, 5);
    add_page(page, row, "DMX/MIDI/Keyboard Events");
}

wxStaticBoxSizer* zvt_IOdialog::build_events_box(wxWindow* page) {
    wxStaticBoxSizer* box = static_box(page, "Events", wxVERTICAL);
    wxWindow* in = box->GetStaticBox();
    // The controls are children of the static box itself rather than of the page.
    midi_button = new wxButton(in, id_midi, _("Midi"));
    keyboard_button = new wxButton(in, id_keyboard, _("Keyboard"));
    dmx_button = new wxButton(in, id_dmx, _("DMX"));
    mapping_list =
        new wxListCtrl(in, id_mapping_list, wxDefaultPosition, wxSize(300, 250),
                       wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES | wxSUNKEN_BORDER);
    for (wxButton* button : {midi_button, keyboard_button, dmx_button})
        box->Add(button, 0, wxEXPAND | wxALL, 2);
    box->Add(mapping_list, 1, wxEXPAND | wxALL, 2);
    // The six buttons are laid out two per row: "^" and "v", then "+" and "-", then "Load" and
    // "Save". The loop below depends on an even count.
    const std::array<std::pair<int, const char*>, 6> pairs{{{id_up, "^"},
                                                            {id_down, "v"},
                                                            {id_add, "+"},
                                                            {id_remove, "-"},
                                                            {id_load, "Load"},
                                                            {id_save, "Save"}}};
    // `i` advances by 2 and `j` covers `i` and `i + 1`, so each row gets the next pair of buttons.
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        for (std::size_t j = i; j < i + 2; ++j)
            buttons->Add(new wxButton(in, pairs[j].first, wxGetTranslation(pairs[j].second)), 1, wxALL, 2);
        box->Add(buttons, 0, wxEXPAND);
    }
    box->Add(new wxButton(in, id_save_html, _("Save as HTML")), 0, wxEXPAND | wxALL, 2);
    return box;
}

wxStaticBoxSizer* zvt_IOdialog::build_event_settings_box(wxWindow* page) {
    wxStaticBoxSizer* box = static_box(page, "Event Settings", wxVERTICAL);
    wxWindow* in = box->GetStaticBox();
    auto* learn_row = new wxBoxSizer(wxHORIZONTAL);
    // The label "--/--" stays until a selected row puts the event's text there.
    learn_button = new wxButton(in, id_learn, "--/--", wxDefaultPosition, wxSize(100, -1));
    event_text = new wxTextCtrl(in, id_event_text, wxEmptyString);
    learn_row->Add(label(in, "Event (Press Button to Learn):"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    learn_row->Add(learn_button, 0, wxALL, 2);
    learn_row->Add(event_text, 1, wxALL, 2);
    learn_row->Add(label(in, "Enter Manually"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    box->Add(learn_row, 0, wxEXPAND);

    wxStaticBoxSizer* action = static_box(in, "Do Action", wxVERTICAL);
    wxWindow* action_in = action->GetStaticBox();
    // The grid has two columns with gaps of 2; column 1 grows, so the four action fields fill the
    // box's width.
    auto* grid = new wxFlexGridSizer(2, 2, 2);
    grid->AddGrowableCol(1);
    receiver_field = action_field(action_in, id_receiver);
    type_field = action_field(action_in, id_type);
    time_field = action_field(action_in, id_time);
    value_field = action_field(action_in, id_value);
    const std::array<std::pair<const char*, wxComboBox*>, 4> fields{
        {{"Receiver", receiver_field}, {"Type", type_field}, {"Time", time_field}, {"Value", value_field}}};
    // Each pass adds a label and its field, which together make up one row of the two-column grid.
    for (const auto& [text, field] : fields) {
        grid->Add(label(action_in, text), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(field, 1, wxEXPAND);
    }
    action->Add(grid, 1, wxEXPAND | wxALL, 2);
    box->Add(action, 0, wxEXPAND | wxALL, 2);

    wxStaticBoxSizer* script = static_box(in, "Do Script", wxVERTICAL);
    wxWindow* script_in = script->GetStaticBox();
    // The constructor disables this text field after the page is built.
    script_text = new wxTextCtrl(script_in, wxID_ANY, "( disabled )", wxDefaultPosition, wxSize(-1, 80),
                                 wxTE_MULTILINE);
    script_text->SetFont(wxFont(8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    script->Add(script_text, 1, wxEXPAND | wxALL, 2);
    // This check box has no member and no specific id, so only the table's catch-all check box
    // entries receive its events.
    script->Add(check(script_in, wxID_ANY, "Show Javascript Console"), 0, wxALL, 2);
    box->Add(script, 1, wxEXPAND | wxALL, 2);

    wxStaticBoxSizer* apply = static_box(in, "Apply Changes", wxVERTICAL);
    // Edits in the settings fields reach the working line only when this button is pressed
    // (`on_apply`).
    apply->Add(new wxButton(apply->GetStaticBox(), id_apply, _("Apply")), 0, wxALL, 2);
    box->Add(apply, 0, wxEXPAND | wxALL, 2);
    return box;
}

void zvt_IOdialog::build_device_page() {
    auto* page = new wxPanel(notebook);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(build_dmx_devices_box(page), 0, wxEXPAND | wxALL, 3);
    column->Add(build_artnet_box(page), 0, wxEXPAND | wxALL, 3);
    column->Add(build_dmx_handling_box(page), 0, wxEXPAND | wxALL, 3);
    column->Add(build_ecue_box(page), 0, wxEXPAND | wxALL, 3);
    wxStaticBoxSizer* midi = static_box(page, "Midi Device Selection", wxHORIZONTAL);
    // Several MIDI devices can be selected at once, and the scroll bar is always shown.
    midi_devices = new wxListBox(midi->GetStaticBox(), id_midi_devices, wxDefaultPosition, wxSize(-1, 80), 0,
                                 nullptr, wxLB_MULTIPLE | wxLB_ALWAYS_SB);
    midi->AddSpacer(20);
    midi->Add(midi_devices, 1, wxEXPAND | wxALL, 2);
    midi->AddSpacer(20);
    column->Add(midi, 1, wxEXPAND | wxALL, 3);
    add_page(page, column, "DMX/Artnet/MIDI General");
}

wxStaticBoxSizer* zvt_IOdialog::build_dmx_devices_box(wxWindow* page) {
    wxStaticBoxSizer* box = static_box(page, "DMX IO Devices", wxVERTICAL);
    wxWindow* in = box->GetStaticBox();
    // The grid has five columns with gaps of 4 and 8. Its first row holds the label, the start
    // switch, the port, the receive/send choice and the Connect button.
    auto* grid = new wxFlexGridSizer(5, 4, 8);
    wxSpinCtrl* comport = spin(in, id_comport, 1, 64);
    soundlight = check(in, id_preferSOUNDLIGHT, "Prefer SoundLight Equipment if available (r)");
    dedmx = check(in, id_preferDEDMX, "Prefer Digital Enlightenment equipment if available(r)");
    grid->Add(label(in, "Enntec at Com Port"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(check(in, id_connectonstart, "Connect on Application Start"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(comport, 0, wxALIGN_CENTER_VERTICAL);
    // A radio box with one row puts "Receive Only" and "Send Only" side by side.
    grid->Add(new wxRadioBox(in, id_enttecreceiveorsend, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             translated_array_string({"Receive Only", "Send Only"}), 1, wxRA_SPECIFY_ROWS),
              0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxButton(in, id_connect, _("Connect")), 0, wxALIGN_CENTER_VERTICAL);
    const std::array<std::pair<const char*, wxCheckBox*>, 2> preferred{
        {{"Soundlight", soundlight}, {"Digital Enlightenment", dedmx}}};
    // Each preferred-equipment row has a label, a box and three empty cells, which fill out the
    // five columns.
    for (const auto& [text, box_of] : preferred) {
        grid->Add(label(in, text), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(box_of, 0, wxALIGN_CENTER_VERTICAL);
        for (int empty = 0; empty < 3; ++empty)
            grid->Add(0, 0);
    }
    box->Add(grid, 0, wxALL, 3);
    return box;
}

wxStaticBoxSizer* zvt_IOdialog::build_artnet_box(wxWindow* page) {
    wxStaticBoxSizer* box = static_box(page, "ArtNet", wxVERTICAL);
    wxWindow* in = box->GetStaticBox();
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    first->Add(check(in, id_open_artnet, "Open Artnet"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    first->Add(label(in, "Network Interface"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    first->Add(new wxTextCtrl(in, id_networkinterface, wxEmptyString), 1, wxALL, 2);
    first->Add(label(in, "Port"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    // The port and subnet fields both run from 0 to `zvt_artnetpacket::most_switch`.
    first->Add(spin(in, id_artnet_port, 0, zvt_artnetpacket::most_switch), 0, wxALL, 2);
    first->Add(label(in, "Subnet"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    first->Add(spin(in, id_artnet_subnet, 0, zvt_artnetpacket::most_switch), 0, wxALL, 2);
    auto* second = new wxBoxSizer(wxHORIZONTAL);
    second->Add(label(in, "Artnet Short Name / Artnet Long Name"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    second->Add(new wxTextCtrl(in, id_shortname, wxEmptyString), 0, wxALL, 2);
    second->Add(new wxTextCtrl(in, id_longname, wxEmptyString), 1, wxALL, 2);
    box->Add(first, 0, wxEXPAND);
    box->Add(second, 0, wxEXPAND);
    return box;
}

wxStaticBoxSizer* zvt_IOdialog::build_dmx_handling_box(wxWindow* page) {
    wxStaticBoxSizer* box = static_box(page, "DMX Data Handling", wxVERTICAL);
    wxWindow* in = box->GetStaticBox();
    // Each merge mode is one entry in a single column.
    box->Add(
        new wxRadioBox(in, id_dmx_merge_mode, _("DMX Merge Mode ( ecue, soundlight -> enttec )"),
                       wxDefaultPosition, wxDefaultSize,
                       translated_array_string({"None", "Copy", "Merge ( use incoming if incoming is zero )",
                                                "Merge ( use incoming if incoming is minor )",
                                                "Merge ( use incoming if incoming is mayor )"}),
                       1, wxRA_SPECIFY_COLS),
        0, wxALL, 2);
    // The member is kept so that the constructor can disable this box.
    dmx_percent =
        check(in, id_interpret_dmx_as_percent,
              "Treat DMX Value as percent value ( checked: 0 .. 100% range, unchecked: 0 .. 255 range )");
    box->Add(dmx_percent, 0, wxALL, 2);
    return box;
}

wxStaticBoxSizer* zvt_IOdialog::build_ecue_box(wxWindow* page) {
    wxStaticBoxSizer* box = static_box(page, "Ecue DMX Video Output", wxVERTICAL);
    // The static box itself is kept so that the constructor can disable it and each of its
    // children.
    ecue_box = box->GetStaticBox();
    box->Add(check(ecue_box, id_startRENDER2BUTLER, "Start e:cue DMX to Butler Output"), 0, wxALL, 2);
    box->Add(new wxStaticLine(ecue_box), 0, wxEXPAND | wxALL, 2);
    box->Add(label(ecue_box, "Patchelor Filename"), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
    auto* file = new wxBoxSizer(wxHORIZONTAL);
    file->Add(new wxTextCtrl(ecue_box, id_patchelorfile, wxEmptyString, wxDefaultPosition, wxSize(300, -1)),
              0, wxALL, 2);
    file->Add(new wxButton(ecue_box, id_patchelor_browse, "..."), 0, wxALL, 2);
    box->Add(file, 0);
    return box;
}

void zvt_IOdialog::build_osc_page() {
    // The OSC page scrolls in steps of 10 pixels, because its four long-titled boxes can be wider
    // or taller than the dialog.
    auto* page = new wxScrolledWindow(notebook);
    page->SetScrollRate(10, 10);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(build_osc_receive_box(page), 0, wxEXPAND | wxALL, 3);
    column->Add(build_osc_reply_box(page), 0, wxEXPAND | wxALL, 3);
    column->Add(build_osc_broadcast_box(page), 0, wxEXPAND | wxALL, 3);
    column->Add(build_osc_send_box(page), 0, wxEXPAND | wxALL, 3);
    add_page(page, column, "OSC");
}

namespace {

// One row of an OSC box: a switch, a port, a host field.
struct t_osc_row {
    // A null `port` leaves out both the port label and the port field (the broadcast row uses
    // this).
    wxCheckBox* enable;
    const char* port_label;
    wxSpinCtrl* port;
    const char* hosts_label;
    wxComboBox* hosts;
};

void add_osc_row(wxStaticBoxSizer& box, const t_osc_row& row) {
    wxWindow* in = box.GetStaticBox();
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(row.enable, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    // The port label is read only when a port field is given.
    if (row.port) {
        line->Add(label(in, row.port_label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        line->Add(row.port, 0, wxALL, 2);
    }
    line->Add(label(in, row.hosts_label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    // The host field takes the remaining width of the line.
    line->Add(row.hosts, 1, wxALL, 2);
    box.Add(line, 1, wxEXPAND);
}

const char* const port_tip_reply = "The port you send your replies to.";
const char* const host_tip = "Choose a range or type in your own. '255' defines subnets.";

} // namespace

wxStaticBoxSizer* zvt_IOdialog::build_osc_receive_box(wxScrolledWindow* page) {
    wxStaticBoxSizer* box =
        static_box(page, "Receive OSC ( Needed for LAN based remote control eg. pure data, CueRelay etc. )",
                   wxHORIZONTAL);
    wxWindow* in = box->GetStaticBox();
    // Ports run from 1024 to 65535, and the allow-list offers localhost, the typical subnet and
    // every host.
    add_osc_row(*box, {check(in, id_receive, "Receive OSC(r)(s)(p)", "Check this to listen to OSC commands"),
                       "Listen on port",
                       spin(in, id_receive_port, 1024, 65535,
                            "Port number to open. If you have a webserver port '80' may be in use already"),
                       "allow hosts",
                       hosts(in, id_allow_hosts, {allow_localhost, allow_subnet, allow_everyone},
                             "Restricted IP range. Use a preset or type in your own. Do it to enhance your "
                             "security!")});
    // The logging switch sits after the row, in the same horizontal box.
    box->Add(check(in, id_dump_received, "Log received data"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    return box;
}

wxStaticBoxSizer* zvt_IOdialog::build_osc_reply_box(wxScrolledWindow* page) {
    wxStaticBoxSizer* box = static_box(
        page, "OSC reply channel ( Reply to received osc commands. Needed for eg. CueRelay )", wxHORIZONTAL);
    wxWindow* in = box->GetStaticBox();
    // The reply row starts with the single-host presets, so the reply goes to one machine unless
    // the user picks otherwise.
    add_osc_row(*box, {check(in, id_sendingreply, "Send OSC command replies",
                             "Check this to send OSC commands. Be aware of network traffic issues."),
                       "To Port", spin(in, id_reply_port, 1024, 65535, port_tip_reply), "to host/subnet",
                       hosts(in, id_reply_address,
                             {preset_host, preset_other_host, preset_subnet, preset_two_hop}, host_tip)});
    return box;
}

wxStaticBoxSizer* zvt_IOdialog::build_osc_broadcast_box(wxScrolledWindow* page) {
    wxStaticBoxSizer* box = static_box(page,
                                       "Broadcast And Receive Time Over OSC ( Useful to sync a pool of "
                                       "Zentravis systems - NOT needed for eg. "
                                       "CueRelay )",
                                       wxHORIZONTAL);
    wxWindow* in = box->GetStaticBox();
    // The broadcast row has no port field, and its host list holds only subnet presets.
    add_osc_row(*box, {check(in, id_timesync, "Broadcast And Receive Time Over OSC(r)(s)",
                             "Check this to sync a pool of Zentravis programs.\nLowest IP will be master"),
                       nullptr, nullptr, "to host/subnet",
                       hosts(in, id_broadcast_address, {preset_subnet, preset_two_hop}, host_tip)});
    return box;
}

wxStaticBoxSizer* zvt_IOdialog::build_osc_send_box(wxScrolledWindow* page) {
    wxStaticBoxSizer* box = static_box(
        page, "Send OSC ( Useful to sync a pool of Zentravis systems - NOT needed for eg. CueRelay )",
        wxHORIZONTAL);
    wxWindow* in = box->GetStaticBox();
    // The send row uses the same four host presets as the reply row but a different port tip.
    add_osc_row(*box, {check(in, id_send, "Send OSC(s)(p)",
                             "Check this to send OSC commands. Be aware of network traffic issues."),
                       "To Port",
                       spin(in, id_sending_port, 1024, 65535,
                            "The port you send to. Other applications must listen to this port."),
                       "to host/subnet",
                       hosts(in, id_sending_address,
                             {preset_host, preset_other_host, preset_subnet, preset_two_hop}, host_tip)});
    return box;
}

void zvt_IOdialog::build_generators_page() {
    auto* page = new wxPanel(notebook);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The audio channel count runs from 2 to 256.
    wxStaticBoxSizer* audio = static_box(page, "Audio", wxHORIZONTAL);
    wxWindow* audio_in = audio->GetStaticBox();
    audio->Add(check(audio_in, id_openaudioanalyzer, "Open Audio Analyzer(r)(p)"), 0, wxALL, 3);
    audio->Add(label(audio_in, "Number of Channels (r)"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    audio->Add(spin(audio_in, id_audiocontrols, 2, 256), 0, wxALL, 3);
    wxStaticBoxSizer* loop = static_box(page, "Time Loop", wxHORIZONTAL);
    wxWindow* loop_in = loop->GetStaticBox();
    loop->Add(check(loop_in, id_showtimeloop, "Show beat loop(r)"), 0, wxALL, 3);
    // A single column stacks the three beat detection kinds vertically.
    loop->Add(new wxRadioBox(loop_in, id_beatdetectiontype, _("beat detection type"), wxDefaultPosition,
                             wxDefaultSize, translated_array_string({"automatic", "manual", "midi sync"}), 1,
                             wxRA_SPECIFY_COLS),
              0, wxALL, 3);
    column->Add(audio, 0, wxEXPAND | wxALL, 3);
    column->Add(loop, 0, wxEXPAND | wxALL, 3);
    add_page(page, column, "Generators");
}

void zvt_IOdialog::build_audio_page() {
    auto* page = new wxPanel(notebook);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(build_audio_output_box(page), 0, wxEXPAND | wxALL, 3);
    column->Add(build_audio_settings_box(page), 0, wxEXPAND | wxALL, 3);
    add_page(page, column, "Audio Devices");
}

wxStaticBoxSizer* zvt_IOdialog::build_audio_output_box(wxWindow* page) {
    wxStaticBoxSizer* output = static_box(page, "Audio Output", wxVERTICAL);
    wxWindow* in = output->GetStaticBox();
    // This placeholder item sets the drop-down's width before `fill_audio_page` replaces it with
    // the real device names.
    const wxString longest = "Longest Audio Device Name You Can Imagine";
    audio_device = new wxChoice(in, id_audio_device, wxDefaultPosition, wxDefaultSize, 1, &longest);
    // Keeps the width that item gave it once the names replace it.
    audio_device->SetMinSize(audio_device->GetBestSize());
    samplerate = new wxChoice(in, id_samplerate);
    // The slider runs in milliseconds, from the audio manager's least latency to its most latency,
    // each converted by `latency_slider_value`.
    latency = new wxSlider(in, id_latency, 0, latency_slider_value(zvt_audiomanager::least_latency),
                           latency_slider_value(zvt_audiomanager::most_latency), wxDefaultPosition,
                           wxSize(300, -1), wxSL_HORIZONTAL | wxSL_LABELS);
    reopen = new wxButton(in, id_reopen, _("Reopen"));
    // The grid has three columns. Each row is a 100-pixel spacer, a label and a control, and the
    // row without a label is filled out by a trailing empty cell.
    auto* grid = new wxFlexGridSizer(3, 4, 8);
    const std::array<std::pair<const char*, wxWindow*>, 5> rows{{{"Open Audio (r)", nullptr},
                                                                 {"Device", audio_device},
                                                                 {"Samplerate", samplerate},
                                                                 {"Latency", latency},
                                                                 {nullptr, reopen}}};
    for (const auto& [text, control] : rows) {
        grid->Add(100, 0);
        if (text)
            grid->Add(label(in, text), 0, wxALIGN_CENTER_VERTICAL);
        // A null control stands for the row's "Open Audio" check box, which is made here with an
        // empty label.
        grid->Add(control ? control : check(in, id_open_audio, ""), 0, wxALIGN_CENTER_VERTICAL);
        if (!text)
            grid->Add(0, 0);
    }
    output->Add(grid, 0, wxALL, 3);
    return output;
}

wxStaticBoxSizer* zvt_IOdialog::build_audio_settings_box(wxWindow* page) {
    wxStaticBoxSizer* settings = static_box(page, "Audio Settings", wxVERTICAL);
    wxWindow* in = settings->GetStaticBox();
    auto* fade = new wxFlexGridSizer(3, 4, 8);
    // Three 150×30 spacers fill the first row of the grid, so the label and both check boxes sit
    // one row lower.
    for (int empty = 0; empty < 3; ++empty)
        fade->Add(150, 30);
    fade->Add(label(in, "Audio Fade Behaviour"), 0, wxALIGN_CENTER_VERTICAL);
    fade->Add(check(in, id_use_cascading_fade, "Use Cascading Fade"), 0);
    fade->Add(check(in, id_silent_if_no_layer, "Clips without Layers are silent"), 0);
    settings->Add(fade, 0, wxALL, 3);
    return settings;
}

void zvt_IOdialog::add_page(wxWindow* page, wxSizer* content, const char* title) {
    page->SetSizer(content);
    // The page title is translated here, so builders pass the untranslated text.
    notebook->AddPage(page, wxGetTranslation(title));
}

void zvt_IOdialog::arrange_dialog() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(notebook, 1, wxEXPAND | wxALL, 3);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(cancel, 0, wxALL, 5);
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(column);
    // `Fit` sizes the dialog to its content, and `SetSizeHints` then keeps the user from shrinking
    // it below that size.
    column->Fit(this);
    column->SetSizeHints(this);
    Layout();
    // The dialog is centred after sizing, so the centre is computed for its final size.
    Centre();
}

// No output channels (no stream open): nothing to reopen.
void zvt_IOdialog::fill_audio_page() {
    Singleton<zvt_audiomanager>::scoped audio;
    audio_device->Clear();
    // Without output channels the device list stays empty, and the sample rate and latency are
    // left as built.
    if (audio->get_channel_count() < 1) {
        reopen->Disable();
        return;
    }
    audio_device->Append(audio->list_devices(false));
    const int index = audio->get_device_index(false);
    // A negative index, or one past the listed devices, leaves the drop-down with no selection.
    if (index >= 0 && unsigned(index) < audio_device->GetCount())
        audio_device->SetSelection(index);
    samplerate->Clear();
    // This asks for the rate list of `index` even when the selection above was skipped.
    samplerate->Append(audio->describe_device(false, index));
    // `%g` writes 44100.0 as "44100", so the string matches a listed rate written the same way. A
    // rate that is not listed leaves no selection.
    samplerate->SetStringSelection(wxString::Format("%g", audio->get_samplerate()));
    latency->SetValue(latency_slider_value(audio->get_latency(false)));
}

void zvt_IOdialog::fill_mapping_fields() {
    wxArrayString receivers =
        make_array_string(receiver_address_examples.data(), receiver_address_examples.size());
    fill_combo(*receiver_field, receivers);
    fill_combo(*type_field, choices(action_names));
    fill_combo(*time_field, choices(time_presets));
    fill_combo(*value_field, choices(delta_presets));
}

int zvt_IOdialog::latency_slider_value(double seconds) {
    // This turns seconds into whole milliseconds: 0.0123 s becomes 61.5, which truncates to 61,
    // and 61 / 5 gives 12.
    return int(std::trunc(seconds * 5000)) / 5;
}

int zvt_IOdialog::snap_latency(int milliseconds) {
    // Integer division snaps down to a multiple of 5: 17 becomes 15 and 20 stays 20.
    return milliseconds / 5 * 5;
}

// ---- the mapping page ----

bool zvt_IOdialog::device_chosen() const {
    // The error is reported on every call made without a device, and each caller then returns.
    if (!device)
        report_error(no_io);
    return device != nullptr;
}

void zvt_IOdialog::read_device_mappings() {
    if (!device_chosen())
        return;
    // The selection and the edit flag are reset, because the working copy is replaced by the
    // device's current set.
    selected_row = -1;
    lines.clear();
    changed = false;
    const TiXmlElement set = device->current_config_element();
    // The loop starts at the first "iomapline" child and then takes each later sibling element,
    // whatever its name, in document order.
    for (const TiXmlElement* line = set.FirstChildElement("iomapline"); line;
         line = line->NextSiblingElement())
        lines.push_back(read_working_line(*line));
}

void zvt_IOdialog::refresh_list() {
    // `ClearAll` also removes the columns, so they are inserted again before any row.
    mapping_list->ClearAll();
    mapping_list->InsertColumn(0, _("Event"));
    mapping_list->InsertColumn(1, _("Target"));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const long row =
            mapping_list->InsertItem(long(i), device->event_to_text(lines[i].keyA, lines[i].keyB));
        mapping_list->SetItem(row, 1, lines[i].receiver);
        // The item data holds each row's index into `lines`.
        mapping_list->SetItemData(row, long(i));
    }
    // Auto-size fits the widest entry; an empty list gets a fixed width of 80 instead.
    const int width = lines.empty() ? 80 : wxLIST_AUTOSIZE;
    mapping_list->SetColumnWidth(0, width);
    mapping_list->SetColumnWidth(1, width);
    int lastselected = 0;
    {
        Singleton<zvt_config>::scoped store;
        lastselected = store->get_int(mapping_page_settings, "lastselected", 0);
    }
    // The remembered row is selected again, and a row now out of range leaves the selection empty.
    show_row(lastselected);
}

// Selecting a row raises the list's selection event, which fills the fields.
void zvt_IOdialog::show_row(int row) {
    // An index outside the list is ignored, so a stale remembered row selects nothing.
    if (row < 0 || row >= mapping_list->GetItemCount())
        return;
    mapping_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void zvt_IOdialog::on_row_selected(wxListEvent& event) {
    const long row = event.GetIndex();
    // A row with no working line behind it is ignored.
    if (row < 0 || std::size_t(row) >= lines.size())
        return;
    selected_row = int(row);
    // The row is remembered at once, so `refresh_list` and the next opening of the dialog return
    // to it.
    remember_on_mapping_page("lastselected", selected_row);
    const eventmap& line = lines[std::size_t(row)];
    receiver_field->SetValue(line.receiver);
    time_field->SetValue(g_text(line.time));
    value_field->SetValue(g_text(line.delta));
    // The type is 0..8 (it is clamped on load, and added lines default to 1), so this selects a
    // valid entry.
    type_field->SetSelection(line.type);
    const wxString text = device->event_to_text(line.keyA, line.keyB);
    learn_button->Enable();
    event_text->Enable();
    learn_button->SetLabel(text);
    event_text->SetValue(text);
    // Setting the selection from code raises no event, so the Type handler is called directly to
    // enable or disable the Time and Value fields.
    wxCommandEvent type_event(wxEVT_COMBOBOX, id_type);
    on_type_changed(type_event);
}

int zvt_IOdialog::typed_action() const {
    // The text is compared with the untranslated action names, so any other text yields -1.
    const wxString text = type_field->GetValue();
    for (std::size_t kind = 0; kind < std::size(action_names); ++kind)
        if (text == action_names[kind])
            return int(kind);
    return -1;
}

void zvt_IOdialog::on_type_changed(wxCommandEvent&) {
    // A pick in the Type field arrives before the field's text follows it.
    const int kind = type_field->GetSelection() != wxNOT_FOUND ? type_field->GetSelection() : typed_action();
    // Actions 0 to 2 take no time or value. Text that names no action leaves both fields enabled.
    const bool timed = kind < 0 || kind > 2;
    time_field->Enable(timed);
    value_field->Enable(timed);
}

void zvt_IOdialog::on_learn(wxCommandEvent&) {
    // Without a device there is nothing to learn from, and the button is left as it is.
    if (!device)
        return;
    learn_button->SetLabel(wxGetTranslation(learn_prompt));
    learn_button->Disable();
    event_text->SetValue(wxGetTranslation(learn_prompt));
    event_text->Disable();
    // Both learn ids are registered with the device, so the button and the field can both receive
    // the learnt event.
    device->add_learn_window(id_learn);
    device->add_learn_window(id_event_text);
    // The disabled button lets the keyboard focus go; without a focused
    // control the dialog would hear no key to learn.
    mapping_list->SetFocus();
}

bool zvt_IOdialog::learning() const {
    // Learning lasts from `on_learn` until a row selection enables the button again, and only
    // while the device still counts a registered learn window.
    return device && !learn_button->IsEnabled() && device->get_learn_window_count() > 0;
}

// A typed Type text that names no action keeps the line's kind.
void zvt_IOdialog::on_apply(wxCommandEvent&) {
    if (!device_chosen() || selected_row < 0 || std::size_t(selected_row) >= lines.size())
        return;
    eventmap& line = lines[std::size_t(selected_row)];
    // The receiver is taken exactly as typed, even when it is empty.
    line.receiver = receiver_field->GetValue();
    const int kind = typed_action();
    if (kind >= 0)
        line.type = kind;
    // Text that does not parse in the Value or Time field stores 0.
    line.delta = number_or_zero(value_field->GetValue());
    line.time = number_or_zero(time_field->GetValue());
    // The device parses the event text into the line's key pair.
    device->text_to_event(event_text->GetValue(), line.keyA, line.keyB);
    // The list shows the event text as typed, until `refresh_list` replaces it with the device's
    // own wording.
    mapping_list->SetItem(selected_row, 0, event_text->GetValue());
    mapping_list->SetItem(selected_row, 1, line.receiver);
    changed = true;
}

void zvt_IOdialog::on_add(wxCommandEvent&) {
    if (!device_chosen())
        return;
    // A new line has no key, the receiver "[no receiver]" and the action "pass value".
    lines.push_back(eventmap());
    refresh_list();
    changed = true;
}

void zvt_IOdialog::on_remove(wxCommandEvent&) {
    if (!device_chosen() || selected_row < 0 || std::size_t(selected_row) >= lines.size())
        return;
    // For example, removing row 3 of 5 sets `selected_row` to 2. `refresh_list` then reselects the
    // remembered row 3, which is now the former row 4. Removing the last row leaves the remembered
    // index out of range, so `selected_row` stays one above it.
    lines.erase(lines.begin() + selected_row);
    --selected_row;
    refresh_list();
    changed = true;
}

void zvt_IOdialog::swap_rows(int from, int to) {
    const int count = int(lines.size());
    // Moving up from row 0, or down from the last row, gives an out-of-range target and changes
    // nothing.
    if (lines.empty() || from < 0 || from >= count || to < 0 || to >= count)
        return;
    std::swap(lines[std::size_t(from)], lines[std::size_t(to)]);
    // `refresh_list` reselects the remembered row first. Selecting `to` next replaces that
    // selection in the single-selection list, and the resulting event remembers `to`.
    refresh_list();
    selected_row = to;
    show_row(to);
    changed = true;
}

void zvt_IOdialog::on_up(wxCommandEvent&) {
    swap_rows(selected_row, selected_row - 1);
}

void zvt_IOdialog::on_down(wxCommandEvent&) {
    swap_rows(selected_row, selected_row + 1);
}

void zvt_IOdialog::offer_changes() {
    // There is nothing to offer without a device or without an unapplied change.
    if (!device || !changed)
        return;
    zvt_questions::message_request question;
    question.message = _("Use Event Map Changes?");
    question.caption = _("IO Event Map Changed");
    question.style = wxYES_NO | wxCENTRE | wxSTAY_ON_TOP;
    question.parent = zvt_applicationrequests::get().main_window();
    if (zvt_questions::message_box(question) != wxYES) {
        // Declining clears the flag, so the same edits are not offered again. The working copy
        // itself is kept.
        changed = false;
        return;
    }
    // Accepting hands the whole working copy to the device as its mapping set.
    device->save_mappings(working_set());
}

TiXmlElement zvt_IOdialog::working_set() const {
    // The wrapper element only carries the lines; each line becomes one child element, in list
    // order.
    TiXmlElement vehicle("unused_vehicle");
    for (const eventmap& line : lines)
        vehicle.InsertEndChild(zvt_mapline::to_element(line));
    return vehicle;
}

void zvt_IOdialog::show_device(zvt_iobase* shown, int lastopen, wxButton* button) {
    // The edits are offered before `device` changes, so they go to the device they were made for.
    offer_changes();
    device = shown;
    read_device_mappings();
    // The list is rebuilt only when there is a device; with none, `read_device_mappings` has
    // already reported it.
    if (device)
        refresh_list();
    remember_on_mapping_page("lastopen", lastopen);
    // The device's button becomes the dialog's default button, which marks the device that is
    // shown.
    button->SetDefault();
}

void zvt_IOdialog::on_midi(wxCommandEvent&) {
    show_device(global_iomidi, lastopen_midi, midi_button);
}

void zvt_IOdialog::on_keyboard(wxCommandEvent&) {
    show_device(global_iokeyboard, lastopen_keyboard, keyboard_button);
}

void zvt_IOdialog::on_dmx(wxCommandEvent&) {
    show_device(global_iodmx, lastopen_dmx, dmx_button);
}

// The file's lines become the device's set; edits not handed over are
// dropped, so the question before the load weighs them too. Unchanged rows
// are the device's set, as the device weighs it.
void zvt_IOdialog::on_load(wxCommandEvent&) {
    if (!device_chosen())
        return;
    // If the open fails or is cancelled, the working copy and the list are left as they were.
    if (!(changed ? device->open_over(working_set()) : device->open()))
        return;
    // After a load the working copy is read again from the device's new set, and `changed` is
    // cleared.
    read_device_mappings();
    refresh_list();
}

void zvt_IOdialog::on_save(wxCommandEvent&) {
    if (!device_chosen())
        return;
    // Accepted edits are handed over before the device writes its set, so the saved file includes
    // them.
    offer_changes();
    device->save_as();
}

void zvt_IOdialog::on_page_changing(wxBookCtrlEvent& event) {
    offer_changes();
    // The page change goes ahead whatever the answer.
    event.Skip();
}

wxString zvt_IOdialog::make_html() const {
    wxString html = wxString(html_header) + "\n" +
                    "<tr> <th>Action</th> <th>Receiver</th> <th>Type</th> <th>Comment</th></tr>";
    for (const eventmap& line : lines) {
        html += "<tr>\n";
        // Device text and receivers are escaped, so a receiver holding "<" cannot break the table
        // markup.
        html += "<td>" + escape_html(device->event_to_text(line.keyA, line.keyB)) + "</td>";
        html += "<td>" + escape_html(line.receiver) + "</td>";
        // The action is written as its number 0..8, not as its name.
        html += wxString::Format("<td>%d</td>", line.type);
        // The comment column is left blank for the reader to fill in.
        html += "<td>  </td></tr>\n";
    }
    return html + "</table>\n";
}

// The operator asked for the file: a failure to write it is told in a box.
void zvt_IOdialog::save_as_html() {
    if (!device_chosen())
        return;
    const zvt_requestfailures asked;
    const wxString html = make_html();
    zvt_questions::file_request request;
    request.message = _("HTML File");
    request.default_file = "zvt_events.htm";
    request.wildcard = "*.htm";
    request.style = wxFD_SAVE;
    request.parent = zvt_applicationrequests::get().main_window();
    const zvt_questions::file_answer answer = zvt_questions::choose_file(request);
    // A cancelled dialog writes nothing.
    if (!answer.chosen || answer.paths.empty())
        return;
    const wxString path = answer.paths[0];
    // The open of a pipe there would wait for a reader.
    wxString reason;
    // Paths that are not regular files are refused before any open.
    if (zvt_regularfile::is_special(path, reason)) {
        report_error("Cannot write HTML file " + path + ": " + reason);
        return;
    }
    // The failure is reported below, once, in the program's own words.
    wxLogNull quiet;
    // The file is opened in binary mode, so the UTF-8 bytes are written unchanged.
    wxFFile file(path, "wb");
    const wxScopedCharBuffer bytes = html.utf8_str();
    // A short write, or a failed close (which can surface a delayed write error), counts as
    // failure, just as a failed open does.
    if (!file.IsOpened() || file.Write(bytes.data(), bytes.length()) != bytes.length() || !file.Close())
        report_error("Cannot write HTML file " + path);
}

void zvt_IOdialog::on_save_as_html(wxCommandEvent&) {
    save_as_html();
}

// ---- the device and audio pages ----

// Told in a box either way, as the operator's own action is answered
// whatever the run's reports did; the failure names the serial device tried
// (the port number field names none on this system) and why.
void zvt_IOdialog::on_connect_enttec(wxCommandEvent& event) {
    zvt_questions::message_request message;
    message.caption = wxGetTranslation(wxMessageBoxCaptionStr);
    message.style = wxOK | wxCENTRE;
    message.parent = this;
    // Without a DMX device the failure path is taken, with the generic interface text.
    if (global_iodmx && global_iodmx->connect_enttec()) {
        message.message = _("Connect to Enttec device succeeded");
    } else {
        message.message = connect_failure_text();
        message.style |= wxICON_ERROR;
        // The failure goes to the error report as well as to the box.
        report_error(message.message);
    }
    zvt_questions::message_box(message);
    // Skipping lets the button event carry on to other handlers.
    event.Skip();
}

wxString zvt_IOdialog::connect_failure_text() {
    const std::string tried = global_iodmx ? global_iodmx->get_enttec_path() : std::string();
    const std::string reason = global_iodmx ? global_iodmx->get_enttec_failure() : std::string();
    // With no known path the text names "an Enttec interface", so empty path and empty reason give
    // "Cannot connect to an Enttec interface".
    wxString text =
        _("Cannot connect to ") + (tried.empty() ? _("an Enttec interface") : wxString::FromUTF8(tried));
    // The reason is added after a colon only when the device gave one.
    if (!reason.empty())
        text += ": " + wxString::FromUTF8(reason);
    return text;
}

void zvt_IOdialog::on_reopen_audio(wxCommandEvent& event) {
    // The event is passed on before the audio work, whatever the outcome.
    event.Skip();
    Singleton<zvt_audiomanager>::scoped audio;
    // The selected rate must be a whole number; with no selection, or text that does not parse,
    // the handler returns without opening anything.
    const std::optional<double> rate =
        zvt_numbertext::to_double_whole(samplerate->GetStringSelection().ToStdString());
    if (!rate)
        return;
    // The slider is in milliseconds, so 20 becomes 0.02 seconds.
    const double seconds = latency->GetValue() * 0.001;
    // A non-zero result is a PortAudio error code, and `Pa_GetErrorText` turns it into text for
    // the box.
    const int error = audio->open_device(false, audio_device->GetSelection(), *rate, seconds);
    const wxString text =
        error ? _("Open Audio Device Failed: ") + wxString::FromUTF8(Pa_GetErrorText(error)) : _("Success");
    zvt_questions::message_request message;
    message.message = text;
    // The caption repeats the message, so the outcome can be read from the title bar as well.
    message.caption = text;
    message.style = wxOK | wxCENTRE;
    message.parent = zvt_applicationrequests::get().main_window();
    zvt_questions::message_box(message);
}

void zvt_IOdialog::on_latency_scroll(wxScrollEvent& event) {
    // The value is snapped on every kind of scroll, so the slider only rests on multiples of 5 ms.
    latency->SetValue(snap_latency(latency->GetValue()));
    event.Skip();
}

// ---- keys ----

void zvt_IOdialog::on_key_down(wxKeyEvent& event) {
    // Key presses and releases go to the canvas, which feeds the keyboard device.
    zvt_applicationrequests::get().forward_key_to_canvas(event);
}

void zvt_IOdialog::on_key_up(wxKeyEvent& event) {
    zvt_applicationrequests::get().forward_key_up_to_canvas(event);
}

// Typed keys reach the keyboard device as a press and a release; the canvas
// lets them go on to the control that has the focus, Tab aside. Escape
// cancels the dialog, as it does every other one: the canvas would keep it
// for the programmable map. A key being learnt goes no further, Escape too:
// the focused list would take a letter as a jump to a row, an arrow as a move.
void zvt_IOdialog::on_char_hook(wxKeyEvent& event) {
    const bool taken = learning();
    // When not learning, Escape skips the forwarding and goes on to the dialog's default handling,
    // which cancels it.
    if (event.GetKeyCode() == WXK_ESCAPE && !taken) {
        event.Skip();
        return;
    }
    // One char-hook event is forwarded both as a press and as a release.
    zvt_applicationrequests::get().forward_key_to_canvas(event);
    zvt_applicationrequests::get().forward_key_up_to_canvas(event);
    // `Skip(false)` ends the event here, whatever the forwarding set.
    if (taken)
        event.Skip(false);
}

// The table sends every check box event here, and this handler changes nothing on the dialog.
void zvt_IOdialog::on_check_box(wxCommandEvent&) {}

template <class E> void zvt_IOdialog::skip(E& event) {
    // Passes the event on unhandled, so the control's or the dialog's default handling still runs.
    event.Skip();
}

// The event table stays last: the formatter cannot read it.
// clang-format off
wxBEGIN_EVENT_TABLE(zvt_IOdialog, wxDialog)
    EVT_BUTTON(id_midi, zvt_IOdialog::on_midi)
    EVT_BUTTON(id_keyboard, zvt_IOdialog::on_keyboard)
    EVT_BUTTON(id_dmx, zvt_IOdialog::on_dmx)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, zvt_IOdialog::on_row_selected)
    EVT_BUTTON(id_up, zvt_IOdialog::on_up)
    EVT_BUTTON(id_down, zvt_IOdialog::on_down)
    EVT_BUTTON(id_add, zvt_IOdialog::on_add)
    EVT_BUTTON(id_remove, zvt_IOdialog::on_remove)
    EVT_BUTTON(id_load, zvt_IOdialog::on_load)
    EVT_BUTTON(id_save, zvt_IOdialog::on_save)
    EVT_BUTTON(id_save_html, zvt_IOdialog::on_save_as_html)
    EVT_BUTTON(id_learn, zvt_IOdialog::on_learn)
    EVT_COMBOBOX(wxID_ANY, zvt_IOdialog::on_type_changed)
    EVT_CHECKBOX(wxID_ANY, zvt_IOdialog::on_check_box)
    EVT_BUTTON(id_apply, zvt_IOdialog::on_apply)
    EVT_BUTTON(id_connect, zvt_IOdialog::on_connect_enttec)
    EVT_BUTTON(id_patchelor_browse, zvt_IOdialog::skip<wxCommandEvent>)
    EVT_CHECKBOX(wxID_ANY, zvt_IOdialog::skip<wxCommandEvent>)
    EVT_SPINCTRL(wxID_ANY, zvt_IOdialog::skip<wxSpinEvent>)
    EVT_TEXT_ENTER(wxID_ANY, zvt_IOdialog::skip<wxCommandEvent>)
    EVT_CHECKBOX(wxID_ANY, zvt_IOdialog::skip<wxCommandEvent>)
    EVT_SPINCTRL(wxID_ANY, zvt_IOdialog::skip<wxSpinEvent>)
    EVT_TEXT_ENTER(wxID_ANY, zvt_IOdialog::skip<wxCommandEvent>)
    EVT_CHECKBOX(wxID_ANY, zvt_IOdialog::skip<wxCommandEvent>)
    EVT_TEXT_ENTER(wxID_ANY, zvt_IOdialog::skip<wxCommandEvent>)
    EVT_CHECKBOX(wxID_ANY, zvt_IOdialog::skip<wxCommandEvent>)
    EVT_SPINCTRL(wxID_ANY, zvt_IOdialog::skip<wxSpinEvent>)
    EVT_TEXT_ENTER(wxID_ANY, zvt_IOdialog::skip<wxCommandEvent>)
    EVT_CHOICE(id_audio_device, zvt_IOdialog::skip<wxCommandEvent>)
    EVT_SCROLL_TOP(zvt_IOdialog::on_latency_scroll)
    EVT_SCROLL_BOTTOM(zvt_IOdialog::on_latency_scroll)
    EVT_SCROLL_LINEUP(zvt_IOdialog::on_latency_scroll)
    EVT_SCROLL_LINEDOWN(zvt_IOdialog::on_latency_scroll)
    EVT_SCROLL_PAGEUP(zvt_IOdialog::on_latency_scroll)
    EVT_SCROLL_PAGEDOWN(zvt_IOdialog::on_latency_scroll)
    EVT_SCROLL_THUMBTRACK(zvt_IOdialog::on_latency_scroll)
    EVT_SCROLL_THUMBRELEASE(zvt_IOdialog::on_latency_scroll)
    EVT_SCROLL_CHANGED(zvt_IOdialog::on_latency_scroll)
    EVT_BUTTON(id_reopen, zvt_IOdialog::on_reopen_audio)
    EVT_NOTEBOOK_PAGE_CHANGED(id_notebook, zvt_IOdialog::skip<wxBookCtrlEvent>)
    EVT_NOTEBOOK_PAGE_CHANGING(id_notebook, zvt_IOdialog::on_page_changing)
    EVT_KEY_DOWN(zvt_IOdialog::on_key_down)
    EVT_KEY_UP(zvt_IOdialog::on_key_up)
    EVT_CHAR_HOOK(zvt_IOdialog::on_char_hook)
wxEND_EVENT_TABLE()
    // clang-format on
