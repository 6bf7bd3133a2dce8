/*
 * Checks how CachePool fills itself, creates on demand and hands objects back, using a counter in
 * the creator to tell new objects from reused ones.
 */
#include <gtest/gtest.h>

#include "assets/CachePool.h"

using namespace Core;

namespace {

struct Entry : IRecycleable {
    int recycled = 0;
    void OnRecyclele() override { ++recycled; }
};

TEST(CachePool, MakesObjectsOnDemandAndReusesTheLastReturnedFirst) {
    int made = 0;
    auto creator = [&] {
        ++made;
        return std::make_shared<Entry>();
    };
    CachePool<Entry> empty(0, creator);
    EXPECT_EQ(made, 0);
    std::shared_ptr<Entry> x = empty.Get();
    EXPECT_EQ(made, 1);
    std::shared_ptr<Entry> y = empty.Get();
    empty.ReturnObj(x);
    empty.ReturnObj(y);
    EXPECT_EQ(x->recycled, 1);
    // y was returned last, so it comes out before x, and made stays at 2.
    EXPECT_EQ(empty.Get(), y);
    EXPECT_EQ(empty.Get(), x);
    EXPECT_EQ(made, 2);

    CachePool<Entry> filled(3, creator);
    // Three objects are made up front, taking the shared counter from 2 to 5; the fourth Get below
    // makes the sixth.
    EXPECT_EQ(made, 5);
    for (int i = 0; i < 3; ++i) filled.Get();
    EXPECT_EQ(made, 5);
    filled.Get();
    EXPECT_EQ(made, 6);

    CachePool<Entry> plain(-2);
    EXPECT_EQ(plain.idleCount(), 0u);
    EXPECT_NE(plain.Get(), nullptr) << "no creator: default-constructed";
}

}  // namespace
