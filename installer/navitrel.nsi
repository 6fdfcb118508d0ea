; The setup program of Navitrel and Powerdusk, for one architecture.
;
;   makensis -DARCH=x64|x86 -DBUILD_DIR=<build/arch> -DSAMPLE_CONFIG=<config.ini>
;            -DVERSION=<a.b.c> -DOUTFILE=<setup.exe> navitrel.nsi
;
; Installs navitrel.dll, powerdusk.exe with a sample config.ini, readme.html and
; install.html from BUILD_DIR, registers the COM server by calling its
; DllRegisterServer (the keys regsvr32 writes), and adds an uninstaller to
; Add/Remove Programs. The uninstaller unregisters the server first, then
; removes every file, shortcut and key it made; the user's bar files in
; %APPDATA%\Navitrel are never touched. /S runs either silently.
;
; The screen-edge dock (navitrel-dock.exe) comes with a Start-menu shortcut;
; starting it at sign-in (a Run entry of the user who installs) is an option,
; off unless chosen on the components page or given as /STARTDOCK.

!ifndef ARCH | BUILD_DIR | SAMPLE_CONFIG | VERSION | OUTFILE
  !error "define ARCH, BUILD_DIR, SAMPLE_CONFIG, VERSION and OUTFILE"
!endif

Unicode true
!if "${ARCH}" == "x64"
  ; 64-bit setup and uninstaller: the 64-bit registry view and Program Files.
  Target amd64-unicode
  !define REG_VIEW 64
  !define PROGRAM_FILES "$PROGRAMFILES64"
  !define BITS "64-bit"
!else if "${ARCH}" == "x86"
  Target x86-unicode
  !define REG_VIEW 32
  !define PROGRAM_FILES "$PROGRAMFILES"
  !define BITS "32-bit"
!else
  !error "ARCH is x64 or x86, not ${ARCH}"
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include x64.nsh

!define PRODUCT "Navitrel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Navitrel"
!define START_MENU "$SMPROGRAMS\Navitrel"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Navitrel Dock"

Name "${PRODUCT}"
Caption "${PRODUCT} ${VERSION} (${BITS}) Setup"
OutFile "${OUTFILE}"
InstallDir "${PROGRAM_FILES}\Navitrel"
; The setup stub reads its own registry view here (a 64-bit stub the 64-bit one).
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup (${BITS})"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" ""

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\readme.html"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show the overview (readme.html)"
!insertmacro MUI_PAGE_WELCOME
!if /FileExists "${BUILD_DIR}/navitrel-dock.exe"
!insertmacro MUI_PAGE_COMPONENTS
!endif
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView ${REG_VIEW}
  SetShellVarContext all
!if "${ARCH}" == "x86"
  ; 64-bit Explorer loads only 64-bit extensions.
  ${If} ${RunningX64}
    MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION "This setup installs the 32-bit Navitrel. On 64-bit Windows, Explorer shows the bar of navitrel-setup-x64.exe only; this one shows in 32-bit programs.$\n$\nInstall the 32-bit Navitrel anyway?" /SD IDOK IDOK +2
    Abort
  ${EndIf}
!endif
!if /FileExists "${BUILD_DIR}/navitrel-dock.exe"
  Call ReadDockOption
!endif
FunctionEnd

Function un.onInit
  SetRegView ${REG_VIEW}
  SetShellVarContext all
FunctionEnd

Section "Navitrel" SectionMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  ; A folder window with the bar open holds navitrel.dll: setup then asks to
  ; close it and retry.
  File "${BUILD_DIR}/navitrel.dll"
  File "${BUILD_DIR}/powerdusk.exe"
  File "${BUILD_DIR}/readme.html"
  File "${BUILD_DIR}/install.html"
  ; A config.ini already there is the user's own: keep it.
  SetOverwrite off
  File "/oname=config.ini" "${SAMPLE_CONFIG}"
  SetOverwrite on

  CreateDirectory "${START_MENU}"
  CreateShortCut "${START_MENU}\Powerdusk.lnk" "$INSTDIR\powerdusk.exe"
  CreateShortCut "${START_MENU}\Navitrel Read Me.lnk" "$INSTDIR\readme.html"

  ; ---- Screen-edge dock (optional) ------------------------------------------
  ; navitrel-dock.exe is installed, with a Start-menu shortcut, only when the
  ; build made it (BUILD_DIR/navitrel-dock.exe). The uninstaller removes both
  ; either way.
!if /FileExists "${BUILD_DIR}/navitrel-dock.exe"
  File "${BUILD_DIR}/navitrel-dock.exe"
  CreateShortCut "${START_MENU}\Navitrel Dock.lnk" "$INSTDIR\navitrel-dock.exe"
!endif
  ; ----------------------------------------------------------------------------

  ; The uninstaller and its entry come before the registration, so that a
  ; setup stopped there can still be removed.
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} (${BITS})"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "$INSTDIR\install.html"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; DllRegisterServer in this process, as regsvr32 calls it.
  ClearErrors
  RegDLL "$INSTDIR\navitrel.dll"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "Navitrel could not be registered. Run setup as an administrator.$\n$\nThe files stay in $INSTDIR; the uninstaller removes them." /SD IDOK
    Abort "navitrel.dll could not be registered"
  ${EndIf}
SectionEnd

!if /FileExists "${BUILD_DIR}/navitrel-dock.exe"
; Off by default: the dock starts at sign-in only when the user asks for it.
Section /o "Start the dock at sign-in" SectionDockAtSignIn
  WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\navitrel-dock.exe"'
SectionEnd

; /STARTDOCK on the command line chooses the sign-in option (for silent installs).
Function ReadDockOption
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/STARTDOCK" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SectionDockAtSignIn} ${SF_SELECTED}
  ${EndIf}
FunctionEnd
!endif

Section "Uninstall"
  ; Unregister while the DLL is still there.
  ClearErrors
  UnRegDLL "$INSTDIR\navitrel.dll"
  ${If} ${Errors}
    DetailPrint "navitrel.dll could not be unregistered"
  ${EndIf}

  ; Files Explorer or a running program may hold go when Windows restarts.
  Delete /REBOOTOK "$INSTDIR\navitrel.dll"
  Delete /REBOOTOK "$INSTDIR\powerdusk.exe"
  Delete /REBOOTOK "$INSTDIR\navitrel-dock.exe"
  Delete "$INSTDIR\config.ini"
  Delete "$INSTDIR\readme.html"
  Delete "$INSTDIR\install.html"
  Delete "$INSTDIR\uninstall.exe"
  ; Not /r: files a user put in the folder keep it.
  RMDir /REBOOTOK "$INSTDIR"

  Delete "${START_MENU}\Powerdusk.lnk"
  Delete "${START_MENU}\Navitrel Read Me.lnk"
  Delete "${START_MENU}\Navitrel Dock.lnk"
  RMDir "${START_MENU}"
  DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
