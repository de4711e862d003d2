// The skinned status bar's size grip on real windows: the hit test the system asks, the built-in grip's pixels, a
// real drag of the grip that resizes the form, and the skinned form that hides the grip while maximised.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "PressTestSupport.h"
#include "skin/controls/SkinStatusBar.h"

namespace {

using namespace ctltest;

class StatusBars : public ControlsFixture {
  protected:
    LRESULT HitAt(TbsSkinStatusBar* bar, int X, int Y) {
        const TPoint p = bar->ClientToScreen({X, Y});
        return SendMessageW(bar->Handle(), WM_NCHITTEST, 0, MAKELPARAM(p.X, p.Y));
    }
};

TEST_F(StatusBars, TheGripAnswersAsTheBottomRightBorder) {
    auto* bar = Make<TbsSkinStatusBar>(L"", 0, 0, 300, 21, false);
    bar->SetAlign(alNone);
    bar->SetBounds(10, 200, 300, 21);
    bar->SetSizeGrip(true);
    ASSERT_TRUE(bar->HandleAllocated());
    const struct {
        int x, y;
        LRESULT hit;
    } cases[] = {{295, 10, HTBOTTOMRIGHT}, {100, 10, HTCLIENT}, {285, 20, HTCLIENT}, {282, 2, HTBOTTOMRIGHT}};
    for (const auto& c : cases)
        EXPECT_EQ(HitAt(bar, c.x, c.y), c.hit) << c.x << "," << c.y;
    // The client area leaves the grip's square out.
    EXPECT_EQ(bar->GetSkinClientRect().Right, 279);
    auto p = Paint(bar);
    EXPECT_GT(CountColour(p.get(), {281, 0, 300, 19}, Sys(COLOR_BTNSHADOW)), 8) << "diagonal grip lines";
    bar->SetShowGrip(false);
    EXPECT_EQ(HitAt(bar, 295, 10), HTCLIENT);
    EXPECT_EQ(bar->GetSkinClientRect().Right, 300);
    p = Paint(bar);
    EXPECT_EQ(CountColour(p.get(), {281, 0, 300, 19}, Sys(COLOR_BTNSHADOW)), 0);
}

TEST_F(StatusBars, DefaultGripperDrawsLinePairsUpToAQuarterOfItsWidth) {
    TBitmap b(40, 40, pf32bit);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect({0, 0, 40, 40});
    DrawDefaultGripper(b.Canvas(), {0, 0, 20, 20}, static_cast<TColor>(RGB(200, 0, 0)),
                       static_cast<TColor>(RGB(0, 0, 200)));
    // Shrunk by 2: (2, 2)-(18, 18); d = 4, 7, 10, 13 (16 > 16 - 2): four pairs, at most 16 div 4 + 1 = 5.
    // The lines start on the bottom edge: shadow at left + d, light one further.
    for (int d : {4, 7, 10, 13}) {
        EXPECT_EQ(Px(&b, 2 + d, 18), RGB(200, 0, 0)) << d;
        EXPECT_EQ(Px(&b, 2 + d + 1, 18), RGB(0, 0, 200)) << d;
    }
    EXPECT_EQ(Px(&b, 2 + 16, 18), RGB(255, 255, 255)) << "no fifth pair";
    EXPECT_EQ(CountColour(&b, {20, 0, 40, 40}, RGB(200, 0, 0)), 0);
}

TEST_F(StatusBars, AMaximisedSkinnedFormHidesTheGripAndRestoringShowsIt) {
    auto* form = new TForm(nullptr);
    owned_.push_back(form);
    form->SetBounds(60, 60, 320, 200);
    auto* skin = new TbsSkinForm(form);
    skin->SetSkinData(host_->data);
    auto* bar = new TbsSkinStatusBar(form);
    bar->SetParent(form);
    bar->SetSizeGrip(true);
    skin->SetStatusBar(bar);
    form->Show();
    Pump(50);
    skin->SetWindowState(wsMaximized);
    Pump(20);
    EXPECT_FALSE(bar->ShowGrip());
    EXPECT_TRUE(bar->SizeGrip());
    EXPECT_EQ(HitAt(bar, bar->Width() - 5, 10), HTCLIENT);
    skin->SetWindowState(wsNormal);
    Pump(20);
    EXPECT_TRUE(bar->ShowGrip());
    EXPECT_EQ(HitAt(bar, bar->Width() - 5, 10), HTBOTTOMRIGHT);
    // Without SizeGrip the form leaves the bar alone.
    bar->SetSizeGrip(false);
    bar->SetShowGrip(true);
    skin->SetWindowState(wsMaximized);
    Pump(20);
    EXPECT_TRUE(bar->ShowGrip());
    skin->SetWindowState(wsNormal);
    // The bar freed first: the form forgets it.
    delete bar;
    EXPECT_EQ(skin->StatusBar(), nullptr);
}

// A real drag of the grip (the mouse pressed on it, moved 60 right and 40 down, released) resizes the bar's form by
// that much, the bar staying docked at its bottom; in the built-in look and on a skinned form.
TEST_F(StatusBars, DraggingTheGripResizesTheForm) {
    for (bool skinned : {false, true}) {
        SCOPED_TRACE(skinned ? "skinned" : "built-in");
        auto form = std::make_unique<TForm>(nullptr);
        form->SetFormStyle(fsStayOnTop);
        form->SetBounds(80, 80, 320, 200);
        form->SetCaption(L"Размер");
        if (skinned) {
            auto* frame = new TbsSkinForm(form.get());
            frame->SetSkinData(host_->data);
        }
        auto* bar = new TbsSkinStatusBar(form.get());
        bar->SetParent(form.get());
        bar->SetSizeGrip(true);
        if (skinned)
            bar->SetSkinData(host_->data);
        form->Show();
        SetForegroundWindow(form->Handle());
        Pump(50);
        RECT before{};
        GetWindowRect(form->Handle(), &before);
        const TRect grip = bar->GetGripRect();
        const TPoint start = bar->ClientToScreen({(grip.Left + grip.Right) / 2, (grip.Top + grip.Bottom) / 2});
        ASSERT_EQ(SendMessageW(bar->Handle(), WM_NCHITTEST, 0, MAKELPARAM(start.X, start.Y)), HTBOTTOMRIGHT);
        struct Drag {
            HWND form;
            DWORD thread;
            TPoint start;
            RECT before;
            bool sized = false;
        } drag{form->Handle(), GetCurrentThreadId(), start, before};
        // The sizing runs its own loop on the form's thread: the mouse is driven from another one, each step waiting
        // for the effect of the last.
        HANDLE mover = CreateThread(
            nullptr, 0,
            [](void* p) -> DWORD {
                auto* d = static_cast<Drag*>(p);
                auto until = [](const std::function<bool()>& done) {
                    for (int i = 0; i < 300 && !done(); ++i)
                        Sleep(10);
                };
                auto inSizing = [d] {
                    GUITHREADINFO info{};
                    info.cbSize = sizeof info;
                    return GetGUIThreadInfo(d->thread, &info) && (info.flags & GUI_INMOVESIZE);
                };
                auto button = [](DWORD flag) {
                    INPUT in{};
                    in.type = INPUT_MOUSE;
                    in.mi.dwFlags = flag;
                    SendInput(1, &in, sizeof(INPUT));
                };
                SetCursorPos(d->start.X, d->start.Y);
                button(MOUSEEVENTF_MOVE);
                button(MOUSEEVENTF_LEFTDOWN);
                until(inSizing);
                for (int k = 1; k <= 4; ++k) {
                    SetCursorPos(d->start.X + 15 * k, d->start.Y + 10 * k);
                    button(MOUSEEVENTF_MOVE);
                    until([d, k] {
                        RECT r{};
                        GetWindowRect(d->form, &r);
                        return r.right - d->before.right >= 15 * k;
                    });
                }
                button(MOUSEEVENTF_LEFTUP);
                until([&] { return !inSizing(); });
                d->sized = true;
                return 0;
            },
            &drag, 0, nullptr);
        while (WaitForSingleObject(mover, 0) == WAIT_TIMEOUT)
            Pump(10);
        CloseHandle(mover);
        Pump(30);
        RECT after{};
        GetWindowRect(form->Handle(), &after);
        EXPECT_TRUE(drag.sized);
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        EXPECT_NEAR((after.right - after.left) - (before.right - before.left), 60, 1);
        EXPECT_NEAR((after.bottom - after.top) - (before.bottom - before.top), 40, 1);
        EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight()) << "the bar stays at the bottom";
        EXPECT_EQ(bar->Width(), form->ClientWidth());
        form.reset();
        Pump(20);
    }
}

}  // namespace
