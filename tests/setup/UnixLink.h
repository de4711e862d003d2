// Links of the file system as this Wine lets a test make them: CreateSymbolicLinkW answers success and makes nothing,
// so a Unix symbolic link is made with the system's own "ln -s", started like any program (Wine runs Unix programs;
// their process and thread handles are not real and are left alone). Wine shows such a link as a plain file.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

namespace trelm_test {

// The Unix path of a Windows path (Wine's own conversion); empty when there is none.
inline std::string UnixPathOf(const std::wstring& path) {
    using TToUnix = char*(CDECL*)(LPCWSTR);
    const auto toUnix = reinterpret_cast<TToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (!toUnix)
        return std::string();
    char* unix = toUnix(path.c_str());
    if (!unix)
        return std::string();
    std::string out = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

// The Windows path of a Unix path.
inline std::wstring DosPathOf(const std::string& path) {
    using TToDos = WCHAR*(CDECL*)(LPCSTR);
    const auto toDos = reinterpret_cast<TToDos>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_dos_file_name")));
    if (!toDos)
        return std::wstring();
    WCHAR* dos = toDos(path.c_str());
    if (!dos)
        return std::wstring();
    std::wstring out = dos;
    HeapFree(GetProcessHeap(), 0, dos);
    return out;
}

// Whether anything stands at path, a link included whatever it leads to.
inline bool NameTaken(const std::wstring& path) {
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileW(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}

// Whether anything at all stands at path, a link to nothing included, which Wine neither lists nor gives attributes:
// a new file cannot be made there. The one made to ask goes again at once.
inline bool AnythingAt(const std::wstring& path) {
    const HANDLE probe =
        CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS;
    CloseHandle(probe);
    return false;
}

// Runs the Unix program Program (a Unix path) with Args, each a Unix path or word (ASCII), and waits until done()
// tells that it has done its work (at most 5 s).
template <typename TDone>
bool RunUnix(const char* Program, std::initializer_list<std::string> Args, TDone done) {
    const std::wstring exe = DosPathOf(Program);
    if (exe.empty())
        return false;
    std::wstring cmd = L"\"" + exe + L"\"";
    for (const std::string& a : Args) {
        if (a.empty())
            return false;
        cmd += L" \"";
        for (const char c : a)
            cmd += static_cast<wchar_t>(static_cast<unsigned char>(c));
        cmd += L"\"";
    }
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    for (int i = 0; i < 250; ++i) {
        if (done())
            return true;
        Sleep(20);
    }
    return false;
}

// Makes Link a Unix symbolic link to Target (both Windows paths; Link's folder exists, nothing stands at Link).
// True once the link is there.
inline bool MakeUnixLink(const std::wstring& Link, const std::wstring& Target) {
    if (NameTaken(Link))
        return false;
    return RunUnix("/bin/ln", {"-s", UnixPathOf(Target), UnixPathOf(Link)}, [&] { return NameTaken(Link); });
}

// Makes Link a Unix symbolic link to Target, a file that is not there (its folder exists): Wine then shows nothing at
// all at Link. The link is made while Target stands, and Target goes once the link is there.
inline bool MakeUnixLinkToNothing(const std::wstring& Link, const std::wstring& Target) {
    const HANDLE made = CreateFileW(Target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (made == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(made);
    const bool linked = MakeUnixLink(Link, Target);
    return DeleteFileW(Target.c_str()) && linked;
}

// Removes the link Link itself, one to nothing too (DeleteFileW would delete the file it leads to and keep the link).
inline bool RemoveUnixLink(const std::wstring& Link) {
    return !AnythingAt(Link) || RunUnix("/bin/rm", {"-f", UnixPathOf(Link)}, [&] { return !AnythingAt(Link); });
}

}  // namespace trelm_test
