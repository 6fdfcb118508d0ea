// An item's icon from its shell extractor: an extractor that answers S_FALSE
// leaves the extraction to us, from the location and index it gave.
#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ShellPidl.h"
#include "support/ComObject.h"
#include "support/ComPtr.h"
#include "support/Handles.h"

namespace {

// An extractor that answers Extract with a given result, handing back its own
// icon on S_OK; it records where it was asked to extract from.
class TestExtractor final : public ComObject<TestExtractor, IExtractIconW> {
public:
    // Defined below as a one-entry table listing IExtractIconW for the ComObject base.
    static const InterfaceTable kInterfaces;

    // Returns an empty pointer and leaves *self untouched when creation fails. On success it sets
    // the answer and icon, and *self points at the object for reading its calls for as long as the
    // returned pointer holds it.
    static ComPtr<IExtractIconW> Make(HRESULT answer, HICON own, TestExtractor** self) {
        ComPtr<IExtractIconW> extractor;
        if (FAILED(CreateInstance(nullptr, IID_IExtractIconW, extractor.PutVoid()))) return extractor;
        *self = static_cast<TestExtractor*>(extractor.Get());
        (*self)->answer_ = answer;
        (*self)->own_ = own;
        return extractor;
    }

    // The cases place the location and index on IconSource themselves, so this answers E_NOTIMPL.
    STDMETHODIMP GetIconLocation(UINT, LPWSTR, UINT, int*, UINT*) noexcept override { return E_NOTIMPL; }
    // Logs "file,index" with a null file as empty, so each case can check that exactly one call
    // was made and with what. Only on S_OK does it fill the outputs, and then with a copy of its
    // icon that the caller may destroy without touching the extractor's own.
    STDMETHODIMP Extract(LPCWSTR file, UINT index, HICON* large, HICON* small, UINT) noexcept override {
        calls.push_back(std::wstring(file ? file : L"") + L"," + std::to_wstring(index));
        if (answer_ == S_OK) {
            if (large) *large = ::CopyIcon(own_);
            if (small) *small = nullptr;
        }
        return answer_;
    }

    std::vector<std::wstring> calls;

private:
    HRESULT answer_ = S_OK;
    HICON own_ = nullptr;
};

const InterfaceEntry kTestExtractorInterfaces[] = {INTERFACE_ENTRY_IID(TestExtractor, IID_IExtractIconW, IExtractIconW)};
const InterfaceTable TestExtractor::kInterfaces{kTestExtractorInterfaces};

// The result of GetSystemDirectoryW is not checked; on failure the folder stays empty and the path
// becomes a backslash followed by the name.
std::wstring SystemFile(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    ::GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\" + name;
}

// The icon drawn at size x size on white, as pixels; empty without an icon.
std::vector<COLORREF> Drawn(HICON icon, int size) {
    // The picture is filled white first so that transparent parts compare equal. Pixels are read
    // row by row, so two icons match when their vectors are equal; an empty vector stands for "no
    // icon".
    std::vector<COLORREF> pixels;
    if (!icon) return pixels;
    WindowDc screen(nullptr);
    UniqueMemoryDc dc(::CreateCompatibleDC(screen.Get()));
    UniqueHBitmap bitmap(::CreateCompatibleBitmap(screen.Get(), size, size));
    SelectScope selected(dc.Get(), bitmap.Get());
    const RECT all{0, 0, size, size};
    ::FillRect(dc.Get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::DrawIconEx(dc.Get(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) pixels.push_back(::GetPixel(dc.Get(), x, y));
    return pixels;
}

std::vector<COLORREF> DrawnFromFile(const std::wstring& file, int index, int size) {
    UniqueHIcon icon;
    // The last argument asks for the large icon at `size` in its low word and the small one in its
    // high word. Any result other than S_OK, S_FALSE included, counts as no icon.
    if (::SHDefExtractIconW(file.c_str(), index, 0, icon.Put(), nullptr, MAKELONG(size, size)) != S_OK) return {};
    return Drawn(icon.Get(), size);
}

}  // namespace

TEST(IconExtract, AnExtractorAnsweringSFalseGetsItsIconFromItsLocation) {
    constexpr int kSize = 32;
    const std::wstring shell = SystemFile(L"shell32.dll");
    const std::wstring noIcons = SystemFile(L"kernel32.dll");
    // Two icons of the shell's file that differ: the index given is the one used.
    ASSERT_FALSE(DrawnFromFile(shell, 3, kSize).empty());
    // A precondition of the S_FALSE case: indexes 3 and 4 draw differently, so extracting from the
    // wrong index would show.
    ASSERT_NE(DrawnFromFile(shell, 3, kSize), DrawnFromFile(shell, 4, kSize));
    // A copy of the stock warning icon, so the UniqueHIcon can destroy it; the stock handle itself
    // is not destroyed.
    UniqueHIcon own(::LoadIconW(nullptr, IDI_WARNING) ? ::CopyIcon(::LoadIconW(nullptr, IDI_WARNING)) : nullptr);
    ASSERT_TRUE(own);

    struct Case {
        const char* name;
        HRESULT answer;
        std::wstring location;
        int index;
        std::vector<COLORREF> expected;  // empty: no icon
    };
    // The S_FALSE cases expect the icon at the given location and index, or none when the file has
    // no icons. E_FAIL expects none although shell32.dll holds icons. S_OK expects the extractor's
    // own icon.
    const Case cases[] = {
        {"S_FALSE: the icon at the location and index given", S_FALSE, shell, 4, DrawnFromFile(shell, 4, kSize)},
        {"S_FALSE at a location without icons: none", S_FALSE, noIcons, 0, {}},
        {"a failure: none, whatever the location holds", E_FAIL, shell, 4, {}},
        {"S_OK: the extractor's own icon", S_OK, shell, 4, Drawn(own.Get(), kSize)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestExtractor* extractor = nullptr;
        IconSource source;
        source.extractor = TestExtractor::Make(c.answer, own.Get(), &extractor);
        ASSERT_TRUE(source.extractor);
        source.location = c.location;
        source.index = c.index;
        // ExtractIconAt hands back an owned icon. Each case checks both the single Extract call
        // and the picture that resulted.
        UniqueHIcon icon = ExtractIconAt(source, kSize);
        EXPECT_EQ(extractor->calls, std::vector<std::wstring>{c.location + L"," + std::to_wstring(c.index)});
        // Pixels are compared rather than handles because every extraction produces a new handle.
        EXPECT_EQ(Drawn(icon.Get(), kSize), c.expected);
    }
}
