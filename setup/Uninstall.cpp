/*
 * Holds the uninstaller's pure rules: which folder names are acceptable, which shortcut names
 * belong to a Start-menu folder, the Russian texts of its boxes, the name of its temporary copy
 * and the check of its finishing command line. Nothing here calls the system; the name tests rely
 * on SameFileName, LastName and NormalPath.
 */
#include "setup/Uninstall.h"

#include "base/PathRules.h"

namespace {

constexpr const wchar_t* kCopyHead = L"TrelmUninstall_";
constexpr const wchar_t* kCopyTail = L".exe";

bool AllDigits(const std::wstring& s) {
    // An empty string is not a number.
    if (s.empty())
        return false;
    for (const wchar_t c : s)
        if (c < L'0' || c > L'9')
            return false;
    return true;
}

bool EndsWithName(const std::wstring& s, const std::wstring& tail) {
    return s.size() >= tail.size() && SameFileName(s.substr(s.size() - tail.size()), tail);
}

}  // namespace

bool IsSingleFolderName(const std::wstring& Name) {
    // Rejects the empty name, the dot names and a trailing dot or blank before scanning the
    // characters.
    if (Name.empty() || Name == L"." || Name == L".." || Name.back() == L'.' || Name.back() == L' ')
        return false;
    for (const wchar_t c : Name)
        if (c < 32 || std::wstring(L"\\/:*?\"<>|").find(c) != std::wstring::npos)
            return false;
    return true;
}

std::vector<std::wstring> StartMenuLinkNames(const std::wstring& FolderName) {
    return {FolderName + L".lnk", L"Uninstall Trelm Mail.lnk", L"Help Trelm Mail.lnk"};
}

std::wstring NotThisInstallationText(const std::wstring& Recorded) {
    std::wstring text = L"Эта программа удаления не относится к установленной Trelm Mail,\rпоэтому ничего не удалено.";
    if (Recorded.empty())
        return text + L"\rЗаписи об установке Trelm Mail в системе нет.";
    const size_t slash = Recorded.rfind(L'\\');
    // Only the folder part of the recorded path is shown; e.g. "C:\P\app.exe" gives "C:\P", and a
    // path without a backslash is shown whole.
    return text + L"\rTrelm Mail установлена в " + (slash == std::wstring::npos ? Recorded : Recorded.substr(0, slash));
}

std::wstring FilesStayedText(const std::vector<std::wstring>& Files, bool Busy) {
    const bool one = Files.size() == 1;
    std::wstring text = Busy  ? (one ? L"Этот файл занят другой программой, поэтому ничего не удалено:"
                                     : L"Эти файлы заняты другой программой, поэтому ничего не удалено:")
                        : one ? L"Не удалось удалить этот файл:"
                              : L"Не удалось удалить эти файлы:";
    for (const std::wstring& f : Files)
        text += L"\r" + f;
    return text + L"\rЗапись об установке и программа удаления оставлены, чтобы удаление можно было повторить.";
}

std::wstring LinksLeftText(const std::vector<std::wstring>& Links) {
    std::wstring text = Links.size() == 1 ? L"Здесь ссылка на другое место, она оставлена как была:"
                                          : L"Здесь ссылки на другое место, они оставлены как были:";
    for (const std::wstring& link : Links)
        text += L"\r" + link;
    return text;
}

std::wstring UninstallCopyName(std::uint32_t ProcessId) {
    return kCopyHead + std::to_wstring(ProcessId) + kCopyTail;
}

bool IsUninstallCopyName(const std::wstring& Name) {
    const std::wstring head = kCopyHead, tail = kCopyTail;
    // At least one character must lie between head and tail; the head is compared exactly, the
    // tail with SameFileName, e.g. "TrelmUninstall_42.exe" leaves "42" to test.
    if (Name.size() <= head.size() + tail.size() || Name.compare(0, head.size(), head) != 0 ||
        !EndsWithName(Name, tail))
        return false;
    return AllDigits(Name.substr(head.size(), Name.size() - head.size() - tail.size()));
}

bool ParseFinishArgs(const std::vector<std::wstring>& Args, TFinishArgs& Out) {
    // At most 19 digits keeps the value below the unsigned 64-bit limit, so stoull cannot
    // overflow; 20 nines are refused here.
    if (Args.size() != 3 || Args[0] != kFinishFlag || !AllDigits(Args[1]) || Args[1].size() > 19 ||
        !IsUninstallerFile(Args[2]))
        return false;
    Out.Process = std::stoull(Args[1]);
    Out.Original = Args[2];
    // A process id of 0 is refused, though Out has already been filled.
    return Out.Process != 0;
}

bool IsUninstallerFile(const std::wstring& Path) {
    // Only the last name of the normalized path is compared, so the file may lie in any folder.
    return SameFileName(LastName(NormalPath(Path)), L"Uninstall_Trelm Mail.exe");
}
