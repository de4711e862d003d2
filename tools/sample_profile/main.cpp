// sample_profile: a sampling profiler for one program's GUI thread, for finding where wall time goes under Wine
// (where most of it is spent in calls to the system, round trips to Wine's server that a profiler of the Linux side
// cannot tie to the program's code). It starts the program and, every INTERVAL microseconds, suspends its first
// thread, copies its registers and the top of its stack and resumes it; the stacks are walked with dbghelp after
// the run (loading the symbols while the program runs would stall it). It prints the functions seen on most stacks
// (inclusive, with what they spent themselves) and the heaviest innermost paths. Samples are taken in wall time, so
// a thread waiting in the system counts where it waits.
//   sample_profile [--ms N] [--interval US] [--depth D] [--top K] [--from MS] [--folded FILE] PROGRAM [ARGS...]
// Times count from the program's creation: --from skips the samples before, --ms ends the sampling (default
// 3000 ms) and then the program. --folded writes every sample's stack as one line, outermost frame first, frames
// separated by ';' (the folded format of flame-graph tools); tools/sample_profile/report.py names and sums them.
#include <windows.h>
// dbghelp after windows.h.
#include <dbghelp.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct TOptions {
    DWORD ms = 3000;
    DWORD intervalUs = 1000;
    int depth = 64;
    int top = 60;
    std::wstring folded;
    DWORD fromMs = 0;
    std::wstring commandLine;
};

std::wstring Quote(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    for (wchar_t c : arg) {
        if (c == L'"')
            out += L'\\';
        out += c;
    }
    return out + L"\"";
}

bool ParseOptions(int argc, wchar_t** argv, TOptions& o) {
    int i = 1;
    for (; i < argc && argv[i][0] == L'-'; ++i) {
        const std::wstring a = argv[i];
        if (i + 1 >= argc)
            return false;
        if (a == L"--ms")
            o.ms = static_cast<DWORD>(_wtoi(argv[++i]));
        else if (a == L"--interval")
            o.intervalUs = static_cast<DWORD>(std::max(100, _wtoi(argv[++i])));
        else if (a == L"--depth")
            o.depth = std::max(1, _wtoi(argv[++i]));
        else if (a == L"--top")
            o.top = std::max(1, _wtoi(argv[++i]));
        else if (a == L"--folded")
            o.folded = argv[++i];
        else if (a == L"--from")
            o.fromMs = static_cast<DWORD>(_wtoi(argv[++i]));
        else
            return false;
    }
    if (i >= argc)
        return false;
    for (; i < argc; ++i)
        o.commandLine += (o.commandLine.empty() ? L"" : L" ") + Quote(argv[i]);
    return true;
}

ULONGLONG AsUInt64(const FILETIME& t) {
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

ULONGLONG NowFileTime() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    return AsUInt64(now);
}

ULONGLONG CreationTime(HANDLE process) {
    FILETIME c, e, k, u;
    return GetProcessTimes(process, &c, &e, &k, &u) ? AsUInt64(c) : NowFileTime();
}

// Sleep granularity is a millisecond: shorter intervals spin on the counter.
void SleepMicroseconds(DWORD us) {
    if (us >= 1000) {
        Sleep(us / 1000);
        return;
    }
    LARGE_INTEGER f, t0, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    do
        QueryPerformanceCounter(&t);
    while ((t.QuadPart - t0.QuadPart) * 1000000 / f.QuadPart < us);
}

using TStack = std::vector<DWORD64>;

// The registers of the thread's stack and frame and its instruction pointer, and the machine StackWalk64 walks.
#ifdef _WIN64
constexpr DWORD kMachine = IMAGE_FILE_MACHINE_AMD64;
DWORD64 StackOf(const CONTEXT& c) {
    return c.Rsp;
}
DWORD64 FrameOf(const CONTEXT& c) {
    return c.Rbp;
}
DWORD64 PcOf(const CONTEXT& c) {
    return c.Rip;
}
#else
constexpr DWORD kMachine = IMAGE_FILE_MACHINE_I386;
DWORD64 StackOf(const CONTEXT& c) {
    return c.Esp;
}
DWORD64 FrameOf(const CONTEXT& c) {
    return c.Ebp;
}
DWORD64 PcOf(const CONTEXT& c) {
    return c.Eip;
}
#endif

// A sample as taken: the thread's registers and a copy of the top of its stack. The walk comes after the run, when
// the symbols are loaded (loading them meanwhile would stall the program).
struct TRawSample {
    CONTEXT ctx;
    DWORD64 stackBase = 0;
    std::vector<unsigned char> stack;
};
constexpr size_t kStackCopy = 64 * 1024;

bool Take(HANDLE process, HANDLE thread, TRawSample& out) {
    out.ctx = {};
    out.ctx.ContextFlags = CONTEXT_FULL;
    if (!GetThreadContext(thread, &out.ctx))
        return false;
    out.stackBase = StackOf(out.ctx);
    out.stack.resize(kStackCopy);
    SIZE_T got = 0;
    // The copy may end early at the stack's top.
    for (size_t size = kStackCopy; size >= 4096; size /= 2)
        if (ReadProcessMemory(process, reinterpret_cast<void*>(out.stackBase), out.stack.data(), size, &got) || got > 0)
            break;
    out.stack.resize(got);
    return got > 0;
}

const TRawSample* gWalking = nullptr;

BOOL CALLBACK ReadFromSample(HANDLE process, DWORD64 address, void* buffer, DWORD size, DWORD* read) {
    const TRawSample& s = *gWalking;
    if (address >= s.stackBase && address + size <= s.stackBase + s.stack.size()) {
        memcpy(buffer, s.stack.data() + (address - s.stackBase), size);
        *read = size;
        return TRUE;
    }
    SIZE_T got = 0;
    const BOOL ok = ReadProcessMemory(process, reinterpret_cast<void*>(address), buffer, size, &got);
    *read = static_cast<DWORD>(got);
    return ok;
}

TStack Walk(HANDLE process, HANDLE thread, const TRawSample& sample, int depth) {
    TStack stack;
    CONTEXT ctx = sample.ctx;
    gWalking = &sample;
    STACKFRAME64 frame{};
    frame.AddrPC.Offset = PcOf(ctx);
    frame.AddrPC.Mode = AddrModeFlat;
    frame.AddrFrame.Offset = FrameOf(ctx);
    frame.AddrFrame.Mode = AddrModeFlat;
    frame.AddrStack.Offset = StackOf(ctx);
    frame.AddrStack.Mode = AddrModeFlat;
    for (int i = 0; i < depth; ++i) {
        if (!StackWalk64(kMachine, process, thread, &frame, &ctx, ReadFromSample, SymFunctionTableAccess64,
                         SymGetModuleBase64, nullptr))
            break;
        if (frame.AddrPC.Offset == 0)
            break;
        stack.push_back(frame.AddrPC.Offset);
    }
    return stack;
}

std::wstring NameOf(HANDLE process, DWORD64 address, std::unordered_map<DWORD64, std::wstring>& cache) {
    if (auto it = cache.find(address); it != cache.end())
        return it->second;
    alignas(SYMBOL_INFOW) char buffer[sizeof(SYMBOL_INFOW) + 512 * sizeof(wchar_t)] = {};
    auto* sym = reinterpret_cast<SYMBOL_INFOW*>(buffer);
    sym->SizeOfStruct = sizeof(SYMBOL_INFOW);
    sym->MaxNameLen = 511;
    DWORD64 displacement = 0;
    std::wstring name;
    if (SymFromAddrW(process, address, &displacement, sym)) {
        name = sym->Name;
    } else {
        IMAGEHLP_MODULEW64 module{};
        module.SizeOfStruct = sizeof module;
        wchar_t text[64];
        if (SymGetModuleInfoW64(process, address, &module)) {
            swprintf(text, 64, L"+0x%llx", static_cast<unsigned long long>(address - module.BaseOfImage));
            name = std::wstring(module.ModuleName) + text;
        } else {
            swprintf(text, 64, L"0x%llx", static_cast<unsigned long long>(address));
            name = text;
        }
    }
    return cache[address] = name;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    TOptions o;
    if (!ParseOptions(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: sample_profile [--ms N] [--interval US] [--depth D] [--top K] [--from MS] [--folded FILE] "
                     "PROGRAM [ARGS...]\n");
        return 2;
    }
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring cmd = o.commandLine;
    // Not as its debugger: under a debugger the program's C++ exceptions do not unwind under Wine.
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        std::fprintf(stderr, "error: cannot start %ls (%lu)\n", cmd.c_str(), GetLastError());
        return 1;
    }
    SymSetOptions(SYMOPT_UNDNAME);
    std::vector<TRawSample> raw;
    long emptyWalks = 0;
    const ULONGLONG created = CreationTime(pi.hProcess);
    bool ended = false;
    for (;;) {
        const double sinceStart = static_cast<double>(NowFileTime() - created) / 10000.0;
        if (sinceStart >= o.ms)
            break;
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) {
            ended = true;
            break;
        }
        SleepMicroseconds(o.intervalUs);
        if (sinceStart < o.fromMs)
            continue;
        if (SuspendThread(pi.hThread) == static_cast<DWORD>(-1))
            continue;
        TRawSample sample;
        const bool taken = Take(pi.hProcess, pi.hThread, sample);
        ResumeThread(pi.hThread);
        if (taken)
            raw.push_back(std::move(sample));
    }
    // The program is held while its samples are walked and named.
    if (!ended)
        SuspendThread(pi.hThread);
    SymInitializeW(pi.hProcess, nullptr, FALSE);
    HMODULE modules[1024];
    DWORD needed = 0;
    if (EnumProcessModules(pi.hProcess, modules, sizeof modules, &needed))
        for (DWORD k = 0; k < needed / sizeof(HMODULE) && k < 1024; ++k) {
            wchar_t path[MAX_PATH] = L"";
            GetModuleFileNameExW(pi.hProcess, modules[k], path, MAX_PATH);
            SymLoadModuleExW(pi.hProcess, nullptr, path, nullptr, reinterpret_cast<DWORD64>(modules[k]), 0, nullptr, 0);
        }
    std::vector<TStack> samples;
    for (const TRawSample& r : raw) {
        TStack stack = Walk(pi.hProcess, pi.hThread, r, o.depth);
        if (stack.empty())
            ++emptyWalks;
        else
            samples.push_back(std::move(stack));
    }
    std::unordered_map<DWORD64, std::wstring> names;
    std::map<std::wstring, long> inclusive, self;
    std::map<std::vector<std::wstring>, long> paths;
    for (const TStack& s : samples) {
        std::set<std::wstring> seen;
        std::vector<std::wstring> named;
        for (DWORD64 a : s)
            named.push_back(NameOf(pi.hProcess, a > 0 ? a - 1 : a, names));
        ++self[named.front()];
        for (const auto& n : named)
            if (seen.insert(n).second)
                ++inclusive[n];
        // A path: the innermost frames of our own program up to five deep, from the outside in.
        std::vector<std::wstring> path;
        for (size_t k = 0; k < named.size() && path.size() < 6; ++k)
            path.push_back(named[k]);
        std::reverse(path.begin(), path.end());
        ++paths[path];
    }
    if (!o.folded.empty()) {
        if (FILE* f = _wfopen(o.folded.c_str(), L"w, ccs=UTF-8")) {
            for (const TStack& st : samples) {
                for (size_t k = st.size(); k-- > 0;)
                    fwprintf(f, L"%ls%ls", NameOf(pi.hProcess, st[k] > 0 ? st[k] - 1 : st[k], names).c_str(),
                             k ? L";" : L"\n");
            }
            fclose(f);
        }
    }
    if (!ended)
        TerminateProcess(pi.hProcess, 0);
    const double n = static_cast<double>(std::max<size_t>(samples.size(), 1));
    std::printf("%zu samples every %lu us from %lu to %lu ms after the start (%ld not walked)\n", samples.size(),
                o.intervalUs, o.fromMs, o.ms, emptyWalks);
    std::vector<std::pair<long, std::wstring>> byInclusive;
    for (const auto& [name, c] : inclusive)
        byInclusive.emplace_back(c, name);
    std::sort(byInclusive.rbegin(), byInclusive.rend());
    std::printf("  incl%%  self%%  function\n");
    for (size_t k = 0; k < byInclusive.size() && static_cast<int>(k) < o.top; ++k)
        std::printf("%6.1f %6.1f  %ls\n", 100.0 * byInclusive[k].first / n, 100.0 * self[byInclusive[k].second] / n,
                    byInclusive[k].second.c_str());
    std::vector<std::pair<long, std::vector<std::wstring>>> byPath;
    for (const auto& [path, c] : paths)
        byPath.emplace_back(c, path);
    std::sort(byPath.rbegin(), byPath.rend());
    std::printf("heaviest innermost paths:\n");
    for (size_t k = 0; k < byPath.size() && k < 25; ++k) {
        std::printf("%6.1f  ", 100.0 * byPath[k].first / n);
        for (size_t j = 0; j < byPath[k].second.size(); ++j)
            std::printf("%s%ls", j ? " > " : "", byPath[k].second[j].c_str());
        std::printf("\n");
    }
    SymCleanup(pi.hProcess);
    return 0;
}
