// What the modes of notifier_probe share: an engine's world in a small host window, the message loop, and the
// Linux figures of a Wine process read through the Z: drive.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "app/NotifierEngine.h"
#include "app/Sounds.h"
#include "classlib/Forms.h"

namespace trelm_test {
class TNotifierProcess;
}

class TbsTrayIcon;

namespace notifier_probe {

struct TQuietSounds : TSoundSink {
    void Beep(unsigned) override {}
    void PlayFile(const std::wstring&) override {}
};

struct THostWindow : TNotifierWindow {
    HWND handle = nullptr;
    int resultsProcessed = 0;  // LettersChanged comes once from every result processing
    HWND NotifierOwner() override { return handle; }
    void LettersChanged() override { ++resultsProcessed; }
    void EventsChanged() override {}
    void EventsTicked() override {}
    void FiredEventAdded() override {}
    void UpdateFormHeight(int) override {}
    void SaveSettings() override {}
    void FirstChecksFailed(const std::wstring&) override {}
};

// What an engine borrows from its main window.
struct TEngineWorld {
    TNotifierLists lists;
    TSettings settings;
    TPersistState persist;
    TRunState run;
    TLanguage lang;
    THostWindow host;
};

// Runs the message loop for ms or until done() holds.
void Loop(ULONGLONG ms, const std::function<bool()>& done = nullptr);

// The small shown form an engine reports to.
std::unique_ptr<TForm> ShowHostForm();
// A tray icon owned by form, shown, with the 13 images the engine indexes (plain coloured squares).
TbsTrayIcon* ShowTrayIcon(TForm* form);

// A file of Linux's /proc read through the Z: drive (at most 64 KB; empty when it cannot be read).
std::string ReadProcFile(const std::wstring& path);

// Under Wine, the /proc folder (through the Z: drive) of the Unix process that runs the Windows program exe, found
// by its command line, which Wine starts with the program's Windows path; empty elsewhere or when none is found.
std::wstring UnixProcFolder(const std::wstring& exe);

// Under Wine, the /proc folder of this process: the one Unix process whose program (the first word of its command
// line, a Unix or a Windows path) is this program's file; empty when there is not exactly one. (Z:\proc\self
// names wineserver's, which opens files for its clients.)
std::wstring OwnProcFolder();

// Starts the program with its sounds written to soundLog (no sound device is needed) and waits up to 20 s for its
// main window to show; null, with a line on stderr, when it does not.
HWND StartWithSoundLog(trelm_test::TNotifierProcess& app, const std::wstring& soundLog);

// A kilobyte figure of /proc/<pid>/status ("RssAnon:   1234 kB"); -1 when there is none.
double StatusKb(const std::wstring& procFolder, const std::string& field);

// The "memory" mode (MemoryProbe.cpp): checks of the same letters, memory after 100 and after checks; program:
// TrelmMail.exe instead of the engine in this process; failing (engine only): checks that fail that way, or
// "form": the main window in this process, its check button clicked.
int ProbeMemory(int checks, bool program, const std::string& failing);

}  // namespace notifier_probe
