/*
 * Checks an image cache keyed by text with small Picture values, using keys built from a number,
 * such as img0.png. The tests fill a cache through Put and probe it with Get and GetKeyCount. Get
 * is more than a probe, since a picture once asked for is no longer dropped, so the order of Put
 * and Get decides each outcome.
 */
#include <gtest/gtest.h>

#include <memory>

#include "supporter/ImageCache.h"

namespace {
struct Picture {
    int id;
};
using Cache = ImageCacheT<Picture>;

CString Key(int i) {
    return FormatString(CString(u"img%d.png"), i);
}
} // namespace

TEST(ImageCache, HoldsCapacityPlusOneKeysBeforeDroppingTheOldest) {
    Cache cache;
    for (int i = 0; i < 21; ++i)
        cache.Put(Key(i), std::make_shared<Picture>(Picture{i}));
    EXPECT_EQ(cache.GetKeyCount(), 21);
    ASSERT_NE(cache.Get(Key(0)), nullptr) << "21 keys are held with capacity 20";

    // A second cache is needed because the Get above already protects key 0 in the first one,
    // where a 22nd key would not push it out.
    Cache second;
    for (int i = 0; i < 22; ++i)
        second.Put(Key(i), std::make_shared<Picture>(Picture{i}));
    EXPECT_EQ(second.GetKeyCount(), 21);
    EXPECT_EQ(second.Get(Key(0)), nullptr) << "the 22nd key drops the oldest";
    EXPECT_EQ(second.Get(Key(21))->id, 21);
}

TEST(ImageCache, APictureAskedForIsNeverEvictedAndStaysValidForItsHolder) {
    Cache cache;
    cache.SetCapacity(1);
    auto first = std::make_shared<Picture>(Picture{7});
    cache.Put(Key(0), first);
    auto got = cache.Get(Key(0));
    ASSERT_EQ(got, first);
    for (int i = 1; i < 10; ++i)
        cache.Put(Key(i), std::make_shared<Picture>(Picture{i}));
    EXPECT_EQ(cache.Get(Key(0)), first);

    // A fresh picture dropped by eviction stays alive for whoever holds it.
    auto held = std::make_shared<Picture>(Picture{99});
    Cache small;
    small.SetCapacity(1);
    small.Put(Key(0), held);
    small.Put(Key(1), std::make_shared<Picture>(Picture{1}));
    // Capacity 1 holds two keys, so only this third one drops key 0.
    small.Put(Key(2), std::make_shared<Picture>(Picture{2}));
    EXPECT_EQ(small.Get(Key(0)), nullptr);
    EXPECT_EQ(held->id, 99);
}

TEST(ImageCache, NullPutsUnknownKeysReplacementAndClear) {
    Cache cache;
    cache.Put(Key(1), nullptr);
    EXPECT_EQ(cache.GetKeyCount(), 0);
    EXPECT_EQ(cache.Get(Key(1)), nullptr);

    cache.Put(Key(1), std::make_shared<Picture>(Picture{1}));
    cache.Put(Key(1), std::make_shared<Picture>(Picture{2}));
    EXPECT_EQ(cache.GetKeyCount(), 1);
    EXPECT_EQ(cache.Get(Key(1))->id, 2);
    // This replaces a picture that Get has already handed out, while the Put before it replaced an
    // unused one.
    cache.Put(Key(1), std::make_shared<Picture>(Picture{3}));
    EXPECT_EQ(cache.Get(Key(1))->id, 3);
    EXPECT_EQ(cache.Get(CString(u"IMG1.PNG")), nullptr) << "keys are compared exactly";

    cache.SetCapacity(0);
    EXPECT_EQ(cache.GetCapacity(), 20);
    cache.SetCapacity(5);
    cache.Clear();
    EXPECT_EQ(cache.Get(Key(1)), nullptr);
    EXPECT_EQ(cache.GetKeyCount(), 0);
    EXPECT_EQ(cache.GetCapacity(), 5);
}
