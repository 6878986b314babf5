// Arena accounting, container growth and the allocator context.
#include <gtest/gtest.h>
#include <climits>
#include <cstring>
#include "foundation/memory.h"
#include "foundation/system.h"

static const u64 MiB = (u64)1 << 20;

// One byte is rounded up to 8 and gets an 8-byte header in front, so the first block starts at
// base + 8 and used becomes 16.
TEST(Arena, BlocksCarryAHeaderAndCommitsDouble) {
    Arena arena;
    ASSERT_TRUE(arena_create(&arena, 64 * MiB, MiB));
    u8 *first = (u8 *)arena_alloc(&arena, 1);
    ASSERT_EQ(first, arena.base + 8);
    EXPECT_EQ(arena.used, 16u);
    EXPECT_EQ(*(u64 *)arena.base, 8u);

    // Filling the committed part exactly never commits more.
    ASSERT_NE(arena_alloc(&arena, MiB - 16 - 8), nullptr);
    EXPECT_EQ(arena.used, MiB);
    EXPECT_EQ(arena.committed, MiB);

    // The first pass asks for 0 bytes because used equals committed, but the header alone needs 8
    // more, so the commit goes from 1 to 2 MiB. The second asks for all that is left, and again
    // the header pushes it over, to 4 MiB.
    u64 expected[] = {2 * MiB, 4 * MiB};
    for (u64 commit : expected) {
        u8 *block = (u8 *)arena_alloc(&arena, arena.committed - arena.used);  // just beyond the commit
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(arena.committed, commit);
        // This writes past the block itself, at offset 2 MiB - 8 on the first pass and 3 MiB on
        // the second. Both lie in the part that was just committed.
        block[arena.committed - arena.used - 8] = 1;  // the new commit is writable
    }

    // Reset gives up the blocks but keeps the committed memory, so the next block lands on the
    // first address again.
    arena_reset(&arena);
    EXPECT_EQ(arena.used, 0u);
    EXPECT_EQ(arena.committed, 4 * MiB);
    EXPECT_EQ(arena_alloc(&arena, 7), arena.base + 8);
}

// With 1 MiB used and 4 MiB reserved, a need of 2.5 MiB gives 2 * 1 + 2.5 = 4.5 and is refused
// with the arena unchanged. A need of 2 MiB gives exactly 4 and passes. The - 8 in the sizes makes
// room for the header.
TEST(Arena, RefusesWhenTwiceTheUsedSizeWouldNotFit) {
    Arena arena;
    ASSERT_TRUE(arena_create(&arena, 4 * MiB, MiB));
    ASSERT_NE(arena_alloc(&arena, MiB - 8), nullptr);
    ASSERT_EQ(arena.used, MiB);

    // used + need fits the reservation, but 2 * used + need does not.
    EXPECT_EQ(arena_alloc(&arena, 5 * MiB / 2 - 8), nullptr);
    EXPECT_EQ(arena.used, MiB);
    EXPECT_EQ(arena.committed, MiB);

    ASSERT_NE(arena_alloc(&arena, 2 * MiB - 8), nullptr);
    EXPECT_EQ(arena.committed, 4 * MiB);
    EXPECT_EQ(arena_alloc(&arena, UINT64_MAX), nullptr);
    EXPECT_EQ(arena_alloc(&arena, UINT64_MAX - 3), nullptr);
}

// The need is just over 2.5 MiB, and doubling the commit would reach 4 MiB, so it is cut to the 3
// MiB reserved. The write to the last byte proves that the whole block is usable.
TEST(Arena, CommitNeverExceedsTheReservation) {
    Arena arena;
    ASSERT_TRUE(arena_create(&arena, 3 * MiB, MiB));
    u8 *block = (u8 *)arena_alloc(&arena, 5 * MiB / 2);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(arena.committed, 3 * MiB);
    block[5 * MiB / 2 - 1] = 1;
}

TEST(Arena, FrameArenaReservesAQuarterOfMemory) {
    Arena *frame = frame_arena();
    ASSERT_EQ(frame, frame_arena());
    u64 page = system_services()->page_size();
    // Rounds up to whole pages. With 4096-byte pages, 1000001 KB gives a quarter of 256000256
    // bytes, which becomes 62501 pages.
    u64 quarter = (system_services()->physical_memory_kb() * 1024 / 4 + page - 1) / page * page;
    EXPECT_EQ(frame->reserved, quarter);
    // Every caller gets this same arena, so earlier use may have grown the commit; only a lower
    // bound can be checked.
    EXPECT_GE(frame->committed, MiB);
    EXPECT_NE(arena_alloc(frame, 100), nullptr);
}

// Zero gives 1, and an exact power gives itself. Above 2^63 no power fits in 64 bits, so the
// result is 0, which a caller must treat as overflow.
TEST(NextPowerOfTwo, Table) {
    struct Case { u64 n, expected; };
    const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {4096, 4096},
                          {(u64)1 << 63, (u64)1 << 63}, {((u64)1 << 63) + 1, 0}, {UINT64_MAX, 0}};
    for (const Case &c : cases) EXPECT_EQ(next_power_of_two(c.n), c.expected) << c.n;
}

// Swaps the calling thread's allocator for one that refuses everything.
struct RefusingAllocator {
    // Member initialisers run before the constructor body, so this copy is taken before the
    // entries are replaced. The destructor puts it back at the end of the scope, also when a
    // failed ASSERT returns early.
    AllocatorContext saved = *allocator_context();
    RefusingAllocator() {
        AllocatorContext *c = allocator_context();
        c->alloc = [](void *, u64) -> void * { return nullptr; };
        c->alloc_zeroed = [](void *, u64) -> void * { return nullptr; };
        c->realloc = [](void *, void *, u64) -> void * { return nullptr; };
    }
    ~RefusingAllocator() { *allocator_context() = saved; }
};

// A capacity of 5 is rounded up to 8, and the ninth push doubles it to 16. A push returns the new
// length, hence i + 1.
TEST(DynArray, GrowsByDoubling) {
    DynArray array;
    ASSERT_TRUE(dynarray_create(&array, sizeof(i32), 5));
    EXPECT_EQ(array.capacity, 8);
    for (i32 i = 0; i < 9; i++) EXPECT_EQ(dynarray_push(&array, sizeof i, &i), i + 1);
    EXPECT_EQ(array.capacity, 16);
    for (i32 i = 0; i < 9; i++) EXPECT_EQ(*dynarray_at<i32>(&array, i), i);
    EXPECT_EQ(dynarray_push(&array, sizeof(i32), nullptr), 10);  // reserved, not written
    dynarray_free(&array);

    for (i64 count : {0, 1}) {
        ASSERT_TRUE(dynarray_create(&array, 8, count));
        EXPECT_EQ(array.capacity, 1);
        dynarray_free(&array);
    }
}

TEST(DynArray, FailedGrowthLeavesTheArrayUnchanged) {
    DynArray array;
    ASSERT_TRUE(dynarray_create(&array, sizeof(i32), 2));
    for (i32 i = 0; i < 2; i++) dynarray_push(&array, sizeof i, &i);
    // A shallow copy that shares the data pointer, so only one of the two may be freed.
    DynArray before = array;
    {
        RefusingAllocator refusing;
        i32 value = 7;
        // Both slots are taken, so this push has to grow and reports the refusal as -1.
        EXPECT_EQ(dynarray_push(&array, sizeof value, &value), -1);
        DynArray unused;
        EXPECT_FALSE(dynarray_create(&unused, 4, 4));
    }
    EXPECT_EQ(array.length, before.length);
    EXPECT_EQ(array.capacity, before.capacity);
    EXPECT_EQ(array.data, before.data);
    EXPECT_EQ(*dynarray_at<i32>(&array, 1), 1);
    dynarray_free(&array);

    // An array whose creation was refused still takes elements once memory is back.
    DynArray refused;
    {
        RefusingAllocator refusing;
        EXPECT_FALSE(dynarray_create(&refused, sizeof(i32), 4));
    }
    i32 value = 3;
    EXPECT_EQ(dynarray_push(&refused, sizeof value, &value), 1);
    EXPECT_EQ(*dynarray_at<i32>(&refused, 0), 3);
    dynarray_free(&refused);
}

// Capacity doubles up to 64 MiB and then grows in steps of 64 MiB until the need fits. From
// 0x3000000 with 0x7000000 needed, one doubling gives 0x6000000, still too small but past the
// limit, so one step is added. A capacity that would overflow i64 gives -1.
TEST(StrBuf, GrowthDoublesThenStepsBy64MiB) {
    const i64 step = 0x4000000;
    struct Case { i64 capacity, needed, expected; };
    const Case cases[] = {
        {16, 17, 32},
        {16, 100, 128},
        {0, 1, 1},
        {0, 3, 4},
        {step, step + 1, 2 * step},
        {2 * step, 2 * step + 1, 3 * step},
        {0x3000000, 0x7000000, 0x6000000 + step},
        {INT64_MAX - 10, INT64_MAX, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(strbuf_grown_capacity(c.capacity, c.needed), c.expected) << c.capacity << " " << c.needed;
}

TEST(StrBuf, AppendsKeepTheTerminator) {
    StrBuf s = strbuf_create(4);
    ASSERT_NE(s.data, nullptr);
    EXPECT_EQ(s.data[0], 0);
    strbuf_append_span(&s, SPAN_LITERAL("hello world"));
    EXPECT_STREQ(s.data, "hello world");
    // Eleven characters outgrow 4, then 8, and fit in 16.
    EXPECT_EQ(s.capacity, 16);
    // A zero length, a negative length and a null pointer with a length are each ignored, so the
    // length stays 11.
    strbuf_append_bytes(&s, 0, "x");
    strbuf_append_bytes(&s, -3, "x");
    strbuf_append_span(&s, Span{5, nullptr});
    EXPECT_EQ(s.length, 11);
    strbuf_append_byte(&s, nullptr);  // reserved: the terminator moves past it
    EXPECT_EQ(s.length, 12);
    EXPECT_EQ(s.data[12], 0);
    strbuf_free(&s);

    // Empty buffers, whether created so or left by a failed creation, still grow.
    StrBuf empty = strbuf_create(0);
    StrBuf failed = {};
    for (StrBuf *b : {&empty, &failed}) {
        strbuf_append_byte(b, "a");
        strbuf_append_byte(b, "b");
        EXPECT_STREQ(b->data, "ab");
        strbuf_free(b);
    }
}

// Two characters fill a capacity of 2, since the terminator is not counted in it. The refused
// append is dropped whole, leaving no partial text.
TEST(StrBuf, FailedGrowthKeepsTheOldContents) {
    StrBuf s = strbuf_create(2);
    strbuf_append_span(&s, SPAN_LITERAL("ok"));
    {
        RefusingAllocator refusing;
        strbuf_append_span(&s, SPAN_LITERAL("more"));
        EXPECT_EQ(strbuf_create(8).data, nullptr);
    }
    EXPECT_EQ(s.length, 2);
    EXPECT_EQ(s.capacity, 2);
    EXPECT_STREQ(s.data, "ok");
    strbuf_free(&s);
}

// INT64_MIN is the hard case, as its positive value does not fit in i64. The "=" already fills the
// buffer of capacity 1, so the digits must be appended through growth without disturbing it.
TEST(StrBuf, Decimal) {
    struct Case { i64 value; const char *text; };
    const Case cases[] = {{-42, "-42"}, {0, "0"}, {7, "7"}, {1000, "1000"},
                          {INT64_MIN, "-9223372036854775808"}, {INT64_MAX, "9223372036854775807"}};
    for (const Case &c : cases) {
        StrBuf s = strbuf_create(1);
        strbuf_append_span(&s, SPAN_LITERAL("="));
        strbuf_append_decimal(&s, c.value);
        EXPECT_EQ(std::string(s.data, (size_t)s.length), std::string("=") + c.text);
        strbuf_free(&s);
    }
}

TEST(Allocator, EntryPoints) {
    u8 *zeroed = (u8 *)mem_alloc_zeroed(64);
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 64; i++) EXPECT_EQ(zeroed[i], 0);
    mem_free(zeroed);

    char *grown = (char *)mem_realloc(nullptr, 4);  // a null pointer allocates
    ASSERT_NE(grown, nullptr);
    memcpy(grown, "abc", 4);
    // Growing may move the block, so the old pointer must not be used afterwards; the contents,
    // terminator included, come along.
    grown = (char *)mem_realloc(grown, 4096);
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "abc");
    mem_free(grown);
    mem_free(nullptr);
}
