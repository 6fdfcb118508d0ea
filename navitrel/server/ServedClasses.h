// The classes navitrel.dll serves, in the order of registration and of the
// class-object lookup: the band, then the Loader.
#pragma once

#include <windows.h>
#include <comcat.h>
#include <cstddef>

#include "server/ClassFactory.h"
#include "server/RegistryScript.h"

struct ServedClass {
    const CLSID* clsid;
    CreateInstanceFunction createInstance;
    // The keys and values the class registers.
    const RegistryScript* script;
    // Component categories the class implements (may be none).
    const CATID* implementedCategories;
    size_t implementedCategoryCount;
};

inline constexpr size_t kServedClassCount = 2;
extern const ServedClass kServedClasses[kServedClassCount];

// The key that makes Explorer load the Loader into every browser window:
// written after everything else, removed before anything else.
extern const RegistryScript kHelperObjectScript;
