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
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
; The two setups can be installed side by side on 64-bit Windows. The Start
; menu and the current user's Run key are shared by 32-bit and 64-bit
; programs, so each setup has its own Start-menu folder and sign-in entry:
; removing one leaves the other's shortcuts alone. (The Add/Remove Programs
; entry and the registration live in each one's own registry view.)
!if "${ARCH}" == "x64"
  !define START_MENU "$SMPROGRAMS\Navitrel"
  !define RUN_VALUE "Navitrel Dock"
!else
  !define START_MENU "$SMPROGRAMS\Navitrel (32-bit)"
  !define RUN_VALUE "Navitrel Dock (32-bit)"
!endif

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
  CreateDirectory "$INSTDIR"
  Call RestrictFolderOutsideProgramFiles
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

;---- Rights of a folder outside Program Files --------------------------------
; Every user's Explorer loads navitrel.dll from the installation folder. A
; folder under Program Files inherits rights that let only administrators
; change it. Any other folder inherits its parent's: C:\Navitrel, for one,
; would let every signed-in user replace the DLL. There setup makes
; Administrators the owner, removes the inherited rights and grants full
; control to Administrators and SYSTEM and read and run to Users. The groups
; are named by their well-known SIDs, which read the same in every language.
; When that fails, setup stops before it installs anything there.

; $0: a full path, $1: a folder. $2 = 1 when $0 is $1 or lies below it.
Function IsInFolder
  StrCpy $2 0
  StrCmp $1 "" done
  StrLen $3 $1
  StrCpy $4 $0 $3
  StrCmp $4 $1 0 done  ; not case-sensitive
  StrCpy $4 $0 1 $3
  StrCmp $4 "" 0 +2
    StrCpy $2 1
  StrCmp $4 "\" 0 +2
    StrCpy $2 1
  done:
FunctionEnd

; $R0: the command line. Runs it, logs its output in the details and leaves
; its exit code (or "error" when it could not be started) in $R1.
Function RunRightsCommand
  DetailPrint "Running: $R0"
  nsExec::ExecToLog $R0
  Pop $R1
  DetailPrint "Exit code: $R1"
FunctionEnd

Function RestrictFolderOutsideProgramFiles
  GetFullPathName $0 "$INSTDIR"
  StrCmp $0 "" 0 +2
    StrCpy $0 "$INSTDIR"
  GetFullPathName $1 "$PROGRAMFILES64"
  Call IsInFolder
  StrCmp $2 1 protected
  GetFullPathName $1 "$PROGRAMFILES32"
  Call IsInFolder
  StrCmp $2 1 protected
  DetailPrint "$0 is outside Program Files: only administrators may change it."
  StrCpy $R0 '"$SYSDIR\icacls.exe" "$0" /setowner *S-1-5-32-544 /T /C /Q'
  Call RunRightsCommand
  StrCmp $R1 0 0 failed
  StrCpy $R0 '"$SYSDIR\icacls.exe" "$0" /inheritance:r /grant:r *S-1-5-32-544:(OI)(CI)F *S-1-5-18:(OI)(CI)F *S-1-5-32-545:(OI)(CI)RX /Q'
  Call RunRightsCommand
  StrCmp $R1 0 0 failed
  Return
  protected:
    DetailPrint "$0 is in Program Files and keeps the rights it has there."
    Return
  failed:
    MessageBox MB_OK|MB_ICONSTOP "Setup could not limit the rights of$\r$\n$0$\r$\nto administrators (icacls ended with $R1). Every user's Explorer loads Navitrel from this folder, so any user who may change it could change what Explorer runs.$\r$\n$\r$\nChoose a folder in Program Files, or one only administrators may change." /SD IDOK
    RMDir "$0"  ; only when setup's own empty folder
    Abort "The rights of $0 could not be limited; nothing was installed there."
FunctionEnd
;-------------------------------------------------------------------------------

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
  Call un.RemoveConfigIfUnchanged
  Delete "$INSTDIR\readme.html"
  Delete "$INSTDIR\install.html"
  Delete "$INSTDIR\uninstall.exe"
  ; Not /r: files a user put in the folder keep it. A kept config.ini is no
  ; reason to ask for a restart.
  ${If} ${FileExists} "$INSTDIR\config.ini"
    RMDir "$INSTDIR"
  ${Else}
    RMDir /REBOOTOK "$INSTDIR"
  ${EndIf}

  Delete "${START_MENU}\Powerdusk.lnk"
  Delete "${START_MENU}\Navitrel Read Me.lnk"
  Delete "${START_MENU}\Navitrel Dock.lnk"
  RMDir "${START_MENU}"
  DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

; config.ini is removed only when it is, byte for byte, the sample setup
; installed. One the user changed is their own: it stays, and with it the
; folder, and the details say so.
Function un.RemoveConfigIfUnchanged
  IfFileExists "$INSTDIR\config.ini" 0 done
  InitPluginsDir
  File "/oname=$PLUGINSDIR\sample-config.ini" "${SAMPLE_CONFIG}"
  StrCpy $R0 "$INSTDIR\config.ini"
  StrCpy $R1 "$PLUGINSDIR\sample-config.ini"
  Call un.SameBytes
  ${If} $R2 == 1
    Delete "$INSTDIR\config.ini"
  ${Else}
    DetailPrint "Kept $INSTDIR\config.ini: it was changed after setup installed it."
    DetailPrint "Kept the folder $INSTDIR, which holds it."
  ${EndIf}
  done:
FunctionEnd

; $R2 = 1 when the files $R0 and $R1 can be read and hold the same bytes.
Function un.SameBytes
  StrCpy $R2 0
  ClearErrors
  FileOpen $R3 $R0 r
  IfErrors done
  FileOpen $R4 $R1 r
  IfErrors closeFirst
  ${Do}
    ClearErrors
    FileReadByte $R3 $R5
    IfErrors 0 +2
      StrCpy $R5 "end"
    ClearErrors
    FileReadByte $R4 $R6
    IfErrors 0 +2
      StrCpy $R6 "end"
    ${If} $R5 != $R6
      ${Break}
    ${EndIf}
    ${If} $R5 == "end"
      StrCpy $R2 1
      ${Break}
    ${EndIf}
  ${Loop}
  FileClose $R4
  closeFirst:
  FileClose $R3
  done:
FunctionEnd
