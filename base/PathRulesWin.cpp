// The system's part of the path rules: its comparison of names and its long names.
#include <windows.h>

#include "base/PathRules.h"

#include "base/Handles.h"

bool SameFileName(const std::wstring& A, const std::wstring& B) {
    // The file systems compare names by the system's case table, one character for one.
    return A.size() == B.size() && CompareStringOrdinal(A.c_str(), static_cast<int>(A.size()), B.c_str(),
                                                        static_cast<int>(B.size()), TRUE) == CSTR_EQUAL;
}

std::wstring LongPathOf(const std::wstring& Path) {
    // No "insert a disk" box for a path on an empty drive.
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    const DWORD n = GetLongPathNameW(Path.c_str(), nullptr, 0);
    std::wstring spelled;
    if (n > 0) {
        spelled.assign(n, L'\0');
        const DWORD got = GetLongPathNameW(Path.c_str(), spelled.data(), n);
        spelled.resize(got < n ? got : 0);
    }
    SetErrorMode(old);
    return spelled;
}

namespace {

// The path the file or folder at path resolves to, as the system spells it (\\?\ prefix and all); empty when it
// cannot be opened or asked, or is no file of a disk. Opened for its attributes only, shared every way: no other
// program's use is disturbed.
std::wstring FinalPathOf(const std::wstring& path) {
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    TFileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    SetErrorMode(old);
    // A device has no place on a disk to compare (the null device is at every name "NUL").
    if (!file || GetFileType(file.Get()) != FILE_TYPE_DISK)
        return std::wstring();
    std::wstring final(MAX_PATH, L'\0');
    for (int tries = 0; tries < 3; ++tries) {
        const DWORD n = GetFinalPathNameByHandleW(file.Get(), final.data(), static_cast<DWORD>(final.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0)
            return std::wstring();
        if (n < final.size()) {
            final.resize(n);
            return final;
        }
        final.resize(n + 1);  // n counts the terminating zero when the buffer was short
    }
    return std::wstring();
}

}  // namespace

bool IsLink(const std::wstring& Path) {
    const DWORD a = GetFileAttributesW(Path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES)
        return false;
    if (a & FILE_ATTRIBUTE_REPARSE_POINT)
        return true;
    // The file's own place is its folder's place with its name: the folder is resolved as well, so that a link
    // further up leads both to the same place.
    const std::wstring normal = NormalPath(Path, LongPathOf);
    const std::wstring folder = ParentFolder(normal);
    if (folder.empty())
        return false;  // a root
    const std::wstring final = FinalPathOf(Path), folderFinal = FinalPathOf(folder);
    if (final.empty() || folderFinal.empty())
        return false;  // a device or a file the system cannot place: not a file that leads elsewhere
    const bool separated = folderFinal.back() == L'\\' || folderFinal.back() == L'/';
    return !SamePlace(final, folderFinal + (separated ? L"" : L"\\") + LastName(normal), LongPathOf);
}
