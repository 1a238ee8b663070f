#pragma once
// A setting read on a hot path (every paint, every clip advance): the store
// is asked again, with its text lookup, only after some store changed since
// the last read; otherwise the value read last is the answer. One object
// serves one thread.

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"

#include <wx/string.h>

#include <cstdint>
#include <limits>
#include <type_traits>

template <class T> class zvt_cachedsetting {
public:
    // T is int, bool, double or wxString; the default as the store's readers
    // take it.
    zvt_cachedsetting(const wxString& path, const wxString& name, T def) : path(path), name(name), def(def) {}
    // An int read within least..most (zvt_config::get_int_within).
    template <class U = T, class = std::enable_if_t<std::is_same_v<U, int>>>
    zvt_cachedsetting(const wxString& path, const wxString& name, int def, int least, int most)
        : path(path), name(name), def(def), least(least), most(most) {}

    T get() {
        const std::uint64_t now = zvt_config::change_count();
        if (now != seen) {
            Singleton<zvt_config>::scoped store;
            value = read(*store);
            // The count from before the read: a write meanwhile reads again.
            seen = now;
        }
        return value;
    }

private:
    T read(zvt_config& store) const;

    wxString path;
    wxString name;
    T def;
    // An int's range; the whole of int unless given.
    int least = std::numeric_limits<int>::min();
    int most = std::numeric_limits<int>::max();
    T value{};
    std::uint64_t seen = 0;
};

template <> inline int zvt_cachedsetting<int>::read(zvt_config& store) const {
    return store.get_int_within(path, name, def, least, most);
}
template <> inline bool zvt_cachedsetting<bool>::read(zvt_config& store) const {
    return store.get_bool(path, name, def);
}
template <> inline double zvt_cachedsetting<double>::read(zvt_config& store) const {
    return store.get_double(path, name, def);
}
template <> inline wxString zvt_cachedsetting<wxString>::read(zvt_config& store) const {
    return store.get_string(path, name, def);
}
