// Frame cache chunk files from any bytes: the scan lists only records inside
// the file, in order, no more than the chunk holds; the reader loads,
// rejects or deletes the file as the scan says (never one whose last link
// points at itself), its frames point into the loaded chunk and unpack
// within their frame's size, and the chunk is counted once and given back
// whole. Read on disk link by link, the file counts the same frames.
#include "zvt_fuzzsupport.h"

#include "core/zvt_config.h"
#include "core/zvt_heapmanager.h"
#include "core/zvt_singleton.h"
#include "media/zvt_cached_media.h"
#include "media/zvt_cachedmediaframe.h"
#include "media/zvt_framecache.h"
#include "media/zvt_framecachefile.h"
#include "media/zvt_loadrecords.h"

#include <string>
#include <vector>

namespace {

// A movie of the given length whose chunk 0 file the input is.
class zvt_fuzzmovie : public zvt_cached_media {
public:
    explicit zvt_fuzzmovie(unsigned frames) {
        kind = zvt_mediakind::picture_folder;
        set_file(wxFileName(wxString(zvt_fuzz::scratch("movie.mov"))));
        set_format(8, 8, frames, 40);
    }
    zvt_mediakind get_type() const override { return zvt_mediakind::picture_folder; }
    bool open(const wxString&) override { return true; }
    void loadFrame(int, int) override {}
    void loadFrameIntoTexture(GLuint&, zvt_wptr<zvt_widget>) override {}
};

void check_scan(const zvt_framecachefile::t_scan& found, std::size_t length, unsigned frames) {
    const std::size_t most = std::min<std::size_t>(50, frames);
    zvt_fuzz::require(found.records.size() <= most, "no more records than the chunk holds");
    zvt_fuzz::require((found.result == zvt_framecachefile::t_scan::loaded) == !found.records.empty(),
                      "a file loads exactly when it yields records");
    std::size_t at = zvt_framecachefile::first_record;
    int64_t bytes = 0;
    for (const auto& record : found.records) {
        zvt_fuzz::require(record.size > 0 && record.offset >= 4 && record.offset + record.size <= length,
                          "records lie inside the file");
        zvt_fuzz::require(record.offset >= at, "records follow each other");
        at = record.offset + record.size;
        bytes += int64_t(record.size) + 4;
    }
    zvt_fuzz::require(bytes == found.bytes, "the byte total is the records' links and data");
}

// The writer stopped after a link leaves a link forward into nothing; a
// link to itself is damage of another kind, and such a file is kept.
void check_deletion(const zvt_framecachefile::t_scan& found, const std::string& file) {
    if (found.result != zvt_framecachefile::t_scan::deleted)
        return;
    zvt_fuzz::require(file.size() >= 4, "a deleted file ends after a link");
    const std::size_t last = file.size() - 4;
    uint32_t link = 0;
    for (std::size_t i = 0; i < 4; ++i)
        link |= uint32_t(static_cast<unsigned char>(file[last + i])) << (8 * i);
    zvt_fuzz::require(link != last, "a file whose last link points at itself is kept");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const unsigned frames = 1 + data[0] % 60;
    const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto found =
        zvt_framecachefile::scan(reinterpret_cast<const unsigned char*>(file.data()), file.size(), 0, frames);
    check_scan(found, file.size(), frames);
    check_deletion(found, file);

    Singleton<zvt_heapmanager>::scoped heap;
    zvt_fuzzmovie movie(frames);
    const std::string path(zvt_framecachefile::chunk_file(movie, 0).GetFullPath().utf8_str());
    zvt_fuzz::write_file(path, file);
    const bool whole = found.result == zvt_framecachefile::t_scan::loaded &&
                       found.records.size() == std::min<std::size_t>(50, frames);
    zvt_fuzz::require(zvt_framecachefile::holds_whole_chunk(movie, 0) == whole,
                      "the file on disk is whole exactly when its bytes list every frame");
    const bool loaded = zvt_framecachefile::load_cache_chunk(&movie, 0);
    zvt_fuzz::require(loaded == (!file.empty() && found.result == zvt_framecachefile::t_scan::loaded),
                      "the reader loads what the scan accepts");
    const bool deleted = file.empty() || found.result == zvt_framecachefile::t_scan::deleted;
    zvt_fuzz::require(zvt_fuzz::file_exists(path) != deleted, "files are deleted only as the table says");
    if (loaded) {
        zvt_fuzz::require(zvt_framecache::bytes() == int64_t(file.size()), "the chunk counts its file once");
        std::vector<unsigned char> frame(movie.get_dxt1_bytes() + 16, 0xA5);
        for (unsigned i = 0; i < frames; ++i) {
            zvt_cachedmediaframe* record = movie.get_frame(i);
            const bool listed = i < found.records.size();
            zvt_fuzz::require((record->get_format() == GL_COMPRESSED_RGB_S3TC_DXT1_EXT) == listed,
                              "exactly the listed frames point into the chunk");
            record->get_data(frame.data(), int(movie.get_dxt1_bytes()));
            for (std::size_t b = movie.get_dxt1_bytes(); b < frame.size(); ++b)
                zvt_fuzz::require(frame[b] == 0xA5, "a frame unpacks within its size");
        }
    }
    zvt_framecache::drop_all();
    zvt_loadrecords::clear();
    zvt_fuzz::require(zvt_framecache::bytes() == 0, "dropped chunks give their bytes back");
    std::remove(path.c_str());
    return 0;
}
