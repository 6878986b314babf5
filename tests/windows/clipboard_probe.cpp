// The Windows clipboard as the Wine tests need to see it.
//   hold     holds it open until killed, as a program in the middle of a slow
//            copy would, and says "holding" once it does. It opens it for a
//            window of its own: Wine lets a second opener without a window in
//            when the first had none either.
//   x-owns   exits with 0 when an X program owns it, that is when Wine's own
//            clipboard window has taken it over from the Windows programs.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    if (argc == 2 && strcmp(argv[1], "hold") == 0) {
        HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        if (!window || !OpenClipboard(window)) return 1;
        puts("holding");
        fflush(stdout);
        Sleep(INFINITE);
    }
    if (argc == 2 && strcmp(argv[1], "x-owns") == 0) {
        wchar_t name[64] = L"";
        HWND owner = GetClipboardOwner();
        return owner && GetClassNameW(owner, name, 64) && wcscmp(name, L"__wine_clipboard_manager") == 0 ? 0 : 1;
    }
    fprintf(stderr, "usage: clipboard_probe hold|x-owns\n");
    return 2;
}
