// The class identifiers of navitrel.dll's two COM classes, written once. The
// type library source (resources/Navitrel.idl) and the code (support/ClassIds.h) both
// take them from here; nothing else spells them.
#pragma once

#define NAVITREL_BAND_UUID 377D8121-EFAA-4D1C-981B-8BFAD9F10DE3
#define NAVITREL_LOADER_UUID F880A4A8-C436-4AC4-AFD1-AA0BDC9552DD
