// The guard under a real exception dispatch: a handler of the test's own,
// last in line, lets the raised exceptions continue, as a handled one would.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/platform.h"

static std::vector<std::string> g_seen;

static void record(i32 kind, Span description) {
    g_seen.push_back(std::to_string(kind) + " " + std::string(description.pointer, (size_t)description.length));
}

static LONG CALLBACK resume(EXCEPTION_POINTERS *) { return EXCEPTION_CONTINUE_EXECUTION; }

TEST(CrashHook, SeesFaultsWhileSetAndLetsTheSearchGoOn) {
    void *last = AddVectoredExceptionHandler(0, resume);
    ASSERT_NE(last, nullptr);
    g_seen.clear();
    platform_set_crash_hook(record);
    RaiseException(0xC0000005u, 0, 0, nullptr);  // reaches resume, so the search went on
    RaiseException(0xE06D7363u, 0, 0, nullptr);  // a C++ throw is no crash
    platform_set_crash_hook(nullptr);
    RaiseException(0xC0000094u, 0, 0, nullptr);
    platform_set_crash_hook(record);
    platform_set_crash_hook(record);  // set twice: still one handler
    RaiseException(0xC00000FDu, 0, 0, nullptr);
    platform_set_crash_hook(nullptr);
    RemoveVectoredExceptionHandler(last);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].rfind("1 ACCESS_VIOLATION -> ", 0), 0u) << g_seen[0];
    EXPECT_EQ(g_seen[1].rfind("1 STACK_OVERFLOW -> ", 0), 0u) << g_seen[1];
    EXPECT_EQ(platform_crash_hook(), nullptr);
}
