/*
 * Checks that the tests run under Wine, whose ntdll exports wine_get_version.
 */
#include <windows.h>
#include <gtest/gtest.h>

TEST(Smoke, RunsUnderWine) {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    ASSERT_NE(ntdll, nullptr);
    EXPECT_NE(::GetProcAddress(ntdll, "wine_get_version"), nullptr);
}
