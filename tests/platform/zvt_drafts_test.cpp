/*
 * Checks that a draft's name joins stem, purpose and process id with dots, and that owner_of reads
 * the id back and gives the stem, or gives 0 for names it refuses.
 */
#include "platform/zvt_drafts.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

TEST(zvt_drafts, a_drafts_name_carries_the_process_id_that_tells_its_owner) {
    const std::string name = zvt_drafts::name_of("zentravis", "seeding");
    EXPECT_EQ(name, "zentravis.seeding." + std::to_string(getpid()));
    std::string stem;
    EXPECT_EQ(zvt_drafts::owner_of(name, "seeding", stem), long(getpid()));
    EXPECT_EQ(stem, "zentravis");
    struct named {
        const char* name;
        long owner;
    };
    // Each refused name gives owner 0.
    const named cases[] = {
        {"_Blur.fxpack.receiving.77", 0},   // another purpose
        {"zentravis.seeding.", 0},          // no id
        {"zentravis.seeding.12a", 0},       // not a number
        {".seeding.12", 0},                 // no stem
        {"zentravis.seeding.1234567890", 0} // more digits than any process id
    };
    for (const named& each : cases)
        EXPECT_EQ(zvt_drafts::owner_of(each.name, "seeding", stem), each.owner) << each.name;
}

} // namespace
