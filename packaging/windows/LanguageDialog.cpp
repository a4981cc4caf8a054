// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The installer's language dialog, as an NSIS plugin: a list of languages, and OK and Cancel
// buttons that speak the language selected in it. (The stock dialog's buttons are English
// whatever is chosen.) scripts/build-windows.sh builds it for trov.nsi.
//
//   LanguageDialog::Show TITLE INFO DEFAULT COUNT  ID NAME OK CANCEL  [ID NAME OK CANCEL ...]
//
// TITLE is the dialog's caption, INFO the line above the list, DEFAULT the language id
// selected at first (the one the installer chose for the user's settings), COUNT the number
// of languages, each given by its NSIS language id, its name in the list and its two button
// texts. Pushes the id of the language chosen with OK, or "cancel" for Cancel, Esc or the
// close box.
//
// It is loaded alone from the installer's temporary folder, before anything is installed: it
// uses Windows alone, no C++ library.
#include <windows.h>

namespace {

constexpr int kMaxLanguages = 8;
constexpr int kTextLength = 256;
constexpr int kIdLength = 16;
constexpr int kInfo = 100;
constexpr int kList = 101;

}  // namespace

// NSIS's stack of strings, as it hands it to a plugin.
struct stack_t {
    stack_t* next;
    WCHAR text[1];
};

namespace {

struct Language {
    WCHAR id[kIdLength];
    WCHAR name[kTextLength];
    WCHAR ok[kTextLength];
    WCHAR cancel[kTextLength];
};

stack_t** stack;
int stringSize;
WCHAR title[kTextLength];
WCHAR info[kTextLength];
WCHAR defaultId[kIdLength];
Language languages[kMaxLanguages];
int languageCount;

// Takes the top of NSIS's stack into `text` (at most `size` characters with the end); an empty
// stack gives "".
void Pop(WCHAR* text, int size) {
    text[0] = L'\0';
    if (!stack || !*stack) {
        return;
    }
    stack_t* top = *stack;
    lstrcpynW(text, top->text, size);
    *stack = top->next;
    GlobalFree(top);
}

void Push(const WCHAR* text) {
    auto* item =
        static_cast<stack_t*>(GlobalAlloc(GPTR, sizeof(stack_t) + stringSize * sizeof(WCHAR)));
    if (!item) {
        return;
    }
    lstrcpynW(item->text, text, stringSize);
    item->next = *stack;
    *stack = item;
}

// Shows the button texts of the language selected in the list.
void SpeakSelectedLanguage(HWND dialog) {
    const LRESULT selected = SendDlgItemMessageW(dialog, kList, CB_GETCURSEL, 0, 0);
    if (selected >= 0 && selected < languageCount) {
        SetDlgItemTextW(dialog, IDOK, languages[selected].ok);
        SetDlgItemTextW(dialog, IDCANCEL, languages[selected].cancel);
    }
}

// Makes a control at the rectangle given in dialog units, in the dialog's font.
HWND AddControl(HWND dialog, const WCHAR* kind, DWORD style, int id, RECT place) {
    MapDialogRect(dialog, &place);
    HWND control = CreateWindowExW(0, kind, L"", WS_CHILD | WS_VISIBLE | style, place.left,
                                   place.top, place.right - place.left, place.bottom - place.top,
                                   dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);
    return control;
}

void Build(HWND dialog) {
    SetWindowTextW(dialog, title);
    SetWindowTextW(AddControl(dialog, L"Static", SS_LEFT, kInfo, RECT{7, 7, 193, 31}), info);
    HWND list = AddControl(dialog, L"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kList,
                           RECT{7, 35, 193, 120});
    AddControl(dialog, L"Button", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, RECT{89, 57, 139, 71});
    AddControl(dialog, L"Button", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, RECT{143, 57, 193, 71});
    int selected = 0;
    for (int i = 0; i < languageCount; ++i) {
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(languages[i].name));
        if (lstrcmpW(languages[i].id, defaultId) == 0) {
            selected = i;
        }
    }
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SpeakSelectedLanguage(dialog);
    SetFocus(list);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            Build(dialog);
            return FALSE;  // the focus is on the list
        case WM_COMMAND:
            if (LOWORD(wParam) == kList && HIWORD(wParam) == CBN_SELCHANGE) {
                SpeakSelectedLanguage(dialog);
            } else if (LOWORD(wParam) == IDOK) {
                EndDialog(dialog, 1 + SendDlgItemMessageW(dialog, kList, CB_GETCURSEL, 0, 0));
            } else if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, 0);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

// The dialog's frame: 200 x 78 dialog units, centred, in the shell's dialog font; the controls
// come in Build.
INT_PTR RunDialog(void) {
    static DWORD memory[64];
    auto* frame = reinterpret_cast<DLGTEMPLATE*>(memory);
    auto* words = reinterpret_cast<WORD*>(frame + 1);
    frame->style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    frame->cx = 200;
    frame->cy = 78;
    *words++ = 0;  // no menu
    *words++ = 0;  // the standard dialog class
    *words++ = 0;  // the caption comes in Build
    *words++ = 8;  // points
    lstrcpyW(reinterpret_cast<WCHAR*>(words), L"MS Shell Dlg");
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), frame, nullptr, DialogProc, 0);
}

}  // namespace

extern "C" __declspec(dllexport) void Show(HWND, int size, WCHAR*, stack_t** top, void*) {
    stack = top;
    stringSize = size;
    WCHAR count[kIdLength];
    Pop(title, kTextLength);
    Pop(info, kTextLength);
    Pop(defaultId, kIdLength);
    Pop(count, kIdLength);
    int wanted = count[0] >= L'1' && count[0] <= L'9' && count[1] == L'\0' ? count[0] - L'0' : 0;
    if (wanted > kMaxLanguages) {
        wanted = kMaxLanguages;
    }
    for (languageCount = 0; languageCount < wanted; ++languageCount) {
        Language* language = &languages[languageCount];
        Pop(language->id, kIdLength);
        Pop(language->name, kTextLength);
        Pop(language->ok, kTextLength);
        Pop(language->cancel, kTextLength);
    }
    const INT_PTR chosen = RunDialog();
    Push(chosen > 0 && chosen <= languageCount ? languages[chosen - 1].id : L"cancel");
}
