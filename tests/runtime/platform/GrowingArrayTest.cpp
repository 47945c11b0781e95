#include "platform/GrowingArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

// Items appended one by one from none, past the size that takes pages of its own and through
// several doublings there, read back as written; a move takes them whole.
TEST(GrowingArray, KeepsEveryItemThroughItsGrowth)
{
    rt::GrowingArray<std::int64_t> a;
    const std::size_t n = 1 << 20; // 8 MB: small blocks, then mapped pages moved several times
    for (std::size_t i = 0; i < n; ++i)
        a.push_back(std::int64_t(i) * 3 - 7);
    ASSERT_EQ(a.size(), n);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < n; ++i)
        wrong += a[i] != std::int64_t(i) * 3 - 7;
    EXPECT_EQ(wrong, 0U);

    rt::GrowingArray<std::int64_t> b = std::move(a);
    EXPECT_EQ(a.size(), 0U);
    ASSERT_EQ(b.size(), n);
    EXPECT_EQ(b[n - 1], std::int64_t(n - 1) * 3 - 7);
    b = {};
    EXPECT_EQ(b.size(), 0U);
}

// assign() fills, also over items already there; reserve() keeps them.
TEST(GrowingArray, AssignFillsAndReserveKeeps)
{
    struct Caso {
        std::size_t antes, despues;
    };
    for (const Caso c : {Caso{0, 5}, Caso{3, 200000}, Caso{100000, 10}}) {
        SCOPED_TRACE(testing::Message() << c.antes << " -> " << c.despues);
        rt::GrowingArray<std::int32_t> a;
        for (std::size_t i = 0; i < c.antes; ++i)
            a.push_back(std::int32_t(i + 1));
        a.reserve(c.antes + 70000);
        bool same = true;
        for (std::size_t i = 0; i < c.antes; ++i)
            same = same && a[i] == std::int32_t(i + 1);
        EXPECT_TRUE(same);
        a.assign(c.despues, 9);
        ASSERT_EQ(a.size(), c.despues);
        bool nines = true;
        for (std::size_t i = 0; i < c.despues; ++i)
            nines = nines && a[i] == 9;
        EXPECT_TRUE(nines);
    }
}
