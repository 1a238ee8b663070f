#pragma once
// Serves the editor's requests for its playlist from the time it is made:
// the program makes one before the editor and keeps it until the editor is
// gone.

#include "composition/zvt_playlistmaker.h"

class zvt_playlistfactory : public zvt_playlistmaker {
public:
    std::unique_ptr<zvt_playlistpanel> make_playlist() override;

private:
    zvt_providerlist<zvt_playlistmaker>::t_entry entry{makers(), *this};
};
