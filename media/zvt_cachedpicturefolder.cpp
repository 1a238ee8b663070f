/*
 * Treats a run of numbered picture files as a picture-folder media. collect_sequence_files builds
 * a wildcard from the name's trailing digits and gathers the regular files that match it.
 * is_picture_sequence decides whether a file starts such a media, asking the operator once per run
 * when needed. open gathers the run, sizes it from its first picture fitted to the texture limit
 * and offers the import. loadFrame decodes a frame's picture on demand into its frame record as
 * BGRA bytes, with decoding, rescaling and freeing done under the static picture_folder_lock.
 */
#include "media/zvt_cachedpicturefolder.h"

#include "gl/glcontextfence.h"
#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "media/zvt_cachedmediaframe.h"
#include "media/zvt_importoffer.h"
#include "media/zvt_sequencechoices.h"
#include "media/zvt_traverser.h"
#include "gl/zvt_picturefile.h"
#include "platform/zvt_regularfile.h"

#include <wx/dir.h>
#include <wx/thread.h>
#include "gl/zvt_freeimage.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Every picture lasts 40 ms, that is 25 pictures per second.
const int picture_ms = 40;

// Signs count as digits, so in "take-01" the three characters "-01" are all taken as the number.
bool counts_as_digit(wxUniChar c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-';
}

// Counts from the end of the name: "shot_0042" gives 4 and "shot" gives 0.
int trailing_digits(const wxString& name) {
    int count = 0;
    for (size_t i = name.length(); i > 0 && counts_as_digit(name[i - 1]); --i)
        ++count;
    return count;
}

} // namespace

std::mutex zvt_cachedpicturefolder::picture_folder_lock;

zvt_cachedpicturefolder::zvt_cachedpicturefolder() {
    kind = zvt_mediakind::picture_folder;
}

int zvt_cachedpicturefolder::collect_sequence_files(const wxFileName& file, wxArrayString& list,
                                                    wxArrayString* refused) {
    const wxString name = file.GetName();
    const int count = trailing_digits(name);
    if (count == 0)
        return 0;
    const wxString pattern = file.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR) +
                             name.Left(name.length() - count) + wxString('?', count) + "." + file.GetExt();
    wxDir folder(file.GetPath(wxPATH_GET_VOLUME));
    // An unopenable folder still returns the digit count, with nothing added to the list.
    if (!folder.IsOpened())
        return count;
    wxArrayString matches;
    zvt_traverser traverser(matches, pattern);
    folder.Traverse(traverser, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    for (const wxString& path : matches) {
        wxString reason;
        // Special files are left out of the list, and their reason is collected only when the
        // caller passed refused.
        if (!zvt_regularfile::is_special(path, reason))
            list.Add(path);
        else if (refused)
            refused->Add(reason);
    }
    // The result is the digit count, not the number of files found.
    return count;
}

bool zvt_cachedpicturefolder::is_picture_sequence(const wxFileName& file) {
    {
        Singleton<zvt_config>::scoped store;
        if (!store->get_bool("/media/imagesequences/", "open", true))
            return false;
    }
    const wxFileName cache = cache_folder_for(file, zvt_mediakind::picture_folder);
    // An existing cache folder means the run was taken as a sequence before, so no file search or
    // question is needed.
    if (!cache.GetPath().empty() && cache.DirExists())
        return true;
    const wxString name = file.GetName();
    // Names that are empty or start with a non-ASCII character are never sequences.
    if (name.empty() || static_cast<unsigned>(name[0].GetValue()) >= 128)
        return false;
    wxArrayString list;
    const int digits = collect_sequence_files(file, list);
    // Fewer than three matching files never make a sequence.
    if (list.size() < 3)
        return false;
    // Off the main thread the run counts as a sequence without asking.
    if (!wxThread::IsMain())
        return true;
    // What the start reads (the bank, the last set, a show file) holds what
    // the operator chose before, and a question would hold up the start: a
    // run taken as a sequence then has its cache folder already.
    if (starting_up)
        return false;
    // The remembered run uses one 'X' per digit, such as "shot_XXXX.png" with the folder path in
    // front, so every file of a run shares one answer.
    const wxString pattern = name.Left(name.length() - digits) + wxString('X', digits) + "." + file.GetExt();
    const wxString run = file.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR) + pattern;
    if (const std::optional<bool> answered = zvt_sequencechoices::answer_for(run))
        return *answered;
    // A sequence takes its size from its first picture: a run whose first
    // picture does not open opens no sequence, so its pictures open alone,
    // each that fails told with the others of the request, unasked.
    list.Sort();
    unsigned width = 0, height = 0;
    wxString why;
    if (!first_picture_size(list[0], width, height, why))
        return false;
    zvt_questions::message_request question;
    question.message =
        wxString::Format("Image sequence of %ld images found. (", static_cast<long>(list.size())) + pattern +
        ")\nDo You want to import this as a sequence?";
    question.caption = "Image Sequence detected";
    question.style = wxYES_NO | wxICON_QUESTION;
    const bool sequence = zvt_questions::message_box(question) == wxYES;
    // Both answers are remembered, so the operator is asked once per run.
    zvt_sequencechoices::remember(run, sequence);
    return sequence;
}

// The first picture's header gives the sequence its size: its pixels are
// decoded once, when its frame is loaded. A sequence whose pictures are past
// the bound is refused by its size: each of its frames would hold that many
// pixels.
bool zvt_cachedpicturefolder::first_picture_size(const wxString& first, unsigned& width, unsigned& height,
                                                 wxString& why) {
    std::lock_guard<std::mutex> hold(picture_folder_lock);
    return zvt_picturefile::read_size(first, width, height, why) &&
           zvt_picturefile::within_pixels(width, height, zvt_picturefile::pixel_bound, why);
}

void zvt_cachedpicturefolder::reverse_pixel_bytes(const unsigned char* source, unsigned char* destination,
                                                  int width, int height) {
    // Each four-byte pixel has its byte order reversed, A B C D becoming D C B A, over
    // width*height pixels.
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    for (size_t i = 0; i < bytes; i += 4) {
        destination[i] = source[i + 3];
        destination[i + 1] = source[i + 2];
        destination[i + 2] = source[i + 1];
        destination[i + 3] = source[i];
    }
}

// Scales the longest side down to limit while keeping the ratio, then rounds both sides down to
// multiples of 4: 5000x3000 with limit 4096 scales by 0.8192 to 4096x2457, then becomes 4096x2456.
// A limit of 0 or less only rounds.
void zvt_cachedpicturefolder::fit_to_texture(unsigned& width, unsigned& height, int limit) {
    const unsigned longest = std::max(width, height);
    if (limit > 0 && longest > static_cast<unsigned>(limit)) {
        const float scale = static_cast<float>(limit) / static_cast<float>(longest);
        width = static_cast<unsigned>(static_cast<float>(width) * scale);
        height = static_cast<unsigned>(static_cast<float>(height) * scale);
    }
    width -= width % 4;
    height -= height % 4;
}

bool zvt_cachedpicturefolder::open(const wxString& name) {
    set_file(wxFileName(name));
    file_list.clear();
    wxArrayString refused;
    collect_sequence_files(file_name, file_list, &refused);
    for (const wxString& reason : refused)
        report_error("picture sequence " + file_name.GetFullPath() + ": " + reason + ", left out");
    for (const wxString& path : file_list) {
        const wxDateTime modified = wxFileName(path).GetModificationTime();
        // file_time moves up to the newest modification time among the run's files, and only when
        // both times are valid.
        if (modified.IsValid() && file_time.IsValid() && modified > file_time)
            file_time = modified;
    }
    if (file_list.empty()) {
        error_text = "Fileslist is empty for: " + file_name.GetFullPath();
        return false;
    }
    file_list.Sort();
    // Only the first sorted file's format is looked up, and only from its name.
    if (FreeImage_GetFIFFromFilename(file_list[0].fn_str()) == FIF_UNKNOWN) {
        error_text = "do not know image format, fif == FIF_UNKNOWN";
        return false;
    }
    unsigned w = 0, h = 0;
    wxString why;
    if (!first_picture_size(file_list[0], w, h, why)) {
        error_text = "cannot open pic: " + why;
        return false;
    }
    GLint limit = 0;
    {
        glcontextfence fence;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    }
    fit_to_texture(w, h, limit);
    // set_format gets the fitted size; pictures of another size are rescaled to it when their
    // frames load.
    if (!set_format(w, h, static_cast<unsigned>(file_list.size()), picture_ms)) {
        error_text = "setDimensions failed";
        return false;
    }
    if (!zvt_importoffer::offer_import(this)) {
        error_text = "User Canceled";
        return false;
    }
    return true;
}

void zvt_cachedpicturefolder::loadFrame(int frame, int) {
    if (frame_count == 0)
        return;
    // Frames are clamped to the run: -5 gives 0, and 200 gives 99 for 100 pictures.
    const unsigned index = std::min(static_cast<unsigned>(std::max(frame, 0)), frame_count - 1);
    zvt_cachedmediaframe* record = get_frame(index);
    // A record with a format already holds its bytes, and a compressed media is not decoded here.
    if (!record || record->get_format() != 0 || compressed)
        return;
    zvt_bitmap_ptr picture;
    {
        std::lock_guard<std::mutex> hold(picture_folder_lock);
        wxString why;
        picture = zvt_picturefile::load(file_list[index], why);
        // Pictures that differ from the sequence size are rescaled bilinearly; a failed load or
        // rescale leaves picture null and the frame unloaded.
        if (picture &&
            (FreeImage_GetWidth(picture.get()) != width || FreeImage_GetHeight(picture.get()) != height))
            picture.reset(FreeImage_Rescale(picture.get(), static_cast<int>(width), static_cast<int>(height),
                                            FILTER_BILINEAR));
        if (!picture)
            return;
    }
    // The buffer holds width*height four-byte pixels, the same length setData is given.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    reverse_pixel_bytes(FreeImage_GetBits(picture.get()), pixels.data(), static_cast<int>(width),
                        static_cast<int>(height));
    record->setData(pixels.data(), static_cast<int>(pixels.size()), GL_BGRA);
    // The bitmap is freed under the lock, as its decoding was.
    std::lock_guard<std::mutex> hold(picture_folder_lock);
    picture.reset();
}

void zvt_cachedpicturefolder::loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget> user) {
    // frame_or_texture comes in holding the frame number; once that frame is loaded it is passed
    // on to zvt_pooledmedia::loadFrameIntoTexture.
    loadFrame(static_cast<int>(frame_or_texture), 4);
    zvt_pooledmedia::loadFrameIntoTexture(frame_or_texture, user);
}
