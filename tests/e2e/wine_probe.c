// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// What the end-to-end tests under wine see of the windows on the desktop they run in, where
// the windows are no top-level X windows (wine's own desktop): a console program that
// prints, one line per window and fields separated by tabs, in UTF-8.
//
//   wine_probe windows        every top-level window: handle, owner handle (0 for none),
//                             visible (1/0), taskbar (1 when the shell gives it a taskbar
//                             button: shown, and unowned or an app window, and no tool window),
//                             process id, left, top, width, height (of its frame, in pixels of
//                             the desktop), window class, title
//   wine_probe controls HWND  every control inside the window HWND (hexadecimal): control id,
//                             window class, visible (1/0), enabled (1/0), checked (1/0, for
//                             buttons), text
//
// Built by the tests with MinGW-w64 (build_wine_probe in scripts/lib/wine.sh).
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

static HANDLE output;

// Writes `text` to the standard output as UTF-8, with tabs and line breaks inside it turned
// into spaces, so that each window stays one line of fields.
static void WriteField(const wchar_t* text, int last) {
    wchar_t clean[1024];
    int length = 0;
    for (; text[length] != L'\0' && length < 1023; ++length) {
        const wchar_t c = text[length];
        clean[length] = (c == L'\t' || c == L'\r' || c == L'\n') ? L' ' : c;
    }
    clean[length] = last ? L'\n' : L'\t';
    char bytes[4096];
    const int count =
        WideCharToMultiByte(CP_UTF8, 0, clean, length + 1, bytes, sizeof bytes, NULL, NULL);
    DWORD written = 0;
    WriteFile(output, bytes, (DWORD)count, &written, NULL);
}

static void WriteNumber(unsigned long long value, int hex) {
    wchar_t text[32];
    swprintf(text, 32, hex ? L"%llx" : L"%llu", value);
    WriteField(text, 0);
}

static void WriteSigned(long value) {
    wchar_t text[32];
    swprintf(text, 32, L"%ld", value);
    WriteField(text, 0);
}

static int ShownOnTaskbar(HWND window) {
    const LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
    if (!IsWindowVisible(window) || (extended & WS_EX_TOOLWINDOW) != 0) {
        return 0;
    }
    return GetWindow(window, GW_OWNER) == NULL || (extended & WS_EX_APPWINDOW) != 0;
}

static BOOL CALLBACK ListWindow(HWND window, LPARAM unused) {
    (void)unused;
    wchar_t className[256] = L"";
    wchar_t title[1024] = L"";
    DWORD process = 0;
    GetClassNameW(window, className, 256);
    GetWindowTextW(window, title, 1024);
    GetWindowThreadProcessId(window, &process);
    WriteNumber((ULONG_PTR)window, 1);
    WriteNumber((ULONG_PTR)GetWindow(window, GW_OWNER), 1);
    WriteNumber(IsWindowVisible(window) ? 1 : 0, 0);
    WriteNumber((unsigned long long)ShownOnTaskbar(window), 0);
    WriteNumber(process, 0);
    RECT frame = {0, 0, 0, 0};
    GetWindowRect(window, &frame);
    WriteSigned(frame.left);
    WriteSigned(frame.top);
    WriteSigned(frame.right - frame.left);
    WriteSigned(frame.bottom - frame.top);
    WriteField(className, 0);
    WriteField(title, 1);
    return TRUE;
}

// The text of a control of another process: WM_GETTEXT, which the system copies across.
static BOOL CALLBACK ListControl(HWND control, LPARAM unused) {
    (void)unused;
    wchar_t className[256] = L"";
    wchar_t text[1024] = L"";
    GetClassNameW(control, className, 256);
    SendMessageTimeoutW(control, WM_GETTEXT, 1024, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, NULL);
    WriteNumber((unsigned long long)GetDlgCtrlID(control), 0);
    WriteField(className, 0);
    WriteNumber(IsWindowVisible(control) ? 1 : 0, 0);
    WriteNumber(IsWindowEnabled(control) ? 1 : 0, 0);
    DWORD_PTR checked = 0;
    if (wcscmp(className, L"Button") == 0) {
        SendMessageTimeoutW(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &checked);
    }
    WriteNumber(checked == BST_CHECKED ? 1 : 0, 0);
    WriteField(text, 1);
    return TRUE;
}

int wmain(int argc, wchar_t** argv) {
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (argc == 2 && wcscmp(argv[1], L"windows") == 0) {
        return EnumWindows(ListWindow, 0) ? 0 : 1;
    }
    if (argc == 3 && wcscmp(argv[1], L"controls") == 0) {
        const HWND window = (HWND)(ULONG_PTR)wcstoull(argv[2], NULL, 16);
        if (!IsWindow(window)) {
            fwprintf(stderr, L"wine_probe: no window %ls\n", argv[2]);
            return 1;
        }
        EnumChildWindows(window, ListControl, 0);
        return 0;
    }
    fwprintf(stderr, L"usage: wine_probe windows | wine_probe controls HWND\n");
    return 2;
}
