/*
 * Loads navitrel.dll by path and looks up its four exports once, in the constructor. Every wrapper
 * calls through its pointer, or returns E_UNEXPECTED when the load or the lookup failed.
 * CreateInstance asks DllGetClassObject for an IClassFactory and creates the object through it.
 */
#include "ServerModule.h"

#include "support/ComPtr.h"
#include "support/TestPaths.h"

namespace servertest {

const IID kIID_IRailstrip = {0x26d8b2a0, 0x53a2, 0x4d99, {0x8c, 0xc5, 0xd7, 0xd4, 0x81, 0xca, 0xda, 0xd8}};
const IID kIID_ILoader = {0x2061261d, 0xbb37, 0x4453, {0x95, 0x5f, 0x25, 0xca, 0x4a, 0xe2, 0x58, 0xc5}};
const GUID kLibId = {0x1ae216ee, 0x934f, 0x4078, {0xa1, 0x50, 0xc3, 0xbc, 0xbd, 0x65, 0x9c, 0x5b}};

namespace {
template <class Fn>
Fn Export(HMODULE module, const char* name) {
    // GetProcAddress returns null for a missing export, which leaves that pointer null. The cast
    // goes through void* to reach the exact function type.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}
}  // namespace

ServerModule::ServerModule() : module_(::LoadLibraryW(testsupport::NavitrelDllPath().c_str())) {
    // With no module every pointer stays null, so each wrapper answers E_UNEXPECTED.
    if (!module_) return;
    getClassObject_ = Export<GetClassObjectFn>(module_.Get(), "DllGetClassObject");
    canUnloadNow_ = Export<PlainFn>(module_.Get(), "DllCanUnloadNow");
    register_ = Export<PlainFn>(module_.Get(), "DllRegisterServer");
    unregister_ = Export<PlainFn>(module_.Get(), "DllUnregisterServer");
}

HRESULT ServerModule::GetClassObject(REFCLSID clsid, REFIID riid, void** ppv) const {
    return getClassObject_ ? getClassObject_(clsid, riid, ppv) : E_UNEXPECTED;
}

HRESULT ServerModule::CanUnloadNow() const { return canUnloadNow_ ? canUnloadNow_() : E_UNEXPECTED; }

HRESULT ServerModule::Register() const { return register_ ? register_() : E_UNEXPECTED; }

HRESULT ServerModule::Unregister() const { return unregister_ ? unregister_() : E_UNEXPECTED; }

HRESULT ServerModule::CreateInstance(REFCLSID clsid, IUnknown* outer, REFIID riid, void** ppv) const {
    ComPtr<IClassFactory> factory;
    HRESULT hr = GetClassObject(clsid, IID_IClassFactory, factory.PutVoid());
    // A failure from DllGetClassObject is passed on unchanged, before the factory is used.
    if (FAILED(hr)) return hr;
    return factory->CreateInstance(outer, riid, ppv);
}

}  // namespace servertest
