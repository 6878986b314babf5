// Holds the Windows clipboard open until it is killed, as a program in the
// middle of a slow copy would; says "holding" once it does. It opens it for
// a window of its own: Wine lets a second opener without a window in when
// the first had none either.
#include <windows.h>

#include <cstdio>

int main() {
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!window || !OpenClipboard(window)) return 1;
    puts("holding");
    fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
