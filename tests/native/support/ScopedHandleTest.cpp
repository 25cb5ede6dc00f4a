#include "support/ScopedHandle.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

namespace vek {
namespace {

// Handles are small numbers; -1 is the invalid one, so 0 must count as a real handle.
std::vector<int> closed;

struct CountingTraits {
    using Handle = int;
    static constexpr Handle Invalid = -1;
    static void Close(Handle handle) { closed.push_back(handle); }
};

using Owner = ScopedHandle<CountingTraits>;

static_assert(!std::is_copy_constructible_v<Owner> && !std::is_copy_assignable_v<Owner>);
static_assert(std::is_nothrow_move_constructible_v<Owner> && std::is_nothrow_move_assignable_v<Owner>);

class ScopedHandleTest : public ::testing::Test {
protected:
    void SetUp() override { closed.clear(); }
};

TEST_F(ScopedHandleTest, ClosesAHeldHandleOnceAndNeverTheInvalidOne) {
    {
        const Owner none;
        const Owner invalid(-1);
        const Owner zero(0);
        EXPECT_FALSE(none);
        EXPECT_FALSE(invalid);
        EXPECT_TRUE(zero);
        EXPECT_EQ(zero.get(), 0);
    }
    EXPECT_EQ(closed, std::vector<int>{0});
}

TEST_F(ScopedHandleTest, MovingHandsTheHandleOverAndLeavesTheSourceEmpty) {
    {
        Owner first(7);
        Owner second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(second.get(), 7);

        Owner third(8);
        third = std::move(second);  // 8 is closed at once; 7 now belongs to third
        EXPECT_EQ(closed, std::vector<int>{8});
        EXPECT_FALSE(second);
        EXPECT_EQ(third.get(), 7);

        Owner& same = third;
        third = std::move(same);  // moving onto itself keeps the handle
        EXPECT_EQ(third.get(), 7);
        EXPECT_EQ(closed, std::vector<int>{8});
    }
    EXPECT_EQ(closed, (std::vector<int>{8, 7}));
}

TEST_F(ScopedHandleTest, ReceiveAndResetCloseWhatWasHeldFirst) {
    Owner owner(3);
    int* slot = owner.receive();
    EXPECT_EQ(closed, std::vector<int>{3});
    EXPECT_EQ(*slot, -1) << "a call that hands out nothing must leave the owner empty";
    *slot = 4;
    EXPECT_EQ(owner.get(), 4);

    owner.reset();
    owner.reset();
    EXPECT_FALSE(owner);
    EXPECT_EQ(closed, (std::vector<int>{3, 4}));
}

}  // namespace
}  // namespace vek
