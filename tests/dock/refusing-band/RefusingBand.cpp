// refusing-band.dll: a band server that the dock can load but whose band
// refuses every site, as a damaged or mismatched navitrel.dll would. The dock
// tests put it beside a copy of the dock under the name navitrel.dll.
#include <windows.h>
#include <ocidl.h>

#include <new>

namespace {

LONG g_objects = 0;

// The band: SetSite fails, so the dock cannot show it.
class RefusingBand final : public IObjectWithSite {
public:
    RefusingBand() { ::InterlockedIncrement(&g_objects); }
    ~RefusingBand() { ::InterlockedDecrement(&g_objects); }

    STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (riid != IID_IUnknown && riid != IID_IObjectWithSite) return E_NOINTERFACE;
        *out = static_cast<IObjectWithSite*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&refs_)); }
    STDMETHODIMP_(ULONG) Release() override {
        const LONG left = ::InterlockedDecrement(&refs_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    STDMETHODIMP SetSite(IUnknown* site) override { return site ? E_FAIL : S_OK; }
    STDMETHODIMP GetSite(REFIID, void** out) override {
        if (out) *out = nullptr;
        return E_FAIL;
    }

private:
    LONG refs_ = 1;
};

class Factory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        RefusingBand* band = new (std::nothrow) RefusingBand();
        if (!band) return E_OUTOFMEMORY;
        const HRESULT hr = band->QueryInterface(riid, out);
        band->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        if (lock) ::InterlockedIncrement(&g_objects);
        else ::InterlockedDecrement(&g_objects);
        return S_OK;
    }
};

Factory g_factory;

}  // namespace

// Serves any class asked for: the dock asks for the band's.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID, REFIID riid, void** out) {
    return g_factory.QueryInterface(riid, out);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    return g_objects == 0 ? S_OK : S_FALSE;
}
