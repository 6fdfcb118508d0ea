// navitrel.dll loaded into the test process, with its exports, and the
// identifiers the server answers to.
#pragma once

#include <windows.h>
#include <unknwn.h>
#include <string>

#include "support/ClassIds.h"
#include "support/Handles.h"

namespace servertest {

extern const IID kIID_IRailstrip;  // {26D8B2A0-53A2-4D99-8CC5-D7D481CADAD8}
extern const IID kIID_ILoader;     // {2061261D-BB37-4453-955F-25CA4AE258C5}
extern const GUID kLibId;          // {1AE216EE-934F-4078-A150-C3BCBD659C5B}

// Registry paths of what registration owns.
inline constexpr wchar_t kBandClsidKey[] = L"CLSID\\" NAVITREL_BAND_CLSID_TEXT;
inline constexpr wchar_t kLoaderClsidKey[] = L"CLSID\\" NAVITREL_LOADER_CLSID_TEXT;
inline constexpr wchar_t kHelperObjectsKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects";
inline constexpr wchar_t kLoaderHelperKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects\\" NAVITREL_LOADER_CLSID_TEXT;
inline constexpr wchar_t kTypeLibKey[] = L"TypeLib\\{1AE216EE-934F-4078-A150-C3BCBD659C5B}";

// The build's navitrel.dll (beside the test program), loaded for the object's life.
class ServerModule {
public:
    ServerModule();
    bool Loaded() const { return module_.Valid() && getClassObject_ && canUnloadNow_; }

    HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** ppv) const;
    HRESULT CanUnloadNow() const;
    HRESULT Register() const;
    HRESULT Unregister() const;
    // A new instance through the class object (the class object is let go again).
    HRESULT CreateInstance(REFCLSID clsid, IUnknown* outer, REFIID riid, void** ppv) const;

private:
    using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
    using PlainFn = HRESULT(WINAPI*)();

    UniqueHModule module_;
    GetClassObjectFn getClassObject_ = nullptr;
    PlainFn canUnloadNow_ = nullptr;
    PlainFn register_ = nullptr;
    PlainFn unregister_ = nullptr;
};

}  // namespace servertest
