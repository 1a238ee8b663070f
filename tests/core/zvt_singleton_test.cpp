/*
 * Tests Singleton<T>, a shared instance counted by its users. acquire creates the service on first
 * use and gives later users the same pointer. release destroys it when the last user lets go, and
 * scoped pairs the two for one block. counted_service counts constructions and destructions in
 * statics that are reset before each test, so lifetimes are read from them; fail_next makes the
 * next construction throw.
 */
#include "core/zvt_singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// A service that counts its lives and can be told to fail construction.
struct counted_service {
    // Atomic because the concurrent test constructs and destroys the service from several threads.
    static inline std::atomic<int> constructed{0};
    static inline std::atomic<int> destroyed{0};
    // Set and read only on the test's own thread, before and after acquire.
    static inline bool fail_next = false;

    counted_service() {
        if (fail_next)
            throw std::runtime_error("cannot start");
        ++constructed;
    }
    ~counted_service() { ++destroyed; }

    // Users on several threads write it at once.
    std::atomic<int> value{42};
};

using service = Singleton<counted_service>;

class singleton_test : public testing::Test {
protected:
    // The statics outlive each test, so they are zeroed here; each test ends with the instance
    // gone, which its matching counts confirm.
    void SetUp() override {
        counted_service::constructed = 0;
        counted_service::destroyed = 0;
        counted_service::fail_next = false;
    }
};

} // namespace

TEST_F(singleton_test, last_release_destroys_once_and_extra_release_does_nothing) {
    counted_service* first = service::acquire();
    counted_service* second = service::acquire();
    EXPECT_EQ(first, second);
    EXPECT_EQ(counted_service::constructed, 1);

    // Two acquires need two releases: only the second one destroys the instance.
    service::release();
    EXPECT_EQ(counted_service::destroyed, 0);
    service::release();
    EXPECT_EQ(counted_service::destroyed, 1);
    // A third release finds no user and must change nothing.
    service::release();
    EXPECT_EQ(counted_service::destroyed, 1);

    // A release too many must not have driven the count below zero: the
    // next user gets a new instance and its one release ends it.
    service::acquire();
    EXPECT_EQ(counted_service::constructed, 2);
    service::release();
    EXPECT_EQ(counted_service::destroyed, 2);
}

TEST_F(singleton_test, failed_construction_passes_the_exception_and_leaves_the_lock) {
    counted_service::fail_next = true;
    // The constructor's exception leaves acquire unchanged, and no instance is counted as made.
    EXPECT_THROW(service::acquire(), std::runtime_error);
    counted_service::fail_next = false;

    // Would block for ever if the lock had been kept.
    counted_service* instance = service::acquire();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->value.load(), 42);
    service::release();
    EXPECT_EQ(counted_service::constructed, 1);
    EXPECT_EQ(counted_service::destroyed, 1);
}

// scoped's destructor runs during unwinding, so the only user's release destroys the instance.
TEST_F(singleton_test, scope_releases_when_left_by_an_exception) {
    try {
        service::scoped held;
        EXPECT_EQ(held->value.load(), 42);
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(counted_service::constructed, 1);
    EXPECT_EQ(counted_service::destroyed, 1);
}

TEST_F(singleton_test, concurrent_users_share_one_instance) {
    std::vector<std::thread> users;
    // Eight threads acquire and release 2000 times each. The instance may be made and destroyed
    // many times here, so only equal counts are checked.
    for (int t = 0; t < 8; ++t)
        users.emplace_back([] {
            for (int i = 0; i < 2000; ++i) {
                service::scoped held;
                held->value = 42;
            }
        });
    for (auto& user : users)
        user.join();
    EXPECT_EQ(counted_service::constructed, counted_service::destroyed);

    counted_service::constructed = 0;
    counted_service::destroyed = 0;
    {
        // long_lived keeps a user throughout, so every short user shares the one instance and none
        // of their releases destroys it.
        service::scoped long_lived;
        std::vector<std::thread> short_users;
        for (int t = 0; t < 8; ++t)
            short_users.emplace_back([] {
                for (int i = 0; i < 2000; ++i)
                    service::scoped held;
            });
        for (auto& user : short_users)
            user.join();
        EXPECT_EQ(counted_service::constructed, 1);
        EXPECT_EQ(counted_service::destroyed, 0);
    }
    EXPECT_EQ(counted_service::destroyed, 1);
}
