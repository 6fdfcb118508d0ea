/*
 * Builds the texts shown when the system refuses a power request: a sentence naming what did not
 * happen, a blank line, then the system's description of the error with the code in parentheses.
 * SystemDescription asks FormatMessageW for the system's text and trims trailing line breaks and
 * spaces. SystemErrorText uses a fixed sentence for ERROR_SUCCESS, and the code alone when the
 * description comes back empty.
 */
#include "UserMessages.h"

#include "HandleOwners.h"
#include "PowerActions.h"

namespace powerdusk {
namespace {

// The system's text for error, without its closing line break.
std::wstring SystemDescription(DWORD error) {
    wchar_t* buffer = nullptr;
    DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    UniqueLocal owner(buffer);
    // A zero length means FormatMessageW found no text for the code, which gives an empty
    // description.
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    return text;
}

const wchar_t* WhatDidNotHappen(int index) {
    switch (index) {
    case PowerActions::ShutDown: return L"The computer was not shut down.";
    case PowerActions::Restart: return L"The computer was not restarted.";
    case PowerActions::LogOff: return L"You were not logged off.";
    // Every other index, including any outside the known actions, gets the sleep sentence.
    default: return L"The computer was not put to sleep.";
    }
}

}  // namespace

std::wstring SystemErrorText(DWORD error) {
    std::wstring code = L"(error " + std::to_wstring(error) + L")";
    if (error == ERROR_SUCCESS) return L"The system gave no reason.";
    std::wstring description = SystemDescription(error);
    return description.empty() ? L"The system gave no description " + code + L"."
                               : description + L" " + code;
}

std::wstring RefusedRequestText(int index, DWORD error) {
    return std::wstring(WhatDidNotHappen(index)) + L"\n\n" + SystemErrorText(error);
}

}  // namespace powerdusk
