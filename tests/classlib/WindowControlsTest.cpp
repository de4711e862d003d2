// Components and controls on real windows: ownership, loading, window creation, WindowProc, text, alignment,
// reflection and the exception boundary of the window procedure.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "classlib/Controls.h"
#include "classlib/ExtCtrls.h"
#include "classlib/Forms.h"
#include "classlib/Menus.h"
#include "classlib/StdCtrls.h"
#include "tests/classlib/WindowTestUtil.h"

namespace {

// Log writes nothing while gLog is null, so a component freed outside a test's SetUp and TearDown
// logs nowhere.
std::vector<std::wstring>* gLog = nullptr;

void Log(const std::wstring& s) {
    if (gLog)
        gLog->push_back(s);
}

// A windowed control that logs its freeing and its Loaded call, with its parent's name or "-" when
// it has none, so that a test can compare the order of these events against an expected list.
class LogWinControl : public TCustomControl {
  public:
    using TCustomControl::TCustomControl;
    ~LogWinControl() override { Log(L"free " + Name()); }
    void Loaded() override {
        TCustomControl::Loaded();
        Log(L"loaded " + Name() + L" parent=" + (Parent() ? Parent()->Name() : L"-"));
    }
};

// A non-windowed control that logs its freeing and whether csLoading is still set when its Loaded
// runs. The flag is read after the base Loaded returns, and the loading test expects "0" at that
// point.
class LogGraphicControl : public TGraphicControl {
  public:
    using TGraphicControl::TGraphicControl;
    ~LogGraphicControl() override { Log(L"free " + Name()); }
    void Loaded() override {
        TGraphicControl::Loaded();
        Log(L"loaded " + Name() + L" loading=" + (ComponentState().Contains(csLoading) ? L"1" : L"0"));
    }
};

// A form built like a stored one: properties set while loading, then Loaded on every component.
class LoadedForm : public TForm {
  public:
    // BeginLoading and EndLoading bracket the build, so each component created between them
    // carries csLoading. The test below expects EndLoading to call Loaded on the form, then Panel,
    // then Shape, and to fire OnCreate after all of them.
    explicit LoadedForm(TComponent* owner) : TForm(owner) {
        BeginLoading();
        SetName(L"LoadedForm");
        OnCreate = [](TObject*) { Log(L"OnCreate"); };
        Panel = new LogWinControl(this);
        Panel->SetName(L"Panel");
        Panel->SetParent(this);
        Panel->SetBounds(10, 10, 100, 50);
        Shape = new LogGraphicControl(this);
        Shape->SetName(L"Shape");
        Shape->SetParent(this);
        Shape->SetBounds(120, 10, 40, 40);
        // This must be read before EndLoading, the only point at which both children still carry
        // the flag.
        LoadingDuringBuild = Panel->ComponentState().Contains(csLoading) && Shape->ComponentState().Contains(csLoading);
        EndLoading();
    }
    void Loaded() override {
        TForm::Loaded();
        Log(L"loaded LoadedForm");
    }
    ~LoadedForm() override { Log(L"free form"); }
    // Panel and Shape are owned by the form, which frees them, so this class never deletes them.
    LogWinControl* Panel;
    LogGraphicControl* Shape;
    bool LoadingDuringBuild = false;
};

// Holds a weak reference to a component of another owner.
class Watcher : public TComponent {
  public:
    explicit Watcher(TComponent* owner) : TComponent(owner) {}
    // FreeNotification asks c to notify this component when c is freed, even though c has another
    // owner. Notification then clears target, so the pointer never outlives c.
    void Watch(TComponent* c) {
        target = c;
        FreeNotification(c);
    }
    // The base handler runs first so that its own bookkeeping for the removed component still
    // happens. target is cleared only for opRemove of the watched component.
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == target)
            target = nullptr;
    }
    TComponent* target = nullptr;
};

// SetUp points gLog at this test's log and TearDown detaches it, so each test sees only its own
// events.
class WindowControls : public ::testing::Test {
  protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    std::vector<std::wstring> log;
};

TEST_F(WindowControls, LoadingCallsLoadedOnEveryComponentThenOnCreate) {
    auto form = std::make_unique<LoadedForm>(nullptr);
    EXPECT_TRUE(form->LoadingDuringBuild);
    // The form's own Loaded comes first, then the children in creation order, and OnCreate only
    // after every Loaded.
    const std::vector<std::wstring> expected = {L"loaded LoadedForm", L"loaded Panel parent=LoadedForm",
                                                L"loaded Shape loading=0", L"OnCreate"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(form->ComponentState().Contains(csLoading));
    EXPECT_FALSE(form->Panel->ComponentState().Contains(csLoading));
    // The lookup uses "shape" in lower case and still finds Shape, so the fixture expects name
    // lookup to ignore case.
    EXPECT_EQ(form->FindComponent(L"shape"), form->Shape);
    EXPECT_EQ(form->ControlCount(), 2);
    EXPECT_EQ(form->Controls(0), form->Shape);  // non-windowed children come first
    EXPECT_EQ(form->Controls(1), form->Panel);
    // There are exactly two controls, so index 2 is one past the end. Both this and index -1 into
    // Components must throw EListError rather than read out of range.
    EXPECT_THROW(form->Controls(2), EListError);
    EXPECT_THROW(form->Components(-1), EListError);
}

TEST_F(WindowControls, OwnerFreesComponentsInReverseOrderAndClearsWeakReferences) {
    auto* form = new LoadedForm(nullptr);
    auto* extra = new LogWinControl(form);  // owned by the form, placed in the panel
    extra->SetName(L"Extra");
    extra->SetParent(form->Panel);
    auto popup = new TPopupMenu(form);
    form->Shape->SetPopupMenu(popup);
    Watcher outside(nullptr);
    outside.Watch(form->Panel);
    // The form's windows are created here so that the destruction of Extra's window can be checked
    // after the form is deleted.
    form->Handle();
    HWND extraWnd = extra->Handle();
    ASSERT_TRUE(IsWindow(extraWnd));
    // The log is cleared so that only the frees below are compared.
    log.clear();

    // The popup menu goes first (last created): the shape's reference to it must be cleared at once.
    delete popup;
    EXPECT_EQ(form->Shape->PopupMenu(), nullptr);

    delete form;
    // The owned components are logged in reverse creation order, Extra, then Shape, then Panel.
    // The form's own destructor line comes last.
    const std::vector<std::wstring> expected = {L"free Extra", L"free Shape", L"free Panel", L"free form"};
    EXPECT_EQ(log, expected);
    // Panel was freed with the form, and its free notification reached a watcher that has no
    // owner.
    EXPECT_EQ(outside.target, nullptr);
    // Extra's window is gone even though its parent is Panel and not its owner.
    EXPECT_FALSE(IsWindow(extraWnd));
}

// The child is owned by keeper but parented to the form. Deleting the form frees the child, and
// freeing the child removes it from keeper's list, so the count drops from 1 to 0.
TEST_F(WindowControls, WindowedChildWithForeignOwnerIsFreedWithItsParent) {
    Watcher keeper(nullptr);
    auto* form = new TForm(nullptr);
    auto* child = new LogWinControl(&keeper);  // owned elsewhere, parented to the form
    child->SetName(L"Orphan");
    child->SetParent(form);
    EXPECT_EQ(keeper.ComponentCount(), 1);
    delete form;
    EXPECT_EQ(keeper.ComponentCount(), 0);
    EXPECT_EQ(log, std::vector<std::wstring>{L"free Orphan"});
}

TEST_F(WindowControls, NamesMustBeUniqueIdentifiers) {
    TForm form(nullptr);
    auto* a = new TPopupMenu(&form);
    a->SetName(L"Menu1");
    auto* b = new TPopupMenu(&form);
    struct Case {
        const wchar_t* name;
        bool ok;
    } cases[] = {{L"Menu2", true}, {L"menu1", false}, {L"1abc", false}, {L"a b", false}, {L"_x9", true}, {L"", true}};
    for (const Case& c : cases) {
        if (c.ok)
            EXPECT_NO_THROW(b->SetName(c.name)) << WideToUtf8(c.name);
        else
            EXPECT_THROW(b->SetName(c.name), EComponentError) << WideToUtf8(c.name);
    }
}

TEST_F(WindowControls, HandleIsCreatedLazilyParentFirst) {
    TForm form(nullptr);
    auto* child = new LogWinControl(&form);
    child->SetParent(&form);
    EXPECT_FALSE(form.HandleAllocated());
    EXPECT_FALSE(child->HandleAllocated());
    // Neither control has a window until the child's Handle is requested. That request makes the
    // form's window first, so the child's window can have the form as its parent.
    HWND wnd = child->Handle();
    ASSERT_TRUE(wnd);
    EXPECT_TRUE(form.HandleAllocated());
    EXPECT_EQ(GetParent(wnd), form.Handle());
    EXPECT_EQ(TWinControl::FromHandle(wnd), child);
    // The desktop window belongs to no control, so the lookup yields null.
    EXPECT_EQ(FindControl(GetDesktopWindow()), nullptr);
}

// A control is found by its window while the window lives, by its new window after a re-creation, and no more
// once its window or the control is gone; the name property follows the window.
TEST_F(WindowControls, ControlsAreFoundByTheirWindowsWhileTheWindowsLive) {
    TForm form(nullptr);
    auto* child = new LogWinControl(&form);
    child->SetParent(&form);
    child->SetName(L"Kid");
    const HWND first = child->Handle();
    EXPECT_EQ(TWinControl::FromHandle(first), child);
    // Giving the control a name puts a "TrelmName" property on its window.
    EXPECT_NE(GetPropW(first, L"TrelmName"), nullptr);
    child->RecreateWnd();
    const HWND second = child->Handle();
    EXPECT_EQ(TWinControl::FromHandle(second), child);
    // Re-creation may reuse the same HWND value, so the stale handle is checked only when the two
    // handles differ.
    if (second != first) {
        EXPECT_EQ(TWinControl::FromHandle(first), nullptr);
    }
    wchar_t name[32] = {};
    // The property holds a global atom, so its value is cast back to an ATOM to read the name.
    GlobalGetAtomNameW(static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropW(second, L"TrelmName"))), name, 32);
    EXPECT_STREQ(name, L"Kid");
    child->SetName(L"");
    // An empty name removes the property instead of storing an empty atom.
    EXPECT_EQ(GetPropW(second, L"TrelmName"), nullptr);
    delete child;
    EXPECT_EQ(TWinControl::FromHandle(second), nullptr);
    // A window of this process that is no control.
    HWND plain = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, form.Handle(), nullptr, nullptr, nullptr);
    // A plain STATIC window of this same process is no control, so FromHandle must reject it
    // instead of mapping every window of the process.
    EXPECT_EQ(TWinControl::FromHandle(plain), nullptr);
    DestroyWindow(plain);
}

// Focused follows the keyboard focus: to a control, to another, to a window that is no control, and a focused
// control whose window goes.
TEST_F(WindowControls, FocusedFollowsTheFocus) {
    TForm form(nullptr);
    form.SetBounds(50, 50, 200, 150);
    auto* a = new TEdit(&form);
    a->SetParent(&form);
    auto* b = new TEdit(&form);
    b->SetParent(&form);
    b->SetTop(40);
    form.Show();
    // The form must be in the foreground, and its messages pumped, before ::SetFocus will move the
    // keyboard focus within it.
    SetForegroundWindow(form.Handle());
    Pump(50);
    ::SetFocus(a->Handle());
    EXPECT_TRUE(a->Focused());
    EXPECT_FALSE(b->Focused());
    ::SetFocus(b->Handle());
    EXPECT_FALSE(a->Focused());
    EXPECT_TRUE(b->Focused());
    // A plain EDIT window that is no control, so a focus on it must leave both controls unfocused.
    HWND plain = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 80, 50, 20, form.Handle(), nullptr, nullptr,
                                 nullptr);
    ::SetFocus(plain);
    EXPECT_EQ(GetFocus(), plain);
    EXPECT_FALSE(a->Focused());
    EXPECT_FALSE(b->Focused());
    ::SetFocus(a->Handle());
    EXPECT_TRUE(a->Focused());
    const HWND gone = a->Handle();
    // Deleting the focused control destroys its window. The focus must then be attributed to no
    // control, including b.
    delete a;
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_FALSE(b->Focused());
    ::SetFocus(b->Handle());
    EXPECT_TRUE(b->Focused());
    DestroyWindow(plain);
    form.Hide();
}

// A hidden child gets no window with its parent's; it gets one when it shows, or when the windows still missing are
// made, and then below its sibling that comes after it in the parent's list.
TEST_F(WindowControls, HiddenChildrenGetTheirWindowsLater) {
    TForm form(nullptr);
    auto* hidden = new LogWinControl(&form);
    hidden->SetVisible(false);
    hidden->SetParent(&form);
    auto* later = new LogWinControl(&form);
    later->SetVisible(false);
    later->SetParent(&form);
    auto* shown = new LogWinControl(&form);
    shown->SetParent(&form);
    form.HandleNeeded();
    EXPECT_TRUE(shown->HandleAllocated());
    EXPECT_FALSE(hidden->HandleAllocated());
    EXPECT_FALSE(later->HandleAllocated());
    // HiddenHandlesPending is static, so it reports windows still missing for any control, not
    // only this form's.
    EXPECT_TRUE(TWinControl::HiddenHandlesPending());
    // Showing a hidden control makes its window at once, before CreateHiddenHandles runs.
    later->SetVisible(true);
    EXPECT_TRUE(later->HandleAllocated());
    // CreateHiddenHandles returns true when it made windows. It made hidden's window here, and a
    // second call with none left returns false.
    EXPECT_TRUE(form.CreateHiddenHandles());
    EXPECT_FALSE(TWinControl::HiddenHandlesPending());
    EXPECT_TRUE(hidden->HandleAllocated());
    // A window made this way keeps its control's hidden state.
    EXPECT_FALSE(IsWindowVisible(hidden->Handle()));
    EXPECT_FALSE(form.CreateHiddenHandles());
    // The system's order from the top: the list's order reversed (the last control on top).
    EXPECT_EQ(GetWindow(shown->Handle(), GW_HWNDNEXT), later->Handle());
    EXPECT_EQ(GetWindow(later->Handle(), GW_HWNDNEXT), hidden->Handle());
}

// A control whose window takes a while to make, as a list view with its columns does.
class SlowWinControl : public TCustomControl {
  public:
    using TCustomControl::TCustomControl;
    // The hook runs after the base CreateWnd, so the control's window already exists when it is
    // called.
    std::function<void()> OnCreateWnd;

  protected:
    void CreateWnd() override {
        TCustomControl::CreateWnd();
        if (OnCreateWnd)
            OnCreateWnd();
    }
};

// While the windows that waited are made, a thread that sends to one of this thread's windows is answered between
// two of them, not only after the last.
TEST_F(WindowControls, MakingTheWaitingWindowsAnswersOtherThreadsBetweenThem) {
    TForm form(nullptr);
    auto* page = new TPanel(&form);
    // The page is hidden, so its three children wait for CreateHiddenHandles instead of getting
    // windows with the form's.
    page->SetVisible(false);
    page->SetParent(&form);
    std::vector<SlowWinControl*> slow;
    for (int i = 0; i < 3; ++i) {
        slow.push_back(new SlowWinControl(&form));
        slow.back()->SetParent(page);
    }
    form.HandleNeeded();
    ASSERT_FALSE(page->HandleAllocated());
    // The counters are static because the window procedure below is a lambda without captures,
    // converted to a plain function pointer, and it can reach only static or global state.
    static std::atomic<int> made{0};
    static std::atomic<int> madeAtAnswer{-1};
    made = 0;
    madeAtAnswer = -1;
    // A window of this thread that notes how many windows were made when it answers.
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND wnd, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        if (msg == WM_APP)
            madeAtAnswer = made.load();
        return DefWindowProcW(wnd, msg, w, l);
    };
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TrelmAnswerNoter";
    RegisterClassW(&wc);
    // This is a message-only window of the test thread, so it takes sent messages without
    // appearing on screen.
    HWND target = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(target);
    std::atomic<bool> queued{false};
    HANDLE ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // The sender queues its message without waiting, so the creating thread knows it is there.
    std::thread sender([&] {
        WaitForSingleObject(ready, 5000);
        // SendNotifyMessageW returns at once for a window of another thread. The message is
        // answered only when the creating thread next handles sent messages.
        if (SendNotifyMessageW(target, WM_APP, 0, 0))
            queued = true;
    });
    for (SlowWinControl* c : slow)
        c->OnCreateWnd = [&] {
            // Only the first window's creation signals the sender and then waits up to 5 s (500 ×
            // 10 ms) for the message to be queued. The answer therefore lands between the first
            // window and the second.
            if (++made == 1) {
                SetEvent(ready);
                for (int i = 0; i < 500 && !queued; ++i)  // the sender's message waits when this window is done
                    Sleep(10);
            }
        };
    EXPECT_TRUE(form.CreateHiddenHandles());
    sender.join();
    CloseHandle(ready);
    DestroyWindow(target);
    EXPECT_EQ(made.load(), 3);
    // A count of 1 means the sent message was answered after the first window was made and before
    // the second.
    EXPECT_EQ(madeAtAnswer.load(), 1);
}

TEST_F(WindowControls, CaptionIsTheWindowTextAndSurvivesRecreation) {
    TForm form(nullptr);
    form.SetCaption(L"Before handle");
    HWND wnd = form.Handle();
    wchar_t buffer[64];
    GetWindowTextW(wnd, buffer, 64);
    EXPECT_STREQ(buffer, L"Before handle");
    // The text is changed behind the control's back, and Caption must read it back from the
    // window.
    SetWindowTextW(wnd, L"Set by someone else");
    EXPECT_EQ(form.Caption(), L"Set by someone else");
    form.SetCaption(L"After");
    // The caption set before re-creation must appear on the new window.
    form.RecreateWnd();
    EXPECT_NE(form.Handle(), nullptr);
    GetWindowTextW(form.Handle(), buffer, 64);
    EXPECT_STREQ(buffer, L"After");

    auto* shape = new LogGraphicControl(&form);
    // A graphic control has no window, so its caption is kept on the object.
    shape->SetCaption(L"no window");
    EXPECT_EQ(shape->Caption(), L"no window");
}

TEST_F(WindowControls, ReplacedWindowProcSeesCreationMessagesAndSurvivesRecreation) {
    TForm form(nullptr);
    std::vector<UINT> seen;
    TWndMethod old = form.WindowProc;
    // WindowProc is replaced before any window exists, so even the creation messages pass through
    // the replacement, which chains to the saved procedure.
    form.WindowProc = [&](TMessage& m) {
        seen.push_back(m.Msg);
        old(m);
    };
    form.Handle();
    auto has = [&](UINT msg) { return std::find(seen.begin(), seen.end(), msg) != seen.end(); };
    EXPECT_TRUE(has(WM_NCCREATE));
    EXPECT_TRUE(has(WM_NCCALCSIZE));
    EXPECT_TRUE(has(WM_CREATE));
    EXPECT_TRUE(has(WM_GETMINMAXINFO));
    seen.clear();
    form.RecreateWnd();
    // Re-creation sends WM_NCDESTROY to the old window and WM_NCCREATE to the new one through the
    // same replacement, so the replacement is not lost.
    EXPECT_TRUE(has(WM_NCDESTROY));
    EXPECT_TRUE(has(WM_NCCREATE));
    // The original procedure is restored before the lambda's captured locals go out of scope.
    form.WindowProc = old;
}

TEST_F(WindowControls, ExceptionInWindowProcIsReportedAndGoesNoFurther) {
    ExceptionRecorder recorder;
    TForm form(nullptr);
    const UINT kBoom = WM_APP + 7;
    TWndMethod old = form.WindowProc;
    form.WindowProc = [&](TMessage& m) {
        if (m.Msg == kBoom)
            throw EConvertError(L"boom in handler");
        old(m);
    };
    LRESULT r = SendMessageW(form.Handle(), kBoom, 0, 0);
    // The exception is reported through Application->OnException and stops at the window
    // procedure. SendMessageW gets 0, and the message is recorded exactly once.
    EXPECT_EQ(r, 0);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], "boom in handler");
    form.WindowProc = old;
    // The window still works.
    form.SetCaption(L"alive");
    EXPECT_EQ(form.Caption(), L"alive");
}

// A parent that shrinks its alignment area, even to a negative origin.
class InsetPanel : public TCustomControl {
  public:
    using TCustomControl::TCustomControl;
    // The margin taken from each side of the client rectangle. Negative values move that side
    // outward.
    TRect inset{0, 0, 0, 0};

  protected:
    // For example, inset {5, 10, 5, 10} on a 200 × 150 panel gives an alignment area from (5, 10)
    // to (195, 140).
    void AdjustClientRect(TRect& r) override {
        r.Left += inset.Left;
        r.Top += inset.Top;
        r.Right -= inset.Right;
        r.Bottom -= inset.Bottom;
    }
};

TEST_F(WindowControls, AlignPlacesChildrenInTheAdjustedClientRect) {
    struct Case {
        TRect inset;
        TRect top, bottom, left, client;
    } cases[] = {
        {{0, 0, 0, 0}, {0, 0, 200, 20}, {0, 130, 200, 150}, {0, 20, 30, 130}, {30, 20, 200, 130}},
        {{5, 10, 5, 10}, {5, 10, 195, 30}, {5, 120, 195, 140}, {5, 30, 35, 120}, {35, 30, 195, 120}},
        // A negative origin: the children start outside the visible client area.
        {{-3, -4, 0, 0}, {-3, -4, 200, 16}, {-3, 130, 200, 150}, {-3, 16, 27, 130}, {27, 16, 200, 130}},
    };
    for (const Case& c : cases) {
        TForm form(nullptr);
        auto* panel = new InsetPanel(&form);
        panel->inset = c.inset;
        panel->SetParent(&form);
        panel->SetBounds(0, 0, 200, 150);
        panel->Handle();
        // Windowed and non-windowed children are mixed, so one alignment pass must place both
        // kinds. The 30 × 20 size set before parenting supplies each child's extent along its
        // aligned axis.
        auto make = [&](TAlign a, bool windowed) -> TControl* {
            TControl* ctl = windowed ? static_cast<TControl*>(new LogWinControl(&form))
                                     : static_cast<TControl*>(new LogGraphicControl(&form));
            ctl->SetBounds(0, 0, 30, 20);
            ctl->SetParent(panel);
            ctl->SetAlign(a);
            return ctl;
        };
        TControl* top = make(alTop, true);
        TControl* bottom = make(alBottom, false);
        TControl* left = make(alLeft, false);
        TControl* client = make(alClient, true);
        EXPECT_EQ(top->BoundsRect(), c.top);
        EXPECT_EQ(bottom->BoundsRect(), c.bottom);
        EXPECT_EQ(left->BoundsRect(), c.left);
        EXPECT_EQ(client->BoundsRect(), c.client);
        // The windows follow the objects.
        RECT r;
        GetWindowRect(static_cast<TWinControl*>(client)->Handle(), &r);
        // The window's screen rectangle is converted to the panel's client coordinates, so that it
        // can be compared with the object's bounds.
        MapWindowPoints(HWND_DESKTOP, panel->Handle(), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(ToTRect(r), c.client);
        // Resizing the parent realigns.
        panel->SetBounds(0, 0, 300, 150);
        // Widening the panel to 300 realigns the top child to the new width minus both side
        // insets, for example 290 in the second case.
        EXPECT_EQ(top->Width(), 300 - c.inset.Left - c.inset.Right);
    }
}

TEST_F(WindowControls, AnchorsKeepTheRightAndBottomDistances) {
    TForm form(nullptr);
    // With no border the client area equals the bounds, so the distances below are plain pixel
    // counts.
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 200, 100);
    form.Handle();
    auto* stretch = new LogWinControl(&form);
    stretch->SetParent(&form);
    stretch->SetBounds(10, 10, 100, 20);
    stretch->SetAnchors({akLeft, akTop, akRight});
    auto* corner = new LogGraphicControl(&form);
    corner->SetParent(&form);
    corner->SetBounds(150, 70, 20, 10);
    corner->SetAnchors({akRight, akBottom});
    // The form grows by 60 × 30. stretch is anchored left and right, so its width grows from 100
    // to 160. corner is anchored only right and bottom, so it moves from (150, 70) to (210, 100)
    // and keeps its 20 × 10 size.
    form.SetBounds(0, 0, 260, 130);
    EXPECT_EQ(stretch->BoundsRect(), Bounds(10, 10, 160, 20));
    EXPECT_EQ(corner->BoundsRect(), Bounds(210, 100, 20, 10));
}

TEST_F(WindowControls, NotificationsAreReflectedToTheChildControl) {
    TForm form(nullptr);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetCaption(L"&Push");
    int clicks = 0;
    button->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, button);
        ++clicks;
    };
    HWND wnd = button->Handle();
    wchar_t cls[64];
    GetClassNameW(wnd, cls, 64);
    // The button's window class carries the name of the object's class.
    EXPECT_STREQ(cls, L"TButton");
    // WM_COMMAND goes to the parent form with BN_CLICKED, and the form must pass it on to the
    // button's object, which fires OnClick with the button as sender.
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(wnd), BN_CLICKED), reinterpret_cast<LPARAM>(wnd));
    EXPECT_EQ(clicks, 1);
    form.Show();
    // A BM_CLICK sent to the button itself must reach the same OnClick.
    SendMessageW(wnd, BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 2);
    // A colour request of the child reaches the child's object, which answers with its brush.
    button->SetColor(clRed);
    HDC dc = GetDC(wnd);
    LRESULT brush =
        SendMessageW(form.Handle(), WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(wnd));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), button->Brush()->Handle());
    EXPECT_EQ(GetBkColor(dc), static_cast<COLORREF>(clRed));
    ReleaseDC(wnd, dc);
}

TEST_F(WindowControls, ChangeNotificationsReachTheControl) {
    TForm form(nullptr);
    auto* child = new LogWinControl(&form);
    child->SetParent(&form);
    std::vector<UINT> seen;
    TWndMethod old = child->WindowProc;
    child->WindowProc = [&](TMessage& m) {
        // Only messages in the 0x100-wide CM_ range are recorded, so the ordinary window messages
        // do not disturb the expected list.
        if (m.Msg >= CM_BASE && m.Msg < CM_BASE + 0x100)
            seen.push_back(m.Msg);
        old(m);
    };
    child->SetEnabled(false);
    child->SetCaption(L"x");
    child->Font()->SetHeight(20);
    form.Font()->SetName(L"Arial");  // the child no longer follows its parent's font after its own change
    child->SetVisible(false);
    // The form's font change still sends the child CM_PARENTFONTCHANGED, but the child has its own
    // font by then and keeps it, so ParentFont stays false.
    const std::vector<UINT> expected = {CM_ENABLEDCHANGED, CM_TEXTCHANGED, CM_FONTCHANGED, CM_PARENTFONTCHANGED,
                                        CM_VISIBLECHANGED};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(IsWindowEnabled(child->Handle()));
    EXPECT_FALSE(child->ParentFont());
    child->WindowProc = old;

    auto* follower = new LogGraphicControl(&form);
    follower->SetParent(&form);
    // follower never set a font of its own, so the form's new height of 31 reaches it.
    form.Font()->SetHeight(31);
    EXPECT_EQ(follower->Font()->Height(), 31);
    EXPECT_TRUE(follower->ParentFont());
}

}  // namespace
