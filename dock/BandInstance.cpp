/*
 * Creates the band object and says why when it cannot. It first asks COM for kBandClsid through
 * the registry. If that fails, it loads kDllName from the running program's folder and calls that
 * DLL's class factory directly. Each failing HRESULT is turned into hex plus the system message,
 * inside a text for the user in BandInstance::problem. On success the caller gets a band and an
 * empty problem; on failure it gets no band and a text.
 */
#include "BandInstance.h"

#include <vector>

namespace dock {

namespace {

constexpr wchar_t kDllName[] = L"navitrel.dll";

// Builds "0x" plus eight hex digits, then appends ": " and the system message for hr when one
// exists. An unknown code yields just the hex part.
std::wstring ErrorText(HRESULT hr) {
    // Sixteen wide characters hold "0x", eight digits and the terminator.
    wchar_t code[16] = L"";
    ::wsprintfW(code, L"0x%08X", static_cast<unsigned>(hr));
    std::wstring text = code;
    wchar_t* message = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, static_cast<DWORD>(hr), 0,
                                          reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    if (length && message) {
        std::wstring system(message, length);
        // System messages end in a line break, and sometimes in spaces; these are trimmed so the
        // text can sit inside a sentence.
        while (!system.empty() && (system.back() == L'\n' || system.back() == L'\r' || system.back() == L' '))
            system.pop_back();
        text += L": " + system;
    }
    // A buffer that FormatMessageW allocates with FORMAT_MESSAGE_ALLOCATE_BUFFER must be freed
    // with LocalFree.
    if (message) ::LocalFree(message);
    return text;
}

// The band from the DLL at path, through its DllGetClassObject.
HRESULT BandFromDll(const std::wstring& path, BandInstance& loaded) {
    // With an absolute path, LOAD_WITH_ALTERED_SEARCH_PATH makes the DLL's own dependencies be
    // searched for in its folder first.
    UniqueHModule module(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!module) return HRESULT_FROM_WIN32(::GetLastError());
    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    auto entry = reinterpret_cast<GetClassObject>(
        reinterpret_cast<void*>(::GetProcAddress(module.Get(), "DllGetClassObject")));
    if (!entry) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    ComPtr<IClassFactory> factory;
    HRESULT hr = entry(kBandClsid, IID_IClassFactory, factory.PutVoid());
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(nullptr, IID_IUnknown, loaded.band.PutVoid());
    if (FAILED(hr)) return hr;
    // The module moves into loaded only after the band exists; on every earlier return the local
    // handle unloads the DLL again.
    loaded.module = std::move(module);
    return S_OK;
}

}  // namespace

// GetModuleFileNameW returns the buffer size when the path was cut short, so the buffer doubles
// (260, 520, 1040, ...) until the path fits. Failure, or a path with no separator, gives an empty
// string.
std::wstring ProgramFolder() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::wstring();
        if (length < path.size()) {
            std::wstring full(path.data(), length);
            const size_t slash = full.find_last_of(L"\\/");
            return slash == std::wstring::npos ? std::wstring() : full.substr(0, slash);
        }
        path.resize(path.size() * 2);
    }
}

BandInstance CreateBandInstance() {
    BandInstance loaded;
    const HRESULT registered = ::CoCreateInstance(kBandClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                                  loaded.band.PutVoid());
    // Through the registered server, module stays empty: COM keeps the server loaded.
    if (SUCCEEDED(registered)) return loaded;

    const std::wstring folder = ProgramFolder();
    const std::wstring beside = folder + L"\\" + kDllName;
    // The file is checked first, so the message can tell a missing DLL apart from one that could
    // not be used.
    if (::GetFileAttributesW(beside.c_str()) == INVALID_FILE_ATTRIBUTES) {
        loaded.problem = L"The Navitrel bar could not be started: navitrel.dll is not registered (" +
                         ErrorText(registered) + L"), and there is no navitrel.dll beside the dock in\n" +
                         folder + L"\n\nInstall Navitrel again, or put navitrel.dll beside navitrel-dock.exe.";
        return loaded;
    }
    const HRESULT local = BandFromDll(beside, loaded);
    if (SUCCEEDED(local)) return loaded;
    // Clears any band left by the failed attempt; module is only set on success, so it is already
    // empty here.
    loaded.band.Reset();
    loaded.problem = L"The Navitrel bar could not be started: navitrel.dll is not registered (" +
                     ErrorText(registered) + L"), and\n" + beside + L"\ncould not be used (" + ErrorText(local) +
                     L").\n\nInstall Navitrel again.";
    return loaded;
}

}  // namespace dock
