// Forms and the application: Release, modal loops, closing, the screen's form order and the OnMessage chain.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "classlib/Forms.h"
#include "classlib/StdCtrls.h"
#include "tests/classlib/WindowTestUtil.h"

namespace {

// Pairs a form with a button that the form both owns and parents, so a test can click the button
// and watch what happens to the form.
struct FormWithButton {
    TForm* form;
    TButton* button;
};

// The form has no owner, so the caller is responsible for it: tests wrap it in a unique_ptr or let
// Release or caFree free it. The button belongs to the form and goes with it.
FormWithButton MakeForm() {
    auto* form = new TForm(nullptr);
    PlaceForm(form, 50, 50, 200, 120);
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10, 10, 80, 25);
    return {form, button};
}

TEST(FormLifecycle, ReleaseInsideAClickHandlerFreesTheFormAfterTheHandler) {
    auto [form, button] = MakeForm();
    // alive() is read twice: inside the handler, where the form must still exist, and after the
    // outer pump, where it must be gone.
    Alive alive(form);
    bool destroyed = false;
    bool aliveAtEndOfHandler = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    // Each structured binding is copied into the handler as a plain pointer.
    button->OnClick = [&, form = form](TObject*) {
        form->Release();
        // Messages handled inside the handler (a nested loop) must not free the form under it.
        Application->ProcessMessages();
        // The form is touched after the nested loop has run. If ProcessMessages had freed the
        // form, this call would reach a destroyed object.
        form->SetCaption(L"still here");
        aliveAtEndOfHandler = alive() && !destroyed;
    };
    form->Show();
    // SendMessage runs the click handler before it returns, so aliveAtEndOfHandler is already set
    // when the next line checks it.
    SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(aliveAtEndOfHandler);
    // The form may only be freed by the outer pump, once the handler has returned.
    EXPECT_TRUE(PumpUntil([&] { return !alive(); }));
    EXPECT_TRUE(destroyed);
}

// Every window procedure that returns while a release waits asks for another try; one message in the queue
// serves them all (a skin change runs hundreds of messages while its old border windows wait to be freed).
TEST(FormLifecycle, AWaitingReleaseKeepsOneMessageQueuedHoweverManyHandlersReturn) {
    auto [form, button] = MakeForm();
    Alive alive(form);
    // Release requests are CM_RELEASE messages queued to the application window, so its handle is
    // used as PeekMessage's filter.
    const HWND app = Application->Handle();
    ASSERT_NE(app, nullptr);
    Pump(30);
    int queued = -1;
    button->OnClick = [&, form = form, button = button](TObject*) {
        form->Release();
        // Each of these 50 sent messages returns through a window procedure while the release
        // waits. Even so, the queue must still hold exactly one CM_RELEASE.
        for (int i = 0; i < 50; ++i)
            SendMessageW(button->Handle(), WM_NULL, 0, 0);
        // Taken out to be counted; one is put back below.
        queued = 0;
        MSG m;
        // PM_REMOVE empties the queue of CM_RELEASE, so with a count of 1 nothing is left to free
        // the form until the test posts one back.
        while (PeekMessageW(&m, app, CM_RELEASE, CM_RELEASE, PM_REMOVE))
            ++queued;
    };
    form->Show();
    SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(queued, 1);
    // All CM_RELEASE messages were taken out inside the handler, so the form has not been freed
    // yet.
    ASSERT_TRUE(alive());
    PostMessageW(app, CM_RELEASE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !alive(); }));
}

TEST(FormLifecycle, ShowModalReturnsTheButtonsModalResult) {
    auto [form, button] = MakeForm();
    std::unique_ptr<TForm> owner(form);
    button->SetModalResult(mrOk);
    // The click is posted, not sent, so it waits until ShowModal's own loop picks it up. The
    // button's mrOk then ends that loop.
    PostMessageW(button->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->Modal());
    // ShowModal on a form that is already visible throws EInvalidOperation. The Hide afterwards
    // undoes the Show before the unique_ptr deletes the form.
    EXPECT_THROW(([&] {
                     form->Show();
                     form->ShowModal();
                 }()),
                 EInvalidOperation);
    form->Hide();
}

TEST(FormLifecycle, CloseQueryCanKeepAModalFormOpen) {
    auto [form, button] = MakeForm();
    std::unique_ptr<TForm> owner(form);
    int queries = 0;
    // On the first query ++queries is 1 and 1 > 1 is false, so the close is refused. On the second
    // query 2 > 1, so the form may close.
    form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
    // Two close requests: the first is refused, the second ends the modal loop with mrCancel.
    PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
    PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
    // Closing a modal form through WM_CLOSE gives mrCancel.
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(queries, 2);
}

TEST(FormLifecycle, ModalFormDisablesTheOthersMeanwhile) {
    // The other form is shown without a modal loop, so it is a window that the later modal loop
    // has to disable.
    auto [other, otherButton] = MakeForm();
    std::unique_ptr<TForm> ownOther(other);
    other->Show();
    auto [form, button] = MakeForm();
    std::unique_ptr<TForm> owner(form);
    bool otherEnabledDuring = true;
    button->OnClick = [&](TObject*) {
        // This runs inside the modal loop, while the other form should be disabled. Setting the
        // modal result then ends the loop with mrYes.
        otherEnabledDuring = IsWindowEnabled(other->Handle()) != FALSE;
        form->SetModalResult(mrYes);
    };
    PostMessageW(button->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form->ShowModal(), mrYes);
    EXPECT_FALSE(otherEnabledDuring);
    EXPECT_TRUE(IsWindowEnabled(other->Handle()));
}

// Each row gives the action OnClose chooses, OnCloseQuery's answer, and whether the form stays
// visible or is freed. In the last row the refused query keeps the form shown, even though the
// action would hide it.
TEST(FormLifecycle, CloseActions) {
    struct Case {
        TCloseAction action;
        bool canClose;
        bool visibleAfter;
        bool freedAfter;
    } cases[] = {
        {caHide, true, false, false},
        {caNone, true, true, false},
        {caFree, true, false, true},
        {caHide, false, true, false},
    };
    for (const Case& c : cases) {
        auto* form = new TForm(nullptr);
        PlaceForm(form, 10, 10, 100, 60);
        Alive alive(form);
        form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = c.canClose; };
        form->OnClose = [&](TObject*, TCloseAction& action) {
            // Before the handler changes it, OnClose is offered caHide.
            EXPECT_EQ(action, caHide);
            action = c.action;
        };
        form->Show();
        form->Close();
        // caFree does not free the form inside Close; the form is freed only after pumping, so
        // alive() is checked after the pump.
        Pump(30);
        EXPECT_EQ(alive(), !c.freedAfter) << c.action;
        // Only forms that caFree did not free are deleted here, so no form is deleted twice.
        if (alive()) {
            EXPECT_EQ(IsWindowVisible(form->Handle()) != FALSE, c.visibleAfter) << c.action;
            delete form;
        }
    }
}

TEST(FormLifecycle, ScreenListsFormsByActivation) {
    std::unique_ptr<TForm> a(new TForm(nullptr)), b(new TForm(nullptr)), c(new TForm(nullptr));
    PlaceForm(a.get(), 0, 0, 50, 50);
    PlaceForm(b.get(), 60, 0, 50, 50);
    PlaceForm(c.get(), 120, 0, 50, 50);
    // Returns the form's place in Screen's list, or -1 when the form is not listed.
    auto index = [](TCustomForm* f) {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (Screen->Forms(i) == f)
                return i;
        return -1;
    };
    a->Show();
    ASSERT_TRUE(PumpUntil([&] { return Screen->ActiveForm() == a.get(); }));
    b->Show();
    ASSERT_TRUE(PumpUntil([&] { return Screen->ActiveForm() == b.get(); }));
    EXPECT_TRUE(b->Active());
    EXPECT_FALSE(a->Active());
    // The most recently activated form comes first.
    EXPECT_EQ(index(b.get()), 0);
    EXPECT_EQ(index(a.get()), 1);
    EXPECT_GT(index(c.get()), 1);  // never activated: after the activated ones
    // Destroying b takes it out of the list, which moves a to the front.
    b.reset();
    EXPECT_EQ(index(a.get()), 0);
    // The system hands the activation on to a. When it does not, another program's window had come between them or
    // taken the foreground: the message names its process.
    DWORD foreground = 0;
    // The foreground window's process id is only printed when the check below fails.
    GetWindowThreadProcessId(GetForegroundWindow(), &foreground);
    EXPECT_NE(Screen->ActiveForm(), nullptr) << "the foreground belongs to process " << foreground << " (this is "
                                             << GetCurrentProcessId() << ")";
}

TEST(FormLifecycle, DesktopCentrePosition) {
    std::unique_ptr<TForm> form(new TForm(nullptr));
    PlaceForm(form.get(), 0, 0, 200, 100);
    form->SetPosition(poDesktopCenter);
    form->Show();
    TRect desk = Screen->DesktopRect();
    // For example, on a 1920×1080 desktop at the origin: left = (1920 - 200) / 2 = 860 and top =
    // (1080 - 100) / 2 = 490.
    EXPECT_EQ(form->Left(), desk.Left + (desk.Width() - 200) / 2);
    EXPECT_EQ(form->Top(), desk.Top + (desk.Height() - 100) / 2);
    RECT r;
    // The real window must agree with the Left property, not just the stored value.
    GetWindowRect(form->Handle(), &r);
    EXPECT_EQ(r.left, form->Left());
}

TEST(FormLifecycle, OnMessageFiltersRemovedInAnyOrder) {
    // The probe has its own message number, so the filters ignore every other message.
    const UINT kProbe = WM_APP + 21;
    // Filters 0..3 are added in order; each row removes some of them (some from inside a filter) and lists the
    // filters that must still see the following message, newest first.
    struct Case {
        std::vector<int> removeBefore;
        int removeInside;  // removed by filter 3 while the chain runs (-1: none)
        std::vector<int> expectedSecondRound;
    } cases[] = {
        {{}, -1, {3, 2, 1, 0}}, {{1}, -1, {3, 2, 0}}, {{2, 0}, -1, {3, 1}},
        {{3, 0}, -1, {2, 1}},   {{}, 1, {3, 2, 0}},   {{}, 3, {2, 1, 0}},
    };
    // Take the row {{2, 0}, -1, {3, 1}}: filters 2 and 0 are removed before posting, and the chain
    // runs newest first, so only 3 and then 1 see the second probe.
    for (const Case& c : cases) {
        std::vector<int> seen;
        int ids[4];
        for (int i = 0; i < 4; ++i) {
            // i is captured by value, while ids and c are captured by reference, so filter 3 can
            // look up the id it has to remove mid-chain.
            ids[i] = Application->AddOnMessage([&, i](MSG& msg, bool&) {
                if (msg.message != kProbe)
                    return;
                seen.push_back(i);
                if (i == 3 && c.removeInside >= 0)
                    Application->RemoveOnMessage(ids[c.removeInside]);
            });
        }
        for (int r : c.removeBefore)
            Application->RemoveOnMessage(ids[r]);
        PostMessageW(Application->Handle(), kProbe, 0, 0);
        Pump(10);
        // The first round is thrown away, because it includes the removals made inside the chain.
        // Only the second round is compared.
        seen.clear();
        PostMessageW(Application->Handle(), kProbe, 0, 0);
        Pump(10);
        EXPECT_EQ(seen, c.expectedSecondRound);
        // Every id is removed again, including ones the row already removed, so no filter outlives
        // this row's captured locals.
        for (int id : ids)
            Application->RemoveOnMessage(id);
    }
}

TEST(FormLifecycle, HandledFilterStopsTheMessage) {
    const UINT kProbe = WM_APP + 22;
    int later = 0;
    int older = Application->AddOnMessage([&](MSG& msg, bool&) { later += msg.message == kProbe; });
    // Added later, so this filter runs first. Setting handled keeps the probe from reaching the
    // older filter.
    int newer = Application->AddOnMessage([&](MSG& msg, bool& handled) { handled = msg.message == kProbe; });
    PostMessageW(Application->Handle(), kProbe, 0, 0);
    Pump(10);
    EXPECT_EQ(later, 0);
    Application->RemoveOnMessage(newer);
    PostMessageW(Application->Handle(), kProbe, 0, 0);
    Pump(10);
    // Once the newer filter is removed, the older one sees the probe.
    EXPECT_EQ(later, 1);
    Application->RemoveOnMessage(older);
}

TEST(FormLifecycle, ExceptionInAFilterIsReportedAndTheLoopGoesOn) {
    ExceptionRecorder recorder;
    const UINT kProbe = WM_APP + 23;
    int id = Application->AddOnMessage([&](MSG& msg, bool&) {
        if (msg.message == kProbe)
            throw EInvalidOperation(L"filter failed");
    });
    PostMessageW(Application->Handle(), kProbe, 0, 0);
    // The exception thrown in the filter is recorded rather than ending the pump, and the loop
    // carries on.
    Pump(10);
    Application->RemoveOnMessage(id);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], "filter failed");
}

TEST(FormLifecycle, OnShowOnHideAndOnPaint) {
    std::unique_ptr<TForm> form(new TForm(nullptr));
    PlaceForm(form.get(), 20, 20, 80, 60);
    std::vector<std::string> events;
    form->OnShow = [&](TObject*) { events.push_back("show"); };
    form->OnHide = [&](TObject*) { events.push_back("hide"); };
    form->OnPaint = [&](TObject* sender) {
        // Paints that follow one another are logged once, so repeated repaints don't change the
        // expected list.
        if (events.empty() || events.back() != "paint")
            events.push_back("paint");
        // The canvas draws on the paint DC.
        static_cast<TForm*>(sender)->Canvas()->FillRect(Rect(0, 0, 5, 5));
    };
    form->Show();
    // Update paints now, so the paint is logged between show and hide.
    form->Update();
    form->Hide();
    const std::vector<std::string> expected = {"show", "paint", "hide"};
    EXPECT_EQ(events, expected);
}

TEST(FormLifecycle, MinimizeHidesTheFormsAndRestoreBringsThemBack) {
    std::unique_ptr<TForm> a(new TForm(nullptr)), hidden(new TForm(nullptr));
    PlaceForm(a.get(), 10, 10, 60, 40);
    PlaceForm(hidden.get(), 80, 10, 60, 40);
    // Creates the window without showing it. Restore must then leave this form hidden, because
    // Minimize never hid it.
    hidden->Handle();
    a->Show();
    int minimized = 0, restored = 0;
    Application->OnMinimize = [&](TObject*) { ++minimized; };
    Application->OnRestore = [&](TObject*) { ++restored; };
    // Saved so the test can check that Restore puts the application window back to how it was
    // before Minimize.
    const bool appVisible = IsWindowVisible(Application->Handle()) != FALSE;
    Application->Minimize();
    EXPECT_FALSE(IsWindowVisible(a->Handle()));
    EXPECT_TRUE(IsIconic(Application->Handle()));
    Application->Restore();
    EXPECT_TRUE(IsWindowVisible(a->Handle()));
    EXPECT_FALSE(IsWindowVisible(hidden->Handle()));  // only what Minimize hid comes back
    EXPECT_EQ(IsWindowVisible(Application->Handle()) != FALSE, appVisible);
    EXPECT_EQ(minimized, 1);
    EXPECT_EQ(restored, 1);
    Application->OnMinimize = nullptr;
    Application->OnRestore = nullptr;
}

}  // namespace
