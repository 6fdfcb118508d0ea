// main() of every test program: one single-threaded apartment for the whole run,
// as on Explorer's window threads, and a guard that fails a test at once when
// a message box no watcher expects comes up.
#include <windows.h>
#include <ole2.h>
#include <gtest/gtest.h>

#include "UnexpectedBoxGuard.h"

int wmain(int argc, wchar_t** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (FAILED(::OleInitialize(nullptr))) return 2;
    int result = 0;
    {
        testsupport::UnexpectedBoxGuard unexpectedBoxes;
        result = RUN_ALL_TESTS();
    }
    ::OleUninitialize();
    return result;
}
