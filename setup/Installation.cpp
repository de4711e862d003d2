#include "setup/Installation.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <vector>

#include "app/Autostart.h"
#include "app/WebLinks.h"
#include "base/Files.h"
#include "base/Handles.h"
#include "base/PathRules.h"
#include "setup/Leftovers.h"
#include "setup/SetupSystem.h"
#include "setup/Uninstall.h"

namespace {

// Blocks are read and written this many bytes at a time (a multiple of both block sizes); the gauge still moves
// one step at a time.
constexpr DWORD kChunk = 64 * 1024;

std::wstring Joined(const std::wstring& a, const std::wstring& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return a + L"\r" + b;
}

bool WriteAll(HANDLE file, const char* data, DWORD size) {
    DWORD written = 0;
    return WriteFile(file, data, size, &written, nullptr) && written == size;
}

bool ReadAll(HANDLE file, char* data, DWORD size) {
    DWORD read = 0;
    return ReadFile(file, data, size, &read, nullptr) && read == size;
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The installer's own file, opened with full sharing so that a running copy can read it; its size.
TFileHandle OpenSetupFile(const std::wstring& path, std::uint64_t& size) {
    TFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER li{};
    if (!file || !GetFileSizeEx(file.Get(), &li))
        return TFileHandle();
    size = static_cast<std::uint64_t>(li.QuadPart);
    return file;
}

bool SeekTo(HANDLE file, std::uint64_t at) {
    LARGE_INTEGER li{};
    li.QuadPart = static_cast<LONGLONG>(at);
    return SetFilePointerEx(file, li, nullptr, FILE_BEGIN) != FALSE;
}

// Where the payload starts in the open file, when the file holds all of it.
std::optional<std::uint64_t> WholePayloadAt(HANDLE file, std::uint64_t size, const TPayloadTable& table) {
    std::string head(static_cast<size_t>(std::min<std::uint64_t>(size, kPayloadHeaderRead)), '\0');
    if (!SeekTo(file, 0) || !ReadAll(file, head.data(), static_cast<DWORD>(head.size())))
        return std::nullopt;
    const std::optional<std::uint64_t> start = PayloadStart(head);
    if (!start || *start > size || size - *start < PayloadBytes(table))
        return std::nullopt;
    return start;
}

// Reads slot's bytes from the file's position in chunks, each handed to sink; the CRC-32 of all of them, nothing
// when the file cannot be read or sink refuses a chunk.
std::optional<std::uint32_t> ReadSlot(HANDLE file,
                                      const TPayloadSlot& slot,
                                      std::vector<char>& buffer,
                                      const std::function<bool(const char*, DWORD)>& sink) {
    std::uint32_t crc = 0;
    for (std::uint64_t left = slot.Bytes(); left > 0;) {
        const DWORD n = static_cast<DWORD>(std::min<std::uint64_t>(left, buffer.size()));
        if (!ReadAll(file, buffer.data(), n))
            return std::nullopt;
        crc = PayloadCrc(crc, buffer.data(), n);
        if (sink && !sink(buffer.data(), n))
            return std::nullopt;
        left -= n;
    }
    return crc;
}

bool SetValue(HKEY key, const wchar_t* name, const std::wstring& value) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

constexpr std::array<const wchar_t*, 3> kEntryValues = {L"UninstallString", L"DisplayName", L"Nazva_Papki"};

// The uninstall entry as it was before the installation wrote it, to be put back when the installation fails.
class TEntrySnapshot {
  public:
    TEntrySnapshot() {
        HKEY raw = nullptr;
        existed_ = RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_READ, &raw) == ERROR_SUCCESS;
        TRegKeyHandle key(raw);
        for (size_t i = 0; existed_ && i < kEntryValues.size(); ++i) {
            DWORD type = 0, size = 0;
            if (RegQueryValueExW(raw, kEntryValues[i], nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
                continue;
            std::vector<BYTE> data(size);
            if (RegQueryValueExW(raw, kEntryValues[i], nullptr, &type, data.data(), &size) == ERROR_SUCCESS)
                values_[i] = TValue{type, std::move(data)};
        }
    }
    void Restore() const {
        if (!existed_) {
            RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallKey);
            return;
        }
        HKEY raw = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_SET_VALUE, &raw) != ERROR_SUCCESS)
            return;
        TRegKeyHandle key(raw);
        for (size_t i = 0; i < kEntryValues.size(); ++i) {
            if (values_[i])
                RegSetValueExW(raw, kEntryValues[i], 0, values_[i]->Type, values_[i]->Data.data(),
                               static_cast<DWORD>(values_[i]->Data.size()));
            else
                RegDeleteValueW(raw, kEntryValues[i]);
        }
    }

  private:
    struct TValue {
        DWORD Type;
        std::vector<BYTE> Data;
    };
    bool existed_ = false;
    std::array<std::optional<TValue>, 3> values_;
};

// The files of one installation on their way into the target folder: each written under a temporary name, then put
// in the place of the old one, which is kept under a name of its own until the installation is whole. Whatever
// has not been committed when the object goes is undone.
class TFileSwap {
  public:
    TFileSwap(const std::wstring& dir, const TPayloadTable& table) : dir_(dir) {
        for (size_t i = 0; i < table.size(); ++i) {
            files_[i].Final = dir + table[i].Name;
            files_[i].Temp = TempNameOf(files_[i].Final, TTempKind::SetupNew, GetCurrentProcessId());
            files_[i].Old = TempNameOf(files_[i].Final, TTempKind::SetupOld, GetCurrentProcessId());
        }
    }
    TFileSwap(const TFileSwap&) = delete;
    TFileSwap& operator=(const TFileSwap&) = delete;
    ~TFileSwap() {
        if (!committed_)
            Undo();
    }

    // Makes the target folder when it is missing; false when it cannot be made.
    bool MakeFolder() {
        if (CreateDirectoryW(dir_.c_str(), nullptr)) {
            madeFolder_ = true;
            return true;
        }
        const DWORD a = GetFileAttributesW(dir_.c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    // The temporary file of slot i, new and empty (never one that was there before).
    TFileHandle CreateTemp(size_t i) {
        TFileHandle file(CreateFileW(files_[i].Temp.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        files_[i].TempMade = file.Valid();
        return file;
    }
    const std::wstring& Final(size_t i) const { return files_[i].Final; }
    // Whether an earlier installation's files lie in the folder.
    bool HadOldFiles() const {
        for (const TFile& f : files_)
            if (Exists(f.Final))
                return true;
        return false;
    }
    const std::wstring& Temp(size_t i) const { return files_[i].Temp; }
    // Puts every temporary file in its place; the file that could not be moved (the old one or the new one), empty
    // when all are in place.
    std::wstring PutInPlace() {
        for (TFile& f : files_) {
            if (const TPathKind kind = PathKindOf(f.Final); kind != TPathKind::None) {
                // Only an earlier installation's file is set aside; anything else that came there since the check
                // stays where it is.
                if (kind != TPathKind::File || !MoveFileExW(f.Final.c_str(), f.Old.c_str(), 0))
                    return f.Final;
                f.OldMoved = true;
            }
            if (!MoveFileExW(f.Temp.c_str(), f.Final.c_str(), 0))
                return f.Final;
            f.TempMade = false;
            f.NewInPlace = true;
        }
        return std::wstring();
    }
    // The installation is whole: the old files go. The ones that cannot go (still in use) are returned.
    std::vector<std::wstring> Commit() {
        committed_ = true;
        std::vector<std::wstring> kept;
        for (const TFile& f : files_) {
            if (!f.OldMoved)
                continue;
            // A link that took the set-aside name since is not the file set aside: it stays.
            if (IsLink(f.Old)) {
                kept.push_back(f.Old);
                continue;
            }
            // The earlier installation's file, whatever its attributes; only its name when it has others (a hard
            // link to a user's file), whose attributes are the same and stay as they were.
            if (!RemoveFileName(f.Old))
                kept.push_back(f.Old);
        }
        return kept;
    }

  private:
    struct TFile {
        std::wstring Final, Temp, Old;
        bool TempMade = false, OldMoved = false, NewInPlace = false;
    };
    void Undo() {
        // Only what this installation made or set aside is touched, and a link that came in its place since is not.
        for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
            TFile& f = *it;
            if (f.NewInPlace && !IsLink(f.Final) && DeleteFileW(f.Final.c_str()))
                f.NewInPlace = false;
            if (f.OldMoved && !f.NewInPlace && !IsLink(f.Old) && MoveFileExW(f.Old.c_str(), f.Final.c_str(), 0))
                f.OldMoved = false;
            if (f.TempMade && !IsLink(f.Temp) && DeleteFileW(f.Temp.c_str()))
                f.TempMade = false;
        }
        if (madeFolder_)
            RemoveDirectoryW(dir_.c_str());  // only when nothing else came into it meanwhile
    }

    std::wstring dir_;
    std::array<TFile, kPayloadSlotCount> files_;
    bool madeFolder_ = false;
    bool committed_ = false;
};

std::wstring LinkWarning(const std::wstring& link) {
    return L"Не удалось создать ярлык " + link;
}

std::wstring DamagedWarning(const std::wstring& setupPath, const std::wstring& what) {
    return L"Файл установки повреждён: " + setupPath + L"\r" + what + L"\rНичего не установлено.";
}

std::wstring SlotName(const TPayloadSlot& slot) {
    return slot.Name.substr(1);
}

std::wstring RefusedWarning(const std::wstring& path, TPathKind kind) {
    switch (kind) {
        case TPathKind::Folder:
            return L"Вместо файла здесь каталог: " + path + L"\rУстановка не заменяет каталоги. Ничего не установлено.";
        case TPathKind::Device:
            return L"Вместо файла здесь устройство: " + path +
                   L"\rУстановка не заменяет устройства. Ничего не установлено.";
        default:
            return L"Вместо файла или каталога здесь ссылка на другое место: " + path +
                   L"\rУстановка не заменяет ссылки. Ничего не установлено.";
    }
}

// What the Start-menu shortcuts lead to, in their order: the program, its uninstaller, its help file.
std::array<std::wstring, 3> ShortcutTargets(const std::wstring& dir) {
    return {dir + kProgramName, dir + kUninstallerName, dir + L"\\TrelmMail_help.chm"};
}

// Where the chosen shortcuts go: the Start-menu folder with its three shortcuts (StartMenuLinkNames, in the order of
// ShortcutTargets), the desktop shortcut. A place whose special folder the system does not name is not known: its
// shortcuts are not made and the warning names them.
struct TShortcutPlaces {
    bool Menu = false, MenuKnown = false;
    std::wstring MenuFolder;
    std::vector<std::wstring> MenuLinks;
    bool Desktop = false, DesktopKnown = false;
    std::wstring DesktopLink;
};

TShortcutPlaces ShortcutPlaces(const TInstallChoice& choice) {
    TShortcutPlaces p;
    p.Menu = choice.StartMenuFlag;
    if (p.Menu) {
        const std::wstring programs = GetSpecialFolderLocation(CSIDL_PROGRAMS);
        p.MenuKnown = !programs.empty();
        p.MenuFolder = Kosaya(programs) + choice.FolderName;
        for (const std::wstring& name : StartMenuLinkNames(choice.FolderName))
            p.MenuLinks.push_back(p.MenuFolder + L"\\" + name);
    }
    p.Desktop = choice.DesktopFlag;
    if (p.Desktop) {
        const std::wstring desktop = GetSpecialFolderLocation(CSIDL_DESKTOPDIRECTORY);
        p.DesktopKnown = !desktop.empty();
        p.DesktopLink = Kosaya(desktop) + choice.FolderName + L".lnk";
    }
    return p;
}

// The warning for the folder when it is a link, or for the first of Setup's own names in it (the payload's and the
// language file) or of the shortcuts' targets inside it at which stands anything but a plain file: a folder, a link or
// a device of the user's would be set aside under a name of Setup's and lost to its owner. Empty when all is well.
std::wstring RefusedInFolder(const std::wstring& dir) {
    if (IsLink(dir))
        return RefusedWarning(dir, TPathKind::Link);
    std::vector<std::wstring> paths;
    for (const std::wstring& name : OwnFileNames())
        paths.push_back(dir + L"\\" + name);
    for (const std::wstring& target : ShortcutTargets(dir))
        if (IsInside(target, dir))
            paths.push_back(target);
    for (const std::wstring& path : paths) {
        const TPathKind kind = PathKindOf(path);
        if (kind != TPathKind::None && kind != TPathKind::File)
            return RefusedWarning(path, kind);
    }
    return std::wstring();
}

// The same for the shortcuts' names: a link there is somebody's, and the shortcut moved over its name would take its
// place. The Start-menu folder may be a folder; a link or a device at its name is refused too.
std::wstring RefusedShortcut(const TShortcutPlaces& places) {
    std::vector<std::wstring> links;
    if (places.Menu && places.MenuKnown) {
        const TPathKind kind = PathKindOf(places.MenuFolder);
        if (kind == TPathKind::Link || kind == TPathKind::Device)
            return RefusedWarning(places.MenuFolder, kind);
        links = places.MenuLinks;
    }
    if (places.Desktop && places.DesktopKnown)
        links.push_back(places.DesktopLink);
    for (const std::wstring& link : links) {
        const TPathKind kind = PathKindOf(link);
        if (kind != TPathKind::None && kind != TPathKind::File)
            return RefusedWarning(link, kind);
    }
    return std::wstring();
}

}  // namespace

std::optional<TPayloadTable> CompiledPayloadTable() {
    return ReadPayloadRecord(std::string_view(reinterpret_cast<const char*>(kPayloadRecord), kPayloadRecordSize));
}

std::wstring UninstalPap(const TInstallChoice& Choice) {
    HKEY raw = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &raw, nullptr) !=
        ERROR_SUCCESS)
        return std::wstring(L"Не удалось записать в реестр HKEY_CURRENT_USER\\") + kUninstallKey;
    TRegKeyHandle key(raw);
    const std::array<std::wstring, 3> values{Choice.InstallDir + kUninstallerName, Choice.ProgName, Choice.FolderName};
    for (size_t i = 0; i < values.size(); ++i)
        if (!SetValue(raw, kEntryValues[i], values[i]))
            return std::wstring(L"Не удалось записать в реестр HKEY_CURRENT_USER\\") + kUninstallKey + L" (" +
                   kEntryValues[i] + L")";
    return std::wstring();
}

namespace {

// Ustanov but for telling the links its sweep left alone (SweptLinks), which it does whatever else happens.
TInstallOutcome Install(const TInstallChoice& Choice,
                        const TGaugeObnov& GaugeObnov,
                        std::wstring& ProgPath,
                        const std::wstring& SetupPath,
                        const std::optional<TPayloadTable>& Table,
                        std::vector<std::wstring>& SweptLinks) {
    TInstallOutcome out;
    if (!Table) {
        out.Warning = DamagedWarning(SetupPath, L"Таблица его файлов не сходится со своей контрольной суммой.");
        return out;
    }
    // The whole payload first: a cut or damaged installer writes nothing, not even the uninstall entry.
    std::uint64_t setupSize = 0;
    TFileHandle setup = OpenSetupFile(SetupPath, setupSize);
    if (!setup) {
        out.Warning = L"Не удалось прочитать файл установки: " + SetupPath;
        return out;
    }
    const std::optional<std::uint64_t> start = WholePayloadAt(setup.Get(), setupSize, *Table);
    if (!start) {
        out.Warning = DamagedWarning(SetupPath, L"Он короче, чем требуют его файлы.");
        return out;
    }
    std::vector<char> buffer(kChunk);
    if (!SeekTo(setup.Get(), *start)) {
        out.Warning = L"Ошибка чтения файла установки: " + SetupPath;
        return out;
    }
    for (const TPayloadSlot& slot : *Table) {
        const std::optional<std::uint32_t> crc = ReadSlot(setup.Get(), slot, buffer, nullptr);
        if (!crc) {
            out.Warning = L"Ошибка чтения файла установки: " + SetupPath;
            return out;
        }
        if (*crc != slot.Crc) {
            out.Warning = DamagedWarning(SetupPath, L"Файл " + SlotName(slot) +
                                                        L" в нём не сходится со своей "
                                                        L"контрольной суммой.");
            return out;
        }
    }
    // A running Trelm Mail keeps its files: it is closed first.
    const std::wstring program = Choice.InstallDir + kProgramName;
    if (ProgramRunning(program)) {
        out.Warning =
            L"Trelm Mail запущена из " + Choice.InstallDir + L".\rЗакройте её и нажмите «Установить» ещё раз.";
        return out;
    }

    const TShortcutPlaces places = ShortcutPlaces(Choice);
    if (std::wstring refused = RefusedInFolder(Choice.InstallDir);
        !refused.empty() || !(refused = RefusedShortcut(places)).empty()) {
        out.Warning = refused;
        return out;
    }

    TFileSwap swap(Choice.InstallDir, *Table);
    if (!swap.MakeFolder()) {
        out.Warning = L"Не удалось создать каталог " + Choice.InstallDir;
        return out;
    }
    // What an earlier Setup or uninstaller ended half-way left in the folder, and beside the shortcuts; a link at such
    // a name stays, and the warning says so whatever follows.
    SweptLinks = SweepLeftovers(Choice.InstallDir);
    for (std::wstring& link : SweepShortcutLeftovers(Choice.FolderName))
        SweptLinks.push_back(std::move(link));
    if (!SeekTo(setup.Get(), *start)) {
        out.Warning = L"Ошибка чтения файла установки: " + SetupPath;
        return out;
    }
    const std::uint64_t total = PayloadBlocks(*Table);
    std::uint64_t copied = 0;
    for (size_t i = 0; i < Table->size(); ++i) {
        const TPayloadSlot& slot = (*Table)[i];
        TFileHandle target = swap.CreateTemp(i);
        if (!target) {
            out.Warning = L"Не удалось создать файл " + swap.Temp(i);
            return out;
        }
        bool writeFailed = false;
        const std::optional<std::uint32_t> crc = ReadSlot(setup.Get(), slot, buffer, [&](const char* data, DWORD n) {
            if (!WriteAll(target.Get(), data, n)) {
                writeFailed = true;
                return false;
            }
            copied += n / slot.BlockSize;
            if (GaugeObnov)
                GaugeObnov(copied, total);
            return true;
        });
        // A full disk can still refuse the data at the close.
        if (writeFailed || (crc && (!FlushFileBuffers(target.Get()) || !CloseHandle(target.Detach())))) {
            out.Warning = L"Ошибка записи файла " + swap.Final(i) + L"\rВозможно, на диске нет места.\r" +
                          (swap.HadOldFiles() ? L"Прежняя установка оставлена как была." : L"Ничего не установлено.");
            return out;
        }
        if (!crc) {
            out.Warning = L"Ошибка чтения файла установки: " + SetupPath;
            return out;
        }
        // The file changed since it was checked.
        if (*crc != slot.Crc) {
            out.Warning = DamagedWarning(SetupPath, L"Файл " + SlotName(slot) + L" в нём изменился при чтении.");
            return out;
        }
    }
    setup.Reset();
    const std::wstring busy = swap.PutInPlace();
    if (!busy.empty()) {
        out.Warning = L"Файл занят другой программой: " + busy + L"\rПрежняя установка оставлена как была.";
        return out;
    }
    const TEntrySnapshot entry;
    out.Warning = UninstalPap(Choice);
    if (!out.Warning.empty()) {
        entry.Restore();
        return out;
    }
    for (const std::wstring& old : swap.Commit())
        out.Warning = Joined(out.Warning, L"Не удалось удалить прежний файл " + old);
    ProgPath = program;
    out.Completed = true;

    // Shortcuts that fail join the warning; the installation itself is done.
    const std::wstring workDir = Choice.InstallDir;
    if (places.Menu) {
        CreateDirectoryW(places.MenuFolder.c_str(), nullptr);
        const std::array<std::wstring, 3> targets = ShortcutTargets(Choice.InstallDir);
        for (size_t i = 0; i < places.MenuLinks.size(); ++i)
            if (!places.MenuKnown || !CreateLink(workDir, targets[i], kLinkDescription, places.MenuLinks[i]))
                out.Warning = Joined(out.Warning, LinkWarning(places.MenuLinks[i]));
    }
    if (places.Desktop &&
        (!places.DesktopKnown || !CreateLink(workDir, ProgPath, kLinkDescription, places.DesktopLink)))
        out.Warning = Joined(out.Warning, LinkWarning(places.DesktopLink));
    return out;
}

}  // namespace

TInstallOutcome Ustanov(const TInstallChoice& Choice,
                        const TGaugeObnov& GaugeObnov,
                        std::wstring& ProgPath,
                        const std::wstring& SetupPath,
                        const std::optional<TPayloadTable>& Table) {
    std::vector<std::wstring> sweptLinks;
    TInstallOutcome out = Install(Choice, GaugeObnov, ProgPath, SetupPath, Table, sweptLinks);
    if (!sweptLinks.empty())
        out.Warning = Joined(out.Warning, LinksLeftText(sweptLinks));
    return out;
}

std::wstring MakerPage() {
    return std::wstring(L"http://") + kMakerHost + L"/";
}

std::wstring FinishInstallation(const std::wstring& ProgPath, int LangIndex, bool Launch, HWND Owner) {
    std::wstring warning;
    const std::wstring folder = ProgPath.substr(0, ProgPath.rfind(L'\\') + 1);
    const std::wstring yazik = folder + L"yazik.txt";
    const std::int32_t index = LangIndex;
    if (IsLink(yazik))
        warning = L"Не удалось записать файл " + yazik + L":\rвместо него ссылка на другое место, она оставлена как была.";
    else if (!WriteByRename(yazik, std::string_view(reinterpret_cast<const char*>(&index), sizeof index)))
        warning = L"Не удалось записать файл " + yazik;
    ShellExecuteW(nullptr, L"open", MakerPage().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (Launch)
        ShellExecuteW(Owner, L"Open", ProgPath.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
    return warning;
}
