// What a shader-pack server sends: the input as the pack list, whose lines
// are used only when they are bare pack names, and as a downloaded pack,
// which is installed only when the archive check passes. An accepted name
// names a file in the effects folder and nowhere else, and holds no control
// character; an accepted archive holds entries only under "effects/" and
// "textures/", without a parent-folder step or a control character, each
// named alike by the directory and by its local header, and one shader
// source. The entries are those the toolkit's zip reader lists, which the
// pack loader unpacks, wherever it found their directory; the local headers'
// name bytes as they stand begin with no "/" or "./" and hold no "//". No
// check meets a toolkit assertion.
#include "zvt_fuzzsupport.h"

#include "dialogs/zvt_shaderdownload.h"
#include "effects/zvt_fxpack.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

bool holds_control_character(const wxString& name) {
    for (const wxUniChar c : name)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// The name the local header at the offset gives, its bytes as they stand;
// a text no entry name can be when there is no local header there.
std::string local_name(const std::string& archive, wxFileOffset offset) {
    const std::size_t at = std::size_t(offset);
    if (offset < 0 || archive.size() < at + 30 || archive.compare(at, 4, "PK\x03\x04") != 0)
        return "(no local header)";
    const std::size_t length =
        std::size_t(std::uint8_t(archive[at + 26])) | std::size_t(std::uint8_t(archive[at + 27])) << 8;
    return archive.substr(at + 30, length);
}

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
        zvt_fuzz::require(!holds_control_character(line), "an accepted name holds no control character");
    }
}

bool plain_path_bytes(const std::string& name) {
    return name.compare(0, 1, "/") != 0 && name.compare(0, 2, "./") != 0 &&
           name.find("//") == std::string::npos;
}

void check_archive(const std::string& path, const std::string& bytes) {
    wxString reason;
    if (!zvt_fxpack::check_archive(path, reason))
        return;
    // Byte for byte, whatever character set the program runs in.
    wxFFileInputStream file(path);
    wxZipInputStream zip(file, wxConvISO8859_1);
    int sources = 0;
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry())) {
        const wxString name = entry->GetInternalName();
        zvt_fuzz::require(!holds_control_character(name),
                          "an accepted pack's entry names hold no control character");
        const std::string local = local_name(bytes, entry->GetOffset());
        zvt_fuzz::require(wxZipEntry::GetInternalName(wxString(local.data(), wxConvISO8859_1, local.size()),
                                                      wxPATH_UNIX) == name,
                          "an accepted pack's local headers name their entries as its directory does",
                          local + " / " + name.ToStdString());
        zvt_fuzz::require(plain_path_bytes(local),
                          "an accepted pack's names are plain paths as their bytes stand", local);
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
    zvt_fuzz::fail_on_toolkit_assertions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check_list(std::string(reinterpret_cast<const char*>(data), size));
    check_archive(zvt_fuzz::input_file("input.fxpack", data, size),
                  std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
