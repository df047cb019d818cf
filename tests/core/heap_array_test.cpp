// The heap array: a size whose bytes cannot be counted is refused before
// any allocation, a refused growth keeps what was held, and a move leaves
// exactly one owner.
#include <gtest/gtest.h>
#include <stdint.h>

#include "core/heap_array.h"

namespace {

struct Record {
    uint32_t a, b, c, d;
};

} // namespace

TEST(HeapArray, SizesBeyondTheAddressSpaceAreRefusedAndLeaveItAsItWas)
{
    // count * sizeof would wrap around to a small allocation.
    const size_t tooMany = SIZE_MAX / sizeof(Record) + 1;
    CHeapArray<Record> records;
    ASSERT_TRUE(records.Append(Record{1, 2, 3, 4}));
    const Record* held = records.Data();

    EXPECT_FALSE(records.Reserve(tooMany));
    EXPECT_EQ(records.Data(), held) << "a refused growth keeps the records";
    ASSERT_EQ(records.Count(), 1u);
    EXPECT_EQ(records[0].d, 4u);

    EXPECT_FALSE(records.Allocate(tooMany));
    EXPECT_EQ(records.Data(), nullptr) << "a refused allocation holds nothing";
    EXPECT_EQ(records.Count(), 0u);
    EXPECT_FALSE(records.Allocate(0));
}

TEST(HeapArray, AllocateZeroesAndAppendKeepsEveryRecordAcrossGrowth)
{
    CHeapArray<uint32_t> values;
    ASSERT_TRUE(values.Allocate(1000));
    for (size_t i = 0; i < values.Count(); ++i)
        ASSERT_EQ(values[i], 0u) << i;
    values.Empty();
    EXPECT_EQ(values.Count(), 0u);
    EXPECT_GE(values.Room(), 1000u) << "emptying keeps the room";
    for (uint32_t i = 0; i < 5000; ++i)
        ASSERT_TRUE(values.Append(i * 7));
    ASSERT_EQ(values.Count(), 5000u);
    for (uint32_t i = 0; i < 5000; ++i)
        ASSERT_EQ(values[i], i * 7) << i;
    // Growing by Resize keeps what was held and zeroes the rest, also
    // where an earlier, longer content left its bytes in the room.
    ASSERT_TRUE(values.Resize(10));
    ASSERT_TRUE(values.Resize(9000));
    for (uint32_t i = 0; i < 10; ++i)
        ASSERT_EQ(values[i], i * 7) << i;
    for (uint32_t i = 10; i < 9000; ++i)
        ASSERT_EQ(values[i], 0u) << i;
}

TEST(HeapArray, MoveLeavesTheSourceEmptyAndOneOwner)
{
    CHeapArray<uint32_t> first;
    ASSERT_TRUE(first.Append(42));
    const uint32_t* held = first.Data();

    CHeapArray<uint32_t> second(static_cast<CHeapArray<uint32_t>&&>(first));
    EXPECT_EQ(first.Data(), nullptr);
    EXPECT_EQ(first.Count(), 0u);
    EXPECT_EQ(first.Room(), 0u);
    EXPECT_EQ(second.Data(), held);

    // Assigning over an owner frees what it held (the sanitizers see a
    // leak otherwise) and takes the other's.
    CHeapArray<uint32_t> third;
    ASSERT_TRUE(third.Allocate(8));
    third = static_cast<CHeapArray<uint32_t>&&>(second);
    EXPECT_EQ(second.Data(), nullptr);
    EXPECT_EQ(third.Data(), held);
    ASSERT_EQ(third.Count(), 1u);
    EXPECT_EQ(third[0], 42u);

    // Growing after the move still works on the new owner alone; the old
    // one can be used afresh.
    ASSERT_TRUE(first.Append(1));
    EXPECT_EQ(first.Count(), 1u);
    EXPECT_EQ(third.Count(), 1u);
}
