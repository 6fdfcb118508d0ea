// Shell items dropped on the bar through the band's IDropTarget: the gap, the
// place new rows land, the hand-over to a folder row's own drop target, the
// effects answered, and data without usable shell items.
#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DropFixture.h"
#include "bar/BarWindow.h"
#include "bar/ShellIdListArray.h"
#include "model/ItemList.h"
#include "model/ShellPidl.h"
#include "support/ComObject.h"
#include "support/TestSupport.h"
#include "support/WorkerStepGate.h"

using bandtest::DropFixture;
using bandtest::kDropFiles;
using bandtest::kDropFolders;

namespace {

// A data object that offers one block of bytes in one clipboard format.
class BlockDataObject final : public ComObject<BlockDataObject, IDataObject> {
public:
    // The interface table that ComObject is given for this class is defined just below the class,
    // with its single IDataObject entry.
    static const InterfaceTable kInterfaces;

    // Builds the object with no outer object, then fills in the format and bytes through a
    // downcast from the returned IDataObject pointer. If creation fails, the empty pointer is
    // returned, which the tests catch with ASSERT_TRUE.
    static ComPtr<IDataObject> Make(CLIPFORMAT format, const std::vector<BYTE>& bytes) {
        ComPtr<IDataObject> data;
        if (FAILED(CreateInstance(nullptr, IID_IDataObject, data.PutVoid()))) return data;
        auto* self = static_cast<BlockDataObject*>(data.Get());
        self->format_ = format;
        self->bytes_ = bytes;
        return data;
    }

    // Answers only requests that QueryGetData accepts. Each call copies the bytes into a fresh
    // movable global block, so every caller gets its own copy to release.
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) noexcept override {
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        // A request for TYMED_HGLOBAL is answered with the block copy. Zeroing the medium first
        // leaves pUnkForRelease null, so the receiver frees the memory itself.
        HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes_.size());
        if (!memory) return E_OUTOFMEMORY;
        std::memcpy(::GlobalLock(memory), bytes_.data(), bytes_.size());
        ::GlobalUnlock(memory);
        *medium = STGMEDIUM{};
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        return S_OK;
    }
    // Only GetData hands out the bytes; copying into a caller's medium is not offered.
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) noexcept override { return E_NOTIMPL; }
    // A null request is refused. Otherwise the clipboard format must match exactly, and any tymed
    // mask that includes TYMED_HGLOBAL is accepted.
    STDMETHODIMP QueryGetData(FORMATETC* format) noexcept override {
        return format && format->cfFormat == format_ && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    // Clears the out structure's target device even though the call fails, so a caller that reads
    // it afterwards finds no device pointer.
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) noexcept override {
        if (out) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) noexcept override { return E_NOTIMPL; }
    // Formats cannot be listed, so a reader has to ask for its format by name through QueryGetData
    // or GetData.
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) noexcept override { return E_NOTIMPL; }
    // The bytes never change after Make, so there is nothing to advise about.
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) noexcept override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) noexcept override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) noexcept override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    // Both fields are set once by Make and never change after that.
    CLIPFORMAT format_ = 0;
    std::vector<BYTE> bytes_;
};
const InterfaceEntry kBlockDataObjectInterfaces[] = {INTERFACE_ENTRY(BlockDataObject, IDataObject)};
const InterfaceTable BlockDataObject::kInterfaces{kBlockDataObjectInterfaces};

// What a source offering everything would allow. The bar narrows this to one effect, and the tests
// expect LINK when it adds shortcuts.
constexpr DWORD kOffered = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

class DropTarget : public ::testing::Test {
protected:
    // Every test gets a fresh DropFixture and stops at once if its files and band could not be
    // made.
    void SetUp() override { ASSERT_TRUE(f_.Ready()); }

    // Maps an index into the fixture's file or folder names to the full path that RowTargets
    // reports.
    std::wstring File(int i) const { return f_.PathOf(kDropFiles[i]); }
    std::wstring Folder(int i) const { return f_.PathOf(kDropFolders[i]); }
    // Bare names, in the form that DataFor takes, as opposed to the full paths that File returns.
    std::vector<std::wstring> AllFiles() const { return {kDropFiles[0], kDropFiles[1], kDropFiles[2]}; }

    // Enter, move over each point, drop at the last one; the drop's result and effect.
    HRESULT DragAndDrop(IDataObject* data, const std::vector<POINTL>& path, DWORD* effect,
                        DWORD offered = kOffered) {
        // The target writes its answer into the effect, so the effect is reset to the offered set
        // before each call.
        DWORD e = offered;
        f_.Target()->DragEnter(data, 0, path.front(), &e);
        // The first point gets a DragOver as well as the DragEnter, so a one-point path enters,
        // moves and drops at the same spot.
        for (const POINTL& p : path) {
            e = offered;
            f_.Target()->DragOver(0, p, &e);
        }
        e = offered;
        HRESULT hr = f_.Target()->Drop(data, 0, path.back(), &e);
        // The caller gets the effect that Drop answered, but only after the dropped rows have been
        // waited for.
        if (effect) *effect = e;
        WaitForDroppedRows();
        return hr;
    }

    // The rows of a drop go in after Drop returned, as their names come.
    void WaitForDroppedRows() {
        // Pumps messages for up to 10 seconds until the band reports no drops pending.
        EXPECT_TRUE(testsupport::PumpUntil([&] { return !f_.Band().DropsPending(); }, 10000))
            << "the dropped rows came";
    }

    DropFixture f_;
};

}  // namespace

TEST_F(DropTarget, ThreeFilesLandInTheirOrderAtTheGap) {
    f_.SetRows({Folder(0), Folder(1)});
    ComPtr<IDataObject> data = f_.DataFor(AllFiles());
    ASSERT_TRUE(data);

    DWORD effect = kOffered;
    // A point a tenth of the way down the second row lies in its upper part.
    f_.Target()->DragEnter(data.Get(), 0, f_.PointInRow(1, 0.1), &effect);
    effect = kOffered;
    f_.Target()->DragOver(0, f_.PointInRow(1, 0.1), &effect);
    EXPECT_EQ(f_.RowTargets(), (std::vector<std::wstring>{Folder(0), L"SPACER", Folder(1)}))
        << "the upper part of a row opens the gap above it";

    effect = kOffered;
    // Dropped where the gap is, the files take the gap's place in the order the data lists them.
    EXPECT_EQ(f_.Target()->Drop(data.Get(), 0, f_.PointInRow(1, 0.1), &effect), S_OK);
    WaitForDroppedRows();
    EXPECT_EQ(f_.RowTargets(), (std::vector<std::wstring>{Folder(0), File(0), File(1), File(2), Folder(1)}));
    EXPECT_EQ(effect, DWORD(DROPEFFECT_LINK)) << "the source keeps its files";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(testsupport::FileExists(File(i)));
}

TEST_F(DropTarget, DropsOffTheRowsAppend) {
    struct Case {
        const char* where;
        bool emptyBar;
    };
    // The same two-file drop is tried on an emptied bar and below a folder and a separator.
    for (const Case c : {Case{"empty bar", true}, Case{"below the last row", false}}) {
        SCOPED_TRACE(c.where);
        if (c.emptyBar)
            f_.SetRows({});
        else
            f_.SetRows({Folder(0), L"-"});
        // The files are given in reverse order, so the rows follow the data's order rather than
        // the names'.
        ComPtr<IDataObject> data = f_.DataFor({kDropFiles[1], kDropFiles[0]});
        DWORD effect = 0;
        EXPECT_EQ(DragAndDrop(data.Get(), {f_.PointBelowRows()}, &effect), S_OK);
        std::vector<std::wstring> expected;
        // A row set as "-" reads back as SEPARATOR.
        if (!c.emptyBar) expected = {Folder(0), L"SEPARATOR"};
        expected.push_back(File(1));
        expected.push_back(File(0));
        EXPECT_EQ(f_.RowTargets(), expected);
        EXPECT_EQ(effect, DWORD(DROPEFFECT_LINK));
    }
}

TEST_F(DropTarget, SeparatorWithTheGapBelowTakesTheDropInTheGap) {
    f_.SetRows({Folder(0), L"-", Folder(1)});
    ComPtr<IDataObject> data = f_.DataFor({kDropFiles[0]});
    // From above: the upper part opens the gap above the separator, then its
    // lower part (one row further down now) moves the gap below it.
    DWORD effect = kOffered;
    f_.Target()->DragEnter(data.Get(), 0, f_.PointInRow(1, 0.1), &effect);
    // This DragOver reuses the effect that DragEnter answered.
    f_.Target()->DragOver(0, f_.PointInRow(1, 0.1), &effect);
    ASSERT_EQ(f_.RowTargets(), (std::vector<std::wstring>{Folder(0), L"SPACER", L"SEPARATOR", Folder(1)}));
    effect = kOffered;
    // With the spacer inserted, the separator is row 2 now, and its lower part moves the gap below
    // it.
    f_.Target()->DragOver(0, f_.PointInRow(2, 0.9), &effect);
    ASSERT_EQ(f_.RowTargets(), (std::vector<std::wstring>{Folder(0), L"SEPARATOR", L"SPACER", Folder(1)}));
    effect = kOffered;
    // Row 1 is the separator again here; dropping in its lower part keeps the gap below it.
    EXPECT_EQ(f_.Target()->Drop(data.Get(), 0, f_.PointInRow(1, 0.9), &effect), S_OK);
    WaitForDroppedRows();
    EXPECT_EQ(f_.RowTargets(), (std::vector<std::wstring>{Folder(0), L"SEPARATOR", File(0), Folder(1)}));
}

TEST_F(DropTarget, MiddleOfTheFirstRowWithoutGapInsertsBeforeIt) {
    f_.SetRows({L"-", Folder(0)});
    ComPtr<IDataObject> data = f_.DataFor({kDropFiles[2]});
    DWORD effect = 0;
    // Row 0 is the separator. Its middle, with no gap open, puts the file before it.
    EXPECT_EQ(DragAndDrop(data.Get(), {f_.PointInRow(0, 0.5)}, &effect), S_OK);
    EXPECT_EQ(f_.RowTargets(), (std::vector<std::wstring>{File(2), L"SEPARATOR", Folder(0)}));
}

TEST_F(DropTarget, ItemLockAddsNothingButAFolderRowStillTakesTheDrop) {
    f_.SetRows({Folder(0), Folder(1)});
    // With ItemLock set, neither the gap in the upper part of row 1 nor the place below the rows
    // accepts the drop.
    f_.Band().Settings().ItemLock = TRUE;
    const std::vector<std::wstring> before = f_.RowTargets();

    ComPtr<IDataObject> data = f_.DataFor({kDropFiles[0]});
    DWORD effect = 0;
    EXPECT_EQ(DragAndDrop(data.Get(), {f_.PointInRow(1, 0.1), f_.PointBelowRows()}, &effect), S_OK);
    EXPECT_EQ(f_.RowTargets(), before) << "no gap, no rows";
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));

    // The middle of a folder row: the folder's own drop target takes the drop
    // and answers the effect; the bar adds nothing.
    data = f_.DataFor({kDropFiles[0]});
    // Only COPY is offered, and it comes back from the folder's own target rather than from the
    // bar.
    EXPECT_EQ(DragAndDrop(data.Get(), {f_.PointInRow(0, 0.5)}, &effect, DROPEFFECT_COPY), S_OK);
    EXPECT_EQ(f_.RowTargets(), before);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(f_.Band().RowTarget(), nullptr) << "let go after the drop";
    EXPECT_TRUE(testsupport::FileExists(File(0))) << "a copy leaves the source";
}

TEST_F(DropTarget, FolderRowsGetTheDragAndLetItGoWhenThePointerLeaves) {
    f_.SetRows({Folder(0), Folder(1)});
    ComPtr<IDataObject> data = f_.DataFor({kDropFiles[0]});
    DWORD effect = kOffered;
    f_.Target()->DragEnter(data.Get(), 0, f_.PointInRow(0, 0.5), &effect);
    effect = kOffered;
    f_.Target()->DragOver(0, f_.PointInRow(0, 0.5), &effect);
    // Held here, so that the next target cannot be made where it was.
    ComPtr<IDropTarget> first(f_.Band().RowTarget());
    ASSERT_NE(first.Get(), nullptr) << "the folder's own drop target";
    // The folder row under the pointer becomes the list box's selection.
    EXPECT_EQ(::SendMessageW(f_.Bar(), LB_GETCURSEL, 0, 0), 0);

    effect = kOffered;
    f_.Target()->DragOver(0, f_.PointInRow(0, 0.5), &effect);
    EXPECT_EQ(f_.Band().RowTarget(), first.Get()) << "kept while the pointer stays";

    effect = kOffered;
    f_.Target()->DragOver(0, f_.PointInRow(1, 0.5), &effect);
    EXPECT_NE(f_.Band().RowTarget(), nullptr);
    EXPECT_NE(f_.Band().RowTarget(), first.Get()) << "the next folder's target replaces the first";
    EXPECT_EQ(::SendMessageW(f_.Bar(), LB_GETCURSEL, 0, 0), 1);

    // DragLeave releases the row's target but leaves the selection as it was.
    EXPECT_EQ(f_.Target()->DragLeave(), S_OK);
    EXPECT_EQ(f_.Band().RowTarget(), nullptr);
    EXPECT_EQ(::SendMessageW(f_.Bar(), LB_GETCURSEL, 0, 0), 1) << "the last row stays hot";
    EXPECT_EQ(f_.RowTargets(), (std::vector<std::wstring>{Folder(0), Folder(1)}));
}

TEST_F(DropTarget, DataWithoutUsableShellItemsIsRefused) {
    struct Case {
        const char* what;
        CLIPFORMAT format;
        std::vector<BYTE> bytes;
    };
    std::vector<BYTE> badCount(16, 0);
    // The rest of the buffer holds the two offsets that the count reaches past.
    badCount[0] = 0x40;  // 64 items, two offsets
    std::vector<BYTE> badOffset(16, 0);
    badOffset[0] = 1;
    badOffset[4] = 8;
    badOffset[8] = 0xF0;  // item list far past the end
    const Case cases[] = {
        {"text only", CF_UNICODETEXT, {'a', 0, 0, 0}},
        {"count past the offsets", ShellIdListArrayFormat(), badCount},
        {"offset past the end", ShellIdListArrayFormat(), badOffset},
    };
    f_.SetRows({Folder(0), Folder(1)});
    const std::vector<std::wstring> before = f_.RowTargets();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IDataObject> data = BlockDataObject::Make(c.format, c.bytes);
        ASSERT_TRUE(data);
        DWORD effect = 0;
        // The point lies in the upper part of row 1, which would otherwise open a gap. Drop aborts
        // and answers no effect.
        EXPECT_EQ(DragAndDrop(data.Get(), {f_.PointInRow(1, 0.1)}, &effect), E_ABORT);
        EXPECT_EQ(f_.RowTargets(), before) << "no gap left, nothing added";
        EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    }
}

// A click leaves its row selected; a drag that later comes to that folder row
// still reaches the folder's own drop target instead of adding a shortcut.
TEST_F(DropTarget, AFolderRowLeftSelectedStillTakesTheDrag) {
    f_.SetRows({Folder(0), Folder(1)});
    ::SendMessageW(f_.Bar(), LB_SETCURSEL, 0, 0);
    const std::vector<std::wstring> before = f_.RowTargets();
    ComPtr<IDataObject> data = f_.DataFor({kDropFiles[1]});
    DWORD effect = 0;
    // Separate variables for entering and moving, each offering only COPY.
    DWORD enter = DROPEFFECT_COPY;
    f_.Target()->DragEnter(data.Get(), 0, f_.PointInRow(0, 0.5), &enter);
    DWORD over = DROPEFFECT_COPY;
    f_.Target()->DragOver(0, f_.PointInRow(0, 0.5), &over);
    EXPECT_NE(f_.Band().RowTarget(), nullptr) << "the folder's own drop target";
    effect = DROPEFFECT_COPY;
    // The folder's target answers the drop, and the band lets go of it afterwards.
    EXPECT_EQ(f_.Target()->Drop(data.Get(), 0, f_.PointInRow(0, 0.5), &effect), S_OK);
    EXPECT_EQ(f_.RowTargets(), before) << "the folder's target took the drop: no shortcut added";
    EXPECT_EQ(f_.Band().RowTarget(), nullptr) << "let go after the drop";
}

// An array that reaches past its own end is refused all the way and never
// reaches a folder row's own drop target (the shell's reads it blindly).
TEST_F(DropTarget, AMalformedArrayNeverReachesAFolderRow) {
    // The same kind of buffers as the earlier refusal test; one offset byte differs.
    std::vector<BYTE> badCount(16, 0);
    badCount[0] = 0x40;
    std::vector<BYTE> badOffset(16, 0);
    badOffset[0] = 1;
    badOffset[4] = 12;
    badOffset[8] = 0xF0;
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {{"three bytes", {1, 0, 0}}, {"count past the offsets", badCount}, {"offset past the end", badOffset}};
    f_.SetRows({Folder(0), Folder(1)});
    const std::vector<std::wstring> before = f_.RowTargets();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IDataObject> data = BlockDataObject::Make(ShellIdListArrayFormat(), c.bytes);
        ASSERT_TRUE(data);
        // The middle of a folder row is where a usable array would be handed to the folder's own
        // drop target.
        const POINTL middle = f_.PointInRow(1, 0.5);
        DWORD effect = kOffered;
        // DragEnter and DragOver still succeed, but they answer no effect; only Drop reports
        // E_ABORT.
        EXPECT_EQ(f_.Target()->DragEnter(data.Get(), 0, middle, &effect), S_OK);
        EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE)) << "DragEnter";
        effect = kOffered;
        EXPECT_EQ(f_.Target()->DragOver(0, middle, &effect), S_OK);
        EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE)) << "DragOver";
        EXPECT_EQ(f_.Band().RowTarget(), nullptr) << "the folder's target is never asked";
        effect = kOffered;
        EXPECT_EQ(f_.Target()->Drop(data.Get(), 0, middle, &effect), E_ABORT);
        EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE)) << "Drop";
        EXPECT_EQ(f_.RowTargets(), before);
    }
}

// A drop's rows come named, each with a placeholder for its icon; the icons
// come afterwards from the background (held here until the rows are looked at).
TEST_F(DropTarget, RowsOfADropComeAtOnceAndTheirIconsFollow) {
    // Holds back the background icon extraction until Release, so the rows can be looked at before
    // any icon arrives.
    testsupport::WorkerStepGate icons({{WorkerStep::ExtractIcon, L"", true, true}});
    f_.SetRows({Folder(0)});
    ComPtr<IDataObject> data = f_.DataFor(AllFiles());
    DWORD effect = 0;
    ASSERT_EQ(DragAndDrop(data.Get(), {f_.PointBelowRows()}, &effect), S_OK);
    ASSERT_EQ(f_.RowTargets(), (std::vector<std::wstring>{Folder(0), File(0), File(1), File(2)}));
    for (int row = 1; row <= 3; ++row) {
        const BarItem* item = ItemList(f_.Bar()).At(row);
        ASSERT_NE(item, nullptr);
        // Each new row is named from its target's editing name as soon as the drop completes.
        EXPECT_EQ(item->name, item->target.EditingName()) << row;
        EXPECT_EQ(item->icon.Get(), nullptr) << "placeholder in row " << row;
        EXPECT_TRUE(item->iconPending) << row;
    }
    icons.Release();
    // Once extraction is let go, messages are pumped for up to 10 seconds until all three dropped
    // rows have an icon.
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] {
            for (int row = 1; row <= 3; ++row)
                if (!ItemList(f_.Bar()).At(row)->icon) return false;
            return true;
        },
        10000))
        << "every icon arrived";
}
