// The open dialog's start on a folder of many files (made once in the temporary folder): from Execute to the end of
// the list view's first WM_PAINT with rows in it (the folder is listed by a worker), as a ratio to what the shell
// alone takes to list the folder and name every item (EnumObjects and GetDisplayNameOf), the least any view over the
// shell must do. Both are medians of several rounds in the same run. Goal: within 3x.
//
// Then how long the program's windows keep other programs waiting while a large folder lists: a visible main form
// stands for the program's main window, and a probe process asks it with SendMessageTimeout every 20 ms; the longest
// answer is printed for the language picker and the sound picker on a folder of FILES files (the language picker
// shows none of them, the sound picker every one) and on a folder of FILES sub-folders, each from the call until a
// while after its list was complete (when the rows on screen have their icons), and for the folder list of Setup's
// folder page on the sub-folders, beside the sound picker on a small folder. Goal: every answer within 100 ms with
// four other busy processes, within 50 ms on an idle machine.
//
// Then the same answers while the sound picker's view changes, as a user chooses from its view menu: on the folder of
// FILES files and on the one of FILES sub-folders, small icons chosen while the list fills, then, once it is complete,
// each view in turn (small icons, list, large icons, details, thumbnails, list), each given a while before the next.
// Every figure stands beside its baseline: the longest answer of the main form over as long a time with no dialog at
// work. Goal: every answer under 100 ms.
#include "OpenDialogBench.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Gallery.h"
#include "classlib/ExtCtrls.h"
#include "classlib/Forms.h"
#include "classlib/Menus.h"
#include "classlib/ScreenGrab.h"
#include "classlib/WicCodec.h"
#include "skin/dialogs/OpenDialog.h"
#include "skin/dialogs/OpenSoundDialog.h"
#include "skin/pickers/SkinDirectoryListBox.h"
#include "skin/pickers/SkinDriveComboBox.h"
#include "skin/shell/ShellFolder.h"
#include "skin/shell/ShellListView.h"

namespace {

using TClock = std::chrono::steady_clock;

double DurationMs(TClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::wstring BenchFolder(int Files) {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    const std::wstring dir = std::wstring(base) + L"trelm-opendlg-bench-" + std::to_wstring(Files);
    CreateDirectoryW(dir.c_str(), nullptr);
    for (int i = 0; i < Files; ++i) {
        const std::wstring f = dir + L"\\sound" + std::to_wstring(100000 + i) + L".wav";
        if (GetFileAttributesW(f.c_str()) == INVALID_FILE_ATTRIBUTES)
            std::ofstream(f.c_str(), std::ios::binary) << "RIFF";
    }
    return dir;
}

// A folder of Count sub-folders (made once), for the folder list of Setup's folder page.
std::wstring BenchSubFolders(int Count) {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    const std::wstring dir = std::wstring(base) + L"trelm-folders-bench-" + std::to_wstring(Count);
    CreateDirectoryW(dir.c_str(), nullptr);
    for (int i = 0; i < Count; ++i)
        CreateDirectoryW((dir + L"\\folder" + std::to_wstring(100000 + i)).c_str(), nullptr);
    return dir;
}

// The shell alone: the folder's items and their display names. Returns the item count.
int EnumerateThroughShell(const std::wstring& Folder, bool BindEach = false) {
    TbsPidl pidl = ParseShellPath(Folder);
    TComPtr<IShellFolder> desktop = DesktopShellFolder();
    TComPtr<IShellFolder> folder = GetItemShellFolder(desktop.Get(), pidl.get(), nullptr);
    if (!folder)
        return 0;
    IEnumIDList* raw = nullptr;
    if (folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &raw) != S_OK || !raw)
        return 0;
    TComPtr<IEnumIDList> items(raw);
    int n = 0;
    LPITEMIDLIST item = nullptr;
    ULONG got = 0;
    while (items->Next(1, &item, &got) == S_OK && got == 1) {
        TbsPidl owned(item);
        if (BindEach)
            GetItemShellFolder(folder.Get(), owned.get(), nullptr);
        if (!GetDisplayName(folder.Get(), owned.get(), SHGDN_INFOLDER).empty())
            ++n;
    }
    return n;
}

// The end of the list view's first paint with rows in it: WM_PAINT is taken from the queue, not sent, so a message
// hook sees it fetched; the next message the thread fetches comes after it was painted.
TClock::time_point gFirstPaint;
bool gPainted = false;
HWND gPaintedList = nullptr;

LRESULT CALLBACK OnFetch(int Code, WPARAM WParam, LPARAM LParam) {
    auto* m = reinterpret_cast<MSG*>(LParam);
    if (Code == HC_ACTION && WParam == PM_REMOVE && !gPainted) {
        if (gPaintedList) {
            gFirstPaint = TClock::now();
            gPainted = true;
        } else if (m->message == WM_PAINT) {
            auto* list = dynamic_cast<TbsSkinFileListView*>(FindControl(m->hwnd));
            if (list && list->Name() == L"FileListView" && list->Items()->Count() > 0)
                gPaintedList = m->hwnd;
        }
    }
    return CallNextHookEx(nullptr, Code, WParam, LParam);
}

// The shell list view alone filling on the folder (no dialog, not shown), to the end of its listing: where the
// dialog's time goes.
double FillListView(const std::wstring& Folder, bool Sorted) {
    TForm host(nullptr);
    host.SetBounds(0, 0, 600, 400);
    auto* view = new TbsSkinFileListView(&host);
    view->SetParent(&host);
    view->SetBounds(0, 0, 600, 400);
    view->SetMask(L"*.wav");
    view->SetSorted(Sorted);
    host.HandleNeeded();
    const auto t0 = TClock::now();
    view->SetRoot(Folder);
    while (view->Listing()) {
        Application->ProcessMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return DurationMs(TClock::now() - t0);
}

// The dialog counting the items its list takes in: how often it reads the folder in one run.
class TCountingDialog : public TbsSkinOpenDialog {
  public:
    using TbsSkinOpenDialog::TbsSkinOpenDialog;
    int Added = 0;

  protected:
    void PrepareForm(TbsOpenDlgForm* Form) override {
        Form->FileListView->OnAddFolder = [this](TObject*, TbsShellFolder*, bool&) { ++Added; };
    }
};

// The clock both processes read: the performance counter, in ms.
double NowMs() {
    static const double perMs = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER c{};
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / perMs;
}

// Asks a window from another process, as a user's other program (or the lead's check) does: "skinform_tool
// answerprobe" sends WM_NULL with SendMessageTimeout every 20 ms and writes each question's start and answer (ms on
// the performance counter) to a file, until told to stop. Answers (on the GUI thread) first lets a question still
// waiting be answered.
class TCrossProcessAnswerProbe {
  public:
    struct TAnswer {
        double Sent, Answered;
    };
    explicit TCrossProcessAnswerProbe(HWND Target) {
        wchar_t tmp[MAX_PATH] = {}, exe[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, tmp);
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        const std::wstring id = std::to_wstring(GetCurrentProcessId());
        file_ = std::wstring(tmp) + L"trelm-answers-" + id + L".bin";
        DeleteFileW(file_.c_str());
        const std::wstring stopName = L"trelm-answerprobe-stop-" + id;
        stop_ = CreateEventW(nullptr, TRUE, FALSE, stopName.c_str());
        std::wstring cmd = L"\"" + std::wstring(exe) + L"\" answerprobe " +
                           std::to_wstring(reinterpret_cast<std::uintptr_t>(Target)) + L" \"" + file_ + L"\" " +
                           stopName;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        if (CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &process_)) {
            CloseHandle(process_.hThread);
            process_.hThread = nullptr;
        }
        // The probe's first answer: it runs.
        const double until = NowMs() + 20000;
        while (Read().empty() && NowMs() < until) {
            Application->ProcessMessages();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
    }
    ~TCrossProcessAnswerProbe() {
        SetEvent(stop_);
        if (process_.hProcess) {
            // Its last question is answered while this thread waits for it.
            while (MsgWaitForMultipleObjects(1, &process_.hProcess, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
                Application->ProcessMessages();
            CloseHandle(process_.hProcess);
        }
        CloseHandle(stop_);
        DeleteFileW(file_.c_str());
    }
    static double Now() { return NowMs(); }
    std::vector<TAnswer> Answers() {
        // A question sent while the GUI thread was busy is answered at its next look at the queue, and written then.
        const double end = NowMs() + 60;
        while (NowMs() < end) {
            Application->ProcessMessages();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
        }
        return Read();
    }
    // The longest answer that overlaps [From, To].
    static double Longest(const std::vector<TAnswer>& Answers, double From, double To) {
        double longest = 0;
        for (const TAnswer& a : Answers)
            if (a.Answered >= From && a.Sent <= To)
                longest = std::max(longest, a.Answered - a.Sent);
        return longest;
    }

  private:
    std::vector<TAnswer> Read() const {
        std::vector<TAnswer> out;
        std::ifstream in(file_.c_str(), std::ios::binary);
        TAnswer a{};
        while (in.read(reinterpret_cast<char*>(&a), sizeof a))
            out.push_back(a);
        return out;
    }

    std::wstring file_;
    HANDLE stop_ = nullptr;
    PROCESS_INFORMATION process_{};
};

struct TRun {
    // Performance-counter ms; Complete -1: never. Settled: the end of the look after the list was complete.
    double Start = 0, Shown = 0, Complete = -1, Settled = -1;
    std::vector<TCrossProcessAnswerProbe::TAnswer> Answers;
    // The views chosen: what, and from when to the next choice (or the end of the run).
    struct TSwitch {
        std::string What;
        double From = 0, To = 0;
        double Took = 0;  // the choice itself, on the GUI thread
    };
    std::vector<TSwitch> Switches;
};

// How long a picker stays open once its list is complete: the rows on screen find their icons meanwhile.
constexpr double kSettleMs = 1500;
// How long a view chosen after the list was complete is looked at before the next one is chosen.
constexpr double kViewLookMs = 1500;

// A view of the picker's view menu.
struct TViewChoice {
    const char* What;
    TMenuItem* TbsOpenDlgForm::*Item;
};
// Chosen while the list fills (once it holds this many rows), and the views chosen one after another once it is
// complete.
constexpr int kRowsBeforeSwitch = 500;
const TViewChoice kWhileFilling = {"small icons while filling", &TbsOpenDlgForm::SmallIconMenuItem};
const TViewChoice kAfterFilling[] = {
    {"small icons", &TbsOpenDlgForm::SmallIconMenuItem}, {"list", &TbsOpenDlgForm::ListMenuItem},
    {"large icons", &TbsOpenDlgForm::IconMenuItem},      {"details", &TbsOpenDlgForm::ReportMenuItem},
    {"thumbnails", &TbsOpenDlgForm::ThumbnailsItem},     {"list again", &TbsOpenDlgForm::ListMenuItem},
};

// With TRELM_SHOTS naming a folder: the dialog window as the screen shows it, as NAME.png there (a look at each view).
void ShotWindow(HWND Window, const std::string& Name) {
    const char* dir = std::getenv("TRELM_SHOTS");
    if (!dir || !Window)
        return;
    RECT r{};
    GetWindowRect(Window, &r);
    const std::vector<std::uint32_t> px = GrabScreen(r);
    std::string file = std::string(dir) + "\\" + Name + ".png";
    for (char& c : file)
        if (c == ' ' || c == ',')
            c = '-';
    std::ofstream(file.c_str(), std::ios::binary) << EncodePng(px.data(), r.right - r.left, r.bottom - r.top);
}

// One picker run on Folder: from Execute until its list is complete (Expected items, the listing ended), then open a
// while longer, then closed. With SwitchViews: a view chosen while the list fills, and each view of kAfterFilling in
// turn once it is complete (the first kSettleMs after the list was complete stay as they are).
TRun PickerRun(TCrossProcessAnswerProbe& Probe,
               TbsSkinOpenDialog& Dialog,
               const std::wstring& Folder,
               int Expected,
               bool SwitchViews = false,
               const std::string& ShotName = std::string()) {
    Dialog.InitialDir = Folder;
    Dialog.ListViewStyle = bsvsList;
    TRun run;
    size_t next = 0;     // the next view of kAfterFilling
    double nextAt = -1;  // when it is chosen (or, after the last, when the run is settled)
    auto choose = [&](TbsOpenDlgForm* form, const TViewChoice& v) {
        // The view looked at until now, as the user saw it.
        if (!run.Switches.empty() && !ShotName.empty())
            ShotWindow(form->Handle(), ShotName + "-" + run.Switches.back().What);
        TMenuItem* item = form->*(v.Item);
        const double now = TCrossProcessAnswerProbe::Now();
        if (!run.Switches.empty())
            run.Switches.back().To = now;
        run.Switches.push_back({v.What, now, now});
        if (item)
            item->Click();
        run.Switches.back().Took = TCrossProcessAnswerProbe::Now() - now;
        // Each view is looked at for a while from when it was shown, however long the choice took.
        nextAt = TCrossProcessAnswerProbe::Now() + kViewLookMs;
    };
    TTimer poll(nullptr);
    poll.SetInterval(10);
    poll.OnTimer = [&](TObject*) {
        HWND w = FindWindowW(nullptr, Dialog.Title.c_str());
        auto* form = w ? dynamic_cast<TbsOpenDlgForm*>(FindControl(w)) : nullptr;
        if (!form || run.Settled >= 0)
            return;
        if (run.Shown == 0 && IsWindowVisible(w))
            run.Shown = TCrossProcessAnswerProbe::Now();
        TbsSkinFileListView* list = form->FileListView;
        if (run.Complete < 0) {
            if (SwitchViews && run.Switches.empty() && run.Shown > 0 && list->Listing() &&
                list->FolderCount() >= kRowsBeforeSwitch)
                choose(form, kWhileFilling);
            if (list->Listing() || list->FolderCount() != Expected || list->Items()->Count() != Expected)
                return;
            run.Complete = TCrossProcessAnswerProbe::Now();
            nextAt = run.Complete + kSettleMs;
        }
        if (TCrossProcessAnswerProbe::Now() < nextAt)
            return;
        if (SwitchViews && next < std::size(kAfterFilling)) {
            choose(form, kAfterFilling[next++]);
            return;
        }
        if (!run.Switches.empty() && !ShotName.empty())
            ShotWindow(w, ShotName + "-" + run.Switches.back().What);
        run.Settled = TCrossProcessAnswerProbe::Now();
        if (!run.Switches.empty())
            run.Switches.back().To = run.Settled;
        run.Answers = Probe.Answers();
        PostMessageW(w, WM_CLOSE, 0, 0);
    };
    TTimer guard(nullptr);
    guard.SetInterval(300000);
    guard.OnTimer = [&](TObject*) {
        if (HWND w = FindWindowW(nullptr, Dialog.Title.c_str()))
            PostMessageW(w, WM_CLOSE, 0, 0);
    };
    run.Start = TCrossProcessAnswerProbe::Now();
    Dialog.Execute();
    return run;
}

// The folder list of Setup's folder page (a drive box linked to it) moved to Folder: from the call to a list holding
// the chain and Expected sub-folders.
TRun FolderListRun(TCrossProcessAnswerProbe& Probe, TForm& Host, const std::wstring& Folder, int Expected) {
    auto* list = new TbsSkinDirectoryListBox(&Host);
    list->SetBounds(10, 10, 409, 129);
    list->SetParent(&Host);
    auto* drives = new TbsSkinDriveComboBox(&Host);
    drives->SetBounds(10, 150, 409, 20);
    drives->SetParent(&Host);
    drives->SetDirList(list);
    PumpFor(200);
    const int chain = static_cast<int>(std::count(Folder.begin(), Folder.end(), L'\\')) + 1;
    TRun run;
    run.Start = run.Shown = TCrossProcessAnswerProbe::Now();
    list->SetDirectory(Folder);
    auto complete = [&] { return !list->Listing() && list->Items()->Count() == chain + Expected; };
    while (!complete() && TCrossProcessAnswerProbe::Now() - run.Start < 300000) {
        Application->ProcessMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    if (complete())
        run.Complete = TCrossProcessAnswerProbe::Now();
    run.Answers = Probe.Answers();
    delete drives;
    delete list;
    return run;
}

// The longest answer of the main form over Ms with no dialog at work: what every other figure stands beside.
double Baseline(TCrossProcessAnswerProbe& Probe, double Ms) {
    const double from = TCrossProcessAnswerProbe::Now();
    while (TCrossProcessAnswerProbe::Now() - from < Ms) {
        Application->ProcessMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return TCrossProcessAnswerProbe::Longest(Probe.Answers(), from, TCrossProcessAnswerProbe::Now());
}

// The sound picker on a folder of Files files and one of Files sub-folders, its view changed while the list fills and
// after it: each figure beside the baseline.
void ViewRows(TCrossProcessAnswerProbe& Probe, int Files, const std::wstring& Big, const std::wstring& Folders) {
    struct TViewRun {
        std::string What;
        TRun Run;
    };
    std::vector<TViewRun> runs;
    for (const auto& [folder, what] :
         {std::pair{Big, std::to_string(Files) + " files"}, std::pair{Folders, std::to_string(Files) + " folders"}}) {
        TbsSkinOpenSoundDialog dlg(nullptr);
        dlg.Title = L"Open sound (bench)";
        dlg.Filter = L"WAV|*.wav|All files|*.*";
        runs.push_back({what, PickerRun(Probe, dlg, folder, Files, true, "soundpicker-" + what)});
    }
    // As long as the longest run, with no dialog at work.
    double span = 0;
    for (const TViewRun& r : runs)
        span = std::max(span, r.Run.Settled - r.Run.Start);
    const double base = Baseline(Probe, std::max(span, 5000.0));
    std::printf(
        "the main window's longest answer (ms) while the sound picker's view changes (from its view menu), beside the "
        "baseline: the longest over %.1f s with no dialog at work: %.1f ms\n",
        std::max(span, 5000.0) / 1000, base);
    double worst = 0;
    for (const TViewRun& r : runs) {
        const TRun& x = r.Run;
        std::printf("  sound picker, %s:\n", r.What.c_str());
        if (x.Complete < 0 || x.Settled < 0) {
            std::printf("    never complete\n");
            worst = 1e9;
            continue;
        }
        auto line = [&](const std::string& what, double from, double to) {
            const double longest = TCrossProcessAnswerProbe::Longest(x.Answers, from, to);
            worst = std::max(worst, longest);
            std::printf("    %-44s %8.1f ms   (baseline %6.1f ms, ratio %5.1f)\n", what.c_str(), longest, base,
                        longest / std::max(base, 0.001));
        };
        line("the dialog made (the call to the window shown)", x.Start, x.Shown);
        line("filling (the window shown to a complete list)", x.Shown, x.Complete);
        for (const TRun::TSwitch& v : x.Switches) {
            line("view: " + v.What, v.From, v.To);
            std::printf("      (the choice itself took %.1f ms)\n", v.Took);
        }
        line("the whole run", x.Start, x.Settled);
        std::printf("    (complete after %.1f ms)\n", x.Complete - x.Start);
    }
    std::printf("  the longest answer of all: %.1f ms (baseline %.1f ms); goal: every answer under 100 ms\n", worst,
                base);
}

int AnswerBench(int Files, bool ViewsOnly) {
    const std::wstring big = BenchFolder(Files), small = BenchFolder(10), folders = BenchSubFolders(Files);
    TForm main(nullptr);
    main.SetCaption(L"Trelm Mail (bench)");
    main.SetBounds(20, 20, 460, 220);
    main.Show();
    PumpFor(200);
    TCrossProcessAnswerProbe probe(main.Handle());
    if (ViewsOnly) {
        ViewRows(probe, Files, big, folders);
        return 0;
    }
    struct TRow {
        std::string What;
        TRun Run;
    };
    std::vector<TRow> rows;
    auto picker = [&](bool sound, const std::wstring& folder, const char* what, int expected) {
        std::unique_ptr<TbsSkinOpenDialog> dlg;
        if (sound)
            dlg = std::make_unique<TbsSkinOpenSoundDialog>(nullptr);
        else
            dlg = std::make_unique<TbsSkinOpenDialog>(nullptr);
        dlg->Title = sound ? L"Open sound (bench)" : L"Open language (bench)";
        dlg->Filter = sound ? L"WAV|*.wav|All files|*.*" : L"Language|*.lng|All files|*.*";
        const std::string who = sound ? "sound picker" : "language picker";
        rows.push_back({who + ", " + what, PickerRun(probe, *dlg, folder, expected)});
    };
    picker(true, small, "10 files", 10);
    const std::string files = std::to_string(Files) + " files", subs = std::to_string(Files) + " folders";
    picker(false, big, (files + " (none of its mask)").c_str(), 0);
    picker(true, big, (files + " (every one shown)").c_str(), Files);
    picker(false, folders, subs.c_str(), Files);
    picker(true, folders, subs.c_str(), Files);
    TRow setup{"Setup's folder list, " + subs, FolderListRun(probe, main, folders, Files)};
    setup.Run.Settled = setup.Run.Complete;
    rows.push_back(setup);
    std::printf(
        "the main window's longest answer (ms) to another process asking every 20 ms: the whole run (from the call to "
        "%.1f s after the list was complete); while the dialog is made (the call to the window shown); from then to a "
        "complete list; the %.1f s after it\n",
        kSettleMs / 1000, kSettleMs / 1000);
    for (const TRow& r : rows) {
        const TRun& x = r.Run;
        if (x.Complete < 0 || x.Settled < 0) {
            std::printf("  %-52s never complete\n", r.What.c_str());
            continue;
        }
        std::printf("  %-52s %8.1f  %8.1f  %8.1f  %8.1f   (complete after %8.1f ms)\n", r.What.c_str(),
                    TCrossProcessAnswerProbe::Longest(x.Answers, x.Start, x.Settled),
                    TCrossProcessAnswerProbe::Longest(x.Answers, x.Start, x.Shown),
                    TCrossProcessAnswerProbe::Longest(x.Answers, x.Shown, x.Complete),
                    TCrossProcessAnswerProbe::Longest(x.Answers, x.Complete, x.Settled), x.Complete - x.Start);
    }
    std::printf("  goal: every answer within 100 ms with four other busy processes, within 50 ms on an idle machine\n");
    ViewRows(probe, Files, big, folders);
    return 0;
}

}  // namespace

int AnswerProbe(HWND Target, const std::wstring& File, const std::wstring& StopName) {
    HANDLE stop = OpenEventW(SYNCHRONIZE, FALSE, StopName.c_str());
    FILE* out = _wfopen(File.c_str(), L"wb");
    if (!stop || !out) {
        if (out)
            std::fclose(out);
        if (stop)
            CloseHandle(stop);
        return 1;
    }
    do {
        TCrossProcessAnswerProbe::TAnswer a{NowMs(), 0};
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(Target, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result) && !IsWindow(Target))
            break;
        a.Answered = NowMs();
        std::fwrite(&a, sizeof a, 1, out);
        std::fflush(out);
    } while (WaitForSingleObject(stop, 20) == WAIT_TIMEOUT);
    std::fclose(out);
    CloseHandle(stop);
    return 0;
}

int OpenDialogBench(int Files, const std::wstring& Part) {
    if (Part == L"answers" || Part == L"views") {
        TbsShellUnit shellUnit;
        return AnswerBench(Files, Part == L"views");
    }
    TbsShellUnit shellUnit;
    const std::wstring folder = BenchFolder(Files);
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, OnFetch, nullptr, GetCurrentThreadId());
    if (!hook) {
        std::fprintf(stderr, "no message hook\n");
        return 1;
    }
    const int kRounds = Files > 2000 ? 3 : 5;  // a large folder takes long enough per round
    std::vector<double> shell, dialog, full, view, unsorted, bound;
    int listed = 0;
    double reads = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = TClock::now();
        listed = EnumerateThroughShell(folder);
        shell.push_back(DurationMs(TClock::now() - t0));
        t0 = TClock::now();
        EnumerateThroughShell(folder, true);
        bound.push_back(DurationMs(TClock::now() - t0));
        view.push_back(FillListView(folder, true));
        unsorted.push_back(FillListView(folder, false));

        TCountingDialog dlg(nullptr);
        dlg.InitialDir = folder;
        dlg.Filter = L"Sounds|*.wav|All files|*.*";
        gPainted = false;
        gPaintedList = nullptr;
        // Closed once the list is complete; a list that never completes must not keep the run waiting.
        TClock::time_point complete{};
        TTimer poll(nullptr);
        poll.SetInterval(10);
        poll.OnTimer = [&](TObject*) {
            HWND w = FindWindowW(nullptr, L"Open file");
            auto* form = w ? dynamic_cast<TbsOpenDlgForm*>(FindControl(w)) : nullptr;
            if (!gPainted || !form || form->FileListView->Listing())
                return;
            complete = TClock::now();
            PostMessageW(w, WM_CLOSE, 0, 0);
        };
        TTimer guard(nullptr);
        guard.SetInterval(120000);
        guard.OnTimer = [](TObject*) {
            if (HWND w = FindWindowW(nullptr, L"Open file"))
                PostMessageW(w, WM_CLOSE, 0, 0);
        };
        t0 = TClock::now();
        dlg.Execute();
        if (!gPainted) {
            UnhookWindowsHookEx(hook);
            std::fprintf(stderr, "the list was never painted\n");
            return 1;
        }
        dialog.push_back(DurationMs(gFirstPaint - t0));
        full.push_back(DurationMs(complete - t0));
        reads = static_cast<double>(dlg.Added) / std::max(listed, 1);
    }
    UnhookWindowsHookEx(hook);
    const double s = Median(shell), d = Median(dialog);
    std::printf("open dialog on %d files (%d listed by the shell), medians of %d rounds\n", Files, listed, kRounds);
    std::printf("  shell enumeration with names:   %8.1f ms\n", s);
    std::printf("  the same, each item bound to:   %8.1f ms (what the view asks of every item)\n", Median(bound));
    std::printf("  shell list view filling alone:  %8.1f ms (ratio %.2f)\n", Median(view),
                Median(view) / std::max(s, 0.001));
    std::printf("  the same unsorted:              %8.1f ms (ratio %.2f)\n", Median(unsorted),
                Median(unsorted) / std::max(s, 0.001));
    std::printf("  dialog to its first painted rows: %8.1f ms\n", d);
    std::printf("  ratio: %.2f (goal: within 3)\n", d / std::max(s, 0.001));
    std::printf("  dialog to its complete list:      %8.1f ms (ratio %.2f)\n", Median(full),
                Median(full) / std::max(s, 0.001));
    std::printf("  the dialog's list read the folder %.1f times\n", reads);
    return AnswerBench(Files, false);
}
