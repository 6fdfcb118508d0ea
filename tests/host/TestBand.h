// A small band and a small browser helper object, served from the test program
// itself through CoRegisterClassObject, that write every call the host makes
// into a log. The band's window is an owner-drawn list box that paints its
// rows in kRowColour from its own window procedure.
#pragma once

#include <windows.h>
#include <shobjidl.h>
#include <string>
#include <vector>

namespace hosttest {

// {A404F1E7-65F5-46BA-924B-47D089F64034}
extern const CLSID kTestBandClsid;
// {30BB0E9F-8F18-4782-9B93-507C22CE15F7}
extern const CLSID kTestHelperClsid;

constexpr COLORREF kRowColour = RGB(0x12, 0x9A, 0x34);
constexpr int kRowHeight = 20;
constexpr int kListId = 0x3456;
constexpr wchar_t kBandTitle[] = L"Test Band";

// Calls seen so far, e.g. "SetSite(site)", "GetBandInfo", "ShowDW(1)", "CloseDW",
// "SetSite(null)", "Released"; the helper object logs "Helper.SetSite(...)".
std::vector<std::wstring>& CallLog();
// Empties the log and the counters below.
void ResetCallLog();
// Owner-draw messages that reached the list box's own window procedure.
int MeasureItemsSeen();
int DrawItemsSeen();
// The site the band got, the window of the browser the helper object got.
IUnknown* LastBandSite();
HWND LastHelperBrowserWindow();
std::wstring LastHelperBrowserClass();

// Serves both classes from this process while it lives.
class ScopedTestClasses {
public:
    ScopedTestClasses();
    ~ScopedTestClasses();
    ScopedTestClasses(const ScopedTestClasses&) = delete;
    ScopedTestClasses& operator=(const ScopedTestClasses&) = delete;
    bool Ok() const { return bandCookie_ != 0 && helperCookie_ != 0; }

private:
    DWORD bandCookie_ = 0;
    DWORD helperCookie_ = 0;
};

// Lists the helper object under the Browser Helper Objects key while it lives.
class ScopedHelperListing {
public:
    ScopedHelperListing();
    ~ScopedHelperListing();
    ScopedHelperListing(const ScopedHelperListing&) = delete;
    ScopedHelperListing& operator=(const ScopedHelperListing&) = delete;
    bool Ok() const { return ok_; }

private:
    bool ok_ = false;
};

}  // namespace hosttest
