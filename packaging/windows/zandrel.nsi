; The Windows installer of Zandrel, made by cmake/make_windows_installer.cmake from the program's
; folder as the zip holds it. It installs for all users into Program Files or for the current user
; alone into the user's own programs folder (no administrator needed), adds a Start-menu entry,
; offers Zandrel in "Open with" for .rm and .rmvb files without taking the default away from
; another player, and lists Zandrel in Apps & features with an uninstaller that removes all of it.
;
;   setup.exe [/S] [/AllUsers | /CurrentUser] [/D=folder]    /S: silently
;   uninstall.exe [/S]
;
; Defined on makensis's command line: VERSION (1.8), VERSION4 (1.8.0.0), BITS (32 or 64),
; FILES (the generated list of the program's files), LICENCE (the GPL's text), ICON, WEB_ADDRESS
; and OUTFILE.

Unicode true
!if ${BITS} == 64
  ; A 64-bit installer for the 64-bit program: Program Files and the registry's native view.
  Target amd64-unicode
!endif
SetCompressor /SOLID lzma
ManifestSupportedOS all

!define PRODUCT Zandrel
!define PUBLISHER "Zandrel developers"
!define PROGID Zandrel.RealMedia
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zandrel"
!define CLASSES "Software\Classes"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion ${VERSION4}
VIFileVersion ${VERSION4}
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "${PRODUCT} ${VERSION} setup"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey LegalCopyright "GNU General Public License, version 2 or later"

; Per-machine when the user may, else per-user; the page and /AllUsers or /CurrentUser choose.
; The uninstaller finds the mode by the hive that holds the install's Apps & features entry.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME InstallLocation
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME InstallLocation
!if ${BITS} == 64
  !define MULTIUSER_USE_PROGRAMFILES64
!endif
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

; The GPL grants rights and asks nothing of a user who only runs the program: Next, not I Agree.
!define MUI_LICENSEPAGE_TEXT_TOP "Zandrel is free software under the GNU General Public License."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "You may use Zandrel freely. The licence sets the terms under which you may pass it on or change it; you need not accept it to install and use the program."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

; The program's files: the macros InstallProgramFiles and RemoveProgramFiles.
!include "${FILES}"

Function .onInit
  !if ${BITS} == 64
    SetRegView 64
  !endif
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !if ${BITS} == 64
    SetRegView 64
  !endif
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

; Tells Explorer that file associations changed.
!macro NotifyAssociationsChanged
  System::Call "shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)"
!macroend

Section
  !insertmacro InstallProgramFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"

  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\zandrel.exe" "" "$INSTDIR\zandrel.exe" 0 \
    SW_SHOWNORMAL "" "Convert RealMedia videos"

  ; "Open with": a ProgID of our own, listed under each type's OpenWithProgids. The types' default
  ; values, which name the program a double click starts, stay as they are.
  WriteRegStr SHCTX "${CLASSES}\${PROGID}" "" "RealMedia video"
  WriteRegStr SHCTX "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\zandrel.exe,0"
  WriteRegStr SHCTX "${CLASSES}\${PROGID}\shell\open" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr SHCTX "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\zandrel.exe" "%1"'
  WriteRegStr SHCTX "${CLASSES}\.rm\OpenWithProgids" "${PROGID}" ""
  WriteRegStr SHCTX "${CLASSES}\.rmvb\OpenWithProgids" "${PROGID}" ""
  ; The name and the types that the "Open with" list shows for the program itself.
  WriteRegStr SHCTX "${CLASSES}\Applications\zandrel.exe" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr SHCTX "${CLASSES}\Applications\zandrel.exe\SupportedTypes" ".rm" ""
  WriteRegStr SHCTX "${CLASSES}\Applications\zandrel.exe\SupportedTypes" ".rmvb" ""
  WriteRegStr SHCTX "${CLASSES}\Applications\zandrel.exe\shell\open\command" "" \
    '"$INSTDIR\zandrel.exe" "%1"'
  !insertmacro NotifyAssociationsChanged

  ; Apps & features. The uninstall command names the mode, so that an install for all users and
  ; one for the current user each remove their own.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zandrel.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${WEB_ADDRESS}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Deletes a key of a file type only when nothing but ours was in it.
!macro RemoveEmptyKey KEY
  DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "${KEY}"
!macroend

Section Uninstall
  !insertmacro RemoveProgramFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The user's own programs folder, when the install made it and nothing else is in it.
  ${If} $MultiUser.InstallMode == CurrentUser
    RMDir "$INSTDIR\.."
  ${EndIf}

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  DeleteRegKey SHCTX "${CLASSES}\${PROGID}"
  DeleteRegKey SHCTX "${CLASSES}\Applications\zandrel.exe"
  DeleteRegValue SHCTX "${CLASSES}\.rm\OpenWithProgids" "${PROGID}"
  !insertmacro RemoveEmptyKey "${CLASSES}\.rm\OpenWithProgids"
  !insertmacro RemoveEmptyKey "${CLASSES}\.rm"
  DeleteRegValue SHCTX "${CLASSES}\.rmvb\OpenWithProgids" "${PROGID}"
  !insertmacro RemoveEmptyKey "${CLASSES}\.rmvb\OpenWithProgids"
  !insertmacro RemoveEmptyKey "${CLASSES}\.rmvb"
  !insertmacro NotifyAssociationsChanged

  DeleteRegKey SHCTX "${UNINSTALL_KEY}"

  ; The choices the program remembered for the user who uninstalls it.
  SetShellVarContext current
  Delete "$APPDATA\${PRODUCT}\zandrel.ini"
  RMDir "$APPDATA\${PRODUCT}"
SectionEnd
