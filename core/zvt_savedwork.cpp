/*
 * Keeps a clone of the document as last noted and compares against it through
 * zvt_operatorwork::same; until something is noted, kept is false, so the document counts as
 * unsaved.
 */
#include "core/zvt_savedwork.h"

#include <utility>

zvt_savedwork::zvt_savedwork(zvt_operatorwork work) : work(std::move(work)) {}

void zvt_savedwork::note(const TiXmlNode& document) {
    saved.reset(document.Clone());
}

bool zvt_savedwork::note_if_same(const TiXmlNode& file, const TiXmlNode& document) {
    if (!work.same(file, document))
        return false;
    note(document);
    return true;
}

void zvt_savedwork::forget() {
    saved.reset();
}

bool zvt_savedwork::kept(const TiXmlNode& document) const {
    return saved && work.same(*saved, document);
}
