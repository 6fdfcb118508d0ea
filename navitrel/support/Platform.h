// Facts about the platform the module runs on.
#pragma once

// True when ntdll exports wine_get_version: the module runs under Wine.
bool RunningUnderWine() noexcept;
