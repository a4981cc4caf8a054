; SPDX-FileCopyrightText: 2026 YELK
; SPDX-License-Identifier: MIT

; The TROV installer for 64-bit Windows: installs the program folder that build-windows.sh
; stages into "Program Files\TROV" for all users, adds a Start-menu shortcut and registers an
; uninstaller that removes exactly the files it installed.
;
; scripts/build-windows.sh compiles it with makensis and these definitions:
;   VERSION       the program's version (from the top-level CMakeLists.txt)
;   VERSION4      the same with four numbers, as Windows version resources want it
;   OUTFILE       the installer to write
;   ICON          the program's icon
;   LICENSE       TROV's licence as the staged folder holds it (LICENSE.txt), for the licence page
;   FILES         an include file with the installer's File commands, one folder at a time
;   REMOVE        an include file with the uninstaller's Delete and RMDir commands, by name
;   SIZE_KB       the installed size in KiB, shown by "Apps & features"
;   PLUGINS       the folder holding the language dialog plugin (LanguageDialog.dll, built from
;                 LanguageDialog.c beside this script)

Unicode true
Target amd64-unicode
ManifestSupportedOS all
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma
SetDatablockOptimize on
CRCCheck on

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

!addplugindir /amd64-unicode "${PLUGINS}"

!define PRODUCT "TROV"
!define PUBLISHER "YELK"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TROV"
!define UNINSTALLER "Uninstall.exe"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; A second installation goes where the first one went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING
; The language chosen at installation is kept in the uninstall key, so that the uninstaller
; speaks it too and nothing else is left in the registry.
!define MUI_LANGDLL_REGISTRY_ROOT HKLM
!define MUI_LANGDLL_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "Installer Language"
; The language dialog comes before any language is chosen: it asks in both, and its buttons
; speak the language selected in it.
!define LANGUAGE_DIALOG_TITLE "${PRODUCT} ${VERSION}"
!define LANGUAGE_DIALOG_INFO "Выберите язык установки.$\r$\nPlease select a language."
!define MUI_FINISHPAGE_NOAUTOCLOSE
; The finish page offers to start the program, as the Start-menu shortcut does.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!define MUI_UNFINISHPAGE_NOAUTOCLOSE

!insertmacro MUI_PAGE_WELCOME
; The licence grants rights and asks nothing of someone who only uses the program: the page
; shows it and goes on with "Next" rather than asking to accept it.
!define MUI_LICENSEPAGE_TEXT_TOP "$(LicenseTop)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenseBottom)"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

LangString LicenseTop ${LANG_RUSSIAN} "${PRODUCT} — свободная программа под лицензией MIT."
LangString LicenseTop ${LANG_ENGLISH} "${PRODUCT} is free software under the MIT licence."
LangString LicenseBottom ${LANG_RUSSIAN} "Лицензия разрешает пользоваться программой, \
изменять и распространять её; при распространении текст лицензии должен идти вместе с ней. \
Лицензии библиотек Qt и MinGW — в папке licenses программы и в THIRD-PARTY.txt."
LangString LicenseBottom ${LANG_ENGLISH} "The licence lets you use, change and pass on the \
program; whoever passes it on must pass this text on with it. The licences of the Qt and \
MinGW libraries are in the program's licenses folder and in THIRD-PARTY.txt."
ReserveFile /plugin LanguageDialog.dll

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP|MB_OK "${PRODUCT} ${VERSION}: 64-bit Windows is needed." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    SetShellVarContext all
    ; A second installation speaks the language of the first one without asking.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "Installer Language"
    ${If} $0 != ""
        StrCpy $LANGUAGE $0
    ${ElseIfNot} ${Silent}
        LanguageDialog::Show "${LANGUAGE_DIALOG_TITLE}" "${LANGUAGE_DIALOG_INFO}" "$LANGUAGE" 2 \
            ${LANG_RUSSIAN} "Русский" "ОК" "Отмена" ${LANG_ENGLISH} "English" "OK" "Cancel"
        Pop $LANGUAGE
        ${If} $LANGUAGE == "cancel"
            Abort
        ${EndIf}
    ${EndIf}
FunctionEnd

; Starts the installed program through its Start-menu shortcut, as the user would: handed to
; the shell (explorer), it runs as the user who is signed in, not with the installer's
; administrator rights, and in its own folder.
Function StartProgram
    Exec '"$WINDIR\explorer.exe" "$SMPROGRAMS\${PRODUCT}.lnk"'
FunctionEnd

Section "TROV"
    SectionIn RO
    !include "${FILES}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    ; The shortcut starts the program in its own folder.
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\trov.exe" "" "$INSTDIR\trov.exe" 0
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\trov.exe,0"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Installer Language" "$LANGUAGE"
SectionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
    !insertmacro MUI_UNGETLANGUAGE
FunctionEnd

; Only what the installer put there goes: the files by name, then each folder if it is empty
; (a file the user saved in the folder keeps it, and the folder's parent is never touched).
Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    !include "${REMOVE}"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
