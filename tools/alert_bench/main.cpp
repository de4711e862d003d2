// alert_bench: the notifier's popup with letters whose subjects are 16,000 characters long (all "&", all "x",
// words, surrogate pairs), each figure as a ratio to the same letter with a short subject in the same run.
//
//   scripts/wine-session.sh start <build>  &&  <build>/wine-run <build>/bin/alert_bench.exe [RUNS]
//
// The popup is set up as the notifier sets it up (size for the screen, text fitted, scroll arrows, no fade) and
// takes letters as the notifier hands them over (LetterPopupText, one letter added at a time). Figures, each the
// best of RUNS runs (3 by default):
//   layout: the renderer measuring the letter in the popup's text area and font;
//   show:   a hidden popup taking the letter and painting it;
//   add:    a popup that shows the letter taking one more short letter and painting it;
//   16k/4k: the layout of the 16,000-character subject beside one of 4,000 (4 is linear, 16 quadratic).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "alert/HtmlRender.h"
#include "alert/MsgAlertWindow.h"
#include "app/ResultProcessing.h"
#include "classlib/Forms.h"
#include "classlib/GdiHandles.h"
#include "tools/common/ToolSupport.h"

namespace {

struct TSubject {
    const char* name;
    std::wstring (*make)(std::size_t chars);  // a subject of that many UTF-16 units
};

std::wstring Repeated(const std::wstring& piece, std::size_t chars) {
    std::wstring s;
    while (s.size() < chars)
        s += piece;
    s.resize(chars);
    return s;
}

const TSubject kShort{"short subject", [](std::size_t) { return std::wstring(L"Meeting moved to Thursday"); }};
const TSubject kLong[] = {
    {"16,000 \"&\"", [](std::size_t n) { return std::wstring(n, L'&'); }},
    {"16,000 \"x\"", [](std::size_t n) { return std::wstring(n, L'x'); }},
    {"16,000 of words", [](std::size_t n) { return Repeated(L"quarterly report and the invoice for November ", n); }},
    {"16,000 of surrogate pairs", [](std::size_t n) { return Repeated(L"\U0001F600", n); }},
};

std::wstring LetterText(const std::wstring& subject) {
    AListPism letter;
    letter.DT = 46000.4;
    letter.Name = L"Anna Smith";
    letter.Subject = subject;
    letter.Body = L"The review moves to Thursday, 3 pm.";
    return LetterPopupText(letter, 1, TFormatSettings());
}

void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

class TBench {
  public:
    TBench() : form_(new TForm(nullptr)) {
        form_->SetCaption(L"alert_bench");
        form_->SetBounds(40, 40, 320, 120);
        form_->Show();
        alert_ = new TMsgAlertWindow(form_.get());
        // As the notifier sets its popup up.
        const TPopupSize size = PopupSizeFor(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), false);
        alert_->PopupWidth = size.Width;
        alert_->PopupHeight = size.Height;
        alert_->MaxHeight = size.MaxHeight;
        alert_->FitText = true;
        alert_->ShowScrollers = true;
        alert_->SetAutoHide(false);
        alert_->AlphaStart = alert_->AlphaEnd = 200;
        alert_->SetPositionFormat(L"%d of %d");
        // The popup window exists from the first show on.
        Add(LetterText(L"warm-up"));
        Clear();
    }

    // One letter added as the notifier adds it, then painted.
    void Add(const std::wstring& text) {
        alert_->BeginUpdate();
        TMsgCollectionItem* item = alert_->AlertMessages()->Add();
        item->SetTextString(text);
        item->Tag = alert_->AlertMessages()->Count() - 1;
        alert_->EndUpdate();
        alert_->SetActiveMessage(alert_->AlertMessages()->Count());
        alert_->Show();
        alert_->SetActiveMessage(alert_->AlertMessages()->Count());
        UpdateWindow(alert_->Handle());
        Pump();
    }
    void Clear() {
        alert_->AlertMessages()->Clear();
        alert_->CloseAlert();
        Pump();
    }

    double LayoutMs(const std::wstring& text, int runs) {
        TAlertWindow* w = alert_->AlertWindow();
        // A memory DC as the popup measures in.
        TMemoryDC dc;
        TCanvas canvas;
        canvas.SetHandle(dc.Get());
        canvas.Font()->Assign(w->Font());
        TRect t = w->MessageRect();
        t.Bottom = t.Top + 4096;
        THtmlParams p;
        p.BreakLongWords = true;  // the popup's FitText
        p.MeasureOnly = true;
        const double ms = BestMs(
            [&] {
                THtmlResult r;
                DrawHtml(&canvas, text, t, p, r);
            },
            runs);
        canvas.SetHandle(nullptr);
        return ms;
    }
    double ShowMs(const std::wstring& text, int runs) {
        double best = 1e30;
        for (int i = 0; i < runs; ++i) {
            best = std::min(best, BestMs([&] { Add(text); }, 1));
            Clear();
        }
        return best;
    }
    double AddMs(const std::wstring& held, int runs) {
        const std::wstring next = LetterText(L"One more letter");
        double best = 1e30;
        for (int i = 0; i < runs; ++i) {
            Add(held);
            best = std::min(best, BestMs([&] { Add(next); }, 1));
            Clear();
        }
        return best;
    }

  private:
    std::unique_ptr<TForm> form_;
    TMsgAlertWindow* alert_ = nullptr;  // owned by the form
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    TBench bench;
    std::printf("alert_bench: best of %d runs; each figure also as a ratio to the short subject's\n", runs);
    std::printf("%-26s %17s %17s %17s %7s\n", "subject", "layout", "show", "add one more", "16k/4k");
    double base[3] = {0, 0, 0};
    auto row = [&](const TSubject& subject) {
        const std::wstring text = LetterText(subject.make(16000));
        const double ms[3] = {bench.LayoutMs(text, runs), bench.ShowMs(text, runs), bench.AddMs(text, runs)};
        if (base[0] == 0)
            std::copy(std::begin(ms), std::end(ms), std::begin(base));
        std::printf("%-26s", subject.name);
        for (int k = 0; k < 3; ++k)
            std::printf(" %8.1f ms %6.1fx", ms[k], ms[k] / base[k]);
        if (&subject != &kShort)
            std::printf(" %7.1f", ms[0] / bench.LayoutMs(LetterText(subject.make(4000)), runs));
        std::printf("\n");
        std::fflush(stdout);
    };
    row(kShort);
    for (const TSubject& subject : kLong)
        row(subject);
    return 0;
}
