#include "media/zvt_clipmaker.h"

void zvt_clipmaker::make(zvt_cached_media* media) {
    if (zvt_clipmaker* maker = entered())
        maker->make_clip_of(media);
}

void zvt_clipmaker::enter(zvt_clipmaker* maker) {
    entered() = maker;
}

void zvt_clipmaker::withdraw(zvt_clipmaker* going) {
    if (entered() == going)
        entered() = nullptr;
}

zvt_clipmaker*& zvt_clipmaker::entered() {
    static zvt_clipmaker* maker = nullptr;
    return maker;
}
