// Face descriptions of the programmable map (Resources/skin/*map.xml): any
// description gives regions whose boxes are finite numbers, and rewriting
// its keys (a facet reprogrammed) changes those keys and nothing else.
#include "zvt_fuzzsupport.h"

#include "control/zvt_programmablemapface.h"
#include "core/zvt_xmlfile.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The keys the rewrite moves: the first face's, onto the second face's.
struct t_keys {
    // -33 is also the value expect_rewrite writes into freed faces, and a t_keys that keyed never
    // fills keeps it.
    int a = -33, b = -33;
};

// Reads both keys as decimal integers clamped to the 32-bit range. If either attribute is missing,
// it returns false and leaves keys as they were.
bool keyed(const TiXmlElement& face, t_keys& keys) {
    const char* a = face.Attribute("keyA");
    const char* b = face.Attribute("keyB");
    if (!a || !b)
        return false;
    const long long la = std::strtoll(a, nullptr, 10), lb = std::strtoll(b, nullptr, 10);
    // strtoll saturates on overflow, so keyA="99999999999" becomes 2147483647 here; text with no
    // digits reads as 0.
    keys.a = int(std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, la)));
    keys.b = int(std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, lb)));
    return true;
}

// What the file must hold afterwards: the new keys' faces freed, then the
// old keys' faces moved, every other attribute as it was.
void expect_rewrite(TiXmlElement& root, t_keys from, t_keys to) {
    // All freeing finishes before any moving starts, so a face moved onto the new keys in the
    // second pass is not freed again.
    for (TiXmlElement* face = root.FirstChildElement("face"); face; face = face->NextSiblingElement("face")) {
        t_keys keys;
        if (keyed(*face, keys) && keys.a == to.a && keys.b == to.b) {
            face->SetAttribute("keyA", -33);
            face->SetAttribute("keyB", -33);
        }
    }
    for (TiXmlElement* face = root.FirstChildElement("face"); face; face = face->NextSiblingElement("face")) {
        t_keys keys;
        if (keyed(*face, keys) && keys.a == from.a && keys.b == from.b) {
            face->SetAttribute("keyA", to.a);
            face->SetAttribute("keyB", to.b);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    std::filesystem::create_directories(zvt_fuzz::resources() + "skin");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TiXmlDocument document;
    if (!zvt_fuzz::parse_document(data, size, document))
        return 0;
    int input = -1;
    // Both a one-unit side and a 300 side must give finite boxes and kinds from 0 to 5.
    for (unsigned side : {1u, 300u}) {
        for (const auto& region :
             zvt_programmablemapface::read_regions(*document.RootElement(), side, 200, input)) {
            zvt_fuzz::require(std::isfinite(region.x1) && std::isfinite(region.y1) &&
                                  std::isfinite(region.x2) && std::isfinite(region.y2),
                              "facet boxes are finite");
            zvt_fuzz::require(region.kind >= 0 && region.kind <= 5, "facet kinds are 0 to 5");
        }
    }

    TiXmlDocument expected;
    wxString error;
    const std::string file = zvt_fuzz::resources() + "skin/fuzzmap.xml";
    // The expectation starts from what the XML loader keeps of the written file, not from the raw
    // input.
    zvt_fuzz::write_file(file, zvt_xmlfile::print(document));
    if (!zvt_xmlfile::load(wxString::FromUTF8(file), expected, error))
        return 0;
    // With no faces, the keys -33/-33 move to 61/62. With one face, its keys move to 61/62. With
    // two or more, the first face's keys move onto the second's.
    t_keys from, to{61, 62};
    const TiXmlElement* first = expected.RootElement()->FirstChildElement("face");
    if (first)
        keyed(*first, from);
    const TiXmlElement* second = first ? first->NextSiblingElement("face") : nullptr;
    if (second)
        keyed(*second, to);
    // When from equals to, expect_rewrite would free those faces and then find none left to move,
    // so this case is not compared.
    if (from.a == to.a && from.b == to.b)
        return 0;
    {
        // Scoped so the face object is gone before the file is reread.
        zvt_programmablemapface face("fuzzmap");
        face.reassign_keys(from.a, from.b, to.a, to.b);
    }
    expect_rewrite(*expected.RootElement(), from, to);
    TiXmlDocument reread;
    zvt_fuzz::require(zvt_xmlfile::load(wxString::FromUTF8(file), reread, error),
                      "a rewritten description reads");
    // Printed forms are compared, and both are shown when they differ.
    zvt_fuzz::require(zvt_fuzz::printed(reread) == zvt_fuzz::printed(expected),
                      "a rewrite changes only the moved and freed keys",
                      zvt_fuzz::printed(expected) + "---\n" + zvt_fuzz::printed(reread));
    return 0;
}
