/*
 * Opens a movie through two readers of the same file and fills frame records from one or the
 * other, depending on who asks. open checks the file and the preference, then opens the playback
 * reader and sets the format from its frame count, size and frame duration. It then opens the
 * import reader and offers the import. fetch fills only an empty record, under the lock of the
 * reader it uses, so the compression thread and drawing never share a reader.
 */
#include "media/zvt_cachedquicktime.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "media/zvt_cachedmediaframe.h"
#include "media/zvt_importoffer.h"
#include "platform/zvt_moviereader.h"

#include <wx/log.h>

#include <vector>

namespace {

// Environment variables, dots and a tilde are resolved and the path made absolute only for the
// existence check; file_name keeps the name as given.
const int movie_path_normalisation =
    wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE;
// Requests from this requester always go to the import reader, whatever the load behaviour.
const int compression_requester = 4;

} // namespace

zvt_cachedquicktime::zvt_cachedquicktime() {
    kind = zvt_mediakind::quicktime;
}

zvt_cachedquicktime::~zvt_cachedquicktime() = default;

zvt_mediakind zvt_cachedquicktime::kind_for_extension(const wxFileName& file) {
    // The extension is lowered first, so "AVI" and "Mov" match as well.
    const wxString ext = file.GetExt().Lower();
    if (ext == "avi" || ext == "mpg" || ext == "mpeg")
        return zvt_mediakind::movie;
    if (ext == "mov")
        return zvt_mediakind::quicktime;
    return zvt_mediakind::unknown;
}

int zvt_cachedquicktime::open_reader(guarded_reader& slot) {
    // Any reader the slot held is replaced under its lock, and last_error takes this open's
    // result, so get_last_error shows whichever reader was opened last.
    std::lock_guard<std::mutex> hold(slot.lock);
    slot.reader = std::make_unique<zvt_moviereader>(std::string(file_name.GetFullPath().utf8_str()));
    last_error = slot.reader->open();
    return last_error;
}

bool zvt_cachedquicktime::open(const wxString& name) {
    set_file(wxFileName(name));
    wxFileName normalised(file_name);
    normalised.Normalize(movie_path_normalisation);
    if (!normalised.FileExists()) {
        error_text = "File does not exist";
        return false;
    }
    {
        Singleton<zvt_config>::scoped store;
        if (!store->get_bool("/media/quicktime/", "open", true)) {
            error_text = "Do not open QT by preferences";
            return false;
        }
    }
    const int opened = open_reader(playback);
    // A file without a stream is refused without setting error_text.
    if (opened == zvt_moviedecoder::no_stream)
        return false;
    if (opened != zvt_moviedecoder::ok) {
        error_text = wxString::Format("QuickTime returned: %d", opened);
        return false;
    }
    const zvt_moviereader& movie = *playback.reader;
    const int64_t count = movie.get_frame_count();
    // set_format takes an unsigned count, so zero, negative and oversized counts are all refused
    // here.
    if (count <= 0 || count > static_cast<int64_t>(UINT32_MAX))
        return false;
    // Seconds become truncated milliseconds, for example 1/30 s gives 33; a duration that is not
    // positive passes 0.
    const double ms = movie.get_frame_duration() * 1000.0;
    if (!set_format(static_cast<unsigned>(movie.get_width()), static_cast<unsigned>(movie.get_height()),
                    static_cast<unsigned>(count), ms > 0 ? static_cast<int>(ms) : 0))
        return false;
    const int import_opened = open_reader(import);
    if (import_opened != zvt_moviedecoder::ok) {
        error_text = wxString::Format("QuickTime returned: %d", import_opened);
        return false;
    }
    if (!zvt_importoffer::offer_import(this)) {
        error_text = "User Canceled";
        return false;
    }
    // Once compressed is set the frames are on disk, so the import reader is dropped under its
    // lock; later compression requests then find no reader in fetch and return.
    if (compressed) {
        std::lock_guard<std::mutex> hold(import.lock);
        import.reader.reset();
    }
    return true;
}

void zvt_cachedquicktime::loadFrame(int frame, int requester) {
    if (requester == compression_requester) {
        fetch(import, frame);
        return;
    }
    // The cast turns negative settings into large values, so only 0 and 1 read on the playback
    // reader; the default 2 leaves the record to the import and the frame cache.
    const auto behaviour = static_cast<unsigned>(load_behaviour.get());
    if (behaviour <= 1)
        fetch(playback, frame);
}

void zvt_cachedquicktime::fetch(guarded_reader& slot, int frame) {
    zvt_cachedmediaframe* record = get_frame(static_cast<unsigned>(frame));
    // A missing record, or one whose format is set because it already holds data, is not read
    // again.
    if (!record || record->get_format() != 0)
        return;
    // The lock is held across the open check and the read, so open cannot drop the reader between
    // them.
    std::lock_guard<std::mutex> hold(slot.lock);
    if (!slot.reader || !slot.reader->is_open())
        return;
    // The reader gives the size of one frame, and the whole buffer is handed to setData as
    // GL_BGRA.
    std::vector<unsigned char> pixels(static_cast<size_t>(slot.reader->get_frame_bytes()));
    const int result = slot.reader->read_frame(record->get_index(), pixels.data());
    // A failed read leaves the record empty and is only logged for debugging.
    if (result != zvt_moviedecoder::ok) {
        wxLogDebug("frame %i of %s not read: %i", record->get_index(), file_name.GetFullPath(), result);
        return;
    }
    record->setData(pixels.data(), static_cast<int>(pixels.size()), GL_BGRA);
}

void zvt_cachedquicktime::loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget> user) {
    // The value is taken as a frame number and loaded as requester 0, the playback path, before
    // the pooled upload.
    loadFrame(static_cast<int>(frame_or_texture), 0);
    zvt_pooledmedia::loadFrameIntoTexture(frame_or_texture, user);
}
