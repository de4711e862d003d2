// System icon indexes for the rows of a shell list view, found off the GUI thread. The shell's answer for one item
// (SHMapPIDLToSystemImageListIndex) may read the item itself, a folder's desktop.ini or a file's icon handler: for
// the rows a view paints of a large folder that held the GUI thread for seconds. The view asks for the rows it draws
// and shows the generic folder or file icon meanwhile; a TbsShellIconThread, bound to the view's folder in its own
// apartment, answers the newest questions first (the rows on screen now) and hands the indexes back in batches.
//
// Ownership: as the listing's (ShellListing.h). The view and the worker share one TbsIconShare; the view lets the
// worker go by setting Cancelled, clearing Receiver and signalling Wake, and never waits for it (it may sit in a slow
// shell call); the worker ends at its next look and frees itself. Waiting for questions, the worker keeps its
// apartment's messages flowing (a shell extension may send to it meanwhile). A share without its event (the system
// gave none) is not Usable: no worker runs on it and the rows keep the generic icons. Hand-overs run on the GUI
// thread through TThread::Queue and call Receiver there. A question's Key and Row are the view's, the worker only
// returns them.
// Index: TbsIconQuestion, TbsIconAnswer, TbsIconShare, TbsShellIconThread, GenericShellIcon.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "base/ComPtr.h"
#include "base/Handles.h"
#include "classlib/Thread.h"
#include "skin/shell/ShellIdList.h"

struct TbsIconQuestion {
    const void* Key = nullptr;
    int Row = -1;
    TbsPidl Pidl;  // relative to the worker's folder
};

struct TbsIconAnswer {
    const void* Key = nullptr;
    int Row = -1;
    int Index = -1;  // the system image list's index, -1 when the shell gave none
};

struct TbsIconShare {
    TbsIconShare();
    // With the wake event given (tests: none at all).
    explicit TbsIconShare(TKernelHandle AWake) : Wake(std::move(AWake)) {}

    // The share has its event: a worker can wait on it.
    bool Usable() const { return Wake.Get() != nullptr; }

    // Worker and GUI thread, under Lock.
    std::mutex Lock;
    std::vector<TbsIconQuestion> Asked;   // the newest last; the worker takes from the end
    std::vector<TbsIconAnswer> Answered;  // not yet taken by the view
    bool Queued = false;                  // a call to Receiver is on its way to the GUI thread
    std::atomic<bool> Cancelled{false};
    // Auto-reset: a question came, or the worker is let go.
    TKernelHandle Wake;

    // GUI thread only: what a hand-over calls (cleared when the view lets the worker go).
    std::function<void()> Receiver;

    // GUI thread: a question for the worker (none on a share that is not Usable).
    void Ask(const void* Key, int Row, LPCITEMIDLIST Pidl);
    // GUI thread: the worker ends at its next look; nothing more reaches Receiver.
    void Cancel();
};

class TbsShellIconThread : public TThread {
  public:
    // Answers the questions about the items of the folder FolderPidl (copied). Frees itself when it ends; started by
    // the caller.
    TbsShellIconThread(std::shared_ptr<TbsIconShare> Share, LPCITEMIDLIST FolderPidl);

  protected:
    void Execute() override;
    // The folder a full list names, bound in this thread's apartment (BindFolderHere; tests bind scripted folders).
    virtual TComPtr<IShellFolder> BindFolder(LPCITEMIDLIST FullPidl);

  private:
    void Answer(IShellFolder* Folder);
    // Waits for Wake while handling the messages sent or posted to this thread's apartment; false when the wait
    // failed.
    bool WaitForQuestions();
    void HandOver(std::vector<TbsIconAnswer>& Batch);

    std::shared_ptr<TbsIconShare> FShare;
    TbsPidl FFolder;
};

// The system image list's index of the generic folder or file icon, found once without reading any file (-1 when the
// shell has none).
int GenericShellIcon(bool Folder);
