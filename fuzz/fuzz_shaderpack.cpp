// What a shader-pack server sends: the input as the pack list, whose lines
// are used only when they are bare pack names, and as a downloaded pack,
// which is installed only when the archive check passes. An accepted name
// names a file in the effects folder and nowhere else; an accepted archive
// holds entries only under "effects/" and "textures/", without a
// parent-folder step, and one shader source.
#include "zvt_fuzzsupport.h"

#include "dialogs/zvt_shaderdownload.h"
#include "effects/zvt_fxpack.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>
#include <string>

namespace {

void check_list(const std::string& text) {
    const wxArrayString lines = zvt_shaderdownload::split_lines(text);
    for (const wxString& line : lines) {
        zvt_fuzz::require(line.find_first_of("\r\n") == wxString::npos, "a line holds no line break");
        if (!zvt_shaderdownload::is_bare_pack_name(line))
            continue;
        zvt_fuzz::require(line.find_first_of("/\\") == wxString::npos && line != "." && line != "..",
                          "an accepted name has no folder step", line.ToStdString());
        zvt_fuzz::require(line.EndsWith(".fxpack") && line.size() <= 255,
                          "an accepted name is a pack file name", line.ToStdString());
    }
}

void check_archive(const std::string& path) {
    wxString reason;
    if (!zvt_fxpack::check_archive(path, reason))
        return;
    wxFFileInputStream file(path);
    wxZipInputStream zip(file);
    int sources = 0;
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry())) {
        const wxString name = entry->GetInternalName();
        const bool top = entry->IsDir() && (name == "effects" || name == "textures");
        zvt_fuzz::require(top || name.StartsWith("effects/") || name.StartsWith("textures/"),
                          "an accepted pack's entries lie in its two folders", name.ToStdString());
        for (const wxString& step : wxSplit(name, '/', '\0'))
            zvt_fuzz::require(step != "..", "an accepted pack has no parent-folder step", name.ToStdString());
        if (!entry->IsDir() && name.StartsWith("effects/") && name.Lower().EndsWith(".zvf"))
            ++sources;
    }
    zvt_fuzz::require(sources == 1, "an accepted pack holds one shader source", std::to_string(sources));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check_list(std::string(reinterpret_cast<const char*>(data), size));
    check_archive(zvt_fuzz::input_file("input.fxpack", data, size));
    return 0;
}
