#include "framework/core/IntKeyMap.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using Framework::IntKeyMap;

TEST(IntKeyMapTest, FindsEveryKeyAcrossGrowthAndValuesNeverMove) {
    IntKeyMap<int> map;
    // Negative, extreme and same-low-bits keys, enough to grow the index several times.
    std::vector<int> keys{0, -1, INT_MIN, INT_MAX};
    for (int i = 1; i <= 300; ++i) keys.push_back(i * 1024);
    std::vector<int*> addresses;
    for (int key : keys) {
        int& value = map[key];
        value = key ^ 0x5a5a;
        addresses.push_back(&value);
    }
    ASSERT_EQ(map.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(map.Find(keys[i]), addresses[i]) << keys[i];
        EXPECT_EQ(*addresses[i], keys[i] ^ 0x5a5a);
    }
    EXPECT_EQ(&map[INT_MIN], addresses[2]);   // an existing key is not added again
    EXPECT_EQ(map.size(), keys.size());
    EXPECT_FALSE(map.Contains(7));
    EXPECT_FALSE(map.Contains(1023));

    map.Clear();
    EXPECT_EQ(map.size(), 0u);
    EXPECT_FALSE(map.Contains(0));
    EXPECT_EQ(map[5], 0);   // usable again, values start default-constructed
}
