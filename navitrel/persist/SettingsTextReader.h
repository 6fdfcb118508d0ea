// Reads a bar's settings file on a worker of its own while the bar's thread
// goes on making the bar; the bar takes what was read when it needs it.
//
//   reader.Start(appData);      // the worker reads
//   ...                         // the window, the items load
//   SettingsText text = reader.Take();
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "persist/SettingsText.h"

class SettingsTextReader {
public:
    // How long Take waits for a read that hangs (a folder on a share that
    // stopped answering) before it leaves the file alone.
    static constexpr DWORD kTakeWaitMs = 10000;

    SettingsTextReader() noexcept = default;
    SettingsTextReader(const SettingsTextReader&) = delete;
    SettingsTextReader& operator=(const SettingsTextReader&) = delete;
    ~SettingsTextReader() { Cancel(); }

    // Starts reading appData's settings file; one started before is let go.
    // Without a worker the file is read at Take. False when memory ran out:
    // there is nothing to take then.
    bool Start(const std::wstring& appData) noexcept;
    // What the read found, waiting for it (messages sent to this thread are
    // delivered meanwhile); Unread when the read hung. Ends the read: a
    // second Take reads the file here.
    SettingsText Take() noexcept;
    // Lets the worker go without waiting for it.
    void Cancel() noexcept;

private:
    class Work;
    std::shared_ptr<Work> work_;
    std::wstring appData_;
};
