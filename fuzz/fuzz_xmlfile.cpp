// The one reader and writer of every XML document: whatever bytes a file
// holds, reading them never recurses past the nesting limit, and a document
// read is written as UTF-8 that reads back to a document written the same,
// which holds the same work of the operator as the document read back
// before it, whatever ids and left-out attributes it holds: a save that
// changes nothing keeps the generation before.
#include "zvt_fuzzsupport.h"

#include "core/zvt_operatorwork.h"
#include "core/zvt_xmlfile.h"

#include <tinyxml.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Walked without recursion: the depth is what is being checked.
int element_depth(const TiXmlDocument& document) {
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> open{{&document, 0}};
    while (!open.empty()) {
        auto [node, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        for (const TiXmlElement* child = node->FirstChildElement(); child;
             child = child->NextSiblingElement())
            open.emplace_back(child, depth + 1);
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TiXmlDocument document;
    wxString error;
    if (!zvt_xmlfile::parse(zvt_fuzz::text_of(data, size), document, error))
        return 0;
    zvt_fuzz::require(element_depth(document) <= zvt_xmlfile::max_depth,
                      "a document read nests within the limit");
    const std::string written = zvt_xmlfile::print(document);
    zvt_fuzz::require(zvt_fuzz::valid_utf8(written), "a document is written as UTF-8", written);
    TiXmlDocument again;
    zvt_fuzz::require(zvt_xmlfile::parse(written, again, error), "a written document reads back",
                      written + "\n" + error.utf8_string());
    const std::string written_again = zvt_xmlfile::print(again);
    zvt_fuzz::require(written_again == written, "a written document reads back to the same document",
                      written + "---\n" + written_again);
    TiXmlDocument third;
    zvt_fuzz::require(zvt_xmlfile::parse(written_again, third, error), "a document written again reads back");
    zvt_operatorwork work;
    work.link({}, "id").leave_out({}, "position").compare_as({}, "value", [](const std::string& value) {
        return std::string(value.size(), 'x');
    });
    zvt_fuzz::require(work.same(again, third), "a document read back holds the work it was written from",
                      written);
    return 0;
}
