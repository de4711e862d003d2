// notifier_probe memory: does the notifier's memory stay flat over many checks of the same letters? The private
// Dovecot holds three unseen letters; the first check announces them, and every later one finds the same three and
// announces nothing. The figures are taken after 100 checks and after the last, with their ratio:
//   - in-process (the engine in a host window, checking on its own mail-check timer, shortened to 20 ms after the
//     first round): the bytes of all live blocks of every heap of the process (HeapWalk; MinGW's malloc and
//     operator new allocate from msvcrt's heap, OpenSSL's from the same), their count, and the process's anonymous
//     memory (Linux's RssAnon of the Wine process, its /proc/<pid>/status through the Z: drive) and working set;
//   - with "form", the main window made in this process, its check button clicked with the mouse and each round
//     awaited (the information beep at the round's end): the same figures;
//   - with "exe", TrelmMail.exe itself, its check button pressed and each round awaited (the beep through its sound
//     log): its RssAnon and VmRSS.
#include <winsock2.h>

#include <windows.h>
// After windows.h.
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "NotifierDriver.h"
#include "ProbeSupport.h"
#include "SilentServer.h"
#include "InProcessMainForm.h"
#include "TestSupport.h"
#include "alert/MsgAlertWindow.h"
#include "app/SettingsFile.h"
#include "classlib/ExtCtrls.h"
#include "classlib/ImgList.h"
#include "identity/MachineId.h"
#include "skin/tray/TrayIcon.h"

namespace notifier_probe {
namespace {

constexpr int kFirstMark = 100;
constexpr unsigned kShortIntervalMs = 20;  // the mail-check timer between rounds, once the first is done
constexpr int kLetters = 3;

// Seconds of the system clock: the progress lines keep counting even when the tick count stands still (under a
// loaded Wine the shared tick count has been seen to stop for minutes, and every timer and wait with it).
double WallSeconds() {
    FILETIME ft;
    GetSystemTimePreciseAsFileTime(&ft);
    return static_cast<double>((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 1e7;
}

struct TMemoryFigures {
    int checks = 0;
    double liveBytes = -1;  // the bytes of every busy heap block
    double liveBlocks = -1;
    double anonKb = -1;     // RssAnon
    double rssKb = -1;      // VmRSS
    double workingKb = -1;  // GetProcessMemoryInfo's working set (own process only)
};

// The busy blocks of every heap of this process. Nothing is allocated while a heap is locked.
void WalkHeaps(TMemoryFigures& f) {
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    if (count == 0 || count > 256)
        return;
    double bytes = 0, blocks = 0;
    for (DWORD i = 0; i < count; ++i) {
        if (!HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                bytes += entry.cbData;
                ++blocks;
            }
        }
        HeapUnlock(heaps[i]);
    }
    f.liveBytes = bytes;
    f.liveBlocks = blocks;
}

// The busy blocks of every heap at one moment, kept outside the heaps (in pages of its own, touched at once, so
// that neither the live bytes nor RssAnon measured after it count it). With TRELM_HEAP_DIFF set, the blocks alive
// after the last check that were not alive after 100 are listed by size, with their first bytes: what grows.
class THeapSnapshot {
  public:
    struct TBlock {
        const void* data;
        size_t size;
    };
    static constexpr size_t kMaxBlocks = 400000;
    THeapSnapshot() {
        blocks_ = static_cast<TBlock*>(
            VirtualAlloc(nullptr, kMaxBlocks * sizeof(TBlock), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        if (blocks_)
            SecureZeroMemory(blocks_, kMaxBlocks * sizeof(TBlock));
    }
    ~THeapSnapshot() {
        if (blocks_)
            VirtualFree(blocks_, 0, MEM_RELEASE);
    }
    THeapSnapshot(const THeapSnapshot&) = delete;
    THeapSnapshot& operator=(const THeapSnapshot&) = delete;

    void Take() {
        count_ = 0;
        HANDLE heaps[256];
        const DWORD n = GetProcessHeaps(256, heaps);
        if (!blocks_ || n == 0 || n > 256)
            return;
        for (DWORD i = 0; i < n; ++i) {
            if (!HeapLock(heaps[i]))
                continue;
            PROCESS_HEAP_ENTRY entry{};
            while (HeapWalk(heaps[i], &entry))
                if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) && count_ < kMaxBlocks)
                    blocks_[count_++] = {entry.lpData, entry.cbData};
            HeapUnlock(heaps[i]);
        }
        std::sort(blocks_, blocks_ + count_, [](const TBlock& a, const TBlock& b) { return a.data < b.data; });
    }

    // Prints the blocks of this snapshot that the earlier one did not have (by address and size), grouped by size,
    // the largest total first, with the first bytes of a few of each (still alive: both snapshots are taken while
    // nothing else runs).
    void PrintNewSince(const THeapSnapshot& earlier) const {
        std::map<size_t, std::vector<const void*>> bySize;
        size_t j = 0;
        for (size_t i = 0; i < count_; ++i) {
            while (j < earlier.count_ && earlier.blocks_[j].data < blocks_[i].data)
                ++j;
            if (j < earlier.count_ && earlier.blocks_[j].data == blocks_[i].data &&
                earlier.blocks_[j].size == blocks_[i].size)
                continue;
            bySize[blocks_[i].size].push_back(blocks_[i].data);
        }
        std::vector<std::pair<size_t, size_t>> totals;  // bytes, size
        for (const auto& [size, list] : bySize)
            totals.push_back({size * list.size(), size});
        std::sort(totals.rbegin(), totals.rend());
        std::printf("blocks alive now that were not before, by size (largest total first):\n");
        for (size_t k = 0; k < totals.size() && k < 25; ++k) {
            const auto& list = bySize.at(totals[k].second);
            std::printf("  %zu blocks of %zu bytes = %zu bytes\n", list.size(), totals[k].second, totals[k].first);
            for (size_t e = 0; e < list.size() && e < 3; ++e) {
                const auto* b = static_cast<const unsigned char*>(list[e]);
                std::string hex, text;
                for (size_t c = 0; c < std::min<size_t>(totals[k].second, 48); ++c) {
                    char h[4];
                    std::snprintf(h, sizeof h, "%02x", b[c]);
                    hex += h;
                    text += b[c] >= 32 && b[c] < 127 ? static_cast<char>(b[c]) : '.';
                }
                std::printf("    %s  %s\n", hex.c_str(), text.c_str());
            }
        }
        std::fflush(stdout);
    }

  private:
    TBlock* blocks_ = nullptr;
    size_t count_ = 0;
};

// The heap walk must see what malloc hands out (under Wine too): 1,000 blocks of 100 bytes, walked before and after.
void CalibrateHeapWalk() {
    TMemoryFigures before, after;
    std::vector<void*> blocks(1000);
    WalkHeaps(before);
    for (void*& b : blocks)
        b = std::malloc(100);
    WalkHeaps(after);
    for (void* b : blocks)
        std::free(b);
    std::printf("heap walk: 1000 blocks of 100 bytes malloc'd show as %+.0f bytes in %+.0f blocks\n",
                after.liveBytes - before.liveBytes, after.liveBlocks - before.liveBlocks);
}

TMemoryFigures MeasureSelf(int checks, const std::wstring& proc) {
    TMemoryFigures f;
    f.checks = checks;
    WalkHeaps(f);
    f.anonKb = StatusKb(proc, "RssAnon");
    f.rssKb = StatusKb(proc, "VmRSS");
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    pmc.cb = sizeof pmc;
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc))
        f.workingKb = static_cast<double>(pmc.WorkingSetSize) / 1024;
    return f;
}

void Print(const TMemoryFigures& f) {
    std::printf("after %5d checks:", f.checks);
    if (f.liveBytes >= 0)
        std::printf(" heap live %.0f bytes in %.0f blocks,", f.liveBytes, f.liveBlocks);
    std::printf(" RssAnon %.0f kB, VmRSS %.0f kB", f.anonKb, f.rssKb);
    if (f.workingKb >= 0)
        std::printf(", working set %.0f kB", f.workingKb);
    std::printf("\n");
    std::fflush(stdout);
}

// The goals: live bytes within 1 %, anonymous memory within 256 kB.
bool Report(const TMemoryFigures& a, const TMemoryFigures& b) {
    const double perCheck = b.checks > a.checks ? 1.0 / (b.checks - a.checks) : 0;
    bool ok = true;
    if (a.liveBytes > 0) {
        const double ratio = b.liveBytes / a.liveBytes;
        std::printf(
            "heap live bytes %d/%d checks: ratio %.4f (goal <= 1.01), %+.0f bytes = %+.1f bytes a check; "
            "blocks %+.0f\n",
            b.checks, a.checks, ratio, b.liveBytes - a.liveBytes, (b.liveBytes - a.liveBytes) * perCheck,
            b.liveBlocks - a.liveBlocks);
        ok = ok && ratio <= 1.01;
    }
    if (a.anonKb >= 0 && b.anonKb >= 0) {
        std::printf("RssAnon %d/%d checks: %+.0f kB (goal <= 256 kB) = %+.3f kB a check; ratio %.4f; VmRSS %+.0f kB\n",
                    b.checks, a.checks, b.anonKb - a.anonKb, (b.anonKb - a.anonKb) * perCheck, b.anonKb / a.anonKb,
                    b.rssKb - a.rssKb);
        ok = ok && b.anonKb - a.anonKb <= 256;
    }
    if (a.workingKb >= 0 && b.workingKb >= 0)
        std::printf("working set %d/%d checks: %+.0f kB\n", b.checks, a.checks, b.workingKb - a.workingKb);
    return ok;
}

bool FillMailbox() {
    if (nettest::FixtureDir().empty() || !nettest::TrustTestCa()) {
        std::fprintf(stderr, "no Dovecot fixture: run tools/notifier_probe/run.sh BUILD memory\n");
        return false;
    }
    bool ok = false;
    nettest::RunFixtureCtl({"reset", "user@example.test"}, &ok);
    if (ok)
        nettest::RunFixtureCtl({"bulk", "user@example.test", std::to_string(kLetters), "1 Jan 2024"}, &ok);
    if (!ok)
        std::fprintf(stderr, "the fixture's control script failed\n");
    return ok;
}

std::unique_ptr<AListEm> DovecotAccount() {
    auto a = std::make_unique<AListEm>();
    a->Login = L"user";
    a->Domain = L"example.test";
    a->Parol = L"secret";
    a->HostIMAP = L"localhost";
    a->PortIMAP = std::stoi(nettest::FixtureValue("PORT"));
    return a;
}

// A loopback server that accepts and never answers, in one thread whatever the number of connections (the tests'
// silent server keeps a thread for each, which would be counted here as the engine's memory). It holds the last
// few connections and closes older ones, whose clients have given up long before.
class TSilentListener {
  public:
    TSilentListener() {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        listener_ = trelm_test::ListenOnLoopback(&port_);
        acceptor_ = std::thread([this] {
            std::deque<SOCKET> held;
            for (SOCKET s; (s = accept(listener_, nullptr, nullptr)) != INVALID_SOCKET;) {
                held.push_back(s);
                if (held.size() > 4) {
                    closesocket(held.front());
                    held.pop_front();
                }
            }
            for (SOCKET s : held)
                closesocket(s);
        });
    }
    ~TSilentListener() {
        closesocket(listener_);
        acceptor_.join();
        WSACleanup();
    }
    TSilentListener(const TSilentListener&) = delete;
    TSilentListener& operator=(const TSilentListener&) = delete;
    int Port() const { return port_; }

  private:
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::thread acceptor_;
};

// The engine in a host window with a tray icon and its alert window, as the program has it. failing: the account's
// checks fail instead, each its own way ("refused", "silent" (no answer within 300 ms), "rogue" (a certificate for
// another name), "password" (a wrong one)); nothing is announced then.
int ProbeEngineMemory(int checks, const std::string& failing) {
    CalibrateHeapWalk();
    TQuietSounds quiet;
    SetSoundSink(&quiet);
    TEngineWorld world;
    world.settings.ProvEmSek = 3600;
    world.lists.Accounts.push_back(DovecotAccount());
    AListEm& account = *world.lists.Accounts.back();
    std::optional<TSilentListener> silent;
    if (failing == "refused") {
        account.HostIMAP = L"127.0.0.1";
        account.PortIMAP = trelm_test::ClosedLoopbackPort();
    } else if (failing == "silent") {
        account.HostIMAP = L"127.0.0.1";
        account.PortIMAP = silent.emplace().Port();
    } else if (failing == "rogue") {
        account.HostIMAP = L"127.0.0.2";
    } else if (failing == "password") {
        account.Parol = L"wrong";
    } else if (!failing.empty()) {
        std::fprintf(stderr, "unknown way to fail: %s\n", failing.c_str());
        return 2;
    }
    const int letters = failing.empty() ? kLetters : 0;
    std::unique_ptr<TForm> form = ShowHostForm();
    world.host.handle = form->Handle();
    TbsTrayIcon* tray = ShowTrayIcon(form.get());
    auto* engine = new TNotifierEngine(form.get(), world.lists, world.settings, world.persist, world.run, world.lang,
                                       tray, world.host);
    engine->CheckOptions().StartDelayMs = 0;
    if (failing == "silent")
        engine->CheckOptions().Timeouts.ioMs = 300;
    const int& done = world.host.resultsProcessed;
    auto shown = [&] { return engine->AlertWindow()->AlertMessages()->Count(); };

    // The first round (the mail-check timer's first tick) announces the letters.
    engine->FirstPaint();
    Loop(60000, [&] { return done >= 1; });
    if (done < 1 || shown() != letters) {
        std::fprintf(stderr, "the first check announced %d letters of %d\n", shown(), letters);
        return 1;
    }
    engine->MailTimer()->SetInterval(kShortIntervalMs);
    const std::wstring proc = OwnProcFolder();
    const double t0 = WallSeconds();
    const bool diff = GetEnvironmentVariableW(L"TRELM_HEAP_DIFF", nullptr, 0) > 0;
    std::optional<THeapSnapshot> snapshots[2];
    if (diff) {
        snapshots[0].emplace();
        snapshots[1].emplace();
    }
    auto runTo = [&](int mark, int snapshot) {
        while (done < mark) {
            const int next = std::min(mark, (done / 50 + 1) * 50);
            Loop(600000, [&] { return done >= next; });
            std::printf("  %d checks, %.0f s, RssAnon %.0f kB\n", done, WallSeconds() - t0, StatusKb(proc, "RssAnon"));
            std::fflush(stdout);
        }
        // Between rounds: the check threads end and free what they hold.
        engine->MailTimer()->SetEnabled(false);
        Loop(1500);
        TMemoryFigures f = MeasureSelf(done, proc);
        if (snapshots[snapshot])
            snapshots[snapshot]->Take();
        engine->MailTimer()->SetEnabled(true);
        return f;
    };
    const TMemoryFigures first = runTo(kFirstMark, 0);
    Print(first);
    const TMemoryFigures last = runTo(checks, 1);
    Print(last);
    if (diff)
        snapshots[1]->PrintNewSince(*snapshots[0]);
    const size_t count = static_cast<size_t>(letters);
    const bool same = shown() == letters && world.lists.Letters.size() == count &&
                      world.lists.PopupKinds.size() == count && world.run.KolEmVsego == letters &&
                      (letters > 0 || account.LastFailure != TCheckFailure::None);
    std::printf("letters: %zu announced, %d popup messages, unread %d, %.1f ms a round\n", world.lists.Letters.size(),
                shown(), world.run.KolEmVsego, 1000 * (WallSeconds() - t0) / std::max(1, done - 1));
    const bool flat = Report(first, last);
    form.reset();
    SetSoundSink(nullptr);
    if (!same)
        std::fprintf(stderr, "the letters changed: the same three must be announced once\n");
    return same ? (flat ? 0 : 3) : 1;
}

struct TCountedSounds : TSoundSink {
    std::atomic<int> beeps{0};
    void Beep(unsigned) override { ++beeps; }
    void PlayFile(const std::wstring&) override {}
};

// The notifier's main window made in this process, with the Dovecot account added, its check button clicked with
// the mouse and each round awaited (the information beep at its end): everything the program does for a check,
// with the heap walk of the engine's mode.
int ProbeFormMemory(int checks) {
    CalibrateHeapWalk();
    TCountedSounds sounds;
    SetSoundSink(&sounds);
    TInProcessMainForm main;
    TAAForm1* form = main.Form();
    SetSoundSink(&sounds);  // the form set its own
    form->Lists.Accounts.push_back(DovecotAccount());
    form->Engine()->CheckOptions().StartDelayMs = 0;
    TControl* button = form->FindCtl(L"Button_ProvEml");
    if (!button) {
        std::fprintf(stderr, "no check button\n");
        return 1;
    }
    const TPoint at = button->ClientToScreen(TPoint{button->Width() / 2, button->Height() / 2});
    auto click = [&] {
        const int beeps = sounds.beeps;
        SetForegroundWindow(main.Handle());
        SetCursorPos(at.X, at.Y);
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_MOUSE;
        input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, input, sizeof(INPUT));
        Loop(60000, [&] { return sounds.beeps > beeps; });
        SetCursorPos(5, 5);
        Loop(GetDoubleClickTime() + 20);
        return sounds.beeps > beeps;
    };
    int done = 0;
    const std::wstring proc = OwnProcFolder();
    const bool diff = GetEnvironmentVariableW(L"TRELM_HEAP_DIFF", nullptr, 0) > 0;
    std::optional<THeapSnapshot> snapshots[2];
    if (diff) {
        snapshots[0].emplace();
        snapshots[1].emplace();
    }
    const double t0 = WallSeconds();
    auto runTo = [&](int mark, int snapshot) {
        for (; done < mark; ++done) {
            if (!click())
                return std::optional<TMemoryFigures>();
            if ((done + 1) % 50 == 0) {
                std::printf("  %d checks, %.0f s, RssAnon %.0f kB\n", done + 1, WallSeconds() - t0,
                            StatusKb(proc, "RssAnon"));
                std::fflush(stdout);
            }
        }
        Loop(1500);
        std::optional<TMemoryFigures> f = MeasureSelf(done, proc);
        if (snapshots[snapshot])
            snapshots[snapshot]->Take();
        return f;
    };
    const std::optional<TMemoryFigures> first = runTo(kFirstMark, 0);
    if (first)
        Print(*first);
    const std::optional<TMemoryFigures> last = first ? runTo(checks, 1) : std::nullopt;
    if (!last) {
        std::fprintf(stderr, "a round did not end\n");
        return 1;
    }
    Print(*last);
    if (diff)
        snapshots[1]->PrintNewSince(*snapshots[0]);
    const bool same = form->Lists.Letters.size() == static_cast<size_t>(kLetters) &&
                      form->Engine()->AlertWindow()->AlertMessages()->Count() == kLetters;
    std::printf("letters: %zu announced, %d popup messages, %.1f ms a round\n", form->Lists.Letters.size(),
                form->Engine()->AlertWindow()->AlertMessages()->Count(), 1000 * (WallSeconds() - t0) / done);
    const bool flat = Report(*first, *last);
    SetSoundSink(nullptr);
    return same ? (flat ? 0 : 3) : 1;
}

int CountBeeps(const std::wstring& log) {
    const std::string text = ReadProcFile(log);
    int n = 0;
    for (size_t at = text.find("beep"); at != std::string::npos; at = text.find("beep", at + 4))
        ++n;
    return n;
}

// TrelmMail.exe in a private program folder with the Dovecot account; its check button pressed and awaited.
int ProbeProgramMemory(int checks) {
    trelm_test::TNotifierProcess app(L"notifier_probe_memory");
    TSettings settings;
    settings.ProvEmSek = 3600;
    TNotifierLists lists;
    lists.ImapServers.push_back(std::make_unique<AListImap>(AListImap{L"example.test", L"localhost", 993}));
    lists.Accounts.push_back(DovecotAccount());
    std::wstring id = GetMachineId();
    SaveSettingsAs(app.File(L"Posl.vkz"), settings, lists, id);
    const std::wstring log = app.File(L"sounds.log");
    DeleteFileW(log.c_str());  // the folder stays from run to run
    HWND main = StartWithSoundLog(app, log);
    if (!main)
        return 1;
    auto tip = [&] {
        HWND trayWnd = app.TrayWindow();
        return trayWnd ? trelm_test::WindowText(trayWnd) : std::wstring();
    };
    auto unreadThree = [&] {
        const std::wstring t = tip();
        return t.size() >= 3 && t.compare(t.size() - 3, 3, L": 3") == 0;
    };
    if (!trelm_test::WaitUntil(unreadThree, 60000)) {
        std::fprintf(stderr, "the first round announced no letters\n");
        return 1;
    }
    const std::wstring proc = UnixProcFolder(app.File(L"TrelmMail.exe"));
    if (proc.empty()) {
        std::fprintf(stderr, "the program's /proc folder was not found\n");
        return 1;
    }
    SetCursorPos(0, 0);
    const double t0 = WallSeconds();
    int done = 1;  // the first tick's round
    auto runTo = [&](int mark) {
        for (; done < mark; ++done) {
            const int beeps = CountBeeps(log);
            if (!app.Press(L"Button_ProvEml") || !trelm_test::WaitUntil([&] { return CountBeeps(log) > beeps; }, 60000))
                return false;
            if (done % 50 == 0) {
                std::printf("  %d checks, %.0f s, RssAnon %.0f kB\n", done, WallSeconds() - t0,
                            StatusKb(proc, "RssAnon"));
                std::fflush(stdout);
            }
        }
        return true;
    };
    auto measure = [&] {
        Sleep(1500);
        TMemoryFigures f;
        f.checks = done;
        f.anonKb = StatusKb(proc, "RssAnon");
        f.rssKb = StatusKb(proc, "VmRSS");
        return f;
    };
    if (!runTo(kFirstMark)) {
        std::fprintf(stderr, "a round did not end\n");
        return 1;
    }
    const TMemoryFigures first = measure();
    Print(first);
    if (!runTo(checks)) {
        std::fprintf(stderr, "a round did not end\n");
        return 1;
    }
    const TMemoryFigures last = measure();
    Print(last);
    const int beeps = CountBeeps(log);
    const bool same = unreadThree() && beeps == checks - 1;
    if (!same)
        std::fprintf(stderr, "tip ends in \": 3\": %d, beeps %d of %d\n", unreadThree() ? 1 : 0, beeps, checks - 1);
    std::printf("tray tip %s, %.1f ms a round\n", same ? "unchanged (3 unread)" : "changed",
                1000 * (WallSeconds() - t0) / std::max(1, checks - 1));
    const bool flat = Report(first, last);
    return same && app.Running() ? (flat ? 0 : 3) : 1;
}

}  // namespace

int ProbeMemory(int checks, bool program, const std::string& failing) {
    if (failing == "form") {
        if (!FillMailbox())
            return 2;
        return ProbeFormMemory(std::max(checks, kFirstMark + 1));
    }
    if (!FillMailbox())
        return 2;
    checks = std::max(checks, kFirstMark + 1);
    std::printf("%s: %d checks of the same %d unseen letters%s%s\n", program ? "TrelmMail.exe" : "the engine", checks,
                kLetters, failing.empty() ? "" : ", each failing: ", failing.c_str());
    std::fflush(stdout);
    return program ? ProbeProgramMemory(checks) : ProbeEngineMemory(checks, failing);
}

}  // namespace notifier_probe
