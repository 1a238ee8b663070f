// Playlist files as the playlist reads them: a file either fails to load
// and leaves the playlist as it was, or loads, and what the playlist then
// writes loads into a fresh playlist that writes it again byte for byte.
// No editor exists, so titles name no preload place and play nothing; the
// columns and the titles' clamped settings are what is kept.
#include "zvt_fuzzsupport.h"

#include "playlists/zvt_playlist.h"
#include "playlists/zvt_playlistcontainer.h"
#include "tests/support/zvt_registryscope.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = zvt_fuzz::input_file("input.zvtplaylist", data, size);
    const std::string first_saved = zvt_fuzz::scratch("first.zvtplaylist");
    const std::string second_saved = zvt_fuzz::scratch("second.zvtplaylist");
    zvt_registryscope registry;
    auto playlist = std::make_unique<zvt_playlist>();
    if (!playlist->load_file(input)) {
        zvt_fuzz::require(playlist->get_containers().size() == 1 &&
                              playlist->get_containers()[0]->count() == 0,
                          "a failed load leaves the playlist as it was");
        return 0;
    }
    zvt_fuzz::require(!playlist->get_containers().empty(), "a loaded playlist has a column");
    zvt_fuzz::require(playlist->save_file(first_saved), "a loaded playlist saves");
    auto again = std::make_unique<zvt_playlist>();
    zvt_fuzz::require(again->load_file(first_saved), "a saved playlist loads");
    zvt_fuzz::require(again->save_file(second_saved), "a reloaded playlist saves");
    const std::string first = zvt_fuzz::read_file(first_saved);
    const std::string second = zvt_fuzz::read_file(second_saved);
    zvt_fuzz::require(first == second, "a saved playlist loads back to the same playlist",
                      first + "---\n" + second);
    return 0;
}
