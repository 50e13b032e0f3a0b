#include "util/cached.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records the order in which purges ask objects to release.
std::vector<std::string> release_log;

class test_cache : public tolvane::cached_base {
 public:
  test_cache(std::string name, bool has_data) : name_(std::move(name)), has_data_(has_data) {}
  // Leave the registry before this part of the object is gone, so a purge on another thread
  // never calls release() on a half-destroyed cache.
  ~test_cache() { touch(false); }

 private:
  bool release() override {
    release_log.push_back(name_);
    const bool had = has_data_;
    has_data_ = false;
    return had;
  }

  std::string name_;
  bool has_data_;
};

class CachedRegistry : public ::testing::Test {
 protected:
  void SetUp() override { release_log.clear(); }

  // Builds caches named "a", "b", ... with the given data flags and touches them in order.
  void make(const std::vector<bool>& has_data) {
    for (std::size_t i = 0; i < has_data.size(); ++i) {
      caches.push_back(std::make_unique<test_cache>(std::string(1, char('a' + i)), has_data[i]));
      caches.back()->touch(true);
    }
  }

  std::vector<std::unique_ptr<test_cache>> caches;
};

using names = std::vector<std::string>;

TEST_F(CachedRegistry, EmptyRegistryPurgesNothing) {
  EXPECT_FALSE(tolvane::cached_base::purge());
  EXPECT_TRUE(release_log.empty());
}

TEST_F(CachedRegistry, PurgeAsksTheLeastRecentlyUsedHalf) {
  struct purge_case {
    std::vector<bool> has_data;
    bool result;
    names asked;
  };
  const std::vector<purge_case> cases = {
      {{true}, true, {"a"}},
      {{false}, false, {"a"}},
      {{true, true, true, true}, true, {"a", "b"}},
      // Three must release (half of five, rounded up); the first two have nothing.
      {{false, false, true, true, true}, true, {"a", "b", "c", "d", "e"}},
      {{false, true, false}, true, {"a", "b", "c"}},
      {{false, false, false}, false, {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    release_log.clear();
    caches.clear();
    make(c.has_data);
    EXPECT_EQ(tolvane::cached_base::purge(), c.result);
    EXPECT_EQ(release_log, c.asked);
  }
}

TEST_F(CachedRegistry, PurgingKeepsPlacesAndAsksAgain) {
  make({true, true, true, true});
  EXPECT_TRUE(tolvane::cached_base::purge());
  release_log.clear();
  // a and b have nothing left but keep their places at the front.
  EXPECT_TRUE(tolvane::cached_base::purge());
  EXPECT_EQ(release_log, (names{"a", "b", "c", "d"}));
  release_log.clear();
  EXPECT_FALSE(tolvane::cached_base::purge());
  EXPECT_EQ(release_log, (names{"a", "b", "c", "d"}));
}

TEST_F(CachedRegistry, TouchMovesToTheBackAndFalseUnregisters) {
  make({true, true, true, true});
  caches[0]->touch(true);   // order b c d a
  caches[2]->touch(false);  // order b d a
  caches[2]->touch(false);  // not registered: nothing changes
  EXPECT_TRUE(tolvane::cached_base::purge());
  EXPECT_EQ(release_log, (names{"b", "d"}));
}

TEST_F(CachedRegistry, UntouchedAndDestroyedObjectsAreNeverAsked) {
  test_cache untouched("x", true);
  make({true, true});
  caches[0].reset();
  {
    test_cache temporary("t", true);
    temporary.touch(true);
  }
  // Only b is left: one object, asked once.
  EXPECT_TRUE(tolvane::cached_base::purge());
  EXPECT_EQ(release_log, (names{"b"}));
}

TEST_F(CachedRegistry, CopiesStartUnregistered) {
  make({true});
  {
    test_cache copy(*caches[0]);
    *caches[0] = copy;  // assignment keeps the registered place
  }
  EXPECT_TRUE(tolvane::cached_base::purge());
  EXPECT_EQ(release_log, (names{"a"}));
}

TEST_F(CachedRegistry, ConcurrentTouchesAndPurgesKeepTheRegistrySound) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      std::vector<std::unique_ptr<test_cache>> own;
      for (int i = 0; i < 50; ++i) own.push_back(std::make_unique<test_cache>("", false));
      for (int round = 0; round < 200; ++round) {
        own[std::size_t(round % 50)]->touch(round % 3 != 0);
        if (t == 0 && round % 10 == 0) tolvane::cached_base::purge();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(tolvane::cached_base::purge());
}

}  // namespace
