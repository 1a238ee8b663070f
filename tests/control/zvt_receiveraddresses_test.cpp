/*
 * Checks the fixed list of receiver address examples: it holds 85 entries, starts with "/zvt/set",
 * ends with a keystone pivot address, and holds the clip-speed address at index 68 exactly twice,
 * the second time at 70.
 */
#include "control/zvt_receiveraddresses.h"

#include <gtest/gtest.h>

#include <string>

TEST(zvt_receiveraddresses, TheListRunsFromTheSetToTheKeystonePivotAndRepeatsTheClipSpeed) {
    ASSERT_EQ(receiver_address_examples.size(), 85u);
    EXPECT_STREQ(receiver_address_examples.front(), "/zvt/set");
    EXPECT_STREQ(receiver_address_examples.back(), "/zvt/keystone/element/1/pivot/col/1/row/1/yposition");
    EXPECT_STREQ(receiver_address_examples[68], "/zvt/track/active/layer/active/clip/speed");
    EXPECT_STREQ(receiver_address_examples[70], receiver_address_examples[68]);
    int speeds = 0;
    for (const char* address : receiver_address_examples)
        speeds += std::string(address) == receiver_address_examples[68];
    EXPECT_EQ(speeds, 2);
}
