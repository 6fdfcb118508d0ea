// A test file association for one URL scheme: while it lives, the shell's
// "open" of an address of that scheme starts link-recorder.exe (built beside
// the tests), which writes the address to a record file instead of starting
// a browser or mail program. The scheme's own keys come back when it ends.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

namespace dialogtest {

class LinkAssociation {
public:
    explicit LinkAssociation(const std::wstring& scheme);
    ~LinkAssociation();
    LinkAssociation(const LinkAssociation&) = delete;
    LinkAssociation& operator=(const LinkAssociation&) = delete;

    bool Ready() const { return ready_; }
    // Addresses opened so far, in order.
    std::vector<std::wstring> Opened() const;
    // Pumps this thread's messages until count addresses were opened.
    bool WaitForOpened(size_t count, DWORD timeoutMs = 10000) const;

private:
    std::wstring keyPath_;
    std::wstring recordFile_;
    std::wstring savedCommand_;
    bool hadKey_ = false;
    bool ready_ = false;
};

}  // namespace dialogtest
