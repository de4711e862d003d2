// The system's part of the path rules: its comparison of names and its long names.
#include <windows.h>

#include "base/PathRules.h"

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
