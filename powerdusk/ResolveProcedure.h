// Finding an export of a system library at run time.
#pragma once

#include <windows.h>

namespace powerdusk {

// The address of procedureName exported by moduleName, using the module if it is
// already loaded and otherwise loading it from the system folder (never from the
// program's folder or the current directory); nullptr when the module cannot be
// loaded or has no such export. A module loaded here stays loaded for the life of
// the process, so the address stays valid.
FARPROC ResolveProcedure(const wchar_t* moduleName, const char* procedureName);

}  // namespace powerdusk
