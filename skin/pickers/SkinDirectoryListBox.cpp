/*
 * Shows the folder chain down to FDirectory and that folder's sub-folders, and moves the process's
 * current folder with each choice. BuildList reads a folder's first entries itself. A larger
 * folder's search passes to a TbsSubFolderThread, which sorts all the names and queues a hand-over
 * through the shared TbsFolderListing. TakeSubFolders then takes the names, and AddSubFolders adds
 * them 64 at a time, posting CM_ADDSUBFOLDERS to itself between portions so messages keep flowing.
 * CancelListing runs on each rebuild and before destruction; it stops the worker and voids its
 * hand-over.
 */
#include "skin/pickers/SkinDirectoryListBox.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <functional>
#include <mutex>
#include <vector>

#include "base/Handles.h"
#include "base/Utf.h"
#include "classlib/SysUtils.h"
#include "classlib/Thread.h"
#include "skin/controls/SkinLabels.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinText.h"
#include "skin/pickers/DriveInfo.h"
#include "skin/pickers/PathRoutines.h"
#include "skin/pickers/PickerPictures.h"
#include "skin/pickers/SkinDriveComboBox.h"
#include "skin/pickers/SkinFileListBox.h"
#include "skin/system/ControlSeam.h"

// What the worker reading a folder's sub-folders and the folder list share.
struct TbsFolderListing {
    // Set on the GUI thread by CancelListing. The worker checks it between entries, and once it is
    // set the worker publishes nothing.
    std::atomic<bool> Cancelled{false};
    std::mutex Lock;
    std::vector<std::wstring> Names;  // once Ended: every sub-folder, sorted
    bool Ended = false;
    // GUI thread only: what the hand-over calls (cleared when the list lets the listing go).
    std::function<void()> Receiver;
};

namespace {

// Entries a folder list reads itself before it leaves the rest to a worker: a folder of no more than these is
// listed at once, as the call that shows it returns.
constexpr int kFirstEntries = 256;
// A portion of names added between two looks at the message queue.
constexpr std::uint32_t kAddPortionMs = 10;
// The bar follows the growing list every few tenths of a second, and at its end.
constexpr std::uint32_t kBarEveryMs = 300;
// Posted to the list itself: add the next portion of names.
constexpr UINT CM_ADDSUBFOLDERS = WM_APP + 0x2A1;

// True for a folder entry other than "." and "..", the entries that stand for the folder itself
// and its parent.
bool IsSubFolder(const WIN32_FIND_DATAW& Data) {
    const wchar_t* n = Data.cFileName;
    return (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(n[0] == L'.' && n[1] == 0) &&
           !(n[0] == L'.' && n[1] == L'.' && n[2] == 0);
}

// Sorted as the user's locale sorts names.
void SortNames(std::vector<std::wstring>& Names) {
    std::sort(Names.begin(), Names.end(),
              [](const std::wstring& a, const std::wstring& b) { return AnsiCompareText(a, b) < 0; });
}

// Reads the rest of a folder search the list began, sorts every name found and hands them over once. It owns the
// search from its start, frees itself when it ends, and touches nothing but the share.
class TbsSubFolderThread : public TThread {
  public:
    // Made suspended; BuildList starts it after storing the share in FListing. Names holds the
    // names BuildList already read, so the final sort covers the whole folder.
    TbsSubFolderThread(std::shared_ptr<TbsFolderListing> Share, TFindHandle Search, std::vector<std::wstring> Names)
        : TThread(true), FShare(std::move(Share)), FSearch(std::move(Search)), FNames(std::move(Names)) {
        SetFreeOnTerminate(true);
    }

  protected:
    // Continues the search right after the last entry BuildList checked.
    void Execute() override {
        WIN32_FIND_DATAW data;
        while (!FShare->Cancelled.load() && ::FindNextFileW(FSearch.Get(), &data))
            if (IsSubFolder(data))
                FNames.push_back(data.cFileName);
        FSearch.Reset();
        if (FShare->Cancelled.load())
            return;
        SortNames(FNames);
        {
            std::lock_guard<std::mutex> lock(FShare->Lock);
            FShare->Names = std::move(FNames);
            FShare->Ended = true;
        }
        // The queued call holds its own reference, so the share outlives a list that reset
        // FListing in the meantime. The call runs on the GUI thread, where Receiver may be read,
        // and does nothing once CancelListing has cleared Receiver.
        std::shared_ptr<TbsFolderListing> share = FShare;
        TThread::Queue(nullptr, [share] {
            if (share->Receiver)
                share->Receiver();
        });
    }

  private:
    std::shared_ptr<TbsFolderListing> FShare;
    TFindHandle FSearch;
    std::vector<std::wstring> FNames;
};

}  // namespace

TbsSkinDirectoryListBox::TbsSkinDirectoryListBox(TComponent* AOwner) : TbsSkinCustomListBox(AOwner) {
    SetBounds(Left(), Top(), 145, Height());
    FDirectory = DriveInfo().CurrentDir();
    ReadBitmaps();
    OnDrawItem = [this](TCanvas* C, int Index, int W, int H, const TRect& R, TOwnerDrawState S) {
        DrawItem(C, Index, W, H, R, S);
    };
}

TbsSkinDirectoryListBox::~TbsSkinDirectoryListBox() = default;

void TbsSkinDirectoryListBox::BeforeDestruction() {
    // Clears Receiver, so a hand-over that is already queued never calls into a freed list.
    CancelListing();
    if (FFileList)
        FFileList->FDirList = nullptr;
    TbsSkinCustomListBox::BeforeDestruction();
}

void TbsSkinDirectoryListBox::ReadBitmaps() {
    OpenedBMP = LoadPickerPicture(L"BS_OPENFOLDER");
    ClosedBMP = LoadPickerPicture(L"BS_CLOSEDFOLDER");
    CurrentBMP = LoadPickerPicture(L"BS_CURRENTFOLDER");
}

void TbsSkinDirectoryListBox::Notification(TComponent* AComponent, TOperation Operation) {
    TbsSkinCustomListBox::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FFileList)
        FFileList = nullptr;
    if (AComponent == FDirLabel)
        FDirLabel = nullptr;
}

// Links both ways: the file list's FDirList points back here, and free notifications clear
// whichever pointer outlives its control.
void TbsSkinDirectoryListBox::SetFileList(TbsSkinFileListBox* Value) {
    if (FFileList == Value)
        return;
    if (FFileList) {
        FFileList->FDirList = nullptr;
        RemoveFreeNotification(FFileList);
    }
    FFileList = Value;
    if (FFileList) {
        FFileList->FDirList = this;
        FreeNotification(FFileList);
    }
}

void TbsSkinDirectoryListBox::SetDirLabel(TbsSkinStdLabel* Value) {
    if (FDirLabel == Value)
        return;
    if (FDirLabel)
        RemoveFreeNotification(FDirLabel);
    FDirLabel = Value;
    if (FDirLabel) {
        FreeNotification(FDirLabel);
        Change();
    }
}

bool TbsSkinDirectoryListBox::SameDirectory(const std::wstring& A, const std::wstring& B) const {
    // Uses the case rule the last BuildList read, so "C:\A" and "c:\a" count as one folder unless
    // the volume is case-sensitive.
    return SameAsFileName(A, B, FCaseSensitive);
}

void TbsSkinDirectoryListBox::SetDirectory(const std::wstring& Value) {
    if (Value.empty() || SameDirectory(Value, FDirectory))
        return;
    wchar_t drive = L'\0';
    std::wstring dirPart, filePart;
    ProcessPath(Value, drive, dirPart, filePart);
    if (drive != L'\0' && towupper(drive) != towupper(Drive())) {
        // FInSetDir stops DriveChange from rebuilding and reporting, because this method does both
        // once at its end. Reset clears the flag even when the drive change throws.
        FInSetDir = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{FInSetDir};
        if (FDriveCombo)
            FDriveCombo->SetDrive(drive);
        else
            DriveChange(drive);
    }
    // dirPart may be relative, so the process first goes back to the list's folder. DriveChange
    // may just have set that folder to the new drive's current folder. When ChangeDir throws, the
    // items stay as they were.
    if (SeamFolderExists(FDirectory))
        DriveInfo().SetCurrentDir(FDirectory);
    ChangeDir(dirPart);
    FDirectory = DriveInfo().CurrentDir();
    BuildList();
    Change();
}

void TbsSkinDirectoryListBox::SetDrive(wchar_t Value) {
    if (Value == L'\0' || towupper(Value) == towupper(Drive()))
        return;
    SetDirectory(std::wstring{Value, L':'});
}

void TbsSkinDirectoryListBox::DriveChange(wchar_t NewDrive) {
    if (towupper(NewDrive) == towupper(Drive()) || NewDrive == L'\0')
        return;
    // The letter upper case, as the system names drives in the folders it reports.
    if (!DriveInfo().SetCurrentDir(std::wstring{static_cast<wchar_t>(towupper(NewDrive)), L':'}))
        return;
    FDirectory = DriveInfo().CurrentDir();
    if (!FInSetDir) {
        BuildList();
        Change();
    }
}

// Example: "C:\a\b" gives "C:\" and "a" (open pictures), then "b" (current picture), then b's
// sub-folders (closed pictures). The volume's case flags are read again here, for SameDirectory
// and for the item text.
void TbsSkinDirectoryListBox::BuildList() {
    CancelListing();
    FSelectWhenListed = -1;
    TStrings* items = Items();
    items->BeginUpdate();
    items->Clear();
    const std::wstring root = FileDrive(FDirectory);
    std::wstring label;
    std::uint32_t flags = 0;
    // Only a drive letter has a volume to ask. A share, or a volume that cannot be read, is taken
    // as case-preserving and case-insensitive.
    const wchar_t letter = root.size() == 2 ? root[0] : L'\0';
    if (letter != L'\0' && DriveInfo().Volume(letter, label, flags)) {
        FPreserveCase = (flags & (kVolumeCaseSensitive | kVolumeCasePreserved)) != 0;
        FCaseSensitive = (flags & kVolumeCaseSensitive) != 0;
    } else {
        FPreserveCase = true;
        FCaseSensitive = false;
    }
    auto cased = [this](const std::wstring& S) { return FPreserveCase ? S : AnsiLowerCase(S); };

    std::wstring rest = FDirectory;
    // A share's root starts with two "\". Appending "\" keeps index 1 valid for an empty root,
    // which then counts as no share. Example: "\\srv\sh\a\b" gives the item "\\srv\sh\" and leaves
    // "\a\b".
    const bool network = (root + L"\\").size() > 1 && (root + L"\\")[1] == L'\\';
    if (network) {
        items->AddObject(cased(root + L"\\"), OpenedBMP.get());
        rest.erase(0, root.size());
    }
    // A folder that ends in "\", such as "C:\", is the whole chain by itself.
    if (!rest.empty() && rest.back() == L'\\') {
        items->AddObject(cased(rest), CurrentBMP.get());
    } else {
        bool first = true;
        size_t start = 0;
        // Empty parts, such as the one before the leading "\" of a share's rest, are skipped. The
        // text after the last "\" is the current folder, and a first part "C:" becomes "C:\".
        for (size_t slash = rest.find(L'\\'); slash != std::wstring::npos; slash = rest.find(L'\\', start)) {
            std::wstring part = rest.substr(start, slash - start);
            start = slash + 1;
            if (part.empty())
                continue;
            if (first && !network && part.size() == 2 && part[1] == L':')
                part += L"\\";
            first = false;
            items->AddObject(cased(part), OpenedBMP.get());
        }
        if (start < rest.size())
            items->AddObject(cased(rest.substr(start)), CurrentBMP.get());
    }
    // The sub-folders: a few hundred entries here, the rest (of a large folder) by a worker.
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    TFindHandle search(::FindFirstFileW(SlashSep(FDirectory, L"*.*").c_str(), &data));
    bool more = static_cast<bool>(search);
    for (int read = 0; more && read < kFirstEntries; ++read) {
        if (IsSubFolder(data))
            names.push_back(data.cFileName);
        more = ::FindNextFileW(search.Get(), &data) != FALSE;
    }
    // The loop counts entries, files included, and stops with one entry read but not yet checked.
    // That entry is checked here, and the worker goes on from the next one. Until the hand-over,
    // only the chain is shown.
    if (more) {
        if (IsSubFolder(data))
            names.push_back(data.cFileName);
        auto share = std::make_shared<TbsFolderListing>();
        share->Receiver = [this] { TakeSubFolders(); };
        auto* worker = new TbsSubFolderThread(share, std::move(search), std::move(names));
        FListing = share;
        worker->Start();
    } else {
        SortNames(names);
        AddFolderItems(names, 0, names.size());
    }
    items->EndUpdate();
    if (ListBox && ListBox->HandleAllocated()) {
        SelectCurrent();
        UpDateScrollBar();
    }
}

// Painting is off during the adds, and FAddingItems routes each LB_ADDSTRING past the per-item bar
// update. The catch restores both before rethrowing, so a failed add still leaves the list
// painting.
void TbsSkinDirectoryListBox::AddFolderItems(const std::vector<std::wstring>& Names, size_t From, size_t To) {
    TStrings* items = Items();
    const bool live = ListBox && ListBox->HandleAllocated();
    if (live)
        SendMessageW(ListBox->Handle(), WM_SETREDRAW, FALSE, 0);
    FAddingItems = true;
    try {
        for (size_t i = From; i < To; ++i)
            items->AddObject(FPreserveCase ? Names[i] : AnsiLowerCase(Names[i]), ClosedBMP.get());
    } catch (...) {
        FAddingItems = false;
        if (live)
            SendMessageW(ListBox->Handle(), WM_SETREDRAW, TRUE, 0);
        throw;
    }
    FAddingItems = false;
    if (live) {
        SendMessageW(ListBox->Handle(), WM_SETREDRAW, TRUE, 0);
        // Rows added below the last one shown change nothing on the screen but the bar.
        const int top = ListBox->TopIndex();
        // Counts the rows in view plus one partly shown row; max keeps an item height of zero from
        // dividing. Example: TopIndex 0, height 160 and item height 16 give 11 rows. Adding 64
        // names to reach 364 items puts firstNew at 300, so nothing is repainted.
        const int shown = ListBox->Height() / std::max(1, ListBox->ItemHeight()) + 1;
        const int firstNew = items->Count() - static_cast<int>(To - From);
        if (firstNew <= top + shown)
            ::InvalidateRect(ListBox->Handle(), nullptr, TRUE);
    }
}

void TbsSkinDirectoryListBox::ListBoxWProc(TMessage& Message, bool& Continue) {
    TbsSkinCustomListBox::ListBoxWProc(Message, Continue);
    // A portion of sub-folders goes in with one bar update after it, not one per item.
    if (FAddingItems && Message.Msg == LB_ADDSTRING && ListBox) {
        ListBox->TCustomListBox::WndProc(Message);
        Continue = false;
    }
}

// Cancelled makes the worker stop, and clearing Receiver voids a hand-over it already queued.
// Dropping FListing makes Listing() false and makes TakeSubFolders and AddSubFolders return. The
// worker's own references keep the share alive until it ends.
void TbsSkinDirectoryListBox::CancelListing() {
    if (FListing) {
        FListing->Cancelled.store(true);
        FListing->Receiver = nullptr;
        FListing.reset();
    }
    FFolderNames.clear();
    FNextName = 0;
}

// Reached from the worker's queued hand-over. Ended is checked under the lock before the names are
// moved out. From here on, FListing stays set only to keep Listing() true while the names are
// added.
void TbsSkinDirectoryListBox::TakeSubFolders() {
    if (!FListing)
        return;
    {
        std::lock_guard<std::mutex> lock(FListing->Lock);
        if (!FListing->Ended)
            return;
        FFolderNames = std::move(FListing->Names);
    }
    FListing->Receiver = nullptr;
    FNextName = 0;
    AddSubFolders();
}

// With a window, the 64-name steps stop after kAddPortionMs, and the rest follows a posted
// CM_ADDSUBFOLDERS, so input and painting run between portions. The times subtract as unsigned
// 32-bit values, so a clock wrap still gives the elapsed time.
void TbsSkinDirectoryListBox::AddSubFolders() {
    if (!FListing)
        return;
    const std::uint32_t started = ControlSeam().Now();
    while (FNextName < FFolderNames.size()) {
        const size_t to = std::min(FFolderNames.size(), FNextName + 64);
        AddFolderItems(FFolderNames, FNextName, to);
        FNextName = to;
        // Without a window there is no message to carry on with: everything at once.
        if (HandleAllocated() && ControlSeam().Now() - started >= kAddPortionMs)
            break;
    }
    // AddFolderItems skips the bar, so it is updated here: at the end, and at most every
    // kBarEveryMs while names are added.
    if (FNextName >= FFolderNames.size() || ControlSeam().Now() - FBarShownAt >= kBarEveryMs) {
        UpDateScrollBar();
        FBarShownAt = ControlSeam().Now();
    }
    if (FNextName < FFolderNames.size()) {
        // FAddPosted keeps one CM_ADDSUBFOLDERS queued at a time; WndProc clears it before calling
        // back here.
        if (!FAddPosted && HandleAllocated() && ::PostMessageW(Handle(), CM_ADDSUBFOLDERS, 0, 0))
            FAddPosted = true;
        return;
    }
    // All names are in, so the listing ends. A selection that ListBoxCreateWnd left for a
    // sub-folder is made if that item exists.
    FListing.reset();
    FFolderNames.clear();
    FNextName = 0;
    if (FSelectWhenListed >= 0 && FSelectWhenListed < Items()->Count())
        SetItemIndex(FSelectWhenListed);
    FSelectWhenListed = -1;
}

void TbsSkinDirectoryListBox::WndProc(TMessage& Message) {
    if (Message.Msg == CM_ADDSUBFOLDERS) {
        FAddPosted = false;
        AddSubFolders();
        Message.Result = 0;
        return;
    }
    TbsSkinCustomListBox::WndProc(Message);
}

void TbsSkinDirectoryListBox::SelectCurrent() {
    TStrings* items = Items();
    for (int i = 0; i < items->Count(); ++i) {
        if (items->Objects(i) == CurrentBMP.get()) {
            SetItemIndex(i);
            return;
        }
    }
}

// Selects item DirLevel(FDirectory). Example: "C:\a\b" has two "\", so item 2 is selected, which
// is "b", the current folder.
void TbsSkinDirectoryListBox::ListBoxCreateWnd() {
    BuildList();
    const int level = DirLevel(FDirectory);
    if (level < Items()->Count())
        SetItemIndex(level);
    else if (Listing())
        FSelectWhenListed = level;  // a sub-folder still to come
}

// The 1x1 bitmap lends its canvas, set to the label's font, for measuring. An auto-sizing label is
// fitted to the list's width, because its own width follows its caption.
void TbsSkinDirectoryListBox::Change() {
    if (FFileList)
        FFileList->SetDirectory(FDirectory);
    if (FDirLabel) {
        TBitmap measure(1, 1);
        measure.Canvas()->Font()->Assign(FDirLabel->Font());
        const int width = FDirLabel->AutoSize() ? Width() : FDirLabel->Width();
        FDirLabel->SetCaption(MinimizeName(FDirectory, measure.Canvas(), width));
    }
    if (OnChange)
        OnChange(this);
}

void TbsSkinDirectoryListBox::Update() {
    BuildList();
    Change();
}

std::wstring TbsSkinDirectoryListBox::GetItemPath(int Index) {
    TStrings* items = Items();
    if (Index < 0 || Index >= items->Count())
        return {};
    const std::wstring drive = FileDrive(FDirectory);
    if (Index == 0)
        return drive + L"\\";
    TObject* picture = items->Objects(Index);
    if (picture == ClosedBMP.get())
        return SlashSep(FDirectory, items->Get(Index));
    if (picture == CurrentBMP.get())
        return FDirectory;
    // A folder on the way: the part of Directory before its (Index + 1)-th "\".
    const std::wstring rest = FDirectory.substr(drive.size());
    size_t pos = std::wstring::npos;
    int seen = 0;
    // Example: for "C:\a\b" and Index 1 ("a"), rest "\a\b" has its second "\" at 2, giving "C:\a".
    // A surrogate pair is stepped over as one character, and if pos stays at npos the whole rest
    // is returned.
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == L'\\' && ++seen == Index + 1) {
            pos = i;
            break;
        }
        if (IsHighSurrogate(rest[i]))
            ++i;
    }
    return drive + rest.substr(0, pos);
}

void TbsSkinDirectoryListBox::OpenCurrent() {
    const int index = ItemIndex();
    if (index >= 0)
        SetDirectory(GetItemPath(index));
}

void TbsSkinDirectoryListBox::ListBoxDblClick() {
    TbsSkinCustomListBox::ListBoxDblClick();
    OpenCurrent();
}

void TbsSkinDirectoryListBox::ListBoxKeyPress(wchar_t& Key) {
    TbsSkinCustomListBox::ListBoxKeyPress(Key);
    if (Key == L'\r')
        OpenCurrent();
}

TBitmap* TbsSkinDirectoryListBox::ItemPicture(int Index) {
    TBitmap* b = dynamic_cast<TBitmap*>(Items()->Objects(Index));
    return b && !b->Empty() ? b : nullptr;
}

int TbsSkinDirectoryListBox::ItemIndent(int Index, TBitmap* /*Picture*/) {
    // Chain items step 4 pixels per level, and sub-folders sit one step right of the current
    // folder. Example: for "C:\a\b", "b" (index 2) is at 10 and its sub-folders at 2 * 4 + 6 = 14.
    if (Items()->Objects(Index) == ClosedBMP.get())
        return DirLevel(FDirectory) * 4 + 6;
    return Index * 4 + 2;
}

int TbsSkinDirectoryListBox::GetFullItemWidth(int Index, TCanvas* ACanvas) {
    const int text = TbsSkinCustomListBox::GetFullItemWidth(Index, ACanvas);
    TBitmap* picture = ItemPicture(Index);
    // Text width plus the chain indent Index * 4 + 2, plus the 16 pixels DrawItem keeps for a
    // missing picture, plus 4.
    if (!picture)
        return text + Index * 4 + 22;
    return text + picture->Width() + ItemIndent(Index, picture) + 4;
}

void TbsSkinDirectoryListBox::DrawItem(TCanvas* Cnvs, int Index, int /*ItemWidth*/, int /*ItemHeight*/,
                                       const TRect& TxtRect, TOwnerDrawState /*State*/) {
    TBitmap* picture = ItemPicture(Index);
    const int indent = ItemIndent(Index, picture);
    // Picture and text both shift left by the horizontal scroll position.
    const int scroll = ListBox ? ListBox->FHorizontalExtentValue : 0;
    const int pictureWidth = picture ? picture->Width() : 16;
    if (picture)
        DrawGlyph(Cnvs, TxtRect.Left + indent - scroll, TxtRect.Top + (TxtRect.Height() - picture->Height()) / 2,
                  picture, 1, 1);
    Cnvs->Brush()->SetStyle(bsClear);
    BSDrawText3(Cnvs, Items()->Get(Index), TxtRect, pictureWidth + indent - scroll + 4);
}
