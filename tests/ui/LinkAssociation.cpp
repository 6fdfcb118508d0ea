/*
 * Points a URL scheme's open command in HKEY_CLASSES_ROOT at link-recorder.exe for the object's
 * lifetime and reads back what it records. The constructor notes whether the scheme key existed
 * and saves its command, then writes its own keys. The destructor puts the saved command back, or
 * deletes the whole key it created, and removes the record file. Opened parses the record file as
 * newline-ended wide text, and WaitForOpened pumps messages until enough lines appear.
 */
#include "LinkAssociation.h"

#include <shlwapi.h>

#include "support/AppDataFolder.h"
#include "support/MessagePump.h"
#include "support/TestPaths.h"

namespace dialogtest {

namespace {

bool SetDefaultValue(HKEY root, const std::wstring& path, const std::wstring& value) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes the terminator: "ab" takes 6 bytes.
    const LONG status = ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool ReadDefaultValue(HKEY root, const std::wstring& path, std::wstring& value) {
    // Holds up to 2048 wide characters. A longer value makes RegGetValueW fail, and false is
    // returned.
    wchar_t text[2048] = L"";
    DWORD size = sizeof(text);
    // RRF_NOEXPAND keeps an expandable value's text as stored, so the destructor writes back the
    // same text.
    if (::RegGetValueW(root, path.c_str(), nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                       text, &size) != ERROR_SUCCESS)
        return false;
    value = text;
    return true;
}

std::wstring TempRecordFile() {
    wchar_t folder[MAX_PATH] = L"";
    wchar_t file[MAX_PATH] = L"";
    ::GetTempPathW(MAX_PATH, folder);
    ::GetTempFileNameW(folder, L"lnk", 0, file);
    ::DeleteFileW(file);
    return file;
}

}  // namespace

// The scheme's key in HKEY_CLASSES_ROOT (Wine looks there for URL schemes).
LinkAssociation::LinkAssociation(const std::wstring& scheme) : keyPath_(scheme) {
    recordFile_ = TempRecordFile();
    const std::wstring commandKey = keyPath_ + L"\\shell\\open\\command";
    HKEY existing = nullptr;
    // Only the key's existence matters here, so the key is closed at once.
    hadKey_ = ::RegOpenKeyExW(HKEY_CLASSES_ROOT, keyPath_.c_str(), 0, KEY_READ, &existing) == ERROR_SUCCESS;
    if (existing) ::RegCloseKey(existing);
    // When the key exists but holds no readable command, savedCommand_ stays empty, and the
    // destructor writes that empty command back.
    if (hadKey_) ReadDefaultValue(HKEY_CLASSES_ROOT, commandKey, savedCommand_);
    const std::wstring recorder = testsupport::ProgramFolder() + L"\\link-recorder.exe";
    // The record file and the opened address (%1) are each quoted, so paths with spaces stay
    // single arguments.
    const std::wstring command = L"\"" + recorder + L"\" \"" + recordFile_ + L"\" \"%1\"";
    // The && chain stops at the first failure, so no key is written when the recorder or the
    // record file name is missing.
    ready_ = testsupport::FileExists(recorder) && !recordFile_.empty() &&
             SetDefaultValue(HKEY_CLASSES_ROOT, keyPath_, L"URL:" + scheme) &&
             SetDefaultValue(HKEY_CLASSES_ROOT, commandKey, command);
    // The "URL Protocol" value is added only to a key this object created. An existing scheme
    // keeps its own values.
    if (ready_ && !hadKey_) {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, keyPath_.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            ::RegSetValueExW(key, L"URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t));
            ::RegCloseKey(key);
        }
    }
}

LinkAssociation::~LinkAssociation() {
    // A key that already existed gets only its command back. A key this object created is removed
    // together with all its subkeys.
    if (hadKey_)
        SetDefaultValue(HKEY_CLASSES_ROOT, keyPath_ + L"\\shell\\open\\command", savedCommand_);
    else
        ::SHDeleteKeyW(HKEY_CLASSES_ROOT, keyPath_.c_str());
    ::DeleteFileW(recordFile_.c_str());
}

std::vector<std::wstring> LinkAssociation::Opened() const {
    const std::string bytes = testsupport::ReadFileBytes(recordFile_);
    // Only whole wchar_t units are copied, so a trailing odd byte is dropped.
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    if (!text.empty()) memcpy(&text[0], bytes.data(), text.size() * sizeof(wchar_t));
    std::vector<std::wstring> lines;
    size_t start = 0;
    // Only lines ended by '\n' are returned, so text after the last newline, such as a line still
    // being written, is not counted.
    for (size_t end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

bool LinkAssociation::WaitForOpened(size_t count, DWORD timeoutMs) const {
    // Rereads and reparses the whole record file each time the condition is checked.
    return testsupport::PumpUntil([&] { return Opened().size() >= count; }, timeoutMs);
}

}  // namespace dialogtest
