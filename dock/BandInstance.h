// Makes the band as Explorer would: through the registered server, or, when
// the class is not registered (or its server cannot be loaded), from
// navitrel.dll beside the dock's own program.
#pragma once

#include <windows.h>
#include <string>

#include "support/ClassIds.h"
#include "support/ComPtr.h"
#include "support/Handles.h"

namespace dock {

struct BandInstance {
    // Set when the band came from the DLL beside the program. Declared first:
    // the module stays loaded until the band has been released.
    UniqueHModule module;
    ComPtr<IUnknown> band;
    // Why there is no band: a text for the user (empty when there is one).
    std::wstring problem;
};

// The folder of the running program, without a trailing backslash.
std::wstring ProgramFolder();

// OLE must be initialised on this thread.
BandInstance CreateBandInstance();

}  // namespace dock
