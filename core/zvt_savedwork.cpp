#include "core/zvt_savedwork.h"

#include <utility>

zvt_savedwork::zvt_savedwork(zvt_operatorwork work) : work(std::move(work)) {}

void zvt_savedwork::note(const TiXmlNode& document) {
    saved.reset(document.Clone());
}

void zvt_savedwork::forget() {
    saved.reset();
}

bool zvt_savedwork::kept(const TiXmlNode& document) const {
    return saved && work.same(*saved, document);
}
