/*
 * Reads a settings file on a worker thread while the caller's thread goes on, then hands over what
 * was read. Start makes a Work whose Run reads the file, stores the text under the lock and
 * signals an event; Take waits on that event, then moves the text out. When no worker could be
 * started, work_ stays null and Take reads the file itself.
 */
#include "persist/SettingsTextReader.h"

#include <new>
#include <utility>

#include "support/Handles.h"
#include "support/MessageWait.h"
#include "support/WorkerThread.h"

class SettingsTextReader::Work : public WorkerThread {
public:
    explicit Work(const std::wstring& appData)
        : WorkerThread(nullptr, 0), appData_(appData), done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

    bool Ready() const noexcept { return bool(done_); }
    HANDLE Done() const noexcept { return done_.Get(); }
    // Once Done is signalled.
    SettingsText TakeText() {
        std::lock_guard<std::mutex> hold(lock);
        return std::move(text_);
    }

protected:
    void Run() override {
        SettingsText text = SettingsText::Read(appData_);
        {
            std::lock_guard<std::mutex> hold(lock);
            text_ = std::move(text);
        }
        ::SetEvent(done_.Get());
    }

private:
    const std::wstring appData_;
    SettingsText text_;
    UniqueKernelHandle done_;
};

bool SettingsTextReader::Start(const std::wstring& appData) noexcept {
    Cancel();
    try {
        appData_ = appData;
    } catch (...) {
        return false;
    }
    try {
        auto work = std::make_shared<Work>(appData);
        // If the event or the thread could not be made, work_ stays null, and Take then reads the
        // file on the calling thread.
        if (work->Ready() && WorkerThread::Start(work)) work_ = std::move(work);
    } catch (...) {
        // Memory ran out: Take reads the file.
        work_.reset();
    }
    return true;
}

SettingsText SettingsTextReader::Take() noexcept {
    std::shared_ptr<Work> work = std::move(work_);
    work_.reset();
    if (!work) return SettingsText::Read(appData_);
    // On a timeout the worker is let go and Take returns Unread.
    if (!WaitDelivering(work->Done(), kTakeWaitMs, WaitDelivery::Sent)) {
        work->Cancel();
        return SettingsText::Unread();
    }
    try {
        return work->TakeText();
    } catch (...) {
        return SettingsText::Unread();
    }
}

void SettingsTextReader::Cancel() noexcept {
    if (work_) work_->Cancel();
    work_.reset();
}
