// A program of its own that sends a window a message, as any other program on the desktop can:
//   foreign_sender <window, hex> <message, hex> <wParam, hex> <lParam, hex>
// Exits with 0 once the window answered, 1 when it did not within 10 s, 2 on bad arguments.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) return 2;
    auto hex = [](const wchar_t* text) { return static_cast<ULONG_PTR>(std::wcstoull(text, nullptr, 16)); };
    const HWND window = reinterpret_cast<HWND>(hex(argv[1]));
    DWORD_PTR answer = 0;
    return ::SendMessageTimeoutW(window, static_cast<UINT>(hex(argv[2])), hex(argv[3]), static_cast<LPARAM>(hex(argv[4])),
                                 SMTO_NORMAL, 10000, &answer) != 0
               ? 0
               : 1;
}
