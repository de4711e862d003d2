/*
 * Computes what the installer's wizard decides without windows: version codes, path string
 * helpers, the target-folder proposal, the free-space line and each step's texts.
 * ProposeTargetFolder runs the recorded uninstall path through DriveFolder and NearestExisting,
 * then falls back to D:\, the Program Files folder and C:\, and finally steps up out of a last
 * folder named FolderName. Everything the system reports comes in through TProposalInputs,
 * including the FolderExists and LongName callbacks, so nothing here keeps state. FormatMegabytes
 * and DriveOf produce the pieces FreeSpaceLine joins, and StepTitle and NextCaption map the form's
 * Step to its texts.
 */
#include "setup/WizardLogic.h"

#include <algorithm>

// Matches exact Major/Minor pairs only, so any pair outside the table, such as 6.4, falls through
// to 9999.
int WinVerCode(unsigned Major, unsigned Minor) {
    struct TVer {
        unsigned Major, Minor;
        int Code;
    };
    static const TVer kVersions[] = {{4, 0, 1995},  {4, 10, 1998}, {4, 90, 1999}, {5, 0, 2000},
                                     {5, 1, 2001},  {6, 0, 2005},  {6, 1, 2012},  {6, 2, 2013},
                                     {6, 3, 2014},  {10, 0, 2015}, {10, 1, 2016}};
    for (const TVer& v : kVersions)
        if (v.Major == Major && v.Minor == Minor)
            return v.Code;
    return 9999;
}

std::wstring InvertS(const std::wstring& S) {
    return std::wstring(S.rbegin(), S.rend());
}

int PosR2L(const std::wstring& SubStr, const std::wstring& S) {
    // An empty SubStr, or one longer than S, returns 0 before any string is reversed.
    if (SubStr.empty() || SubStr.size() > S.size())
        return 0;
    const size_t p = InvertS(S).find(InvertS(SubStr));
    // Not found is 0: the position formula alone would give Length(S) - Length(SubStr) + 2.
    if (p == std::wstring::npos)
        return 0;
    // Converts the match in the reversed string back to a 1-based position. Example: S = "a\b\c"
    // (5), SubStr = "\" (1): the reversed S "c\b\a" has it at p = 1, so the result is 5 - 1 - 2 +
    // 2 = 4, the last backslash.
    return static_cast<int>(S.size() - SubStr.size() - (p + 1) + 2);
}

// "C:\A\B" gives "C:\A", and "C:\" gives "C:".
std::wstring FolderPartOf(const std::wstring& Path) {
    const size_t p = Path.rfind(L'\\');
    return p == std::wstring::npos ? std::wstring() : Path.substr(0, p);
}

namespace {

// Path, or its nearest existing parent; empty when not even its drive exists.
std::wstring NearestExisting(std::wstring Path, const TProposalInputs& In) {
    // Without a FolderExists callback the path is kept unchecked.
    if (!In.FolderExists)
        return Path;
    while (!Path.empty()) {
        // A bare "X:" is probed as "X:\", the root form FolderExists expects.
        const std::wstring probe = Path.size() == 2 && Path[1] == L':' ? Path + L'\\' : Path;
        if (In.FolderExists(probe))
            return Path;
        // A missing path of three characters or fewer is the drive itself, so the search gives up
        // with an empty result.
        if (Path.size() <= 3)
            return std::wstring();
        std::wstring trimmed = Path;
        // The trailing backslash goes first, or FolderPartOf would return the same folder. Trace:
        // "C:\A\B" missing, then "C:\A" missing, then "C:" probed as "C:\" exists, so the result
        // is "C:".
        if (trimmed.back() == L'\\')
            trimmed.pop_back();
        Path = FolderPartOf(trimmed);
    }
    return Path;
}

// Path spelled out when it names a folder on a drive letter; empty otherwise (a relative or UNC path, a device).
std::wstring DriveFolder(const std::wstring& Path, const TProposalInputs& In) {
    const std::wstring normal = NormalPath(Path, In.LongName);
    return IsDrivePath(normal) ? normal : std::wstring();
}

}  // namespace

std::wstring ProposeTargetFolder(const TProposalInputs& In, const std::wstring& FolderName) {
    // FolderPartOf below drops the uninstaller's own file name from the recorded path.
    const std::wstring recorded = DriveFolder(In.UninstallString, In);
    std::wstring dir = recorded.empty() ? std::wstring() : NearestExisting(FolderPartOf(recorded), In);
    // A missing drive (-1) counts as 0 MB, and bytes become whole MB: 20,000,000 bytes gives 19,
    // which passes the "more than 10" tests.
    const std::int64_t freeD = In.FreeDBytes < 0 ? 0 : In.FreeDBytes / 1048576;
    // Replaces an empty recorded folder, or one shorter than five characters such as a bare "C:\",
    // with D:\.
    if (In.WinVer > 2002 && dir.size() < 5 && freeD > 10)
        dir = L"D:\\";
    // Still under three characters covers an empty result and the "C:" NearestExisting can return.
    if (dir.size() < 3)
        dir = DriveFolder(In.ProgramFilesDir, In);
    if (dir.empty() && freeD > 10)
        dir = L"D:\\";
    if (dir.empty())
        dir = L"C:\\";
    // The earlier installation's own folder gives way to the folder it was made in; a name inside the path stays.
    if (const std::wstring normal = NormalPath(dir); SameFileName(LastName(normal), FolderName))
        dir = Kosaya(ParentFolder(normal));
    // A parent shorter than three characters falls back to C:\.
    if (dir.size() < 3)
        dir = L"C:\\";
    return dir;
}

std::wstring FormatMegabytes(std::int64_t Mb, wchar_t Separator) {
    std::wstring digits = Mb > 0 ? std::to_wstring(Mb) : std::wstring();
    std::wstring out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // Example: Mb = 1234567 with ',' gives n = 7, and separators go before i = 1 and i = 4, so
        // the result is "1,234,567 Mb". A Mb of 0 or below leaves no digits, giving " Mb".
        if (i > 0 && (n - i) % 3 == 0 && Separator)
            out += Separator;
        out += digits[static_cast<size_t>(i)];
    }
    return out + L" Mb";
}

std::wstring DriveOf(const std::wstring& Path) {
    const std::wstring root = RootOfPath(NormalPath(Path));
    // A drive root "c:\" is cut to its "C:" form, while a network root is returned whole.
    return IsDrivePath(root) ? root.substr(0, 2) : root;
}

std::wstring FreeSpaceLine(std::uint64_t NeededMb, const std::wstring& Drive, const std::wstring& Free) {
    return L"Программе необходимо " + std::to_wstring(NeededMb) + L" Mb. На диске  " + Drive + L"  " + Free +
           L" свободно.";
}

std::wstring UnwritableProposalNote(const std::wstring& Folder) {
    return L"В " + Folder + L" нет прав на запись: предложена ваша папка программ.";
}

std::wstring StepTitle(int Step, const std::wstring& ProgName) {
    switch (Step) {
        case 0:
            return L"Описание " + ProgName;
        case 1:
            return L"Лицензионное соглашение на  " + ProgName;
        case 2:
            return L"Выбор каталога для  " + ProgName;
        case 3:
            return L"Программа " + ProgName + L" в Пуск -> программы";
        case 4:
            return L"Установка  " + ProgName;
        // Step 5, and any value outside 0..4, shows the completion title.
        default:
            return L"Установка  " + ProgName + L"  завершена.";
    }
}

// Negative steps also get "Далее >", and every step after 4 gets "Готово".
std::wstring NextCaption(int Step) {
    if (Step < 4)
        return L"Далее >";
    if (Step == 4)
        return L"Установить";
    return L"Готово";
}
