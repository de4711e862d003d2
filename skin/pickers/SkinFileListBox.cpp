/*
 * Lists the files of one directory that match a semicolon-separated mask and a set of attribute
 * kinds, and keeps an optional edit box and directory list in step. Setting the directory, mask or
 * file type rebuilds the list through ReadFileNames, which ends in Change. Change copies the
 * selection (or the mask) into the edit and fires OnChange. ApplyFilePath splits typed text into
 * drive, directory and file part and routes them to those setters. The box clears the directory
 * list's back-pointer to it before it goes away.
 */
#include "skin/pickers/SkinFileListBox.h"

#include <windows.h>

#include "classlib/Forms.h"
#include "classlib/StdCtrls.h"
#include "classlib/SysUtils.h"
#include "skin/pickers/DriveInfo.h"
#include "skin/pickers/PathRoutines.h"
#include "skin/pickers/SkinDirectoryListBox.h"

namespace {

// The attribute bits the members of Type ask for (bsftNormal asks for none).
DWORD AttributesOf(TbsFileType Type) {
    // Example: {bsftReadOnly, bsftDirectory} gives FILE_ATTRIBUTE_READONLY |
    // FILE_ATTRIBUTE_DIRECTORY, while {bsftNormal} alone gives 0.
    DWORD a = 0;
    if (Type.Contains(bsftReadOnly))
        a |= FILE_ATTRIBUTE_READONLY;
    if (Type.Contains(bsftHidden))
        a |= FILE_ATTRIBUTE_HIDDEN;
    if (Type.Contains(bsftSystem))
        a |= FILE_ATTRIBUTE_SYSTEM;
    if (Type.Contains(bsftVolumeID))
        a |= kAttrVolumeID;
    if (Type.Contains(bsftDirectory))
        a |= FILE_ATTRIBUTE_DIRECTORY;
    if (Type.Contains(bsftArchive))
        a |= FILE_ATTRIBUTE_ARCHIVE;
    return a;
}

// Hidden, system, volume and folder entries are found only when the attribute set asks for them.
constexpr DWORD kSearchOnlyWhenAsked = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | kAttrVolumeID |
                                       FILE_ATTRIBUTE_DIRECTORY;

}  // namespace

TbsSkinFileListBox::TbsSkinFileListBox(TComponent* AOwner) : TbsSkinCustomListBox(AOwner) {
    // Only the width is set, to 145; position and height stay as the base constructor left them.
    // Sorting merges the entries of several masks into one alphabetical list.
    SetBounds(Left(), Top(), 145, Height());
    SetSorted(true);
    // Starts on the process's current directory.
    FDirectory = DriveInfo().CurrentDir();
}

TbsSkinFileListBox::~TbsSkinFileListBox() = default;

void TbsSkinFileListBox::BeforeDestruction() {
    // The back-pointer is cleared only while it still names this box, so the directory list is not
    // left pointing at a destroyed box.
    if (FDirList && FDirList->FFileList == this)
        FDirList->FFileList = nullptr;
    TbsSkinCustomListBox::BeforeDestruction();
}

void TbsSkinFileListBox::Notification(TComponent* AComponent, TOperation Operation) {
    TbsSkinCustomListBox::Notification(AComponent, Operation);
    // SetFileEdit registered FFileEdit with FreeNotification, so its removal arrives here and the
    // pointer is dropped before it dangles.
    if (Operation == opRemove && AComponent == FFileEdit)
        FFileEdit = nullptr;
}

void TbsSkinFileListBox::SetFileEdit(TCustomEdit* Value) {
    if (FFileEdit == Value)
        return;
    // Unregisters from the old edit so that its later destruction no longer notifies this box.
    if (FFileEdit)
        RemoveFreeNotification(FFileEdit);
    FFileEdit = Value;
    if (FFileEdit) {
        FreeNotification(FFileEdit);
        // Fills the new edit at once with the current selection or the mask.
        Change();
    }
}

// ReadFileNames does nothing until the inner list has a window handle, so the list is filled when
// that handle is created.
void TbsSkinFileListBox::ListBoxCreateWnd() { ReadFileNames(); }

void TbsSkinFileListBox::Update() { ReadFileNames(); }

void TbsSkinFileListBox::ReadFileNames() {
    if (!ListBox || !ListBox->HandleAllocated())
        return;
    // Example: only {bsftNormal} makes wanted 0 and excluded all of hidden, system, volume and
    // directory, so only entries with none of those bits are listed; adding bsftHidden lets hidden
    // entries through.
    const DWORD wanted = AttributesOf(FFileType);
    const DWORD excluded = ~wanted & kSearchOnlyWhenAsked;
    // FindFirstFileW resolves a relative mask against the process's current directory, which is
    // why FDirectory is entered first.
    ChangeDir(FDirectory);
    TStrings* items = Items();
    items->BeginUpdate();
    items->Clear();
    TScreen* screen = FindScreen();
    // The cursor is saved here and restored after the loop, since it may be switched to the
    // hourglass part way.
    const TCursor saved = screen ? screen->Cursor() : crDefault;
    int added = 0;
    size_t start = 0;
    // Splits FMask at ';': "*.txt; *.ini" yields "*.txt" then "*.ini". After the last part start
    // becomes size() + 1 and the loop ends; empty parts, as from ";;", are skipped.
    while (start <= FMask.size()) {
        size_t end = FMask.find(L';', start);
        if (end == std::wstring::npos)
            end = FMask.size();
        const std::wstring mask = Trim(FMask.substr(start, end - start));
        start = end + 1;
        if (mask.empty())
            continue;
        WIN32_FIND_DATAW fd;
        HANDLE h = ::FindFirstFileW(mask.c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        do {
            const DWORD a = fd.dwFileAttributes;
            // An entry carrying any hidden, system, volume or directory bit that was not asked for
            // is dropped.
            if (a & excluded)
                continue;
            // Without bsftNormal an entry must carry at least one requested bit; with it, entries
            // with no requested bit pass as well.
            if (!FFileType.Contains(bsftNormal) && !(a & wanted))
                continue;
            const std::wstring name = fd.cFileName;
            // Folders are shown in brackets, e.g. "[bin]".
            items->Add((a & FILE_ATTRIBUTE_DIRECTORY) ? L"[" + name + L"]" : name);
            // The hourglass appears only once the 101st entry is added, so short lists never
            // change the cursor.
            if (++added == 101 && screen)
                screen->SetCursor(crHourGlass);
        } while (::FindNextFileW(h, &fd));
        ::FindClose(h);
    }
    items->EndUpdate();
    if (screen)
        screen->SetCursor(saved);
    UpDateScrollBar();
    // The refill reset the items, so the edit and OnChange are refreshed for the new selection.
    Change();
}

void TbsSkinFileListBox::Change() {
    // ListBoxClick compares the current index against FLastSel to skip clicks that leave the
    // selection unchanged.
    FLastSel = ItemIndex();
    if (FFileEdit) {
        const std::wstring name = FileName();
        // With nothing selected the edit shows the mask instead of an empty name.
        FFileEdit->SetText(name.empty() ? FMask : name);
        FFileEdit->SelectAll();
    }
    if (OnChange)
        OnChange(this);
}

void TbsSkinFileListBox::ListBoxClick() {
    TbsSkinCustomListBox::ListBoxClick();
    if (ItemIndex() != FLastSel)
        Change();
}

std::wstring TbsSkinFileListBox::FileName() {
    const int index = ItemIndex();
    return index >= 0 ? Items()->Get(index) : std::wstring();
}

void TbsSkinFileListBox::SetFileName(const std::wstring& Value) {
    // Asking for the name already selected does nothing, so no extra OnChange fires.
    if (Value == FileName())
        return;
    int index = -1;
    // LB_FINDSTRINGEXACT with -1 searches the whole list from its start, ignoring case, and
    // returns LB_ERR (-1) when nothing matches; without a handle index stays -1 and the selection
    // is cleared.
    if (ListBox && ListBox->HandleAllocated())
        index = static_cast<int>(
            ::SendMessageW(ListBox->Handle(), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(Value.c_str())));
    SetItemIndex(index < 0 ? -1 : index);
    Change();
}

std::wstring TbsSkinFileListBox::GetFilePath() {
    // Empty when nothing is selected.
    return ItemIndex() >= 0 ? SlashSep(FDirectory, FileName()) : std::wstring();
}

void TbsSkinFileListBox::SetDirectory(const std::wstring& Value) {
    if (SameAsFileName(Value, FDirectory, false))
        return;
    // FDirectory is made current again first, when it still exists, so the following ChangeDir
    // starts from this box's directory rather than wherever the process was left.
    if (SeamFolderExists(FDirectory))
        DriveInfo().SetCurrentDir(FDirectory);
    ChangeDir(Value);
    // FDirectory is read back from the current directory, so it holds the path ChangeDir reached,
    // not the text passed in.
    FDirectory = DriveInfo().CurrentDir();
    ReadFileNames();
}

void TbsSkinFileListBox::SetDrive(wchar_t Value) {
    // A zero character, or the same drive letter in either case, changes nothing.
    if (Value == L'\0' || towupper(Value) == towupper(Drive()))
        return;
    // Example: 'd' becomes "d:", handled like a typed path.
    ApplyFilePath(std::wstring{Value, L':'});
}

void TbsSkinFileListBox::SetMask(const std::wstring& Value) {
    if (Value == FMask)
        return;
    FMask = Value;
    ReadFileNames();
}

void TbsSkinFileListBox::SetFileType(TbsFileType Value) {
    if (Value == FFileType)
        return;
    FFileType = Value;
    ReadFileNames();
}

void TbsSkinFileListBox::ApplyFilePath(const std::wstring& EditText) {
    // Empty text, or text naming the selected file, is ignored.
    if (EditText.empty() || SameAsFileName(EditText, FileName(), false))
        return;
    wchar_t drive = L'\0';
    std::wstring dirPart, filePart;
    ProcessPath(EditText, drive, dirPart, filePart);
    // With a linked directory list the whole text goes to it; otherwise the parsed drive, written
    // as "d:", is put before the directory part.
    if (FDirList)
        FDirList->SetDirectory(EditText);
    else if (drive == L'\0')
        SetDirectory(dirPart);
    else
        SetDirectory(std::wstring{drive, L':'} + dirPart);
    // A file part with * or ? becomes the new mask, e.g. "*.bmp".
    if (filePart.find_first_of(L"*?") != std::wstring::npos) {
        SetMask(filePart);
    } else if (!filePart.empty()) {
        SetFileName(filePart);
        // An existing file that the current mask hides stays unselected; making its name the mask
        // lists it, so the second SetFileName can select it.
        if (SeamFileExists(filePart) && FileName().empty()) {
            SetMask(filePart);
            SetFileName(filePart);
        }
    }
}
