#include "platform/MappedAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <vector>

namespace {

using Mapped = std::vector<std::int64_t, rt::MappedAllocator<std::int64_t>>;

} // namespace

// Growing from a few items past the size that takes pages of its own keeps every item.
TEST(MappedAllocator, KeepsTheItemsAcrossTheGrowthPastItsOwnPages)
{
    Mapped v;
    for (std::int64_t i = 0; i < 100000; ++i)
        v.push_back(i * 7);
    ASSERT_GE(v.capacity() * sizeof(std::int64_t), rt::MappedAllocator<std::int64_t>::k_mapped);
    std::vector<std::int64_t> expected(100000);
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = std::int64_t(i) * 7;
    EXPECT_TRUE(std::equal(v.begin(), v.end(), expected.begin(), expected.end()));
    Mapped copy = v;
    v.clear();
    v.shrink_to_fit();
    EXPECT_EQ(copy.size(), expected.size());
    EXPECT_EQ(copy.back(), expected.back());
}
