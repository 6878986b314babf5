/*
 * Checks two lookups that take an exception code: one gives a description, the other says whether
 * the code counts as a fault. They answer independently, so "UNKNOWN" does not mean harmless:
 * 0xC0000374 has no description but is a fault, while 0xE06D7363 has none and is not.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/exceptions.h"

static std::string text(Span s) { return std::string(s.pointer, (size_t)s.length); }

TEST(Exceptions, DescriptionsNameTheCode) {
    struct Case {
        u32 code;
        const char *name;
    } cases[] = {
        {0xC0000005u, "ACCESS_VIOLATION"},     {0xC00000FDu, "STACK_OVERFLOW"},
        {0xC0000094u, "INT_DIVIDE_BY_ZERO"},   {0xC000008Eu, "FLT_DIVIDE_BY_ZERO"},
        {0x80000003u, "BREAKPOINT"},           {0x80000002u, "DATATYPE_MISALIGNMENT"},
        {0xC0000025u, "NONCONTINUABLE_EXCEPTION"},
    };
    for (const Case &c : cases) {
        std::string description = text(exception_description(c.code));
        EXPECT_EQ(description.rfind(std::string(c.name) + " -> ", 0), 0u) << description;
        // The arrow with its spaces takes 4 characters, so this asks for at least 5 more after it,
        // the final full stop included.
        EXPECT_GT(description.size(), strlen(c.name) + 8) << description;
        EXPECT_EQ(description.back(), '.') << description;
    }
    for (u32 code : {0u, 0xC0000374u, 0xE06D7363u, 0xC0000004u})
        EXPECT_EQ(text(exception_description(code)), "UNKNOWN") << std::hex << code;
}

// The severity bits alone do not decide: 0x80000003 and 0x80000004 are faults, 0x80000001 with the
// same top bits is not.
TEST(Exceptions, OnlyFaultsCount) {
    // The table's codes, warnings among them, and any other error status.
    for (u32 code : {0xC0000005u, 0x80000003u, 0x80000004u, 0xC0000374u, 0xC0000409u})
        EXPECT_TRUE(exception_is_fault(code)) << std::hex << code;
    // A C++ throw, the GCC unwinder's, a debug-output notice, an RPC status.
    for (u32 code : {0xE06D7363u, 0x20474343u, 0x40010006u, 0x000006BAu, 0x80000001u})
        EXPECT_FALSE(exception_is_fault(code)) << std::hex << code;
}
