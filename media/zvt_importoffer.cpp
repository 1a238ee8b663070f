/*
 * Decides, as a media opens, whether its frame cache must be imported. It lists the chunk starts
 * whose cache files are incomplete and sums the frames they hold. It then either queues those
 * chunks on the global compression thread at once, or first shows the compression dialog. The
 * dialog's time estimate is weighed against the stored "maxtime" seconds, and settings confirmed
 * in the dialog are written back before queuing.
 */
#include "media/zvt_importoffer.h"

#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "media/zvt_cachesource.h"
#include "media/zvt_compressiondlg.h"
#include "media/zvt_compressthread.h"
#include "media/zvt_framecachefile.h"
#include "media/zvt_globalmediacache.h"
#include "media/zvt_pooledmedia.h"

#include <wx/app.h>

// Starts step by chunk_frames from 0 while below the frame count, so a final partial chunk is
// still checked; a media with zero frames yields an empty list.
std::vector<int> zvt_importoffer::missing_chunks(const zvt_cached_media& media) {
    std::vector<int> missing;
    for (long long start = 0; start < media.get_frame_count(); start += zvt_framecachefile::chunk_frames)
        if (!zvt_framecachefile::holds_whole_chunk(media, int(start)))
            missing.push_back(int(start));
    return missing;
}

int zvt_importoffer::count_import_frames(const zvt_cached_media& media, const std::vector<int>& chunks) {
    int frames = 0;
    for (int start : chunks)
        frames += zvt_framecachefile::frames_in_chunk(media.get_frame_count(), start);
    return frames;
}

void zvt_importoffer::queue_missing_chunks(zvt_cached_media* media, const std::vector<int>& chunks) {
    // Without a media cache nothing is queued, yet offer_import still returns true.
    if (!global_mediacache)
        return;
    for (int start : chunks)
        global_mediacache->get_compressthread().add_task(media, start);
}

bool zvt_importoffer::offer_import(zvt_pooledmedia* media) {
    zvt_cachesource::claim(*media);
    const std::vector<int> missing = missing_chunks(*media);
    media->set_compressed(missing.empty());
    if (missing.empty())
        return true;

    Singleton<zvt_config>::scoped store;
    zvt_compressiondlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, *media,
                              count_import_frames(*media, missing));
    dialog.set_quality(store->get_int("/compression/", "quality", 0));
    dialog.set_maxtime(store->get_int("/compression/", "maxtime", 0));
    dialog.update_estimate();
    // Imports short enough start at once. A first run never asks, nor does
    // the start of any run: the bank, set and show file it restores were
    // chosen before, and a question would hold up the start.
    const bool ask = dialog.estimate_ms() > static_cast<long long>(dialog.get_maxtime()) * 1000;
    if (!ask || starting_up || store->get_int("/stability/", "runcount", 0) < 1) {
        queue_missing_chunks(media, missing);
        return true;
    }
    dialog.Centre(wxBOTH);
    if (zvt_questions::show_modal(dialog) != wxID_OK)
        return false;
    // Only an accepted dialog writes its values back, so a cancel leaves the stored settings as
    // they were.
    store->set_int("/compression/", "maxtime", dialog.get_maxtime());
    store->set_int("/compression/", "quality", dialog.get_quality());
    queue_missing_chunks(media, missing);
    return true;
}
