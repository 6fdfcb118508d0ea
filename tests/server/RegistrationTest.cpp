// What DllRegisterServer writes and DllUnregisterServer removes.
#include <windows.h>
#include <oleauto.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

#include "RegistryDump.h"
#include "ServerModule.h"
#include "support/ComPtr.h"
#include "support/Handles.h"
#include "support/TestSupport.h"

using namespace servertest;

namespace {

// An owned key names its hive and its path under that hive, because one of them lives under
// HKEY_LOCAL_MACHINE and the rest under HKEY_CLASSES_ROOT.
struct OwnedKey {
    HKEY root;
    std::wstring path;
};

// Every key registration owns, and those the type library adds.
std::vector<OwnedKey> OwnedKeys() {
    // The two Interface keys use the same identifiers as kIID_IRailstrip and kIID_ILoader. A
    // missing key adds nothing to a dump, so the list also works after unregistration.
    return {
        {HKEY_CLASSES_ROOT, L"Navitrel.Navitrel.1"},
        {HKEY_CLASSES_ROOT, L"Navitrel.Navitrel"},
        {HKEY_CLASSES_ROOT, kBandClsidKey},
        {HKEY_CLASSES_ROOT, L"NavitrelLoader.Loader.1"},
        {HKEY_CLASSES_ROOT, L"NavitrelLoader.Loader"},
        {HKEY_CLASSES_ROOT, kLoaderClsidKey},
        {HKEY_LOCAL_MACHINE, kLoaderHelperKey},
        {HKEY_CLASSES_ROOT, kTypeLibKey},
        {HKEY_CLASSES_ROOT, L"Interface\\{26D8B2A0-53A2-4D99-8CC5-D7D481CADAD8}"},
        {HKEY_CLASSES_ROOT, L"Interface\\{2061261D-BB37-4453-955F-25CA4AE258C5}"},
    };
}

// All owned keys as one text, each line prefixed with its key.
std::vector<std::wstring> DumpOwnedKeys() {
    std::vector<std::wstring> lines;
    for (const OwnedKey& key : OwnedKeys()) {
        // Each line gets its key's path as a prefix. Without it, the same relative line under two
        // keys (for example the empty line of each key itself) could not be told apart.
        for (const std::wstring& line : DumpKey(key.root, key.path)) lines.push_back(key.path + L">" + line);
    }
    return lines;
}

// The list is taken by value and a sorted copy is returned, so the expected lines can be written
// in any order.
std::vector<std::wstring> Sorted(std::vector<std::wstring> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// This adds a subkey and a value, both named Stale. They dump as "Stale" and "|Stale=left over",
// and registration must remove both.
void AddStaleContent(HKEY root, const std::wstring& path) {
    UniqueHKey key;
    ASSERT_EQ(::RegCreateKeyExW(root, (path + L"\\Stale").c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                KEY_WRITE, nullptr, key.Put(), nullptr),
              ERROR_SUCCESS);
    const wchar_t text[] = L"left over";
    // sizeof includes the terminator: 9 characters plus 1 gives 20 bytes. ReadValues trims the
    // terminator again.
    ASSERT_EQ(::RegSetKeyValueW(root, path.c_str(), L"Stale", REG_SZ, text, sizeof(text)), ERROR_SUCCESS);
}

// SetUp registers before every test, so each test starts from a full registration. TearDown
// registers again after tests that unregister or break registration.
class Registration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Loaded());
        ASSERT_EQ(server_.Register(), S_OK);
    }
    // Other test programs expect navitrel.dll registered.
    void TearDown() override { EXPECT_EQ(server_.Register(), S_OK); }

    ServerModule server_;
    // dll_ is the path that both InprocServer32 defaults and the type library's platform key must
    // hold.
    const std::wstring dll_ = testsupport::NavitrelDllPath();
};

// The expected dump of one key, in DumpKey's line format.
struct ExpectedKey {
    HKEY root;
    std::wstring path;
    std::vector<std::wstring> lines;
};

}  // namespace

TEST_F(Registration, WritesEveryKeyAndValueOfBothClasses) {
    const std::vector<ExpectedKey> expected = {
        {HKEY_CLASSES_ROOT, L"Navitrel.Navitrel.1",
         {L"", L"|@=Navitrel", L"CLSID", L"CLSID|@={377D8121-EFAA-4D1C-981B-8BFAD9F10DE3}"}},
        {HKEY_CLASSES_ROOT, L"Navitrel.Navitrel",
         {L"", L"|@=Navitrel", L"CLSID", L"CLSID|@={377D8121-EFAA-4D1C-981B-8BFAD9F10DE3}", L"CurVer",
          L"CurVer|@=Navitrel.Navitrel.1"}},
        {HKEY_CLASSES_ROOT, kBandClsidKey,
         {L"", L"|@=Navitrel", L"|AppID={3DD2233D-F8A9-434c-90D5-E261E1352066}", L"|DefaultLoad=TRUE",
          L"|HelpText=A Customizable Shorcut Bar For MS Explorer", L"Implemented Categories",
          L"Implemented Categories\\{00021493-0000-0000-C000-000000000046}", L"InprocServer32",
          L"InprocServer32|@=" + dll_, L"InprocServer32|ThreadingModel=Apartment", L"ProgID",
          L"ProgID|@=Navitrel.Navitrel.1", L"Programmable", L"TypeLib",
          L"TypeLib|@={1AE216EE-934F-4078-A150-C3BCBD659C5B}", L"VersionIndependentProgID",
          L"VersionIndependentProgID|@=Navitrel.Navitrel"}},
        {HKEY_CLASSES_ROOT, L"NavitrelLoader.Loader.1",
         {L"", L"|@=Loader Class", L"CLSID", L"CLSID|@={F880A4A8-C436-4AC4-AFD1-AA0BDC9552DD}"}},
        {HKEY_CLASSES_ROOT, L"NavitrelLoader.Loader",
         {L"", L"|@=Loader Class", L"CLSID", L"CLSID|@={F880A4A8-C436-4AC4-AFD1-AA0BDC9552DD}", L"CurVer",
          L"CurVer|@=NavitrelLoader.Loader.1"}},
        {HKEY_CLASSES_ROOT, kLoaderClsidKey,
         {L"", L"|@=Loader Class", L"|AppID=", L"InprocServer32", L"InprocServer32|@=" + dll_,
          L"InprocServer32|ThreadingModel=Apartment", L"ProgID", L"ProgID|@=NavitrelLoader.Loader.1",
          L"Programmable", L"TypeLib", L"TypeLib|@={CC17D2ED-017E-4AEB-90E5-57E8317A2161}",
          L"VersionIndependentProgID", L"VersionIndependentProgID|@=NavitrelLoader.Loader"}},
        {HKEY_LOCAL_MACHINE, kLoaderHelperKey, {L""}},
    };
    // Each key is compared as a sorted whole, so any extra, missing or changed value fails.
    // SCOPED_TRACE names the key in the failure.
    for (const ExpectedKey& key : expected) {
        SCOPED_TRACE(key.path);
        EXPECT_EQ(Sorted(DumpKey(key.root, key.path)), Sorted(key.lines));
    }
}

TEST_F(Registration, RegistersTheTypeLibraryFromTheModule) {
#if defined(_WIN64)
    // The platform subkey follows the bitness of this process, which loads the same-bitness DLL.
    const std::wstring platform = L"win64";
#else
    const std::wstring platform = L"win32";
#endif
    const std::wstring version = std::wstring(kTypeLibKey) + L"\\1.0";
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, version, nullptr), L"ExplorerRailstrip 1.0 Type Library");
    // The layout is version, then locale 0, then platform, and it must point at the DLL that
    // registered it.
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, version + L"\\0\\" + platform, nullptr), dll_);
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, version + L"\\HELPDIR", nullptr), testsupport::ProgramFolder());

    ComPtr<ITypeLib> library;
    // Major 1, minor 0 and locale 0 resolve through the keys checked above, so this also shows
    // that those keys lead to a loadable library.
    ASSERT_EQ(::LoadRegTypeLib(kLibId, 1, 0, 0, library.Put()), S_OK);
    const struct {
        GUID guid;
        const wchar_t* name;
        const wchar_t* help;
    } entries[] = {
        {{0x377d8121, 0xefaa, 0x4d1c, {0x98, 0x1b, 0x8b, 0xfa, 0xd9, 0xf1, 0x0d, 0xe3}}, L"Railstrip", L"Navitrel"},
        {kIID_IRailstrip, L"IRailstrip", L"IRailstrip Interface"},
        {{0xf880a4a8, 0xc436, 0x4ac4, {0xaf, 0xd1, 0xaa, 0x0b, 0xdc, 0x95, 0x52, 0xdd}}, L"Loader", L"Loader Class"},
        {kIID_ILoader, L"ILoader", L"ILoader Interface"},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        ComPtr<ITypeInfo> info;
        ASSERT_EQ(library->GetTypeInfoOfGuid(entry.guid, info.Put()), S_OK);
        UniqueBstr name;
        UniqueBstr help;
        // MEMBERID_NIL asks for the type's own name and help string rather than a member's.
        ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, name.Put(), help.Put(), nullptr, nullptr), S_OK);
        EXPECT_STREQ(name.Text(), entry.name);
        EXPECT_STREQ(help.Text(), entry.help);
    }
}

TEST_F(Registration, RegisteringTwiceEqualsOnceAndRebuildsTheClassKeys) {
    // This is the state SetUp's registration left, the baseline for the second registration.
    const std::vector<std::wstring> once = DumpOwnedKeys();
    AddStaleContent(HKEY_CLASSES_ROOT, kBandClsidKey);
    AddStaleContent(HKEY_CLASSES_ROOT, kLoaderClsidKey);
    AddStaleContent(HKEY_LOCAL_MACHINE, kLoaderHelperKey);
    // The stale content must really show in the dump. Otherwise the equality after registering
    // again would prove nothing.
    ASSERT_NE(DumpOwnedKeys(), once);

    ASSERT_EQ(server_.Register(), S_OK);
    // Exact equality means the second registration rebuilt all three keys instead of merging into
    // them. Any Stale line left over would differ.
    EXPECT_EQ(DumpOwnedKeys(), once);
}

TEST_F(Registration, UnregisteringRemovesOwnedKeysAndKeepsSharedParents) {
    const std::vector<std::wstring> registered = DumpOwnedKeys();
    // The dump is taken first so that registering again can be shown to restore the same state.
    ASSERT_EQ(server_.Unregister(), S_OK);

    for (const OwnedKey& key : OwnedKeys()) {
        EXPECT_FALSE(KeyExists(key.root, key.path)) << "left behind: " << std::string(key.path.begin(), key.path.end());
    }
    // The shared parents CLSID and the helper-objects key must survive, even though the loader's
    // key under the latter is gone.
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"CLSID"));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kHelperObjectsKey));
    ComPtr<ITypeLib> library;
    // The type library must no longer resolve through the registry.
    EXPECT_TRUE(FAILED(::LoadRegTypeLib(kLibId, 1, 0, 0, library.Put())));

    ASSERT_EQ(server_.Register(), S_OK);
    EXPECT_EQ(DumpOwnedKeys(), registered);
}

namespace {

// Each wide character is cast to char, which keeps these ASCII paths readable in failure messages.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Keys registration owns that exist now, but for skip.
std::vector<std::wstring> OwnedKeysLeft(const std::wstring& skip = L"") {
    std::vector<std::wstring> left;
    for (const OwnedKey& key : OwnedKeys())
        if (key.path != skip && KeyExists(key.root, key.path)) left.push_back(key.path);
    return left;
}

}  // namespace

// The registry refuses the type library's keys half way through (a volatile
// key is in their place, and a volatile key takes no lasting subkeys): what
// was written before is taken back, and the helper-object key, written last,
// is never written.
TEST_F(Registration, AFailedRegistrationTakesBackWhatItWrote) {
    // Starting unregistered means any owned key found after the failure was written by the failed
    // registration.
    ASSERT_EQ(server_.Unregister(), S_OK);
    UniqueHKey blocker;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CLASSES_ROOT, kTypeLibKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                                nullptr, blocker.Put(), nullptr),
              ERROR_SUCCESS);
    UniqueHKey lasting;
    // This is a probe of the premise. If the registry accepted a non-volatile child under a
    // volatile key, registration would not fail here, so the test stops with that message.
    ASSERT_EQ(::RegCreateKeyExW(blocker.Get(), L"1.0", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                lasting.Put(), nullptr),
              ERROR_CHILD_MUST_BE_VOLATILE)
        << "the registry here takes lasting keys under volatile ones";

    const HRESULT hr = server_.Register();
    EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    // Nothing the failed registration wrote may remain, apart from the blocker at the type-library
    // path.
    EXPECT_EQ(OwnedKeysLeft(kTypeLibKey), std::vector<std::wstring>{});

    // The handle is closed before the blocker is deleted. TearDown then registers into a clean
    // place.
    blocker.Reset();
    EXPECT_EQ(::RegDeleteTreeW(HKEY_CLASSES_ROOT, kTypeLibKey), ERROR_SUCCESS);
    ::RegDeleteKeyW(HKEY_CLASSES_ROOT, kTypeLibKey);
}

// A copy half removed by hand (the band's class key is gone): unregistration
// reports the step that failed and still removes everything else it owns.
TEST_F(Registration, UnregisteringGoesOnPastAFailedStep) {
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kBandClsidKey);
    ::RegDeleteKeyW(HKEY_CLASSES_ROOT, kBandClsidKey);
    // This is the precondition: the band's class key is really absent before unregistering.
    ASSERT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kBandClsidKey));

    const HRESULT hr = server_.Unregister();
    // The missing key must show as a failed HRESULT.
    EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    // Each remaining owned key is reported on its own, so the check keeps going past the first key
    // left behind.
    for (const std::wstring& left : OwnedKeysLeft()) ADD_FAILURE() << "left behind: " << Narrow(left);
}
