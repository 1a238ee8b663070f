// Show files: whatever bytes a show file holds, reading it never fails
// harder than a report and loses no member path it names, and a show file
// read is written back as UTF-8 so that it reads to the same member paths
// and writes the same bytes again.
#include "zvt_fuzzsupport.h"

#include "core/zvt_showfile.h"
#include "core/zvt_xmlfile.h"

#include <tinyxml.h>

#include <optional>
#include <string>

namespace {

std::string members_of(const zvt_showfile& showfile) {
    std::string text;
    for (int which = 0; which < zvt_showfile::member_count; ++which)
        text += std::string(zvt_showfile::attribute_name(zvt_showfile::member(which))) + "=\"" +
                showfile.get(zvt_showfile::member(which)).utf8_string() + "\"\n";
    return text;
}

// Every member path the file names, as the document reader reads the bytes.
void check_no_path_lost(const std::string& path, const zvt_showfile& read) {
    TiXmlDocument document;
    wxString error;
    zvt_xmlfile::load(wxString::FromUTF8(path), document, error);
    const TiXmlElement* root = document.FirstChildElement("zvt_showfile");
    const TiXmlElement* files = root ? root->FirstChildElement("showfilemembers") : nullptr;
    for (int which = 0; files && which < zvt_showfile::member_count; ++which) {
        const char* text = files->Attribute(zvt_showfile::attribute_name(zvt_showfile::member(which)));
        zvt_fuzz::require(!text || !*text || !read.get(zvt_showfile::member(which)).empty(),
                          "a member path the file names is read", text ? text : "");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = zvt_fuzz::input_file("input.zvtshowfile", data, size);
    const std::string saved = zvt_fuzz::scratch("saved.zvtshowfile");
    const std::string saved_again = zvt_fuzz::scratch("again.zvtshowfile");
    const std::optional<zvt_showfile> read = zvt_showfile::read(input);
    if (!read)
        return 0;
    check_no_path_lost(input, *read);
    zvt_fuzz::require(read->write(saved), "a show file read can be written");
    zvt_fuzz::require_utf8_file(saved, "a show file is written as UTF-8");
    const std::optional<zvt_showfile> back = zvt_showfile::read(saved);
    zvt_fuzz::require(back.has_value(), "a written show file reads back", zvt_fuzz::read_file(saved));
    zvt_fuzz::require(members_of(*back) == members_of(*read), "a written show file keeps every member path",
                      members_of(*read) + "---\n" + members_of(*back));
    zvt_fuzz::require(back->write(saved_again) &&
                          zvt_fuzz::read_file(saved_again) == zvt_fuzz::read_file(saved),
                      "writing what was read back writes the same bytes", zvt_fuzz::read_file(saved));
    return 0;
}
