// One ID list held by many rows: what one holder does never reaches the list
// the others hold, and the list goes with its last holder.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <functional>
#include <memory>
#include <string>

#include "ItemListWindow.h"
#include "model/BarItem.h"
#include "model/SharedPidl.h"
#include "model/ShortcutItem.h"

namespace {

// The computer folder's list, taken over by a first holder.
SharedPidl ComputerList() {
    LPITEMIDLIST list = nullptr;
    EXPECT_HRESULT_SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &list));
    return SharedPidl::Adopt(list);
}

ShellPidl PrintersList() {
    LPITEMIDLIST list = nullptr;
    EXPECT_HRESULT_SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, CSIDL_PRINTERS, &list));
    return ShellPidl(list);
}

// Three rows made of one list (as a bar's row, the shared row and another
// bar's row are), then something done to the first.
struct SharingCase {
    const char* title;
    std::function<void(std::unique_ptr<BarItem>& first)> act;
};

const SharingCase kCases[] = {
    {"the first row given another target", [](std::unique_ptr<BarItem>& first) {
         const ShellPidl printers = PrintersList();
         SetItemTarget(*first, printers.Get());
     }},
    {"the first row freed with its handles", [](std::unique_ptr<BarItem>& first) { first.reset(); }},
    {"the first row moved into another record", [](std::unique_ptr<BarItem>& first) {
         std::unique_ptr<BarItem> moved(new BarItem(std::move(*first)));
         FreeBarItem(first.release(), FALSE);
         first = std::move(moved);
     }},
};

}  // namespace

TEST(SharedPidl, RowsOfOneListKeepItWhateverOneOfThemDoes) {
    for (const SharingCase& test : kCases) {
        SCOPED_TRACE(test.title);
        SharedPidl list = ComputerList();
        const LPITEMIDLIST block = list.Get();
        ASSERT_TRUE(ShellBlockAlive(block));
        const std::wstring name = list.ParsingName();
        ASSERT_FALSE(name.empty());

        const std::wstring caption = L"Computer";
        std::unique_ptr<BarItem> first = NewShortcutItem(list, IconTiming::Later, &caption);
        std::unique_ptr<BarItem> second = NewShortcutItem(list, IconTiming::Later, &caption);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->target.Get(), block) << "shared, not copied";
        EXPECT_EQ(second->target.Get(), block) << "shared, not copied";
        list.Reset();

        test.act(first);
        EXPECT_TRUE(ShellBlockAlive(block));
        EXPECT_EQ(second->target.Get(), block);
        EXPECT_EQ(second->target.ParsingName(), name);
        first.reset();
        EXPECT_TRUE(ShellBlockAlive(block)) << "the second row still holds it";
        second.reset();
        EXPECT_FALSE(ShellBlockAlive(block)) << "gone with its last holder";
    }
}
