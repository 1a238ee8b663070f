#pragma once
// Where a lower layer finds an object of a higher one that serves it: the
// object is entered for as long as it exists, by the object itself or by
// whoever owns it, and the lower layer asks the list for the current one.
// The one entered last serves; when it goes, the one entered before it
// serves again, so a short-lived second object (in a test, say) never
// leaves the list empty behind it. GUI thread only.

#include <algorithm>
#include <iterator>
#include <vector>

template <class T> class zvt_providerlist {
public:
    // Keeps the provider in the list for the entry's own lifetime.
    class t_entry {
    public:
        t_entry(zvt_providerlist& list, T& provider) : list(list), provider(provider) {
            list.providers.push_back(&provider);
        }
        ~t_entry() {
            auto found = std::find(list.providers.rbegin(), list.providers.rend(), &provider);
            if (found != list.providers.rend())
                list.providers.erase(std::next(found).base());
        }
        t_entry(const t_entry&) = delete;
        t_entry& operator=(const t_entry&) = delete;

    private:
        zvt_providerlist& list;
        T& provider;
    };

    // Null while no provider exists.
    T* current() const { return providers.empty() ? nullptr : providers.back(); }

private:
    std::vector<T*> providers;
};
