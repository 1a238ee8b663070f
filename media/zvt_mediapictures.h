#pragma once
// The media cache as the widgets' picture source: pictures open as media of
// the cache, by name, and stay the cache's. Entered as the source for its
// own lifetime, which the cache that holds it bounds.

#include "widgets/zvt_picturesource.h"

class zvt_globalmediacache;

class zvt_mediapictures : public zvt_picturesource {
public:
    explicit zvt_mediapictures(zvt_globalmediacache& cache) : cache(cache) {}

    std::unique_ptr<t_picture> open_picture(const wxString& name) override;

private:
    zvt_globalmediacache& cache;
    zvt_providerlist<zvt_picturesource>::t_entry entry{sources(), *this};
};
