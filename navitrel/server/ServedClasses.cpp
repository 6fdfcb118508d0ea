/*
 * Holds the registration data of the module's two classes as constant tables. For each class there
 * are its versioned ProgID key, its version-independent ProgID key and its CLSID key, each a list
 * of lines that the registry script code applies. kServedClasses binds each CLSID to its creation
 * function, its script and its implemented categories. Only the CLSID keys and the helper-object
 * key set replace, so those are cleared of anything beneath them before being written again.
 * ProgID keys are written over in place.
 */
#include "server/ServedClasses.h"

#include <iterator>
#include <shlguid.h>

#include "Navitrel_h.h"
#include "server/BandObject.h"
#include "server/LoaderObject.h"
#include "support/ClassIds.h"

namespace {


// The band: ProgIDs, the CLSID key with the DefaultLoad switch.

const RegistryLine kBandProgIdLines[] = {
    {nullptr, nullptr, L"Navitrel"},
    {L"CLSID", nullptr, NAVITREL_BAND_CLSID_TEXT},
};

// CurVer leads from the version-independent ProgID to the versioned one.
const RegistryLine kBandIndependentProgIdLines[] = {
    {nullptr, nullptr, L"Navitrel"},
    {L"CLSID", nullptr, NAVITREL_BAND_CLSID_TEXT},
    {L"CurVer", nullptr, L"Navitrel.Navitrel.1"},
};

// Lines with a null subkey are values on the CLSID key itself; the InprocServer32 default value
// receives the module path when the script is applied.
const RegistryLine kBandClsidLines[] = {
    {nullptr, nullptr, L"Navitrel"},
    {L"ProgID", nullptr, L"Navitrel.Navitrel.1"},
    {L"VersionIndependentProgID", nullptr, L"Navitrel.Navitrel"},
    {L"Programmable", nullptr, nullptr},
    {L"InprocServer32", nullptr, kModulePathToken},
    {L"InprocServer32", L"ThreadingModel", L"Apartment"},
    {nullptr, L"DefaultLoad", L"TRUE"},
    {nullptr, L"AppID", L"{3DD2233D-F8A9-434c-90D5-E261E1352066}"},
    {nullptr, L"HelpText", L"A Customizable Shorcut Bar For MS Explorer"},
    {L"TypeLib", nullptr, L"{1AE216EE-934F-4078-A150-C3BCBD659C5B}"},
};

// The keys are applied in this order, so a failure while writing the CLSID key leaves both ProgID
// keys in place.
const RegistryKeyScript kBandKeys[] = {
    {HKEY_CLASSES_ROOT, L"Navitrel.Navitrel.1", false, kBandProgIdLines, std::size(kBandProgIdLines)},
    {HKEY_CLASSES_ROOT, L"Navitrel.Navitrel", false, kBandIndependentProgIdLines,
     std::size(kBandIndependentProgIdLines)},
    {HKEY_CLASSES_ROOT, L"CLSID\\" NAVITREL_BAND_CLSID_TEXT, true, kBandClsidLines, std::size(kBandClsidLines)},
};

const RegistryScript kBandScript = {kBandKeys, std::size(kBandKeys)};

// The Loader: ProgIDs, the CLSID key and its entry in the browser helper
// object list. Its TypeLib value is not the module's LIBID and is written as is.

const RegistryLine kLoaderProgIdLines[] = {
    {nullptr, nullptr, L"Loader Class"},
    {L"CLSID", nullptr, NAVITREL_LOADER_CLSID_TEXT},
};

const RegistryLine kLoaderIndependentProgIdLines[] = {
    {nullptr, nullptr, L"Loader Class"},
    {L"CLSID", nullptr, NAVITREL_LOADER_CLSID_TEXT},
    {L"CurVer", nullptr, L"NavitrelLoader.Loader.1"},
};

const RegistryLine kLoaderClsidLines[] = {
    {nullptr, nullptr, L"Loader Class"},
    {L"ProgID", nullptr, L"NavitrelLoader.Loader.1"},
    {L"VersionIndependentProgID", nullptr, L"NavitrelLoader.Loader"},
    {L"Programmable", nullptr, nullptr},
    {L"InprocServer32", nullptr, kModulePathToken},
    {L"InprocServer32", L"ThreadingModel", L"Apartment"},
    {nullptr, L"AppID", L""},
    {L"TypeLib", nullptr, L"{CC17D2ED-017E-4AEB-90E5-57E8317A2161}"},
};

const RegistryKeyScript kLoaderKeys[] = {
    {HKEY_CLASSES_ROOT, L"NavitrelLoader.Loader.1", false, kLoaderProgIdLines,
     std::size(kLoaderProgIdLines)},
    {HKEY_CLASSES_ROOT, L"NavitrelLoader.Loader", false, kLoaderIndependentProgIdLines,
     std::size(kLoaderIndependentProgIdLines)},
    {HKEY_CLASSES_ROOT, L"CLSID\\" NAVITREL_LOADER_CLSID_TEXT, true, kLoaderClsidLines,
     std::size(kLoaderClsidLines)},
};

const RegistryScript kLoaderScript = {kLoaderKeys, std::size(kLoaderKeys)};

// With no lines, replace makes this key's only content the empty key itself: any existing key and
// its subkeys are deleted and it is created again empty.
const RegistryKeyScript kHelperObjectKeys[] = {
    {HKEY_LOCAL_MACHINE,
     L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects\\" NAVITREL_LOADER_CLSID_TEXT,
     true, nullptr, 0},
};

const CATID kBandCategories[] = {CATID_InfoBand};

}  // namespace

// This sits outside the anonymous namespace because the header declares it extern.
const RegistryScript kHelperObjectScript = {kHelperObjectKeys, std::size(kHelperObjectKeys)};

// The Loader implements no categories, hence the null pointer and zero count.
const ServedClass kServedClasses[kServedClassCount] = {
    {&CLSID_Railstrip, &BandObject::CreateInstance, &kBandScript, kBandCategories,
     std::size(kBandCategories)},
    {&CLSID_Loader, &LoaderObject::CreateInstance, &kLoaderScript, nullptr, 0},
};
