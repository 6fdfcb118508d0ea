// Texts of the messages the launcher shows when the system refuses what the user
// asked for.
#pragma once

#include <windows.h>

#include <string>

namespace powerdusk {

// The system's description of an error code, followed by the code, for example
// "Access is denied. (error 5)". A code the system has no text for gives the code alone.
std::wstring SystemErrorText(DWORD error);

// What to tell the user when the request of the action at index (see
// PowerActions::Action) was refused with the given error.
std::wstring RefusedRequestText(int index, DWORD error);


}  // namespace powerdusk
