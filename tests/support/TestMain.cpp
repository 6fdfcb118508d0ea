// main() of every test program: one single-threaded apartment for the whole run,
// as on Explorer's window threads.
#include <windows.h>
#include <ole2.h>
#include <gtest/gtest.h>

int wmain(int argc, wchar_t** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (FAILED(::OleInitialize(nullptr))) return 2;
    int result = RUN_ALL_TESTS();
    ::OleUninitialize();
    return result;
}
