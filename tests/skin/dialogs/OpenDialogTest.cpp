// The open and sound-file dialogs on real windows over real folders: the window found by its caption, its controls
// by "TrelmName", driven by clicks and keys from a timer inside the modal loop; what the list shows is read from the
// list view object behind the found window.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "classlib/Menus.h"
#include "classlib/SysUtils.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinToolBar.h"
#include "skin/core/SkinControlRecords.h"
#include "skin/core/SkinData.h"
#include "skin/dialogs/OpenDialogRules.h"
#include "skin/dialogs/OpenSoundDialog.h"
#include "skin/shell/ShellComboBox.h"
#include "skin/shell/ShellListView.h"
#include "tests/skin/dialogs/DialogTestUtil.h"
#include "SkinTestPaths.h"

namespace {

// ---- Window-free rules ----------------------------------------------------------------------------------------------

TEST(OpenDialogRules, JoinsWithOneSeparator) {
    const std::pair<std::pair<const wchar_t*, const wchar_t*>, const wchar_t*> cases[] = {
        {{L"C:\\", L"a.lng"}, L"C:\\a.lng"},
        {{L"C:\\users\\Документы", L"a.lng"}, L"C:\\users\\Документы\\a.lng"},
        {{L"C:\\users\\x\\", L"a"}, L"C:\\users\\x\\a"},
        {{L"", L"a"}, L"a"},
    };
    // Streaming the folder into the failure message names the row that broke, because the rows
    // share names.
    for (const auto& [in, out] : cases)
        EXPECT_EQ(JoinDialogPath(in.first, in.second), out) << in.first;
}

// Where a typed text points while a folder is shown: drive and UNC paths as they stand, a rooted path on the
// shown folder's drive or share, the rest joined to the shown folder.
TEST(OpenDialogRules, TypedPathsResolveByTheirForm) {
    // One row: the folder the dialog shows, the text typed into the name edit, where that text
    // must resolve, and whether the text by itself counts as holding a path.
    struct TCase {
        const wchar_t* Folder;
        const wchar_t* Typed;
        const wchar_t* Resolved;
        bool HasPath;
    };
    const TCase cases[] = {
        {L"C:\\users\\a", L"D:\\lng\\ru.lng", L"D:\\lng\\ru.lng", true},
        {L"C:\\users\\a", L"d:/lng/ru", L"d:/lng/ru", true},
        {L"C:\\users\\a", L"D:", L"D:\\", true},
        {L"C:\\users\\a", L"D:ru.lng", L"D:ru.lng", true},
        {L"C:\\users\\a", L"\\\\srv\\share\\ru.lng", L"\\\\srv\\share\\ru.lng", true},
        {L"C:\\users\\a", L"\\lng\\ru.lng", L"C:\\lng\\ru.lng", true},
        {L"\\\\srv\\share\\x\\y", L"\\lng\\ru.lng", L"\\\\srv\\share\\lng\\ru.lng", true},
        {L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", L"\\lng", L"\\lng", true},
        {L"C:\\users\\a", L"lng\\ru.lng", L"C:\\users\\a\\lng\\ru.lng", true},
        {L"C:\\users\\a", L"..\\b\\ru", L"C:\\users\\a\\..\\b\\ru", true},
        {L"C:\\", L"ru.lng", L"C:\\ru.lng", false},
        {L"C:\\users\\a", L"ru", L"C:\\users\\a\\ru", false},
        {L"C:\\users\\a", L"Папка", L"C:\\users\\a\\Папка", false},
    };
    // Each row checks both functions: the resolution depends on folder and text, while the path
    // test looks at the text alone.
    for (const TCase& c : cases) {
        EXPECT_EQ(ResolveTypedPath(c.Folder, c.Typed), c.Resolved) << c.Typed << L" in " << c.Folder;
        EXPECT_EQ(TypedTextHasPath(c.Typed), c.HasPath) << c.Typed;
    }
}

// MaskExtension reads the first mask of a ';' list, so "*.wav;*.mp3" gives ".wav". "*.*", "*" and
// "*.txt;*.*" all give an empty extension.
TEST(OpenDialogRules, ExtensionsFromMasksAndTypedNames) {
    EXPECT_EQ(MaskExtension(L"*.lng"), L".lng");
    EXPECT_EQ(MaskExtension(L"*.wav;*.mp3"), L".wav");
    EXPECT_EQ(MaskExtension(L"*.*"), L"");
    EXPECT_EQ(MaskExtension(L"*.txt;*.*"), L"");
    EXPECT_EQ(MaskExtension(L"*"), L"");
    // An explicit default extension wins and gets a dot in front ("ini" becomes ".ini"). An empty
    // one falls back to the extension of the filter's mask.
    EXPECT_EQ(DialogDefaultExt(L"ini", L"*.lng"), L".ini");
    EXPECT_EQ(DialogDefaultExt(L"", L"*.lng"), L".lng");
    EXPECT_TRUE(HasFileExtension(L"a.lng"));
    EXPECT_FALSE(HasFileExtension(L"a"));
    EXPECT_FALSE(HasFileExtension(L"C:\\a.b\\c"));  // the dot of a folder is no extension
    // A trailing dot with nothing after it is no extension either.
    EXPECT_FALSE(HasFileExtension(L"a."));
}

// Rows are ((name, new extension), expected). Only the last extension is replaced, and a name
// without one gains it. An empty name stays empty, and an empty extension leaves the name
// untouched.
TEST(OpenDialogRules, SaveModeSwapsOnlyTheTrailingExtension) {
    const std::pair<std::pair<const wchar_t*, const wchar_t*>, const wchar_t*> cases[] = {
        {{L"song.wav", L".mp3"}, L"song.mp3"},
        {{L"song", L".mp3"}, L"song.mp3"},
        {{L"a.wav.bak", L".mp3"}, L"a.wav.mp3"},
        {{L"my.wav.file.wav", L".mp3"}, L"my.wav.file.mp3"},  // not the first ".wav"
        {{L"", L".mp3"}, L""},
        {{L"a.wav", L""}, L"a.wav"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SwapSaveExtension(in.first, in.second), out) << in.first;
}

// Count 1 gives the bare base name. From 2 on, "(n)" is appended with no space between.
TEST(OpenDialogRules, NewFolderNamesCount) {
    EXPECT_EQ(NewFolderName(L"New Folder", 1), L"New Folder");
    EXPECT_EQ(NewFolderName(L"New Folder", 2), L"New Folder(2)");
    EXPECT_EQ(NewFolderName(L"Новая папка", 3), L"Новая папка(3)");
}

// ---- Windows ----------------------------------------------------------------------------------------------------------

std::wstring TempRoot() {
    // The buffer starts zeroed, so a failed GetTempPathW leaves an empty string rather than
    // garbage.
    wchar_t tmp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, tmp);
    // GetTempPathW ends its result with a backslash. It is stripped so that callers can append
    // "\\name" and get exactly one separator.
    return ExcludeTrailingPathDelimiter(tmp);
}

// The stream is a temporary that is destroyed at the end of the statement, which closes the file
// before the function returns. The four bytes only keep the file from being empty.
void WriteFile(const std::wstring& path) { std::ofstream(path.c_str(), std::ios::binary) << "RIFF"; }

// Deletes depth first and reports nothing. A path that does not exist makes both the search and
// the final RemoveDirectoryW fail quietly.
void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW fd{};
    HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = fd.cFileName;
            // "." and ".." are listed in every folder. Recursing into them would walk the folder
            // itself or its parent.
            if (name == L"." || name == L"..")
                continue;
            const std::wstring full = path + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                // DeleteFileW refuses read-only files, so attributes are reset first.
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(h, &fd));
        // The search handle is closed before the folder itself is removed.
        FindClose(h);
    }
    // RemoveDirectoryW removes only an empty folder. That is why every entry was deleted above.
    RemoveDirectoryW(path.c_str());
}

// A fresh folder with files and sub-folders named by the caller ("sub\" ends a folder), removed afterwards.
class TempFolder {
  public:
    // The name joins the process id and a counter, so each instance and each parallel run gets its
    // own folder. A leftover from an earlier process with the same id is removed first. Entries
    // must be non-empty, because back() is read. A sub-folder entry such as "sub\\" must come
    // before "sub\\d.txt", since neither call creates parents.
    explicit TempFolder(std::initializer_list<const wchar_t*> entries) {
        path = TempRoot() + L"\\trelm_open_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter_);
        RemoveTree(path);
        CreateDirectoryW(path.c_str(), nullptr);
        for (const wchar_t* e : entries) {
            std::wstring name = e;
            if (name.back() == L'\\')
                CreateDirectoryW((path + L"\\" + name.substr(0, name.size() - 1)).c_str(), nullptr);
            else
                WriteFile(path + L"\\" + name);
        }
    }
    // Removes everything under the folder, including folders the dialog made during a test.
    ~TempFolder() { RemoveTree(path); }
    // Joins with one backslash. The name may hold more levels, as in dir / L"lng\\missing.lng".
    std::wstring operator/(const std::wstring& name) const { return path + L"\\" + name; }
    std::wstring path;

  private:
    // Shared by all instances in the process. The first folder gets suffix 1.
    static inline int counter_ = 0;
};

// Null when the window's control is not that form type, or when no control is found for it.
TbsOpenDlgForm* FormOf(HWND w) { return dynamic_cast<TbsOpenDlgForm*>(FindControl(w)); }

// Finds the child window named "FileListView" first, then the list object behind it.
TbsSkinFileListView* ListOf(HWND w) { return dynamic_cast<TbsSkinFileListView*>(FindControl(FindByName(w, L"FileListView"))); }

// Until the list's listing has ended (its folder is listed by a worker; bounded: a hang fails the test).
void Listed(HWND w) {
    // ASSERT in a void helper only returns from the helper. The calling test goes on, but it is
    // marked failed.
    TbsSkinFileListView* v = ListOf(w);
    ASSERT_NE(v, nullptr);
    const DWORD start = GetTickCount();
    // Waits at most 10000 ms; the unsigned subtraction stays correct across a tick-count wrap.
    // ProcessMessages handles this thread's messages. MsgWaitForMultipleObjects with no handles
    // then sleeps up to 10 ms, or until input arrives, so the loop does not spin.
    while (v->Listing() && GetTickCount() - start < 10000) {
        Application->ProcessMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    // Still listing after the timeout fails here, instead of letting a later read see a partial
    // list.
    ASSERT_FALSE(v->Listing());
}

// The names the list shows, in its order (once the list is complete).
std::vector<std::wstring> Names(HWND w) {
    // The folder count is read only after listing has ended. A list still being filled could give
    // a short or shifting result.
    Listed(w);
    std::vector<std::wstring> r;
    TbsSkinFileListView* v = ListOf(w);
    for (int i = 0; v && i < v->FolderCount(); ++i) {
        const std::wstring full = v->Folders(i)->FullObjectName();
        // An item without a file system path has an empty full name. It is shown by its display
        // name; every other item is shown by the last part of its path.
        r.push_back(full.empty() ? v->Folders(i)->DisplayName() : ExtractFileName(full));
    }
    return r;
}

std::wstring ShownFolder(HWND w) {
    TbsSkinFileListView* v = ListOf(w);
    // Empty when no list is found, so a comparison fails instead of crashing.
    return v ? v->Path() : L"";
}

void SelectRow(HWND w, const std::wstring& name) {
    Listed(w);
    HWND lv = FindByName(w, L"FileListView");
    const auto names = Names(w);
    // Row i of Names is taken as row i of the list view. The loop does not stop at the first
    // match, so every row with that name is selected.
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] != name)
            continue;
        LVITEMW it{};
        // Setting both bits in mask and state selects and focuses the row. Rows selected before
        // keep their state.
        it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        it.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(lv, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&it));
    }
}

void Pump() {
    // Six rounds of handling messages with 10 ms sleeps, about 60 ms in all. This lets posted
    // messages and the work they start run before the next step.
    for (int i = 0; i < 6; ++i) {
        Application->ProcessMessages();
        Sleep(10);
    }
}

// Sets the edit's text directly, without keystrokes, so nothing reacts per letter.
void TypeName(HWND w, const std::wstring& text) { SetWindowTextW(FindByName(w, L"FileNameEdit"), text.c_str()); }

// Enter in the name edit, as the keyboard gives it.
void EnterInEdit(HWND w) {
    HWND e = FindByName(w, L"FileNameEdit");
    // Focus first, so the edit handles the keys as the focused control would.
    SetFocus(e);
    // The messages are posted, not sent, so they pass through the message loop in order, as real
    // keys do. lParam 1 is a repeat count of one. 0xC0000001 marks a key-up with the
    // previous-state and transition bits set.
    PostMessageW(e, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(e, WM_CHAR, L'\r', 1);
    PostMessageW(e, WM_KEYUP, VK_RETURN, 0xC0000001);
    Pump();
}

void Press(HWND w, const std::wstring& name) {
    // BM_CLICK is handled before SendMessageW returns. Pump then runs what the click posted.
    SendMessageW(FindByName(w, name), BM_CLICK, 0, 0);
    Pump();
}

// Picks item i of the filter box as a user would: the box's list, then its change.
void PickFilter(HWND w, int i) {
    auto* box = dynamic_cast<TbsSkinCustomComboBox*>(FindControl(FindByName(w, L"FilterComboBox")));
    // A failed cast ends the helper here, instead of calling through null.
    ASSERT_NE(box, nullptr);
    // The index is zero-based. Index 1 of kLangFilter is "All files".
    box->SetItemIndex(i);
    Pump();
}

SIZE ClientSize(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    // A client rect always starts at 0,0, so right and bottom are the width and height.
    return SIZE{r.right, r.bottom};
}

void SetClient(HWND w, int cx, int cy) {
    RECT c{}, r{};
    GetClientRect(w, &c);
    GetWindowRect(w, &r);
    // The outer size is the wanted client size plus the frame. For example, outer 716x389 around a
    // 700x350 client, with 300x200 asked, gives 316x239. The dialog may still keep a larger size.
    SetWindowPos(w, nullptr, 0, 0, (r.right - r.left) - c.right + cx, (r.bottom - r.top) - c.bottom + cy,
                 SWP_NOMOVE | SWP_NOZORDER);
    Pump();
}

std::wstring SpecialFolder(int csidl) {
    wchar_t buf[MAX_PATH] = {};
    // On failure the zeroed buffer makes the result an empty string.
    SHGetFolderPathW(nullptr, csidl, nullptr, 0, buf);
    return buf;
}

// Pairs of description|mask. The dialog's FilterIndex counts from 1, so picking combo item 1 makes
// FilterIndex 2.
const wchar_t kLangFilter[] = L"Language|*.lng|All files|*.*";

// One program start for the window suite: the shell layer for its whole run.
class OpenDialogWindows : public ::testing::Test {
  protected:
    // One shell unit for every test of the suite. It is made before the first test and deleted
    // after the last.
    static void SetUpTestSuite() { unit_ = new TbsShellUnit(); }
    static void TearDownTestSuite() {
        delete unit_;
        unit_ = nullptr;
    }
    static inline TbsShellUnit* unit_ = nullptr;
};

// A test-only save dialog: the save rules belong to the component, switched on through its protected field.
class TestSaveDialog : public TbsSkinOpenDialog {
  public:
    // Save mode is set in the constructor, so it already holds when Execute first runs.
    explicit TestSaveDialog(TComponent* owner) : TbsSkinOpenDialog(owner) { FSaveMode = true; }
};

// Another program waiting on a window of this thread (its SendMessage) is answered while the dialog is being made,
// before the dialog shows: a message sent when the dialog starts is handled when the dialog's window exists but is
// not shown yet.
TEST_F(OpenDialogWindows, AWaitingSenderIsAnsweredWhileTheDialogIsMade) {
    TempFolder dir({L"a.lng"});
    struct TSeen {
        bool Handled = false;
        bool DialogThere = false;
        bool DialogShown = false;
    } seen;
    // The probe lives on this thread. The sender thread's SendMessageW therefore blocks until this
    // thread retrieves messages, which a thread does only while pumping.
    WNDCLASSW wc{};
    wc.lpszClassName = L"TrelmAnswerProbe";
    wc.hInstance = GetModuleHandleW(nullptr);
    // A lambda without captures converts to a window procedure. The TSeen pointer arrives through
    // lParam instead of a capture.
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m != WM_APP)
            return DefWindowProcW(w, m, wp, lp);
        auto* s = reinterpret_cast<TSeen*>(lp);
        HWND dialog = FindWindowW(L"TbsOpenDlgForm", nullptr);
        s->Handled = true;
        s->DialogThere = dialog != nullptr;
        s->DialogShown = dialog && IsWindowVisible(dialog);
        return 0;
    };
    RegisterClassW(&wc);
    // HWND_MESSAGE makes a message-only window: it is never shown and never counts as a top-level
    // window.
    HWND probe = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(probe, nullptr);
    std::thread sender;
    TbsSkinOpenDialog dlg(nullptr);
    dlg.Title = L"Being made";
    dlg.InitialDir = dir.path;
    dlg.OnShow = [&](TObject*) {
        // Started from OnShow so that the message is sent before the dialog's window is made.
        sender = std::thread([&] { SendMessageW(probe, WM_APP, 0, reinterpret_cast<LPARAM>(&seen)); });
        // The message waits in this thread's queue before the dialog is made (nothing takes it out meanwhile).
        const DWORD start = GetTickCount();
        // HIWORD of GetQueueStatus lists the kinds of message already waiting. The loop ends once
        // the sent message is queued, or after 10000 ms.
        while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) && GetTickCount() - start < 10000)
            Sleep(1);
    };
    // One step, found by the dialog's title. It only cancels, so Execute returns after the probe's
    // message had its chance to be handled.
    StepDriver d({{dlg.Title, [&](HWND w) { Click(w, L"CancelButton"); }}});
    dlg.Execute();
    // The sender returns only after this thread handled its message. The join also has to happen
    // before the std::thread is destroyed.
    sender.join();
    DestroyWindow(probe);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
    EXPECT_TRUE(seen.Handled);
    EXPECT_TRUE(seen.DialogThere);
    EXPECT_FALSE(seen.DialogShown) << "answered only once the dialog showed";
}

TEST_F(OpenDialogWindows, BuildsTheNamedControlsAndTheDefaultSize) {
    // One file, so the list has something to show while the controls are looked up.
    TempFolder dir({L"a.lng"});
    TbsSkinOpenDialog dlg(nullptr);
    dlg.Title = L"Открыть файл языка";
    dlg.InitialDir = dir.path;
    SIZE size{};
    std::vector<std::wstring> missing;
    bool thumbnailItem = false;
    std::wstring hint, folderLabel;
    // Every lookup happens inside the step, while the window exists. The results are checked only
    // after Execute returns.
    StepDriver d({{dlg.Title, [&](HWND w) {
                       size = ClientSize(w);
                       for (const wchar_t* n :
                            {L"ToolPanel", L"ShellBox", L"BackToolButton", L"UpToolButton", L"NewFolderToolButton",
                             L"StyleToolButton", L"ButtonsPanel", L"DesktopButton", L"PersonalButton",
                             L"MyComputerButton", L"NetworkButton", L"FileListView", L"FLVHScrollBar",
                             L"FLVVScrollBar", L"BottomPanel", L"FileNameEdit", L"FilterComboBox", L"OpenButton",
                             L"CancelButton"})
                           if (!FindByName(w, n))
                               missing.push_back(n);
                       // These labels are drawn, not windows, so they are looked up as windowless
                       // parts. Each one found reports its text.
                       for (const wchar_t* n : {L"Drivelabel", L"OpenFileLabel", L"FileTypeLabel"})
                           if (!FindWindowless(w, n).found)
                               missing.push_back(n);
                       folderLabel = FindWindowless(w, L"Drivelabel").text;
                       TbsOpenDlgForm* f = FormOf(w);
                       thumbnailItem = f && f->ThumbnailsItem != nullptr;
                       // Both reads are guarded against a null form, so a wrong cast records false
                       // or empty instead of crashing.
                       hint = f ? f->UpToolButton->Hint() : L"";
                       Shot(w, L"open_dialog");
                       Click(w, L"CancelButton");
                   }}});
    // Cancel makes Execute return false. Exactly one step must have run, as the next line checks.
    EXPECT_FALSE(dlg.Execute());
    ASSERT_EQ(d.done(), 1u);
    EXPECT_EQ(size.cx, 700);
    EXPECT_EQ(size.cy, 350);
    // The message is streamed only on failure, when the list is not empty.
    EXPECT_TRUE(missing.empty()) << missing.front();
    // The label text is compared as it is, with two trailing spaces.
    EXPECT_EQ(folderLabel, L"Folder:  ");
    EXPECT_EQ(hint, L"Up One Level");
    EXPECT_TRUE(thumbnailItem);  // Wine reports a system after Vista
}

TEST_F(OpenDialogWindows, FilterListsFoldersAndMatchesAndCancelKeepsTheName) {
    // A .lng file, a .txt file and a Cyrillic folder. The folder must show under both filters.
    TempFolder dir({L"a.lng", L"b.txt", L"Папка\\"});
    TbsSkinOpenDialog dlg(nullptr);
    dlg.Filter = kLangFilter;
    dlg.InitialDir = dir.path;
    dlg.FileName = L"keep.lng";
    std::vector<std::wstring> langOnly, all;
    StepDriver d({{L"Open file", [&](HWND w) {
                       langOnly = Names(w);
                       // Switching to "All files" lists again, and Names waits for that listing to
                       // end.
                       PickFilter(w, 1);
                       all = Names(w);
                       Click(w, L"CancelButton");
                   }}});
    EXPECT_FALSE(dlg.Execute());
    // Under "*.lng" the folder still shows and comes before the files; b.txt is left out.
    EXPECT_EQ(langOnly, (std::vector<std::wstring>{L"Папка", L"a.lng"}));
    EXPECT_EQ(all, (std::vector<std::wstring>{L"Папка", L"a.lng", L"b.txt"}));
    // Item 1 of the box is reported as FilterIndex 2. Cancel keeps the filter picked.
    EXPECT_EQ(dlg.FilterIndex, 2);
    // Cancel leaves the FileName given before Execute unchanged.
    EXPECT_EQ(dlg.FileName, L"keep.lng");
}

TEST_F(OpenDialogWindows, TypedNamesFollowTheOkRules) {
    // The file entries under "sub" come after the "sub\\" entry, so the folder exists when they
    // are written.
    TempFolder dir({L"a.lng", L"c.txt", L"sub\\", L"sub\\d.txt", L"sub\\e.lng"});
    TbsSkinOpenDialog dlg(nullptr);
    dlg.Filter = kLangFilter;
    dlg.InitialDir = dir.path;
    bool zzStaysOpen = false;
    std::wstring zzFileName = L"unset";
    std::vector<std::wstring> masked, inSub;
    std::wstring subFolder;
    StepDriver d({{L"Open file",
                   [&](HWND w) {
                       // "zz" names no file, and "zz.lng" does not exist either. The dialog must
                       // stay open and clear its FileName.
                       TypeName(w, L"zz");
                       Press(w, L"OpenButton");
                       // mrNone means Open did not close the dialog.
                       zzStaysOpen = IsWindowVisible(w) && FormOf(w)->ModalResult() == mrNone;
                       zzFileName = FormOf(w)->FileName;
                       // A typed mask with Enter filters the list instead of choosing a file.
                       TypeName(w, L"*.txt");
                       EnterInEdit(w);
                       masked = Names(w);
                       // A full folder path with Enter opens that folder in the list.
                       TypeName(w, dir / L"sub");
                       EnterInEdit(w);
                       subFolder = ShownFolder(w);
                       inSub = Names(w);
                       // Back returns to dir, where "a" gains the filter's ".lng" and Enter closes
                       // with dir\\a.lng.
                       Press(w, L"BackToolButton");
                       TypeName(w, L"a");
                       EnterInEdit(w);
                   }}});
    EXPECT_TRUE(dlg.Execute());
    EXPECT_TRUE(zzStaysOpen);
    EXPECT_EQ(zzFileName, L"");
    // Only the folder and c.txt pass the typed "*.txt". a.lng is hidden even though the chosen
    // filter is "*.lng".
    EXPECT_EQ(masked, (std::vector<std::wstring>{L"sub", L"c.txt"}));
    EXPECT_EQ(subFolder, dir / L"sub");
    EXPECT_EQ(inSub, (std::vector<std::wstring>{L"d.txt"}));  // the typed mask holds in the next folder
    EXPECT_EQ(dlg.FileName, dir / L"a.lng");
}

// A UNC share for the typed UNC paths: Wine finds "\\server\share" as the folder dosdevices\unc\server\share of its
// prefix, made here (reached through the prefix's Unix path on Z:) and removed at the end.
class UncShare {
  public:
    UncShare() {
        wchar_t prefix[MAX_PATH] = {};
        // Without WINEPREFIX nothing is made and path stays empty. The test then stops at its
        // ASSERT.
        if (!GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH))
            return;
        std::wstring unix = prefix;
        // The prefix is a Unix path. Its slashes become backslashes so it can be reached on Z:.
        std::replace(unix.begin(), unix.end(), L'/', L'\\');
        const std::wstring unc = L"Z:" + unix + L"\\dosdevices\\unc";
        CreateDirectoryW(unc.c_str(), nullptr);
        server_ = unc + L"\\trelmhost";
        CreateDirectoryW(server_.c_str(), nullptr);
        local = server_ + L"\\share" + std::to_wstring(GetCurrentProcessId());
        RemoveTree(local);
        // path is set only when the share folder could be made. A leftover of this process id was
        // removed just before.
        if (CreateDirectoryW(local.c_str(), nullptr))
            path = L"\\\\trelmhost\\share" + std::to_wstring(GetCurrentProcessId());
    }
    // Removes the share folder, then the server folder. RemoveDirectoryW leaves the server folder
    // if other content remains in it.
    ~UncShare() {
        RemoveTree(local);
        RemoveDirectoryW(server_.c_str());
    }
    std::wstring path;   // "\\trelmhost\shareN"; empty when it could not be made
    std::wstring local;  // the same folder by its drive path

  private:
    std::wstring server_;
};

// A typed path names its own file wherever it lies: a drive path ("C:\..."), a UNC path ("\\server\share\...") and a
// rooted one ("\..." on the shown folder's drive) as they stand, a relative one from the folder shown; with its
// extension or without (the filter's is added). Enter and the Open button alike, in the open and in the sound dialog.
TEST_F(OpenDialogWindows, TypedPathsNameTheirFileInEveryForm) {
    // "start" is the folder shown, and the relative form climbs out of it with "..\\".
    TempFolder dir({L"lng\\", L"lng\\ru.lng", L"snd\\", L"snd\\bell.wav", L"start\\"});
    UncShare share;
    // Without the share, the UNC rows could not run. The test stops instead of passing only in
    // part.
    ASSERT_FALSE(share.path.empty()) << "no UNC share in this Wine prefix";
    for (const wchar_t* sub : {L"lng", L"snd"})
        CreateDirectoryW((share.local + L"\\" + sub).c_str(), nullptr);
    WriteFile(share.local + L"\\lng\\ru.lng");
    WriteFile(share.local + L"\\snd\\bell.wav");
    // The file written through its drive path must be seen through the UNC path before the dialog
    // is tried.
    ASSERT_TRUE(FileExists(share.path + L"\\lng\\ru.lng")) << "Wine does not reach the share";
    // The rooted form strips the first two characters. That is right only when dir.path begins
    // with a drive letter and colon.
    ASSERT_EQ(dir.path[1], L':');
    struct TFormOfPath {
        const char* Name;
        std::wstring Base;      // what is typed before "lng\ru"
        std::wstring Expected;  // the folder the file is found in
    };
    // For example, dir "C:\\T\\trelm_open_5_1" gives the rooted base "\\T\\trelm_open_5_1\\",
    // which resolves on C: because the shown folder is on C:.
    const TFormOfPath forms[] = {
        {"drive", dir.path + L"\\", dir.path},
        {"UNC", share.path + L"\\", share.path},
        {"rooted", dir.path.substr(2) + L"\\", dir.path},
        {"relative", L"..\\", dir.path},
    };
    struct TKind {
        const char* Name;
        bool Sound;
        const wchar_t* Folder;
        const wchar_t* File;
        const wchar_t* Ext;
    };
    const TKind kinds[] = {{"open dialog", false, L"lng", L"ru", L".lng"},
                           {"sound dialog", true, L"snd", L"bell", L".wav"}};
    // Two kinds, four forms, with and without extension, by Enter and by Open: 32 dialogs in all,
    // each run alone.
    for (const TKind& kind : kinds) {
        for (const TFormOfPath& form : forms) {
            for (bool withExt : {true, false}) {
                for (bool byEnter : {true, false}) {
                    // Without the extension, "lng\\ru" must gain ".lng" from the filter, and
                    // "snd\\bell" must gain ".wav".
                    const std::wstring typed = form.Base + kind.Folder + L"\\" + kind.File + (withExt ? kind.Ext : L"");
                    SCOPED_TRACE(std::string(kind.Name) + ", " + form.Name + (withExt ? ", extension" : "") +
                                 (byEnter ? ", Enter" : ", Open"));
                    std::unique_ptr<TbsSkinOpenDialog> dlg;
                    if (kind.Sound)
                        dlg = std::make_unique<TbsSkinOpenSoundDialog>(nullptr);
                    else
                        dlg = std::make_unique<TbsSkinOpenDialog>(nullptr);
                    dlg->Title = L"Typed path";
                    dlg->Filter = kind.Sound ? L"WAV|*.wav|All files|*.*" : kLangFilter;
                    dlg->InitialDir = dir / L"start";
                    bool stayed = false;
                    StepDriver d({{dlg->Title, [&](HWND w) {
                                       TypeName(w, typed);
                                       if (byEnter)
                                           EnterInEdit(w);
                                       else
                                           Press(w, L"OpenButton");
                                       // If the dialog stayed open, Cancel ends it. The loop goes
                                       // on, and the failure shows through stayed and Execute.
                                       if (FormOf(w)->ModalResult() == mrNone) {
                                           stayed = true;
                                           Click(w, L"CancelButton");
                                       }
                                   }}});
                    EXPECT_TRUE(dlg->Execute()) << typed;
                    EXPECT_FALSE(stayed);
                    // Compared without regard to case: the expected folder is built from the given
                    // path, while FileName comes from the dialog.
                    EXPECT_TRUE(
                        SameText(dlg->FileName, form.Expected + L"\\" + kind.Folder + L"\\" + kind.File + kind.Ext))
                        << dlg->FileName;
                }
            }
        }
    }
}

// A typed folder, in any form, opens in the list (and empties the edit); a typed path that names nothing keeps the
// window open as it is; a selected file does not stand in for a typed path.
TEST_F(OpenDialogWindows, TypedFoldersOpenAndMissingPathsKeepTheWindow) {
    // "start" holds a.lng, which is later selected in the list while a typed path is used instead.
    TempFolder dir({L"lng\\", L"lng\\ru.lng", L"lng\\uk.lng", L"snd\\", L"snd\\deep\\", L"start\\", L"start\\a.lng"});
    TbsSkinOpenSoundDialog dlg(nullptr);
    dlg.Title = L"Typed folder";
    dlg.Filter = kLangFilter;
    dlg.InitialDir = dir / L"start";
    std::vector<std::wstring> shown, edits;
    std::wstring afterMissing;
    bool openAfterMissing = false;
    StepDriver d(
        {{dlg.Title, [&](HWND w) {
              // Each pair is a text and whether Enter or the Open button sends it. The relative
              // texts are read from the folder the previous row opened: "..\\snd" from lng, and
              // "deep" from snd.
              const std::pair<std::wstring, bool> folders[] = {
                  {dir / L"lng", true}, {L"..\\snd", false}, {L"deep", true}, {dir.path.substr(2) + L"\\start", false}};
              for (const auto& [text, byEnter] : folders) {
                  TypeName(w, text);
                  if (byEnter)
                      EnterInEdit(w);
                  else
                      Press(w, L"OpenButton");
                  // Each typed folder starts a new listing, so the list is waited for before its
                  // path is read.
                  Listed(w);
                  shown.push_back(ShownFolder(w));
                  edits.push_back(TextOf(FindByName(w, L"FileNameEdit")));
                  if (shown.size() == 1)
                      Shot(w, L"open_dialog_typed_full_path");
              }
              // Neither Enter nor Open may close the dialog or change the folder for a path to a
              // file that does not exist.
              TypeName(w, dir / L"lng\\missing.lng");
              EnterInEdit(w);
              Press(w, L"OpenButton");
              afterMissing = ShownFolder(w);
              openAfterMissing = IsWindowVisible(w) && FormOf(w)->ModalResult() == mrNone;
              SelectRow(w, L"a.lng");
              TypeName(w, L"..\\lng\\uk");
              Press(w, L"OpenButton");
          }}});
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(shown, (std::vector<std::wstring>{dir / L"lng", dir / L"snd", dir / L"snd\\deep", dir / L"start"}));
    // Opening a typed folder empties the edit every time.
    EXPECT_EQ(edits, (std::vector<std::wstring>{L"", L"", L"", L""}));
    EXPECT_EQ(afterMissing, dir / L"start");
    EXPECT_TRUE(openAfterMissing);
    EXPECT_EQ(dlg.FileName, dir / L"lng\\uk.lng");
}

// The view-style button's picture takes the text colour of the button's skin entry: light on skin 6's dark tool bar,
// dark on skin 81's light one. Its pixels (left of the drop-down strip) are counted near that colour.
TEST_F(OpenDialogWindows, TheViewStylePictureTakesTheButtonsTextColour) {
    TempFolder dir({L"a.lng"});
    // Two skins whose tool bars differ, so the picture's colour has to follow each skin.
    for (const wchar_t* skin : {L"06_Carbon_Rose", L"81_Trelm_Blue"}) {
        SCOPED_TRACE(skin);
        TbsSkinData data(nullptr);
        data.LoadFromFile(skintest::SetSkin(skin));
        ASSERT_FALSE(data.Empty);
        // The button's skin entry is looked up by name. A negative index means the skin has none,
        // and the test stops.
        const int entry = data.GetControlIndex(L"resizetoolbutton");
        ASSERT_GE(entry, 0);
        auto* button = dynamic_cast<TbsDataSkinButtonControl*>(data.CtrlList[static_cast<size_t>(entry)].get());
        ASSERT_NE(button, nullptr);
        // Only the low 24 bits are kept, the RGB part, so the colour can be compared with pixels.
        const COLORREF ink = static_cast<COLORREF>(button->FontColor) & 0xFFFFFF;
        TbsSkinOpenDialog dlg(nullptr);
        dlg.InitialDir = dir.path;
        dlg.SetSkinData(&data);
        dlg.SetCtrlSkinData(&data);
        int inInk = -1;
        StepDriver d({{L"Open file", [&](HWND w) {
                           HWND b = FindByName(w, L"StyleToolButton");
                           // The button is painted now, so the screen grab sees its current
                           // picture.
                           RedrawWindow(b, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                           RECT r{};
                           GetWindowRect(b, &r);
                           const int width = r.right - r.left;
                           // Pixels come row by row as 0x00RRGGBB, the layout the shifts below
                           // read.
                           const std::vector<std::uint32_t> px = GrabScreen(r);
                           inInk = 0;
                           for (size_t i = 0; i < px.size(); ++i) {
                               // i % width is the pixel's column. The last 15 columns of each row
                               // are skipped.
                               if (static_cast<int>(i % static_cast<size_t>(width)) >= width - 15)
                                   continue;  // the drop-down strip and its arrow
                               const int dr = static_cast<int>((px[i] >> 16) & 0xFF) - GetRValue(ink);
                               const int dg = static_cast<int>((px[i] >> 8) & 0xFF) - GetGValue(ink);
                               const int db = static_cast<int>(px[i] & 0xFF) - GetBValue(ink);
                               // A pixel counts when no channel differs by more than 24. For
                               // example, ink (240,240,240) and pixel (225,250,235) differ by at
                               // most 15 and count.
                               inInk += std::max({std::abs(dr), std::abs(dg), std::abs(db)}) <= 24;
                           }
                           Shot(w, std::wstring(L"open_dialog_view_button_") + skin);
                           Click(w, L"CancelButton");
                       }}});
        dlg.Execute();
        ASSERT_EQ(d.done(), 1u);
        // At least 12 pixels near the text colour count as a picture drawn in it.
        EXPECT_GE(inInk, 12) << "pixels of the picture in the text colour";
    }
}

TEST_F(OpenDialogWindows, NewFolderTwiceCountsAndEditsTheName) {
    TempFolder dir({L"a.lng"});
    TbsSkinOpenDialog dlg(nullptr);
    dlg.InitialDir = dir.path;
    bool editing1 = false, editing2 = false;
    std::wstring edited1, edited2;
    auto editText = [](HWND w) {
        Listed(w);
        HWND e = reinterpret_cast<HWND>(SendMessageW(FindByName(w, L"FileListView"), LVM_GETEDITCONTROL, 0, 0));
        return e ? TextOf(e) : std::wstring(L"<none>");
    };
    StepDriver d({{L"Open file",
                   [&](HWND w) {
                       Press(w, L"NewFolderToolButton");
                       edited1 = editText(w);
                       editing1 = edited1 != L"<none>";
                       // Cancelling the edit keeps the name "New Folder". The second press must
                       // then count on to "(2)".
                       SendMessageW(FindByName(w, L"FileListView"), LVM_CANCELEDITLABEL, 0, 0);
                       Pump();
                       Press(w, L"NewFolderToolButton");
                       edited2 = editText(w);
                       editing2 = edited2 != L"<none>";
                       SendMessageW(FindByName(w, L"FileListView"), LVM_CANCELEDITLABEL, 0, 0);
                       Pump();
                       Click(w, L"CancelButton");
                   }}});
    dlg.Execute();
    // Both folders are checked after Execute, because cancelling the dialog does not remove them.
    EXPECT_TRUE(DirectoryExists(dir / L"New Folder"));
    EXPECT_TRUE(DirectoryExists(dir / L"New Folder(2)"));
    EXPECT_TRUE(editing1);
    EXPECT_TRUE(editing2);
    EXPECT_EQ(edited1, L"New Folder");
    EXPECT_EQ(edited2, L"New Folder(2)");
}

TEST_F(OpenDialogWindows, BackWalksTheHistory) {
    TempFolder dir({L"A\\", L"B\\", L"C\\", L"D\\"});
    TbsSkinOpenDialog dlg(nullptr);
    dlg.InitialDir = dir.path;
    std::vector<std::wstring> seen;
    StepDriver d({{L"Open file", [&](HWND w) {
                       // SetPath on the list object opens each folder as a visit: dir, then A, B
                       // and C.
                       TbsSkinFileListView* v = ListOf(w);
                       for (const wchar_t* f : {L"A", L"B", L"C"})
                           v->SetPath(dir / f);
                       Press(w, L"BackToolButton");
                       seen.push_back(ShownFolder(w));
                       Press(w, L"BackToolButton");
                       seen.push_back(ShownFolder(w));
                       v->SetPath(dir / L"D");
                       Press(w, L"BackToolButton");
                       seen.push_back(ShownFolder(w));
                       Press(w, L"UpToolButton");
                       seen.push_back(ShownFolder(w));
                       Press(w, L"BackToolButton");
                       seen.push_back(ShownFolder(w));
                       Click(w, L"CancelButton");
                   }}});
    dlg.Execute();
    // Traced: from C, Back goes to B, then A. D is opened after A, so Back from D gives A. Up from
    // A gives dir, and Back from there returns to A, so Up counts as a visit.
    EXPECT_EQ(seen, (std::vector<std::wstring>{dir / L"B", dir / L"A", dir / L"A", dir.path, dir / L"A"}));
}

TEST_F(OpenDialogWindows, StartFolderFromFileNameThenInitialDirThenProgram) {
    TempFolder dir({L"x\\", L"y\\"});
    wchar_t exe[MAX_PATH] = {};
    // The program's folder is the last choice for the start folder.
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    struct Case {
        std::wstring fileName, initialDir, expected;
    };
    // Traced: an existing folder in FileName wins over InitialDir. A bare name, or a folder that
    // does not exist, falls back to InitialDir. When that folder does not exist either, the
    // program's folder is used.
    const Case cases[] = {
        {dir / L"x\\a.lng", dir / L"y", dir / L"x"},
        {L"a.lng", dir / L"y", dir / L"y"},
        {dir / L"missing\\a.lng", dir / L"y", dir / L"y"},
        {L"a.lng", dir / L"missing", ExtractFileDir(exe)},
    };
    for (const Case& c : cases) {
        TbsSkinOpenDialog dlg(nullptr);
        dlg.FileName = c.fileName;
        dlg.InitialDir = c.initialDir;
        std::wstring shown, name;
        StepDriver d({{L"Open file", [&](HWND w) {
                           shown = ShownFolder(w);
                           name = TextOf(FindByName(w, L"FileNameEdit"));
                           Click(w, L"CancelButton");
                       }}});
        dlg.Execute();
        EXPECT_TRUE(SameText(shown, c.expected)) << shown << L" for " << c.fileName;
        // In every case the edit shows only the name part of FileName.
        EXPECT_EQ(name, L"a.lng");
    }
}

TEST_F(OpenDialogWindows, ShortcutButtonsShowDesktopAndDocuments) {
    TempFolder dir({L"a.lng"});
    TbsSkinOpenDialog dlg(nullptr);
    dlg.InitialDir = dir.path;
    int desktopItems = -1;
    std::wstring documents, boxText, caption;
    StepDriver d({{L"Open file", [&](HWND w) {
                       Press(w, L"DesktopButton");
                       // The root's absolute ID has zero item IDs.
                       desktopItems = ItemIDCount(ListOf(w)->RootFolder()->AbsoluteID());
                       Press(w, L"PersonalButton");
                       documents = ShownFolder(w);
                       boxText = TextOf(FindByName(w, L"ShellBox"));
                       caption = TextOf(FindByName(w, L"PersonalButton"));
                       Shot(w, L"open_dialog_documents");
                       Click(w, L"CancelButton");
                   }}});
    dlg.Execute();
    EXPECT_EQ(desktopItems, 0);  // the desktop's own list is empty
    // Wine gives its Documents folder with a trailing "\".
    EXPECT_TRUE(SameText(ExcludeTrailingPathDelimiter(documents), SpecialFolder(CSIDL_PERSONAL))) << documents;
    // The shell box shows only the last part of the Documents path.
    EXPECT_EQ(boxText, ExtractFileName(SpecialFolder(CSIDL_PERSONAL)));
    EXPECT_FALSE(caption.empty());
}

TEST_F(OpenDialogWindows, ViewMenuStylesAreStored) {
    TempFolder dir({L"a.lng"});
    TbsSkinOpenDialog dlg(nullptr);
    dlg.InitialDir = dir.path;
    LONG_PTR style = 0;
    StepDriver d({{L"Open file", [&](HWND w) {
                       FormOf(w)->ReportMenuItem->Click();
                       // LVS_TYPEMASK keeps only the view bits of the list view's style.
                       style = GetWindowLongPtrW(FindByName(w, L"FileListView"), GWL_STYLE) & LVS_TYPEMASK;
                       Shot(w, L"open_dialog_details");
                       SelectRow(w, L"a.lng");
                       // The style is stored through OK, the path the first Execute takes.
                       Click(w, L"OpenButton");
                   }}});
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(style, LVS_REPORT);
    EXPECT_EQ(dlg.ListViewStyle, bsvsReport);

    // A second run on the same dialog object, to see the stored style come back.
    bool checked = false;
    StepDriver d2({{L"Open file", [&](HWND w) {
                        checked = FormOf(w)->ReportMenuItem->Checked();
                        FormOf(w)->BigThumbnailsItem->Click();
                        Shot(w, L"open_dialog_thumbnails");
                        Click(w, L"CancelButton");
                    }}});
    // Cancel still keeps the view picked during the run, as the next check shows.
    EXPECT_FALSE(dlg.Execute());
    EXPECT_TRUE(checked);  // the stored style comes back
    EXPECT_EQ(dlg.ListViewStyle, bsvsBigThumbnails);
}

TEST_F(OpenDialogWindows, SaveModeAsksBeforeOverwritingAndAddsTheExtension) {
    TempFolder dir({L"a.lng"});
    TestSaveDialog dlg(nullptr);
    dlg.Filter = kLangFilter;
    dlg.InitialDir = dir.path;
    // The property name is used as it is spelled.
    dlg.OverwritePromt = true;
    bool asked = false, stayed = false;
    std::wstring button;
    // Four steps in order: the dialog, the warning cancelled, the dialog again, and the warning
    // accepted. done() must reach 4.
    StepDriver d({{L"Open file", [&](HWND w) {
                       button = TextOf(FindByName(w, L"OpenButton"));
                       // "a" gains ".lng" from the filter. a.lng already exists, so the warning
                       // must come.
                       TypeName(w, L"a");
                       Click(w, L"OpenButton");
                   }},
                  {L"Warning", [&](HWND w) {
                       asked = true;
                       Click(w, L"Cancel");
                   }},
                  {L"Open file", [&](HWND w) {
                       // Cancelling the warning must leave the dialog open.
                       stayed = FormOf(w)->ModalResult() == mrNone;
                       Click(w, L"OpenButton");
                   }},
                  {L"Warning", [&](HWND w) { Click(w, L"OK"); }}});
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(d.done(), 4u);
    // The Open button reads "&Save" in save mode; "&" marks the access key.
    EXPECT_EQ(button, L"&Save");
    EXPECT_TRUE(asked);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(dlg.FileName, dir / L"a.lng");

    // A new name needs no question and gets the filter's extension.
    StepDriver d2({{L"Open file", [&](HWND w) {
                        // fresh.lng does not exist, so there is no warning and one step is enough.
                        TypeName(w, L"fresh");
                        Click(w, L"OpenButton");
                    }}});
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.FileName, dir / L"fresh.lng");
}

TEST_F(OpenDialogWindows, SoundDialogPlaysStopsAndRemembersItsSize) {
    TempFolder dir({L"a.wav", L"b.wav", L"Звуки\\"});
    TbsSkinOpenSoundDialog dlg(nullptr);
    dlg.Title = L"Открыть фаил звука";
    dlg.Filter = L"WAV|*.wav|All files|*.*";
    // b.wav is the file given, so the file chosen at the end tells whether OK or Cancel set it.
    dlg.FileName = dir / L"b.wav";
    TObject* playSender = nullptr;
    TObject* playButton = nullptr;
    std::wstring selectedDuringPlay;
    std::vector<TObject*> stops;
    // The handler records its sender and the file selected at the moment Play is pressed.
    dlg.OnPlayButtonClick = [&](TObject* s) {
        playSender = s;
        selectedDuringPlay = dlg.GetSelectedFile();
    };
    dlg.OnStopButtonClick = [&](TObject* s) { stops.push_back(s); };
    SIZE start{}, dragged{};
    bool glyph = false;
    StepDriver d({{dlg.Title, [&](HWND w) {
                       start = ClientSize(w);
                       auto* f = dynamic_cast<TbsOpenSoundDlgForm*>(FormOf(w));
                       glyph = f && !f->PlayButton->Glyph()->Empty();
                       Shot(w, L"sound_dialog");
                       SelectRow(w, L"a.wav");
                       HWND play = FindByName(w, L"PlayButton");
                       playButton = FindControl(play);
                       Press(w, L"PlayButton");
                       // 300x200 is asked, and 550x360 is expected, so the dialog keeps a smaller
                       // limit of its own.
                       SetClient(w, 300, 200);
                       dragged = ClientSize(w);
                       // The size at Cancel is the one stored for the next run.
                       SetClient(w, 800, 500);
                       Shot(w, L"sound_dialog_800x500");
                       Click(w, L"CancelButton");
                   }}});
    EXPECT_FALSE(dlg.Execute());
    // The sound dialog's default client size is 630x400.
    EXPECT_EQ(start.cx, 630);
    EXPECT_EQ(start.cy, 400);
    EXPECT_TRUE(glyph);
    EXPECT_EQ(playSender, playButton);
    EXPECT_EQ(selectedDuringPlay, dir / L"a.wav");
    EXPECT_EQ(dragged.cx, 550);
    EXPECT_EQ(dragged.cy, 360);
    EXPECT_EQ(dlg.DialogWidth, 800);
    EXPECT_EQ(dlg.DialogHeight, 500);
    // Cancel called the stop handler once, with the dialog as sender. Play itself called no stop.
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0], &dlg);
    // Cancel keeps the file given, even though a.wav was selected.
    EXPECT_EQ(dlg.FileName, dir / L"b.wav");

    // The next run opens at the stored size; OK stops once more and returns the file.
    SIZE again{};
    StepDriver d2({{dlg.Title, [&](HWND w) {
                        again = ClientSize(w);
                        SelectRow(w, L"a.wav");
                        Click(w, L"OpenButton");
                    }}});
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(again.cx, 800);
    EXPECT_EQ(again.cy, 500);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[1], &dlg);
    EXPECT_EQ(dlg.FileName, dir / L"a.wav");
    // After the dialog closed, no file is selected any more.
    EXPECT_EQ(dlg.GetSelectedFile(), L"");
}

// A skin's panel keeps a caption band above its client part; the caption-less frame around the list does not show
// it as an empty strip: the list sits as far from the frame's top as from its bottom.
TEST_F(OpenDialogWindows, TheListSitsInItsFrameWithoutAStripInSkins) {
    TempFolder dir({L"a.wav"});
    // Three skins, each checked with the list view style.
    for (const wchar_t* skin : {L"23_Trelm_Graphite", L"81_Trelm_Blue", L"43_Office_2010_Black"}) {
        SCOPED_TRACE(skin);
        TbsSkinData data(nullptr);
        data.LoadFromFile(skintest::SetSkin(skin));
        ASSERT_FALSE(data.Empty);
        TbsSkinOpenDialog dlg(nullptr);
        dlg.InitialDir = dir.path;
        dlg.SetCtrlSkinData(&data);
        dlg.ListViewStyle = bsvsList;
        int top = -1, bottom = -1;
        StepDriver d({{L"Open file", [&](HWND w) {
                           HWND list = FindByName(w, L"FileListView");
                           RECT r{}, panel{};
                           GetWindowRect(list, &r);
                           // The parent is the frame around the list. Both rects are screen rects,
                           // so their differences are the gaps.
                           GetWindowRect(GetParent(list), &panel);
                           top = r.top - panel.top;
                           bottom = panel.bottom - r.bottom;
                           Click(w, L"CancelButton");
                       }}});
        dlg.Execute();
        ASSERT_EQ(d.done(), 1u);
        EXPECT_GE(top, 0);
        // A caption band left empty would make the top gap larger than the bottom one.
        EXPECT_LE(top, bottom);
    }
}

TEST_F(OpenDialogWindows, ToolBarImagesReplaceTheBuiltInPictures) {
    TempFolder dir({L"a.wav"});
    // Six 16x16 solid squares, red 0, 40, ... up to 200, so each picture differs from the others.
    TCustomImageList images(nullptr, 16, 16);
    for (int i = 0; i < 6; ++i) {
        TBitmap b(16, 16, pf24bit);
        b.Canvas()->Brush()->SetColor(RGB(40 * i, 0, 0));
        b.Canvas()->FillRect(TRect{0, 0, 16, 16});
        images.Add(&b, nullptr);
    }
    TbsSkinOpenSoundDialog dlg(nullptr);
    dlg.InitialDir = dir.path;
    // The list replaces the built-in pictures of the tool buttons.
    dlg.SetToolBarImageList(&images);
    std::vector<int> indexes;
    std::vector<TCustomImageList*> lists;
    StepDriver d({{L"Open sound", [&](HWND w) {
                       auto* f = dynamic_cast<TbsOpenSoundDlgForm*>(FormOf(w));
                       ASSERT_NE(f, nullptr);
                       for (TbsSkinButton* b : {f->BackToolButton, f->PlayButton, f->StopButton}) {
                           indexes.push_back(b->ImageIndex());
                           lists.push_back(b->ImageList());
                       }
                       Click(w, L"CancelButton");
                   }}});
    dlg.Execute();
    // Back uses picture 0, Play picture 4 and Stop picture 5 of the given list.
    EXPECT_EQ(indexes, (std::vector<int>{0, 4, 5}));
    EXPECT_EQ(lists, (std::vector<TCustomImageList*>{&images, &images, &images}));
}

// The list's pixels as the screen shows them (no repaint asked first: what the user sees after a switch).
struct TListPicture {
    // Width and height of the list's window rect. Px holds W*H pixels, row by row.
    int W = 0, H = 0;
    std::vector<std::uint32_t> Px;
    // Reads 0x00RRGGBB into a COLORREF. x and y must lie inside the picture, since there is no
    // bounds check.
    COLORREF At(int x, int y) const {
        const std::uint32_t p = Px[static_cast<size_t>(y) * W + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

TListPicture GrabList(HWND lv) {
    RECT r{};
    GetWindowRect(lv, &r);
    // The screen is not repainted first, so the picture shows what is on screen after a switch.
    return {r.right - r.left, r.bottom - r.top, GrabScreen(r)};
}

RECT ItemRect(HWND lv, int index, int part) {
    RECT r{};
    // LVM_GETITEMRECT reads the part (bounds, icon or label) from left on input. It returns the
    // rect in the list's client coordinates.
    r.left = part;
    SendMessageW(lv, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
}

// The ink (pixels not of the background) in r of the picture: how many, and their leftmost and rightmost column.
struct TInk {
    // Left and Right stay -1 when r holds no ink.
    int Count = 0, Left = -1, Right = -1;
};

TInk InkIn(const TListPicture& p, RECT r, COLORREF back) {
    TInk ink;
    // r is clipped to the picture, so rects partly outside it are read only where they overlap.
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, p.H); ++y)
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, p.W); ++x)
            if (p.At(x, y) != back) {
                ++ink.Count;
                // For example, ink in columns 9 and then 5 gives Left 5, Right 9 and Count 2.
                ink.Left = ink.Left < 0 ? x : std::min(ink.Left, x);
                ink.Right = std::max(ink.Right, x);
            }
    return ink;
}

// The view menu switches the list through every view, one after the other as a user does. After each switch the
// list is repainted whole: outside its items (and the header) nothing of the previous view is left. Every item of
// the folder is in each view; each item the list shows whole has its shell icon (Wine's shell gives no thumbnail),
// in the icon views centred in its cell and more than a dot, and its name, in the icon views centred in the cell
// too (a name cut at its start would not be). In the built-in look (the control draws the items until a thumbnail
// view) and in a dark skin (the view draws them).
TEST_F(OpenDialogWindows, EveryViewAfterASwitchShowsEveryItemWithItsIconAndName) {
    // Two folders and five files, three with long Cyrillic names, so names wrap or get cut in some
    // views.
    TempFolder dir({L"build\\", L"Мелодии для будильника и напоминаний\\", L"setupApp.exe", L"a.wav",
                    L"Будильник и напоминание о встрече.wav", L"Очень длинное имя файла со звуком нового письма.wav",
                    L"Звонок.wav"});
    constexpr int kItems = 7;
    // An empty skin name means the built-in look. Otherwise skin 23 is loaded.
    for (const wchar_t* skin : {L"", L"23_Trelm_Graphite"}) {
        SCOPED_TRACE(*skin ? "skin" : "built-in");
        TbsSkinData data(nullptr);
        if (*skin)
            data.LoadFromFile(skintest::SetSkin(skin));
        TbsSkinOpenDialog dlg(nullptr);
        dlg.InitialDir = dir.path;
        dlg.Filter = L"All files|*.*";
        dlg.ListViewStyle = bsvsList;
        dlg.DialogWidth = 800;
        dlg.DialogHeight = 560;
        if (*skin)
            dlg.SetCtrlSkinData(&data);
        StepDriver d({{L"Open file", [&](HWND w) {
                           TbsOpenDlgForm* f = FormOf(w);
                           TbsSkinFileListView* v = ListOf(w);
                           HWND lv = v->Handle();
                           struct TView {
                               TMenuItem* Item;
                               const char* Name;
                           };
                           // Icons are picked once more after the details view, and the list view
                           // last, so a switch back from each is tried too.
                           const TView views[] = {{f->IconMenuItem, "icons"},
                                                  {f->ThumbnailsItem, "thumbnails"},
                                                  {f->BigThumbnailsItem, "big thumbnails"},
                                                  {f->VeryBigThumbnailsItem, "very big thumbnails"},
                                                  {f->SmallIconMenuItem, "small icons"},
                                                  {f->ReportMenuItem, "details"},
                                                  {f->IconMenuItem, "icons again"},
                                                  {f->ListMenuItem, "list"}};
                           for (const TView& view : views) {
                               SCOPED_TRACE(view.Name);
                               // After the click, the loop waits for the listing, pumps, and
                               // paints the list at once before grabbing it.
                               view.Item->Click();
                               Listed(w);
                               Pump();
                               UpdateWindow(lv);
                               ASSERT_EQ(v->Items()->Count(), kItems);
                               const TListPicture pic = GrabList(lv);
                               // The list's colour as RGB. Every pixel of another colour counts as
                               // ink.
                               const COLORREF back = ColorToRGB(v->Color()) & 0xFFFFFF;
                               const bool iconView = v->ViewStyle() == vsIcon;
                               std::vector<RECT> bounds;
                               for (int i = 0; i < kItems; ++i)
                                   bounds.push_back(ItemRect(lv, i, LVIR_BOUNDS));
                               // header stays an empty rect outside the details view, and no point
                               // lies in an empty rect.
                               RECT header{};
                               if (v->ViewStyle() == vsReport) {
                                   GetWindowRect(ListView_GetHeader(lv), &header);
                                   // The header's screen rect is mapped into the list's
                                   // coordinates, where the item rects also lie.
                                   MapWindowPoints(nullptr, lv, reinterpret_cast<POINT*>(&header), 2);
                               }
                               int left = 0;
                               for (int y = 0; y < pic.H; ++y)
                                   for (int x = 0; x < pic.W; ++x) {
                                       const POINT p{x, y};
                                       bool inside = PtInRect(&header, p);
                                       for (const RECT& b : bounds)
                                           inside = inside || PtInRect(&b, p);
                                       // A pixel counts when it lies outside the header and every
                                       // item and differs from the background.
                                       left += !inside && pic.At(x, y) != back;
                                   }
                               EXPECT_EQ(left, 0) << "pixels of the view before outside the items";
                               int whole = 0;
                               for (int i = 0; i < kItems; ++i) {
                                   const RECT& b = bounds[i];
                                   // Items cut by the list's edge are not checked. whole counts
                                   // the rest, and at least 2 are needed.
                                   if (b.left < 0 || b.top < 0 || b.right > pic.W || b.bottom > pic.H)
                                       continue;
                                   ++whole;
                                   SCOPED_TRACE(i);
                                   const TInk icon = InkIn(pic, ItemRect(lv, i, LVIR_ICON), back);
                                   const TInk name = InkIn(pic, ItemRect(lv, i, LVIR_LABEL), back);
                                   // At least 40 ink pixels in the icon part means more than a
                                   // dot.
                                   EXPECT_GE(icon.Count, 40) << "an icon, not a dot";
                                   EXPECT_GT(name.Count, 0) << "a name";
                                   if (!iconView)
                                       continue;
                                   EXPECT_GE(icon.Right - icon.Left, 12);
                                   // Doubled centres are compared. For example, bounds 100..180
                                   // sum to 280, and an icon inked in columns 132..147 gives
                                   // 132+147+1 = 280.
                                   EXPECT_NEAR(icon.Left + icon.Right + 1, b.left + b.right, 4) << "icon centred";
                                   EXPECT_GE(name.Left, b.left);
                                   EXPECT_LT(name.Right, b.right);
                                   // A name cut at its start would lean right of the cell's centre
                                   // by more than 6 doubled pixels.
                                   EXPECT_NEAR(name.Left + name.Right + 1, b.left + b.right, 6) << "name centred";
                               }
                               EXPECT_GE(whole, 2) << "items shown whole";
                           }
                           Click(w, L"CancelButton");
                       }}});
        dlg.Execute();
        ASSERT_EQ(d.done(), 1u);
    }
}

}  // namespace
namespace {

// The list view draws a long name whole: its last letters look as those of a short name with the same end (a text
// drawn comes out wider than measured, and a cut at the measured width took half of the last letter).
TEST_F(OpenDialogWindows, ALongNameKeepsItsLastLetterInTheList) {
    // Both names end in ".wav", so their last inked columns should look alike.
    TempFolder dir({L"a.wav", L"Очень длинное имя файла со звуком нового письма.wav"});
    TbsSkinOpenSoundDialog dlg(nullptr);
    dlg.InitialDir = dir.path;
    dlg.Filter = L"All|*.*";
    dlg.ListViewStyle = bsvsList;
    // Skin data with nothing loaded is still given to the dialog, which makes the view draw the
    // items itself.
    TbsSkinData data(nullptr);  // no skin loaded: the view draws the items in its built-in look
    dlg.SetCtrlSkinData(&data);
    std::vector<std::vector<bool>> ends;
    StepDriver d({{L"Open sound", [&](HWND w) {
                       Listed(w);
                       HWND lv = FindByName(w, L"FileListView");
                       // The check needs the view to draw the items. If it does not, the test
                       // stops here.
                       ASSERT_TRUE(ListOf(w)->DrawSkin());
                       const TListPicture pic = GrabList(lv);
                       const COLORREF back = ColorToRGB(ListOf(w)->Color()) & 0xFFFFFF;
                       // The ink of the last 24 columns of each name, aligned at its right end.
                       for (int i = 0; i < 2; ++i) {
                           const RECT row = ItemRect(lv, i, LVIR_BOUNDS);
                           const TInk ink = InkIn(pic, row, back);
                           std::vector<bool> end;
                           // The 24 columns ending at the row's rightmost ink, read column by
                           // column down the row's height. Both rows must be as tall for the
                           // vectors to compare.
                           for (int x = ink.Right - 23; x <= ink.Right; ++x)
                               for (int y = row.top; y < row.bottom; ++y)
                                   end.push_back(pic.At(x, y) != back);
                           ends.push_back(end);
                       }
                       Click(w, L"CancelButton");
                   }}});
    dlg.Execute();
    ASSERT_EQ(ends.size(), 2u);
    // Equal vectors mean the long name's ending is drawn as whole as the short one's.
    EXPECT_EQ(ends[0], ends[1]) << "the end \".wav\" of both names";
}

}  // namespace
