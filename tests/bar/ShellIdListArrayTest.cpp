// Reading the "Shell IDList Array" block of a drop: well-formed blocks give
// every item's absolute list in order; blocks whose count, offsets or lists
// reach past their end are refused without reading a byte beyond it (the
// block ends where an inaccessible page begins).
#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bar/ShellIdListArray.h"

namespace {

// Bytes placed so that they end exactly where a no-access page starts.
class GuardedBlock {
public:
    explicit GuardedBlock(const std::vector<BYTE>& bytes) {
        SYSTEM_INFO info{};
        ::GetSystemInfo(&info);
        page_ = info.dwPageSize;
        base_ = static_cast<BYTE*>(::VirtualAlloc(nullptr, 2 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        ::VirtualProtect(base_ + page_, page_, PAGE_NOACCESS, &old);
        data_ = base_ + page_ - bytes.size();
        std::memcpy(data_, bytes.data(), bytes.size());
        size_ = bytes.size();
    }
    ~GuardedBlock() { ::VirtualFree(base_, 0, MEM_RELEASE); }
    const BYTE* Data() const { return data_; }
    SIZE_T Size() const { return size_; }

private:
    BYTE* base_ = nullptr;
    BYTE* data_ = nullptr;
    SIZE_T size_ = 0;
    DWORD page_ = 0;
};

void PutUint(std::vector<BYTE>& bytes, size_t at, UINT value) {
    if (bytes.size() < at + 4) bytes.resize(at + 4);
    std::memcpy(bytes.data() + at, &value, 4);
}

// One identifier of n bytes (cb included), filled with a marker.
void PutIdentifier(std::vector<BYTE>& bytes, USHORT cb, BYTE marker) {
    size_t at = bytes.size();
    bytes.resize(at + cb, marker);
    std::memcpy(bytes.data() + at, &cb, 2);
}

void PutTerminator(std::vector<BYTE>& bytes) { bytes.resize(bytes.size() + 2, 0); }

// A block: parent = one identifier, items = one identifier each (markers 1, 2, ...).
std::vector<BYTE> WellFormed(UINT items) {
    std::vector<BYTE> bytes;
    const size_t header = 4 * (2 + items);
    bytes.resize(header, 0);
    PutUint(bytes, 0, items);
    PutUint(bytes, 4, UINT(bytes.size()));
    PutIdentifier(bytes, 6, 0xAA);
    PutTerminator(bytes);
    for (UINT i = 0; i < items; ++i) {
        PutUint(bytes, 4 * (2 + i), UINT(bytes.size()));
        PutIdentifier(bytes, 8, BYTE(i + 1));
        PutTerminator(bytes);
    }
    return bytes;
}

}  // namespace

TEST(ShellIdListArray, ItemsComeCombinedWithTheParentInTheirOrder) {
    GuardedBlock block(WellFormed(3));
    std::vector<ShellPidl> lists;
    ASSERT_TRUE(ReadShellIdListArray(block.Data(), block.Size(), lists));
    ASSERT_EQ(lists.size(), 3u);
    for (size_t i = 0; i < lists.size(); ++i) {
        const BYTE* list = reinterpret_cast<const BYTE*>(lists[i].Get());
        EXPECT_EQ(PidlSize(lists[i].Get()), 14u);  // parent 6 + item 8
        EXPECT_EQ(list[2], 0xAA);
        EXPECT_EQ(list[6 + 2], BYTE(i + 1));
    }
}

TEST(ShellIdListArray, BlocksReachingPastTheirEndAreRefused) {
    struct Case {
        const char* fault;
        std::vector<BYTE> bytes;
    };
    std::vector<Case> cases;
    {
        std::vector<BYTE> b = WellFormed(2);
        PutUint(b, 0, 1000);  // more items than offsets
        cases.push_back({"count beyond the offsets", b});
    }
    {
        std::vector<BYTE> b = WellFormed(2);
        PutUint(b, 0, 0xFFFFFFFFu);
        cases.push_back({"count that wraps", b});
    }
    {
        std::vector<BYTE> b = WellFormed(2);
        PutUint(b, 4, UINT(b.size()));  // parent starts at the end
        cases.push_back({"parent offset at the end", b});
    }
    {
        std::vector<BYTE> b = WellFormed(2);
        PutUint(b, 12, 0x7FFFFFF0u);
        cases.push_back({"item offset far past the end", b});
    }
    {
        std::vector<BYTE> b = WellFormed(2);
        b.resize(b.size() - 2);  // last list loses its terminator
        cases.push_back({"unterminated last list", b});
    }
    {
        std::vector<BYTE> b = WellFormed(1);
        const size_t last = b.size() - 2 - 8;
        USHORT cb = 0x4000;  // an identifier longer than the block
        std::memcpy(b.data() + last, &cb, 2);
        cases.push_back({"identifier longer than the block", b});
    }
    cases.push_back({"shorter than a header", std::vector<BYTE>{1, 0, 0}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        GuardedBlock block(c.bytes);
        std::vector<ShellPidl> lists;
        EXPECT_FALSE(ReadShellIdListArray(block.Data(), block.Size(), lists));
        EXPECT_TRUE(lists.empty());
    }
}

// A block naming more items than wanted gives the first ones and says how
// many it names.
TEST(ShellIdListArray, OnlyTheFirstItemsAreTakenFromALongBlock) {
    GuardedBlock block(WellFormed(5));
    std::vector<ShellPidl> lists;
    size_t named = 0;
    ASSERT_TRUE(ReadShellIdListArray(block.Data(), block.Size(), lists, 3, &named));
    EXPECT_EQ(named, 5u);
    ASSERT_EQ(lists.size(), 3u);
    for (size_t i = 0; i < lists.size(); ++i)
        EXPECT_EQ(reinterpret_cast<const BYTE*>(lists[i].Get())[6 + 2], BYTE(i + 1));
}
