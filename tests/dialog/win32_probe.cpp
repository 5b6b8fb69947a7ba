// What the window tests under Wine cannot do from Linux: start kestrin.exe as a launcher without a
// console window does, read the texts of a message box, and move the option window to a monitor
// of another DPI.
//   win32_probe start-hidden PROGRAM [ARGUMENT...]   runs PROGRAM with CREATE_NO_WINDOW and ends
//                                                    with its exit status
//   win32_probe texts TITLE                          prints the texts of the message box TITLE,
//                                                    the box's own first, one a line
//   win32_probe dpi-changed TITLE DPI                tells the window TITLE, as Windows does, that
//                                                    it is now on a monitor of DPI; then prints its
//                                                    frame and its controls' places in it

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// The class of the system's dialog boxes, message boxes among them.
constexpr wchar_t DialogClass[] = L"#32770";

std::string Utf8(const std::wstring& text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    bytes.resize(bytes.size() - 1);
    return bytes;
}

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The command line of the program and its arguments, each quoted as the C runtime reads it back
// (the tests' arguments hold no quotes).
std::wstring CommandLine(int argc, wchar_t** argv, int first) {
    std::wstring line;
    for (int i = first; i < argc; ++i) line.append(line.empty() ? L"\"" : L" \"").append(argv[i]).append(L"\"");
    return line;
}

int StartHidden(int argc, wchar_t** argv) {
    std::wstring line = CommandLine(argc, argv, 2);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                          &process))
        return 125;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 125;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

BOOL CALLBACK PrintChildText(HWND child, LPARAM) {
    const std::wstring text = TextOf(child);
    if (!text.empty()) std::printf("%s\n", Utf8(text).c_str());
    return TRUE;
}

int PrintTexts(const wchar_t* title) {
    const HWND box = ::FindWindowW(DialogClass, title);
    if (box == nullptr) return 1;
    std::printf("%s\n", Utf8(TextOf(box)).c_str());
    ::EnumChildWindows(box, PrintChildText, 0);
    return 0;
}

BOOL CALLBACK PrintChildPlace(HWND child, LPARAM parent) {
    RECT place{};
    ::GetWindowRect(child, &place);
    ::MapWindowPoints(nullptr, reinterpret_cast<HWND>(parent), reinterpret_cast<POINT*>(&place), 2);
    std::printf("%s %ld %ld %ld %ld\n", Utf8(TextOf(child)).c_str(), place.left, place.top, place.right - place.left,
                place.bottom - place.top);
    return TRUE;
}

// The suggested frame goes where Windows puts it, in the receiving process: the message carries
// its address there.
int ChangeDpi(const wchar_t* title, int dpi) {
    const HWND window = ::FindWindowW(nullptr, title);
    if (window == nullptr) return 1;
    RECT frame{};
    ::GetWindowRect(window, &frame);
    const RECT suggested{frame.left, frame.top, frame.left + ::MulDiv(frame.right - frame.left, dpi, 96),
                         frame.top + ::MulDiv(frame.bottom - frame.top, dpi, 96)};
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    const HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr) return 2;
    void* remote = ::VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (remote == nullptr || !::WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr)) return 2;
    ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote));
    ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    ::CloseHandle(process);
    ::GetWindowRect(window, &frame);
    std::printf("frame %ld %ld %ld %ld\n", frame.left - suggested.left, frame.top - suggested.top,
                frame.right - frame.left, frame.bottom - frame.top);
    std::printf("suggested %ld %ld\n", suggested.right - suggested.left, suggested.bottom - suggested.top);
    ::EnumChildWindows(window, PrintChildPlace, reinterpret_cast<LPARAM>(window));
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"start-hidden" && argc > 2) return StartHidden(argc, argv);
    if (command == L"texts" && argc == 3) return PrintTexts(argv[2]);
    if (command == L"dpi-changed" && argc == 4) return ChangeDpi(argv[2], std::wcstol(argv[3], nullptr, 10));
    std::fprintf(stderr,
                 "usage: win32_probe start-hidden PROGRAM [ARGUMENT...] | texts TITLE | dpi-changed TITLE DPI\n");
    return 2;
}
