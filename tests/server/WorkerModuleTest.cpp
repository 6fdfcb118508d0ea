// A background worker keeps navitrel.dll in the process until its very end:
// whoever lets go of the module while a worker still runs (here the program
// that loaded it, by hand) does not pull the code from under the worker.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "FolderWindow.h"
#include "ServerModule.h"
#include "support/ComPtr.h"
#include "support/Handles.h"
#include "support/TestSupport.h"

using servertest::ServerModule;
using testsupport::kBandClsid;

// The items file is held open by another program: the bar's worker waits for
// it a moment (the bar opens and closes meanwhile, a long file is not waited
// for). The only reference left to the module is then the worker's.
TEST(WorkerModule, AWorkerHoldsTheModuleUntilItEnds) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    ASSERT_TRUE(::CreateDirectoryW(appData.NavitrelFolder().c_str(), nullptr));
    // Longer than what the bar reads before it opens.
    ASSERT_TRUE(testsupport::WriteFileBytes(appData.ItemsFile(), std::string(64 * 1024, ' ')));
    const UniqueFileHandle held(::CreateFileW(appData.ItemsFile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    ASSERT_EQ(::GetModuleHandleW(L"navitrel.dll"), nullptr);
    {
        ServerModule module;
        ASSERT_TRUE(module.Loaded());
        ComPtr<IUnknown> band;
        ASSERT_EQ(module.CreateInstance(kBandClsid, nullptr, IID_IUnknown, band.PutVoid()), S_OK);
        host::FolderWindowOptions options;
        options.loadHelperObjects = false;
        host::FolderWindow folder;
        ASSERT_TRUE(folder.Open(options));
        ASSERT_EQ(folder.HostBand(band.Get(), kBandClsid), S_OK);
        folder.CloseBar();
        folder.Close();
        band.Reset();
        EXPECT_EQ(module.CanUnloadNow(), S_FALSE) << "the worker does not lock the module";
    }
    EXPECT_NE(::GetModuleHandleW(L"navitrel.dll"), nullptr) << "the module went while its worker runs";
    EXPECT_TRUE(testsupport::PumpUntil([] { return ::GetModuleHandleW(L"navitrel.dll") == nullptr; }, 20000))
        << "the worker kept the module after it ended";
}
