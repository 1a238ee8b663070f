#pragma once
// "Compress To Hardware": the estimated import time of a movie's missing
// frame cache chunks, a speed/quality position that changes the estimate,
// and the number of seconds below which imports start without asking.

#include <wx/dialog.h>

class wxSizer;
class wxSlider;
class wxSpinCtrl;
class wxStaticText;
class wxWindow;
class zvt_pooledmedia;

class zvt_compressiondlg : public wxDialog {
public:
    enum control_id { id_estimate = 10005, id_maxtime = 10008, id_quality = 10009 };

    zvt_compressiondlg(wxWindow* parent, zvt_pooledmedia& media, int frames_to_import);

    // Pixels per second the estimate assumes at a slider position.
    static double rate_for(int position);

    // Recomputes the estimate text from the slider and the frames to import.
    void update_estimate();
    // Milliseconds the import takes at the slider's position.
    long long estimate_ms() const;

    int get_maxtime() const;
    void set_maxtime(int seconds);
    int get_quality() const;
    void set_quality(int position);

private:
    wxSizer* build_compression_dialog(wxWindow* parent, bool fit, bool set_sizer);

    zvt_pooledmedia& media;
    int frames_to_import;
    wxStaticText* estimate = nullptr;
    wxSpinCtrl* maxtime = nullptr;
    wxSlider* quality = nullptr;
};
