// Helpers of the band tests: bands made from navitrel's code in this process,
// the bar's rows as the list box holds them, and counts of live GUI objects.
#pragma once

#include <windows.h>
#include <shobjidl.h>
#include <string>
#include <vector>

#include "server/BandObject.h"
#include "support/ComPtr.h"

namespace bandtest {

// A band object made in this process (not through navitrel.dll), so a test can
// reach its operations and state; the COM reference keeps it alive.
class LocalBand {
public:
    LocalBand();
    bool Made() const { return band_ != nullptr; }
    BandObject* operator->() const { return band_; }
    BandObject& Object() const { return *band_; }
    IUnknown* Unknown() const { return unknown_.Get(); }
    template <class T>
    ComPtr<T> As() const {
        ComPtr<T> out;
        unknown_.As(out);
        return out;
    }
    // Lets the object go (the last reference, unless someone else holds one).
    void Reset() {
        band_ = nullptr;
        unknown_.Reset();
    }

private:
    ComPtr<IUnknown> unknown_;
    BandObject* band_ = nullptr;
};

struct Row {
    std::wstring text;
    LRESULT data = 0;
    int height = 0;
};
// Every row of a bar window: its text, item data and height.
std::vector<Row> ReadRows(HWND bar);

// The names the shell gives the first-start folders (editing names), in the
// order of the first start; the separator is not among them.
std::vector<std::wstring> DefaultFolderNames();

// Live GDI objects of this process, counted in the process's GDI handle table
// (GetGuiResources answers 0 under Wine); -1 when there is no table.
int LiveGdiObjectCount();
// Windows of this thread: top-level windows and all their descendants.
int ThreadWindowCount();
// Open kernel handles of this process: GetProcessHandleCount where the
// platform answers it (Wine answers 0), else this process's entries of the
// system's handle list; -1 when neither answers.
long long KernelHandleCount();
// Committed private memory of this process, in bytes: the sum of its
// committed MEM_PRIVATE regions (what GetProcessMemoryInfo calls
// PrivateUsage on Windows; Wine fills that member from swap use).
unsigned long long PrivateBytes();

// Waits (delivering this thread's messages) until navitrel.dll, loaded in
// this process, answers DllCanUnloadNow with S_OK: no band is alive and the
// background workers of the bars closed have ended (they end on their own,
// shortly after their bar). False when that did not come within timeoutMs.
bool WaitUntilNavitrelCanUnload(DWORD timeoutMs = 10000);

// Registers navitrel.dll once; fails the calling test when that does not work.
void RequireRegistration();

}  // namespace bandtest
