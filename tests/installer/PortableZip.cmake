# The portable zip, checked as a user meets it:
#   cmake -DZIP=<navitrel-portable-x64.zip> -DCHECK=<portable-check.exe> -P PortableZip.cmake
# Fails unless the zip holds exactly the listed files. Then makes a fresh Wine
# prefix beside the tests' own ($WINEPREFIX-portable; nothing is registered
# there), unpacks the zip into its C:\Portable and runs portable-check.exe
# there, which starts the dock from that folder and waits for its bar. The
# fresh prefix is removed afterwards.
set(expected config.ini navitrel-dock.exe navitrel.dll powerdusk.exe readme.html)

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${ZIP} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${ZIP} cannot be read: ${status}")
endif()
string(REPLACE "\n" ";" entries "${listing}")
list(REMOVE_ITEM entries "")
list(SORT entries)
if(NOT entries STREQUAL expected)
  message(FATAL_ERROR "${ZIP} holds [${entries}], not [${expected}]")
endif()
message(STATUS "${ZIP} holds exactly: ${entries}")

if(NOT DEFINED ENV{WINEPREFIX} OR "$ENV{WINEPREFIX}" STREQUAL "")
  message(FATAL_ERROR "WINEPREFIX is not set (run through scripts/test.sh)")
endif()
set(prefix "$ENV{WINEPREFIX}-portable")
set(wine ${CMAKE_COMMAND} -E env WINEPREFIX=${prefix} WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d")
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${wine} wineboot -i RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND ${wine} wineserver -w)
# Unmanaged windows, as in the tests' prefix: without it every closed window
# waits on an absent window manager.
execute_process(COMMAND ${wine} wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f
                OUTPUT_QUIET ERROR_QUIET)
set(folder ${prefix}/drive_c/Portable)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP} WORKING_DIRECTORY ${folder} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${ZIP} cannot be unpacked: ${status}")
endif()
execute_process(COMMAND ${wine} NAVITREL_PORTABLE_FOLDER=C:\\Portable wine ${CHECK} RESULT_VARIABLE result)
execute_process(COMMAND ${wine} wineserver -k OUTPUT_QUIET ERROR_QUIET)
file(REMOVE_RECURSE ${prefix})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the dock from the portable zip did not open its bar in a fresh prefix (${result})")
endif()
