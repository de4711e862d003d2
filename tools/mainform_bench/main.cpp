// mainform_bench: the notifier's main window, made in this process as the program makes it, switched through every
// stored skin (load from the stored list, the frame rebuild, the walk over every control, the repaint of frame and
// client) beside a plain repaint of the same window in the same run. Prints the median and the worst of each and the
// ratio of the medians (goal: at most 2), with the messages a switch sends beside those of the plain repaint. What a
// switch leaves to messages of its own (a layered border comes up, the windows of one it leaves are freed) is timed
// apart: the window answers between the two. The bare skinned form's figure comes from `skinform_tool bench`
// (tools/mainform_bench/run.sh prints both).
//   mainform_bench [ROUNDS [SKIN]]   (with SKIN: only switches to that skin, from the one before it, each printed)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "testsupport/InProcessMainForm.h"

namespace {

double Ms(const LARGE_INTEGER& a, const LARGE_INTEGER& b, const LARGE_INTEGER& freq) {
    return static_cast<double>(b.QuadPart - a.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Worst(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// The phases of a switch are told apart by the change messages reaching the main window: from the start to the
// form's "change" message the skin loads; from there to the end of the call the frame is rebuilt and every control
// hears of the new skin. Every message sent to a window of this thread is counted by kind.
struct TSwitchProbe {
    HWND form = nullptr;
    LARGE_INTEGER changeAt{};
    std::map<UINT, long> sent, whileHeld, sentByRepaint;
    std::map<std::wstring, long> movedByClass;
    long total = 0, totalByRepaint = 0;
    bool countingRepaint = false;  // the plain repaint's messages, counted apart
    // The switch cut into segments at the form's change message and at each hold and release of its drawing
    // (WM_SETREDRAW): messages and time per segment, segment 0 being the load.
    static constexpr int kSegments = 8;
    int segment = 0;
    bool inSwitch = false;
    long inSegment[kSegments] = {};
    double msInSegment[kSegments] = {};
    LARGE_INTEGER segmentAt{};
    char mark[kSegments] = {};
    bool counting = false;
};
TSwitchProbe g_probe;

LRESULT CALLBACK CountSent(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && g_probe.countingRepaint) {
        ++g_probe.sentByRepaint[reinterpret_cast<const CWPSTRUCT*>(lp)->message];
        ++g_probe.totalByRepaint;
    } else if (code == HC_ACTION && g_probe.counting) {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
        ++g_probe.sent[m->message];
        ++g_probe.total;
        const bool marker = m->hwnd == g_probe.form &&
                            (m->message == WM_CHANGESKINDATA || m->message == WM_SETREDRAW) && g_probe.inSwitch &&
                            g_probe.segment + 1 < TSwitchProbe::kSegments;
        if (marker) {
            LARGE_INTEGER now;
            QueryPerformanceCounter(&now);
            LARGE_INTEGER freq;
            QueryPerformanceFrequency(&freq);
            g_probe.msInSegment[g_probe.segment] += Ms(g_probe.segmentAt, now, freq);
            g_probe.segmentAt = now;
            ++g_probe.segment;
            g_probe.mark[g_probe.segment] = m->message == WM_CHANGESKINDATA ? 'C' : (m->wParam ? 'R' : 'H');
            if (m->message == WM_CHANGESKINDATA)
                g_probe.changeAt = now;
        }
        if (g_probe.inSwitch)
            ++g_probe.inSegment[g_probe.segment];
        if (!(GetWindowLongPtrW(g_probe.form, GWL_STYLE) & WS_VISIBLE)) {
            ++g_probe.whileHeld[m->message];
            if (m->message == WM_WINDOWPOSCHANGED) {
                wchar_t cls[64] = L"";
                GetClassNameW(m->hwnd, cls, 64);
                ++g_probe.movedByClass[cls];
            }
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

const char* MessageName(UINT m) {
    switch (m) {
        case WM_WINDOWPOSCHANGING: return "WM_WINDOWPOSCHANGING";
        case WM_WINDOWPOSCHANGED: return "WM_WINDOWPOSCHANGED";
        case WM_NCCALCSIZE: return "WM_NCCALCSIZE";
        case WM_SIZE: return "WM_SIZE";
        case WM_MOVE: return "WM_MOVE";
        case WM_NCPAINT: return "WM_NCPAINT";
        case WM_ERASEBKGND: return "WM_ERASEBKGND";
        case WM_PAINT: return "WM_PAINT";
        case WM_SETFONT: return "WM_SETFONT";
        case WM_GETFONT: return "WM_GETFONT";
        case WM_SETREDRAW: return "WM_SETREDRAW";
        case WM_STYLECHANGING: return "WM_STYLECHANGING";
        case WM_STYLECHANGED: return "WM_STYLECHANGED";
        case WM_GETTEXT: return "WM_GETTEXT";
        case WM_GETTEXTLENGTH: return "WM_GETTEXTLENGTH";
        case WM_SETTEXT: return "WM_SETTEXT";
        case WM_NOTIFY: return "WM_NOTIFY";
        case WM_CTLCOLOREDIT: return "WM_CTLCOLOREDIT";
        case WM_CTLCOLORSTATIC: return "WM_CTLCOLORSTATIC";
        case WM_CHANGESKINDATA: return "WM_CHANGESKINDATA";
        case WM_BEFORECHANGESKINDATA: return "WM_BEFORECHANGESKINDATA";
        case WM_AFTERCHANGESKINDATA: return "WM_AFTERCHANGESKINDATA";
        default: return nullptr;
    }
}

constexpr UINT kRepaint = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW;

// One run over the stored skins: the window, the clock and the times of each switch.
struct TBench {
    explicit TBench(TInProcessMainForm& form) : main(form) {}
    TInProcessMainForm& main;
    HWND h = nullptr;
    LARGE_INTEGER freq{};
    int count = 0;
    std::vector<double> switches, repaints, loads, walks, paints, follows;
};

// One skin looked at closely: switched to from the one before it, each switch and its repaint printed.
int TimeOneSkin(TBench& b, int one, int rounds) {
    for (int r = 0; r < rounds; ++r) {
        b.main.SkinData()->SetSkinIndex(one > 0 ? one - 1 : b.count - 1);
        RedrawWindow(b.h, nullptr, nullptr, kRepaint);
        Application->ProcessMessages();
        LARGE_INTEGER t0, tw, t1, tf, t2;
        QueryPerformanceCounter(&t0);
        b.main.SkinData()->SetSkinIndex(one);
        QueryPerformanceCounter(&tw);
        RedrawWindow(b.h, nullptr, nullptr, kRepaint);
        GdiFlush();
        QueryPerformanceCounter(&t1);
        Application->ProcessMessages();
        GdiFlush();
        QueryPerformanceCounter(&tf);
        RedrawWindow(b.h, nullptr, nullptr, kRepaint);
        GdiFlush();
        QueryPerformanceCounter(&t2);
        const LARGE_INTEGER& freq = b.freq;
        std::printf("skin %d: switch %.1f ms (frame and control walk %.1f, repaint %.1f), then %.1f ms in messages "
                    "of their own; plain repaint %.1f ms\n",
                    one, Ms(t0, t1, freq), Ms(t0, tw, freq), Ms(tw, t1, freq), Ms(t1, tf, freq), Ms(tf, t2, freq));
        Application->ProcessMessages();
    }
    return 0;
}

// One switch to skin i, timed in phases: load (to the form's change message, seen only with the hook), frame and
// control walk, repaint.
void SwitchTo(TBench& b, int i, bool timed) {
    const LARGE_INTEGER& freq = b.freq;
    LARGE_INTEGER t0, tw, t1, tf, t2, t3;
    g_probe.counting = !timed;
    QueryPerformanceCounter(&t0);
    g_probe.changeAt = t0;
    g_probe.segment = 0;
    g_probe.segmentAt = t0;
    g_probe.inSwitch = true;
    b.main.SkinData()->SetSkinIndex(i);
    QueryPerformanceCounter(&tw);
    if (!timed)  // the segments are the hooked round's
        g_probe.msInSegment[g_probe.segment] += Ms(g_probe.segmentAt, tw, freq);
    g_probe.inSwitch = false;
    RedrawWindow(b.h, nullptr, nullptr, kRepaint);
    GdiFlush();
    QueryPerformanceCounter(&t1);
    g_probe.counting = false;
    // What the switch left to messages of its own, before the baseline is measured in the same state.
    Application->ProcessMessages();
    GdiFlush();
    QueryPerformanceCounter(&tf);
    // The baseline: the same repaint without a switch.
    g_probe.countingRepaint = !timed;
    QueryPerformanceCounter(&t2);
    RedrawWindow(b.h, nullptr, nullptr, kRepaint);
    GdiFlush();
    QueryPerformanceCounter(&t3);
    g_probe.countingRepaint = false;
    if (timed) {
        b.switches.push_back(Ms(t0, t1, freq));
        b.walks.push_back(Ms(t0, tw, freq));
        b.paints.push_back(Ms(tw, t1, freq));
        b.repaints.push_back(Ms(t2, t3, freq));
        b.follows.push_back(Ms(t1, tf, freq));
    } else {
        b.loads.push_back(Ms(t0, g_probe.changeAt, freq));
    }
    Application->ProcessMessages();
}

// The timed rounds run without a message hook: a hook costs every message sent a round trip of its own, which a
// switch (hundreds of messages) pays more than the repaint. Then one round more with the hook, for the counts and
// the segments.
void RunRounds(TBench& b, int rounds) {
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < b.count; ++i)
            SwitchTo(b, i, true);
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, CountSent, nullptr, GetCurrentThreadId());
    for (int i = 0; i < b.count; ++i)
        SwitchTo(b, i, false);
    if (hook)
        UnhookWindowsHookEx(hook);
}

void PrintTimes(const TBench& b, int rounds) {
    std::printf("main window, %d skins x %d rounds\n", b.count, rounds);
    std::printf("skin switch (load, frame, control walk, repaint): median %.2f ms, worst %.2f ms\n",
                Median(b.switches), Worst(b.switches));
    std::printf("baseline: plain repaint of frame and client:      median %.2f ms, worst %.2f ms\n",
                Median(b.repaints), Worst(b.repaints));
    std::printf("  phases (median): load, frame and control walk %.2f ms, repaint %.2f ms\n", Median(b.walks),
                Median(b.paints));
    std::printf("then, in messages of their own (a layered border shown, an old one freed): median %.2f ms, worst "
                "%.2f ms\n",
                Median(b.follows), Worst(b.follows));
}

// The hooked round: the load, the segments of a switch and the messages sent, per switch.
void PrintHookedRound(const TBench& b) {
    std::printf("one round more with a message hook (counts; its times include the hook's cost):\n");
    std::printf("  load (median) %.2f ms\n", Median(b.loads));
    const double n = static_cast<double>(b.count);
    std::printf(
        "  segments of a switch (C the form's change message, H drawing held, R released): mean ms, "
        "messages\n");
    for (int k = 0; k < TSwitchProbe::kSegments; ++k)
        if (g_probe.inSegment[k] || g_probe.msInSegment[k] > 0)
            std::printf("    %d %c %8.2f ms %8.1f\n", k, g_probe.mark[k] ? g_probe.mark[k] : '-',
                        g_probe.msInSegment[k] / n, g_probe.inSegment[k] / n);
    std::printf("  messages sent per switch: %.1f; the most frequent:\n", static_cast<double>(g_probe.total) / n);
    std::vector<std::pair<long, UINT>> byCount;
    for (const auto& [msg, c] : g_probe.sent)
        byCount.emplace_back(c, msg);
    std::sort(byCount.rbegin(), byCount.rend());
    for (size_t k = 0; k < byCount.size() && k < 12; ++k) {
        const char* name = MessageName(byCount[k].second);
        std::printf("    %-24s 0x%04X %8.1f\n", name ? name : "", byCount[k].second, static_cast<double>(byCount[k].first) / n);
    }
    long heldTotal = 0;
    for (const auto& [msg, c] : g_probe.whileHeld)
        heldTotal += c;
    std::printf("  messages per switch while the window's drawing is held: %.1f\n", heldTotal / n);
    for (UINT m : {WM_NCPAINT, WM_ERASEBKGND, WM_PAINT, WM_WINDOWPOSCHANGED})
        std::printf("    %-24s %8.1f\n", MessageName(m), g_probe.whileHeld[m] / n);
    std::printf("  WM_WINDOWPOSCHANGED while held, by window class:\n");
    for (const auto& [cls, c] : g_probe.movedByClass)
        std::printf("    %-28ls %8.1f\n", cls.c_str(), c / n);
}

// How many switches (and the messages after them) took over 100 ms, and which skins they were.
void PrintSlowSwitches(const TBench& b) {
    auto over100 = [](const std::vector<double>& v) {
        return static_cast<long>(std::count_if(v.begin(), v.end(), [](double ms) { return ms > 100; }));
    };
    std::printf("messages of their own after a switch over 100 ms: %ld of %zu\n", over100(b.follows),
                b.follows.size());
    std::printf("switches over 100 ms: %ld of %zu", over100(b.switches), b.switches.size());
    // Which skins they were (index in the stored list) and how long each took.
    const char* separator = ":";
    for (size_t k = 0; k < b.switches.size(); ++k)
        if (b.switches[k] > 100) {
            std::printf("%s skin %zu %.0f ms (its plain repaint %.0f ms)", separator, k % static_cast<size_t>(b.count),
                        b.switches[k], b.repaints[k]);
            separator = ",";
        }
    std::printf("\n");
}

// The messages of the hooked round's switches beside those of its plain repaints, per switch.
void PrintMessageCounts(const TBench& b) {
    const double n = static_cast<double>(b.count);
    auto counts = [n](const std::map<UINT, long>& sent, long total) {
        auto of = [&sent](UINT m) {
            const auto it = sent.find(m);
            return it == sent.end() ? 0L : it->second;
        };
        std::printf("%.1f (WM_NCPAINT %.1f, WM_ERASEBKGND %.1f, WM_PAINT %.1f, WM_CTLCOLOREDIT %.1f, WM_WINDOWPOSCHANGED %.1f)",
                    total / n, of(WM_NCPAINT) / n, of(WM_ERASEBKGND) / n, of(WM_PAINT) / n, of(WM_CTLCOLOREDIT) / n,
                    of(WM_WINDOWPOSCHANGED) / n);
    };
    std::printf("messages sent per switch, its repaint included: ");
    counts(g_probe.sent, g_probe.total);
    std::printf("\nmessages sent per plain repaint:                ");
    counts(g_probe.sentByRepaint, g_probe.totalByRepaint);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int rounds = argc >= 2 ? std::max(1, _wtoi(argv[1])) : 2;
    TInProcessMainForm main;
    if (!main.SkinData() || main.SkinCount() == 0) {
        std::fprintf(stderr, "error: the main window has no skin list\n");
        return 1;
    }
    TBench b(main);
    b.h = main.Handle();
    SetForegroundWindow(b.h);
    TInProcessMainForm::Pump(300);
    QueryPerformanceFrequency(&b.freq);
    b.count = main.SkinCount();
    g_probe.form = b.h;
    if (argc >= 3)
        return TimeOneSkin(b, std::clamp(_wtoi(argv[2]), 0, b.count - 1), rounds);
    RunRounds(b, rounds);
    PrintTimes(b, rounds);
    PrintHookedRound(b);
    PrintSlowSwitches(b);
    PrintMessageCounts(b);
    const double ratio = Median(b.switches) / std::max(Median(b.repaints), 0.001);
    std::printf("\nratio of medians switch / repaint: %.2f (goal <= 2: %s)\n", ratio, ratio <= 2 ? "met" : "missed");
    return 0;
}
