// Shared parts of notifier_probe.
#include "ProbeSupport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "NotifierDriver.h"
#include "base/Handles.h"
#include "base/Utf.h"
#include "classlib/Graphics.h"
#include "classlib/ImgList.h"
#include "skin/tray/TrayIcon.h"

namespace notifier_probe {

// The wait lasts at most 50 ms per pass, so done() is asked often and the deadline is kept; a null
// done leaves only the time limit. For example, ms = 120 waits about 50, 50 and 20 ms, dispatching
// messages after each wait.
void Loop(ULONGLONG ms, const std::function<bool()>& done) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (GetTickCount64() < end && !(done && done())) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE,
                                  static_cast<DWORD>(std::min<ULONGLONG>(end - GetTickCount64(), 50)), QS_ALLINPUT);
        Application->ProcessMessages();
    }
}

std::unique_ptr<TForm> ShowHostForm() {
    std::unique_ptr<TForm> form(new TForm(nullptr));
    form->SetCaption(L"notifier_probe");
    form->SetBounds(40, 40, 320, 160);
    form->Show();
    return form;
}

TbsTrayIcon* ShowTrayIcon(TForm* form) {
    // The images and the tray icon are given form as their owner, and the caller keeps only the
    // returned pointer.
    auto* images = new TImageList(form, 16, 16);
    // The red channel i * 19 runs from 0 to 228, so every one of the 13 colours fits in a byte and
    // each square differs.
    for (int i = 0; i < 13; ++i) {
        TBitmap bitmap;
        bitmap.SetSize(16, 16);
        bitmap.Canvas()->Brush()->SetColor(static_cast<TColor>(RGB(i * 19, 90, 160)));
        bitmap.Canvas()->FillRect(TRect{0, 0, 16, 16});
        images->Add(&bitmap, nullptr);
    }
    auto* tray = new TbsTrayIcon(form);
    tray->SetIconList(images);
    tray->ShowIcon();
    return tray;
}

std::string ReadProcFile(const std::wstring& path) {
    // FILE_SHARE_WRITE lets the file open while another process keeps it open for writing.
    TFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 0, nullptr));
    std::string bytes;
    if (!file.Valid())
        return bytes;
    char buffer[4096];
    DWORD got = 0;
    // Reads 4 KB pieces until a read fails or returns nothing, or 64 KB has been gathered.
    while (bytes.size() < 65536 && ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

std::wstring UnixProcFolder(const std::wstring& exe) {
    // Only Wine's ntdll exports wine_get_version, so its absence means native Windows.
    if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        return {};
    const std::string path = WideToUtf8(exe);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &found);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    std::wstring folder;
    do {
        const std::wstring pid = found.cFileName;
        // Skips entries of /proc that are not process ids, such as self.
        if (pid.find_first_not_of(L"0123456789") != std::wstring::npos)
            continue;
        const std::string command = ReadProcFile(L"Z:\\proc\\" + pid + L"\\cmdline");
        // The path must be followed by the end, a space or the NUL that separates arguments, so
        // C:\a\b.exe does not match C:\a\b.exe2. The first matching process wins.
        if (command.compare(0, path.size(), path) == 0 &&
            (command.size() == path.size() || command[path.size()] == ' ' || command[path.size()] == '\0')) {
            folder = L"Z:\\proc\\" + pid;
            break;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return folder;
}

std::wstring OwnProcFolder() {
    if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        return {};
    wchar_t own[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    // Z:\a\b.exe and /a/b.exe alike, in lower case: Wine starts a program from a Unix shell with its Unix path.
    auto unixPath = [](std::string path) {
        // For example, "Z:\A\B.exe" becomes "/a/b.exe", as does "/a/B.exe".
        if (path.size() >= 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':')
            path.erase(0, 2);
        for (char& c : path)
            c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return path;
    };
    const std::string path = unixPath(WideToUtf8(own));
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &found);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    std::wstring folder;
    int matches = 0;
    do {
        const std::wstring pid = found.cFileName;
        if (pid.find_first_not_of(L"0123456789") != std::wstring::npos)
            continue;
        const std::string command = ReadProcFile(L"Z:\\proc\\" + pid + L"\\cmdline");
        // The two-character string puts NUL in the set; a plain " \0" literal would hold only the
        // space.
        if (unixPath(command.substr(0, command.find_first_of(std::string(" \0", 2)))) == path) {
            folder = L"Z:\\proc\\" + pid;
            ++matches;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // Two or more matches, such as two copies of the program, give empty rather than a guess.
    return matches == 1 ? folder : std::wstring();
}

double StatusKb(const std::wstring& procFolder, const std::string& field) {
    if (procFolder.empty())
        return -1;
    const std::string status = ReadProcFile(procFolder + L"\\status");
    // The leading newline stops the name from matching the end of another field's name.
    const size_t at = status.find("\n" + field + ":");
    if (at == std::string::npos)
        return -1;
    // Skips the newline and the colon; atof skips the spaces and stops at " kB", so "\nRssAnon:
    // 1234 kB" gives 1234.
    return std::atof(status.c_str() + at + field.size() + 2);
}

HWND StartWithSoundLog(trelm_test::TNotifierProcess& app, const std::wstring& soundLog) {
    // The variable is set only around Start, so the started program can inherit it and later
    // starts do not.
    SetEnvironmentVariableW(L"TRELM_SOUND_LOG", soundLog.c_str());
    const bool started = app.Start();
    SetEnvironmentVariableW(L"TRELM_SOUND_LOG", nullptr);
    HWND main = nullptr;
    // main is assigned inside the condition, so it holds the window once it is visible.
    if (!started || !trelm_test::WaitUntil([&] { return (main = app.MainWindow()) && IsWindowVisible(main); }, 20000)) {
        std::fprintf(stderr, "TrelmMail.exe did not start\n");
        return nullptr;
    }
    return main;
}

}  // namespace notifier_probe
