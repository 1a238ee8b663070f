// The note beside a kept copy that it holds a file's saved work: whatever
// bytes stand in its place (damaged, cut short, edited by hand), reading it
// never fails harder than saying nothing, and it says the copy holds the
// file's work only when it names that file and tells the file's inode and
// the copy's as they are on disk.
#include "zvt_fuzzsupport.h"

#include "core/zvt_diskstamps.h"
#include "core/zvt_savedworknote.h"

#include <string>

namespace {

std::string copy_path;
std::string file_path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start();
    copy_path = zvt_fuzz::scratch("copy.zvtkeystone2");
    file_path = zvt_fuzz::scratch("mine.zvtkeystone2");
    zvt_fuzz::write_file(copy_path, "<ZentravisKeystone2File />");
    zvt_fuzz::write_file(file_path, "<ZentravisKeystone2File />");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const wxString copy = wxString::FromUTF8(copy_path);
    const wxString file = wxString::FromUTF8(file_path);
    zvt_fuzz::write_file(zvt_savedworknote::path_beside(copy).utf8_string(), zvt_fuzz::text_of(data, size));
    const zvt_diskstamps::t_stamp seen = zvt_diskstamps::look(file);
    if (!zvt_savedworknote::holds(copy, file, seen))
        return 0;
    const std::string text = zvt_fuzz::text_of(data, size);
    const std::string copy_inode = std::to_string(zvt_diskstamps::look(copy).inode);
    zvt_fuzz::require(text.find(file_path) != std::string::npos, "a note that holds names the file", text);
    zvt_fuzz::require(text.find(std::to_string(seen.inode)) != std::string::npos &&
                          text.find(copy_inode) != std::string::npos,
                      "a note that holds tells both inodes", text);
    return 0;
}
