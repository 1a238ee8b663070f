#include "core/zvt_providerlist.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The one entered last serves; whichever goes, the latest of those left
// serves after it, and none once all have gone.
TEST(zvt_providerlist_test, TheLatestEntryStillThereServes) {
    zvt_providerlist<int> list;
    int first = 1, second = 2, third = 3;
    EXPECT_EQ(list.current(), nullptr);
    {
        zvt_providerlist<int>::t_entry a(list, first);
        EXPECT_EQ(list.current(), &first);
        auto b = std::make_unique<zvt_providerlist<int>::t_entry>(list, second);
        {
            zvt_providerlist<int>::t_entry c(list, third);
            EXPECT_EQ(list.current(), &third);
            b.reset();
            EXPECT_EQ(list.current(), &third);
        }
        EXPECT_EQ(list.current(), &first);
    }
    EXPECT_EQ(list.current(), nullptr);
}

} // namespace
