// A set file, as the set reads it: every patch element is copied into its
// patch, and the picture stored in its first "Track" ("PreviewPic" "data")
// becomes the patch's picture when it is one. Whatever the file holds, what
// a patch keeps is saved and read back unchanged, a picture comes out as
// plain rows of at most 256 x 128 red-green-blue triples, and what comes out
// encodes and decodes again to the same size. The upload into the patch's
// texture needs a display and is left to the tests.
#include "zvt_fuzzsupport.h"

#include "composition/zvt_patch.h"
#include "composition/zvt_patchpicture.h"

#include <tinyxml.h>

#include <string>

namespace {

void check_saved_again(const TiXmlElement& kept) {
    TiXmlDocument saved;
    saved.InsertEndChild(kept);
    TiXmlDocument reread;
    zvt_fuzz::require_reads_back(saved, reread, "a kept patch reads again");
    zvt_fuzz::require(reread.RootElement() &&
                          zvt_fuzz::printed(*reread.RootElement()) == zvt_fuzz::printed(kept),
                      "a kept patch reads again unchanged", zvt_fuzz::printed(kept));
}

void check_picture(const std::string& data) {
    const auto pixels = zvt_patchpicture::decode(data, zvt_patch::picture_width, zvt_patch::picture_height);
    if (!pixels)
        return;
    const std::string size = std::to_string(pixels->width) + " x " + std::to_string(pixels->height);
    zvt_fuzz::require(pixels->width > 0 && pixels->width <= zvt_patch::picture_width && pixels->height > 0 &&
                          pixels->height <= zvt_patch::picture_height,
                      "a picture fits the patch's texture", size);
    zvt_fuzz::require(pixels->rgb.size() == std::size_t(pixels->width) * std::size_t(pixels->height) * 3,
                      "the rows are plain triples", size);
    const auto again =
        zvt_patchpicture::decode(zvt_patchpicture::encode(pixels->rgb.data(), pixels->width, pixels->height),
                                 zvt_patch::picture_width, zvt_patch::picture_height);
    zvt_fuzz::require(again && again->width == pixels->width && again->height == pixels->height,
                      "a picture read encodes and reads again at its size", size);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TiXmlDocument document;
    if (!zvt_fuzz::parse_document(data, size, document))
        return 0;
    const TiXmlElement* root = document.FirstChildElement("ZentravisSet_V2_0");
    if (!root)
        return 0;
    for (const TiXmlElement* patch = root->FirstChildElement("ZentravisPatch_V2_0"); patch;
         patch = patch->NextSiblingElement("ZentravisPatch_V2_0")) {
        const TiXmlElement copy(*patch);
        check_saved_again(copy);
        check_picture(zvt_patch::stored_picture(copy));
    }
    return 0;
}
