// Resource identifiers of navitrel.dll.
#pragma once

#define IDR_NAVITREL_MANIFEST 2
