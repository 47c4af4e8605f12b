; The per-user installer of VorleQuib. tools/package passes VERSION, STAGE (the installed layout: the launcher,
; "current" and the version's folder), ICON and OUT.
; The program is 64-bit, and so is the installer: a 64-bit Windows needs no 32-bit layer to run it.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define PRODUCT "VorleQuib Pro"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VorleQuib"

Name "${PRODUCT}"
OutFile "${OUT}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\VorleQuib"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey "CompanyName" "VorleQuib"
VIAddVersionKey "LegalCopyright" "VorleQuib"

Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Install"
    ; A running copy quits first, as if the user chose Quit, so that its files can be replaced: the same request
    ; that the uninstaller's hook sends (EVENT_MODIFY_STATE). The event lasts as long as the copy that listens,
    ; so its going tells that the copy ended; the wait gives up after ten seconds.
    System::Call 'kernel32::OpenEventW(i 0x0002, i 0, w "Local\VorleQuib.Quit") p.r0'
    StrCmp $0 0 quit
    System::Call 'kernel32::SetEvent(p r0)'
    System::Call 'kernel32::CloseHandle(p r0)'
    StrCpy $5 0
waitQuit:
    Sleep 500
    System::Call 'kernel32::OpenEventW(i 0x0002, i 0, w "Local\VorleQuib.Quit") p.r0'
    StrCmp $0 0 quit
    System::Call 'kernel32::CloseHandle(p r0)'
    IntOp $5 $5 + 1
    IntCmp $5 20 quit waitQuit quit
quit:
    ; The version's folder first and "current" last: until "current" names the new version, whatever it named
    ; before still starts, and a copy that stops half way never names a folder that is not complete.
    SetOutPath "$INSTDIR\app-${VERSION}"
    File /r "${STAGE}\app-${VERSION}\*.*"
    SetOutPath "$INSTDIR"
    File "${STAGE}\VorleQuib.exe"
    File "${STAGE}\current"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\VorleQuib.exe" "" "$INSTDIR\VorleQuib.exe" 0
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "VorleQuib"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\VorleQuib.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    ; The program's own hook first (launch at login goes); the user's data folder stays where it is.
    ClearErrors
    FileOpen $0 "$INSTDIR\current" r
    IfErrors hooked
    FileRead $0 $1
    FileClose $0
    StrCpy $2 $1 1 -1
    StrCmp $2 "$\n" 0 +2
    StrCpy $1 $1 -1
    StrCpy $2 $1 1 -1
    StrCmp $2 "$\r" 0 +2
    StrCpy $1 $1 -1
    IfFileExists "$INSTDIR\app-$1\VorleQuib.exe" 0 hooked
    ExecWait '"$INSTDIR\app-$1\VorleQuib.exe" --uninstall'
hooked:
    ; The hook had a running copy quit, but its processes may still be ending, and until they have their files
    ; cannot go: the removal is tried again for up to ten seconds.
    StrCpy $5 0
remove:
    Delete "$INSTDIR\VorleQuib.exe"
    Delete "$INSTDIR\current"
    RMDir /r "$INSTDIR\packages"
    ; Every version's folder, whichever updates left.
    FindFirst $3 $4 "$INSTDIR\app-*"
versions:
    StrCmp $4 "" versionsDone
    RMDir /r "$INSTDIR\$4"
    FindNext $3 $4
    Goto versions
versionsDone:
    FindClose $3
    IfFileExists "$INSTDIR\VorleQuib.exe" retry
    FindFirst $3 $4 "$INSTDIR\app-*"
    FindClose $3
    StrCmp $4 "" removed
retry:
    IntOp $5 $5 + 1
    IntCmp $5 20 removed
    Sleep 500
    Goto remove
removed:
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
