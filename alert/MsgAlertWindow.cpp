// The alert window component: showing, placing, fading, auto-hiding and keeping the messages in step.
#include "alert/MsgAlertWindow.h"

#include <algorithm>

#include "classlib/Forms.h"
#include "classlib/GdiHandles.h"
#include "classlib/Registry.h"
#include "classlib/SysUtils.h"
#include "skin/system/ControlSeam.h"

// ---- construction
// ------------------------------------------------------------------------------------------------------
TMsgAlertWindow::TMsgAlertWindow(TComponent* AOwner)
    : TComponent(AOwner),
      FOwner(AOwner),
      messages_(std::make_unique<TMsgCollection>(this)),
      font_(std::make_unique<TFont>()),
      background_(std::make_unique<TPicture>()),
      glyphPrev_(std::make_unique<TBitmap>()),
      glyphNext_(std::make_unique<TBitmap>()),
      glyphDelete_(std::make_unique<TBitmap>()),
      glyphClose_(std::make_unique<TBitmap>()),
      glyphPopup_(std::make_unique<TBitmap>()) {
    // Any change to the collection reaches the window through SyncMessages, and each deletion
    // through MessageItemDeleted; both are cleared again in BeforeDestruction.
    messages_->OnChange = [this](TObject*) { SyncMessages(); };
    messages_->OnDeleteItem = [this](TObject*, int index) { MessageItemDeleted(index); };
    font_->SetColor(clBlack);
    // Sets the Office 2003 blue colours and font colour as the starting look.
    SetStyle(asOffice2003Blue);
}

TMsgAlertWindow::~TMsgAlertWindow() = default;

void TMsgAlertWindow::BeforeDestruction() {
    // Set first: SyncMessages, MessageItemDeleted, SetTimerActive, EndFade and RaiseHideMessage
    // all return early from here on, so nothing below can call back into a half-destroyed
    // component.
    destroying_ = true;
    // A fade cut short by the component's end raises nothing: its owner is going too.
    StopFade();
    // Freeing both timers here means no fade or display tick can arrive after this point.
    FFadeTimer.reset();
    FTimer.reset();
    messages_->OnChange = nullptr;
    messages_->OnDeleteItem = nullptr;
    if (FAlertWindow) {
        TAlertWindow* w = FAlertWindow;
        // FAlertWindow is cleared before the delete, so anything that runs during the window's
        // destruction sees no window. With it null, SavePosition's PopupLeft and PopupTop read
        // popupLeft_ and popupTop_.
        FAlertWindow = nullptr;
        w->OnDestroy = [this](TObject*) {
            if (PersistPosition)
                SavePosition();
        };
        delete w;
    }
    TComponent::BeforeDestruction();
}

void TMsgAlertWindow::Loaded() {
    TComponent::Loaded();
    // Runs after the component's properties are streamed in, so PersistPosition and RegistryKey
    // already hold their loaded values.
    if (PersistPosition)
        LoadPosition();
}

void TMsgAlertWindow::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Each reference set through SetReference is cleared here when its component is removed, so no
    // dangling pointer stays behind.
    if (AComponent == container_)
        SetPictureContainer(nullptr);
    if (AComponent == images_)
        SetImages(nullptr);
    if (AComponent == popupMenu_)
        popupMenu_ = nullptr;
}

HRESULT TMsgAlertWindow::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    // Only IComponentStyle and IUnknown are answered; every other IID gets E_NOINTERFACE with *ppv
    // set to null.
    if (IsEqualGUID(riid, IID_IComponentStyle) || IsEqualGUID(riid, IID_IUnknown)) {
        *ppv = static_cast<IComponentStyle*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// ---- simple properties ---------------------------------------------------------------------------------------------
void TMsgAlertWindow::SetAutoHide(bool v) {
    autoHide_ = v;
    // Turning it on restarts the display time from now; turning it off stops FTimer.
    SetTimerActive(v);
}

void TMsgAlertWindow::SetDisplayTime(int v) {
    displayTime_ = v;
    // A running display time counts the new length from now.
    if (FTimer && FTimer->Running())
        FTimer->Start(static_cast<unsigned>(std::max(displayTime_, 1)));
}

void TMsgAlertWindow::SetAutoDelete(bool v) {
    autoDelete_ = v;
    if (FAlertWindow)
        FAlertWindow->SetAutoDelete(v);
}

void TMsgAlertWindow::SetShowDelete(bool v) {
    showDelete_ = v;
    if (FAlertWindow)
        FAlertWindow->SetShowDelete(v);
}

void TMsgAlertWindow::SetShowPopup(bool v) {
    showPopup_ = v;
    if (FAlertWindow)
        FAlertWindow->SetShowPopup(v);
}

void TMsgAlertWindow::SetPositionFormat(const std::wstring& v) {
    positionFormat_ = v;
    if (FAlertWindow)
        FAlertWindow->SetPositionFormat(v);
}

int TMsgAlertWindow::PopupLeft() {
    // A window Left of -1 falls back to the stored popupLeft_.
    if (FAlertWindow && FAlertWindow->Left() != -1)
        return FAlertWindow->Left();
    return popupLeft_;
}

int TMsgAlertWindow::PopupTop() {
    if (FAlertWindow && FAlertWindow->Top() != -1)
        return FAlertWindow->Top();
    return popupTop_;
}

void TMsgAlertWindow::SetPopupLeft(int v) {
    popupLeft_ = v;
    // A hidden popup only keeps the value; PrepareWindow places the window there on the next Show.
    if (IsVisible())
        FAlertWindow->SetBounds(v, FAlertWindow->Top(), FAlertWindow->Width(), FAlertWindow->Height());
}

void TMsgAlertWindow::SetPopupTop(int v) {
    popupTop_ = v;
    if (IsVisible())
        FAlertWindow->SetBounds(FAlertWindow->Left(), v, FAlertWindow->Width(), FAlertWindow->Height());
}

template <typename T>
void TMsgAlertWindow::SetReference(T*& field, T* value) {
    // A reference to a component of another owner: told when it goes (Notification clears it).
    if (field == value)
        return;
    // The free notification moves from the old component to the new one, so only the current value
    // is watched.
    if (field)
        RemoveFreeNotification(field);
    field = value;
    if (value)
        FreeNotification(value);
}

void TMsgAlertWindow::SetImages(TCustomImageList* v) {
    SetReference(images_, v);
    if (FAlertWindow)
        FAlertWindow->Images = v;
}

void TMsgAlertWindow::SetPictureContainer(TPictureContainer* v) {
    SetReference(container_, v);
    if (FAlertWindow)
        FAlertWindow->PictureContainer = v;
}

void TMsgAlertWindow::SetPopupMenu(TPopupMenu* v) {
    SetReference(popupMenu_, v);
}

void TMsgAlertWindow::SetStyle(TMsgAlertWindowStyle v) {
    style_ = v;
    // The font goes back to black first, so a style that AlertStyleColors does not know leaves a
    // black font and keeps the current colours.
    font_->SetColor(clBlack);
    TAlertStyleColors c;
    if (AlertStyleColors(v, c)) {
        WindowColor = c.Window;
        WindowColorTo = c.WindowTo;
        BtnDownColor = c.BtnDown;
        BtnDownColorTo = c.BtnDownTo;
        BtnHoverColor = c.BtnHover;
        BtnHoverColorTo = c.BtnHoverTo;
        CaptionColor = c.Caption;
        CaptionColorTo = c.CaptionTo;
        BorderColor = c.Border;
        font_->SetColor(c.Font);
        GradientDirection = gdVertical;
    }
    // Only a visible popup is repainted at once; a hidden one takes the colours through
    // ApplyProperties on the next Show.
    if (IsVisible()) {
        ApplyProperties();
        FAlertWindow->Invalidate();
    }
}

// ---- public state --------------------------------------------------------------------------------------------------
int TMsgAlertWindow::ActiveMessage() {
    // Gives -1 while there are no messages or no window.
    if (messages_->Count() == 0 || !FAlertWindow)
        return -1;
    return FAlertWindow->ActiveMessage();
}

void TMsgAlertWindow::SetActiveMessage(int value) {
    if (FAlertWindow)
        FAlertWindow->SetActiveMessage(value);
}

bool TMsgAlertWindow::IsVisible() {
    // Checks HandleAllocated first, so asking never creates the window handle.
    return FAlertWindow && FAlertWindow->HandleAllocated() && IsWindowVisible(FAlertWindow->Handle());
}

HWND TMsgAlertWindow::Handle() {
    return FAlertWindow && FAlertWindow->HandleAllocated() ? FAlertWindow->Handle() : nullptr;
}

void TMsgAlertWindow::First() {
    if (IsVisible())
        FAlertWindow->First();
}
void TMsgAlertWindow::Last() {
    if (IsVisible())
        FAlertWindow->Last();
}
void TMsgAlertWindow::Next() {
    if (IsVisible())
        FAlertWindow->Next();
}
void TMsgAlertWindow::Previous() {
    if (IsVisible())
        FAlertWindow->Previous();
}

// ---- window preparation --------------------------------------------------------------------------------------------
HWND TMsgAlertWindow::OwnerWindow() {
    // The owning window is the owner control's handle if the owner is a windowed control,
    // otherwise the main form's handle, otherwise the application handle, and null without an
    // Application.
    if (auto* control = dynamic_cast<TWinControl*>(FOwner))
        return control->Handle();
    if (TApplication* app = Application) {
        if (app->MainForm())
            return app->MainForm()->Handle();
        return app->Handle();
    }
    return nullptr;
}

void TMsgAlertWindow::PrepareWindow() {
    // The window is created once and its events are wired once. Every later call only refreshes
    // copies, bounds and properties.
    if (!FAlertWindow) {
        FAlertWindow = new TAlertWindow(nullptr);
        TAlertWindow* w = FAlertWindow;
        // Only a popup that is not always on top gets the owner window as its parent window.
        if (!AlwaysOnTop)
            w->SetParentWindow(OwnerWindow());
        w->OnMouseMove = [this](TObject*, TShiftState, int, int) { WindowMouseMove(); };
        w->OnMouseLeave = [this](TObject*) { WindowMouseLeave(); };
        w->OnWindowMoved = [this](TObject*) { WindowMoved(); };
        w->OnDeleteMessage = [this](TObject*, int index) { WindowDeleteMessage(index); };
        w->OnClose = [this](TObject*) {
            // Closed by its cross, the popup is under no pointer any more, whether or not the pointer's leaving is
            // ever told: shown again, it must fade out and keep its display time.
            FShowFullAlpha = false;
            if (OnClose)
                OnClose(this);
        };
        w->OnCanClose = [this](TObject*, bool& canClose) {
            if (OnCanClose)
                OnCanClose(this, canClose);
        };
        w->OnNextMessage = [this](TObject*) {
            if (OnNextMessage)
                OnNextMessage(this);
        };
        w->OnPrevMessage = [this](TObject*) {
            if (OnPrevMessage)
                OnPrevMessage(this);
        };
        w->OnPopupbtnClick = [this](TObject*) { PopupButtonClick(); };
        w->OnAnchorClick = [this](TObject*, const std::wstring& anchor, int index) {
            if (OnAnchorClick)
                OnAnchorClick(this, anchor,
                              index >= 0 && index < messages_->Count() ? messages_->Items(index) : nullptr);
        };
        w->OnCustomPaint = [this](TObject* sender, TCanvas* canvas, TRect r, bool& defaultPaint) {
            if (OnCustomPaint)
                OnCustomPaint(sender, canvas, r, defaultPaint);
        };
        w->OnDestroy = [this](TObject*) {
            if (PersistPosition)
                SavePosition();
        };
        w->OnAlertClick = [this](TObject*) {
            if (OnAlertClick)
                OnAlertClick(this);
        };
        w->SetAlwaysOnTop(AlwaysOnTop);
    }
    RebuildMessages();
    // The window goes back to the stored place and PopupHeight before FitHeight adjusts its height
    // to the messages.
    FAlertWindow->SetBounds(popupLeft_, popupTop_, PopupWidth, PopupHeight);
    FAlertWindow->PictureContainer = container_;
    FAlertWindow->Images = images_;
    ApplyProperties();
    FAlertWindow->FitHeight(PopupHeight);
}

void TMsgAlertWindow::ApplyProperties() {
    TAlertWindow* w = FAlertWindow;
    w->WindowColor = WindowColor;
    w->WindowColorTo = WindowColorTo;
    w->BtnDownColor = BtnDownColor;
    w->BtnDownColorTo = BtnDownColorTo;
    w->BtnHoverColor = BtnHoverColor;
    w->BtnHoverColorTo = BtnHoverColorTo;
    w->CaptionColor = CaptionColor;
    w->CaptionColorTo = CaptionColorTo;
    w->BorderColor = BorderColor;
    w->HintNextBtn = HintNextBtn;
    w->HintPrevBtn = HintPrevBtn;
    w->HintCloseBtn = HintCloseBtn;
    w->HintDeleteBtn = HintDeleteBtn;
    w->HintPopupBtn = HintPopupBtn;
    w->GradientDirection = GradientDirection;
    w->Background()->Assign(background_.get());
    w->MarginX = MarginX;
    w->MarginY = MarginY;
    w->SetFont(font_.get());
    // The window's own AutoHide stays off; hiding after the display time runs through FTimer and
    // DisplayTimerTick here.
    w->AutoHide = false;
    w->BorderSize = 0;
    w->MaxWidth = MaxWidth;
    w->MaxHeight = MaxHeight;
    w->FitText = FitText;
    w->SetShowPopup(showPopup_);
    w->ShowScrollers = ShowScrollers;
    w->SetAutoSize(AutoSize);
    w->URLColor = URLColor;
    w->SetHover(Hover);
    w->SetPositionFormat(positionFormat_);
    w->SetAutoDelete(autoDelete_);
    w->SetShowDelete(showDelete_);
    w->SetGlyphPrev(glyphPrev_.get());
    w->SetGlyphNext(glyphNext_.get());
    w->SetGlyphDelete(glyphDelete_.get());
    w->SetGlyphClose(glyphClose_.get());
    w->SetGlyphPopup(glyphPopup_.get());
}

// ---- message copies
// ----------------------------------------------------------------------------------------------------
void TMsgAlertWindow::RebuildMessages() {
    if (!FAlertWindow)
        return;
    TAlertWindow* w = FAlertWindow;
    const bool wasVisible = IsVisible();
    // A right-to-left popup gets the mirrored-layout extended styles, and only once its handle
    // exists.
    if (BidiMode == bdRightToLeft && w->HandleAllocated())
        SetWindowLongPtrW(w->Handle(), GWL_EXSTYLE,
                          GetWindowLongPtrW(w->Handle(), GWL_EXSTYLE) | WS_EX_LAYOUTRTL | WS_EX_NOINHERITLAYOUT);
    TStringList* list = w->AlertMessages();
    TMsgCollection* info = w->AlertMessagesInfo();
    list->BeginUpdate();
    info->BeginUpdate();
    // Both copies are cleared and filled again from the collection. Each message's ImageIndex
    // travels as the list object, cast through intptr_t.
    list->Clear();
    info->Clear();
    for (int i = 0; i < messages_->Count(); ++i) {
        TMsgCollectionItem* m = messages_->Items(i);
        list->AddObject(m->JoinedText(), reinterpret_cast<TObject*>(static_cast<std::intptr_t>(m->ImageIndex)));
        TMsgCollectionItem* copy = info->Add();
        copy->Assign(m);
    }
    info->EndUpdate();
    list->EndUpdate();
    w->SetAutoSize(w->AutoSize());
    if (OnShowMessage)
        OnShowMessage(this);
    // A popup that was visible before the rebuild and is not after it is shown again, as long as
    // messages remain.
    if (messages_->Count() > 0 && wasVisible && !IsVisible())
        w->SetVisible(true);
}

void TMsgAlertWindow::EndUpdate() {
    // With updateCount_ at 0 this returns at once, so a surplus EndUpdate cannot drive the count
    // negative. Only the outermost EndUpdate runs one SyncMessages, and only if a change arrived
    // meanwhile.
    if (updateCount_ == 0 || --updateCount_ > 0 || !syncPending_)
        return;
    syncPending_ = false;
    SyncMessages();
}

void TMsgAlertWindow::SyncMessages() {
    if (destroying_)
        return;
    if (updateCount_ > 0) {
        syncPending_ = true;
        return;
    }
    // An active message index past Count is pulled back to Count.
    if (FAlertWindow && messages_->Count() < FAlertWindow->ActiveMessage())
        FAlertWindow->SetActiveMessage(messages_->Count());
    // A hidden popup is left alone; PrepareWindow's RebuildMessages copies everything on the next
    // Show.
    if (!IsVisible())
        return;
    TStringList* list = FAlertWindow->AlertMessages();
    TMsgCollection* info = FAlertWindow->AlertMessagesInfo();
    for (int i = 0; i < messages_->Count(); ++i) {
        TMsgCollectionItem* m = messages_->Items(i);
        TObject* image = reinterpret_cast<TObject*>(static_cast<std::intptr_t>(m->ImageIndex));
        // Existing copies are overwritten in place and missing ones appended. Copies past Count
        // are left here, since deletions reach the window through MessageItemDeleted.
        if (i < list->Count()) {
            list->Put(i, m->JoinedText());
            list->PutObject(i, image);
        } else {
            list->AddObject(m->JoinedText(), image);
        }
        if (i < info->Count())
            info->Items(i)->Assign(m);
        else
            info->Add()->Assign(m);
    }
    RefitWindow();
    FAlertWindow->Invalidate();
}

void TMsgAlertWindow::MessageItemDeleted(int Index) {
    if (destroying_ || !IsVisible())
        return;
    TAlertWindow* w = FAlertWindow;
    // With the window's OnDeleteMessage detached, deleting its copy cannot come back into
    // WindowDeleteMessage and delete from the collection a second time. The handler is put back on
    // every path, including a throw.
    auto handler = std::move(w->OnDeleteMessage);
    w->OnDeleteMessage = nullptr;
    try {
        if (Index < w->AlertMessages()->Count())
            w->Delete(Index);
        if (Index < w->AlertMessagesInfo()->Count())
            w->AlertMessagesInfo()->Delete(Index);
    } catch (...) {
        w->OnDeleteMessage = std::move(handler);
        throw;
    }
    w->OnDeleteMessage = std::move(handler);
    if (OnDeleteMessage)
        OnDeleteMessage(this, Index);
    // When the last copy goes, the popup closes and the active message resets to 0.
    if (w->AlertMessagesInfo()->Count() == 0) {
        w->CloseWindow();
        w->SetActiveMessage(0);
    } else {
        RefitWindow();
    }
}

void TMsgAlertWindow::WindowDeleteMessage(int Index) {
    if (Index < 0 || Index >= messages_->Count())
        throw Exception(L"Invalid Index");
    bool canDelete = true;
    if (OnCanDeleteMessage)
        OnCanDeleteMessage(this, Index, canDelete);
    if (!canDelete)
        return;
    // The collection's OnDeleteItem is detached so messages_->Delete does not reach
    // MessageItemDeleted, which would delete the window's copies a second time.
    auto handler = std::move(messages_->OnDeleteItem);
    messages_->OnDeleteItem = nullptr;
    // The window's text copy goes before the collection item and its info copy after; each is
    // removed only if that index exists.
    if (FAlertWindow) {
        if (Index < FAlertWindow->AlertMessages()->Count())
            FAlertWindow->AlertMessages()->Delete(Index);
    }
    messages_->Delete(Index);
    if (FAlertWindow && Index < FAlertWindow->AlertMessagesInfo()->Count())
        FAlertWindow->AlertMessagesInfo()->Delete(Index);
    messages_->OnDeleteItem = std::move(handler);
    if (OnDeleteMessage)
        OnDeleteMessage(this, Index);
    if (IsVisible())
        RefitWindow();
    if (FAlertWindow && FAlertWindow->HandleAllocated())
        FAlertWindow->Invalidate();
}

void TMsgAlertWindow::DeleteMessage(int Index) {
    // Before the window exists (or while it is hidden, when its copies may lag behind) the collection itself is
    // the list: same index check and events.
    if (IsVisible())
        FAlertWindow->Delete(Index);
    else
        WindowDeleteMessage(Index);
}

// ---- show, hide, fade
// ----------------------------------------------------------------------------------------------------
TRect TMsgAlertWindow::WorkArea() {
    RECT primary{};
    // The primary work area is the fallback if WorkAreaQuery or the monitor lookup fails or throws
    // a std::exception.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &primary, 0);
    TRect work{primary.left, primary.top, primary.right, primary.bottom};
    try {
        if (WorkAreaQuery) {
            work = WorkAreaQuery(OwnerWindow());
        } else {
            MONITORINFO mi{};
            mi.cbSize = sizeof mi;
            // Uses the work area of the monitor nearest the owner window.
            if (GetMonitorInfoW(MonitorFromWindow(OwnerWindow(), MONITOR_DEFAULTTONEAREST), &mi))
                work = {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
        }
    } catch (const std::exception&) {
        // keep the primary work area
    }
    return work;
}

TRect TMsgAlertWindow::PlacedBounds(int height) {
    return AlertWindowBounds(WindowPosition, WorkArea(), FAlertWindow->Width(), height, ScreenMarginX, ScreenMarginY,
                             {popupLeft_, popupTop_});
}

int TMsgAlertWindow::PlaceWindow() {
    TAlertWindow* w = FAlertWindow;
    const TRect r = PlacedBounds(w->Height());
    // Left, width and height are applied now, but the top stays where it is; the caller moves the
    // window to the returned top itself.
    w->SetBounds(r.Left, w->Top(), r.Width(), r.Height());
    return r.Top;
}

void TMsgAlertWindow::RefitWindow() {
    // Only a popup with FitText and without AutoSize is refitted; nothing happens while the height
    // already fits.
    if (!FitText || AutoSize || !FAlertWindow)
        return;
    TAlertWindow* w = FAlertWindow;
    const int h = w->FittingHeight(PopupHeight);
    if (h == w->Height())
        return;
    // The new height and the place that goes with it in one move: the popup never stands past the work area's
    // edge, not even for a moment.
    const TRect r = PlacedBounds(h);
    if (r.Left != w->Left() || r.Top != w->Top() || r.Width() != w->Width() || r.Height() != w->Height())
        w->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TMsgAlertWindow::Show() {
    // A running display time starts again from now on each Show.
    if (FTimer && FTimer->Running())
        FTimer->Start(static_cast<unsigned>(std::max(displayTime_, 1)));
    HWND focus = GetFocus();
    // The destructor gives focus back to the window that held it before, on every return path,
    // unless focus is already there or that window is gone.
    struct FocusBack {
        HWND wnd;
        ~FocusBack() {
            if (wnd && IsWindow(wnd) && GetFocus() != wnd)
                SetFocus(wnd);
        }
    } focusBack{focus};
    if (FFading && !FFadeIn) {
        // A fade-out runs: stop it where it is (its end does not hide the popup) and fade in again from AlphaStart.
        RebuildMessages();
        FFadeIn = true;
        const bool wasFadingOut = fadingOut_;  // else a fade-in with a hide pending: no fade-out ran yet
        // Only a fade-out that was really running raises OnHideMessage. Execution then falls
        // through to the full show below, which fades in again from AlphaStart.
        if (StopFade() && wasFadingOut)
            RaiseHideMessage();
    } else if ((FFading && FFadeIn) || IsVisible()) {
        RebuildMessages();
        if (AutoSize) {
            FAlertWindow->SetAutoSize(true);
            const int top = PlaceWindow();
            FAlertWindow->SetBounds(FAlertWindow->Left(), top, FAlertWindow->Width(), FAlertWindow->Height());
        } else {
            RefitWindow();
        }
        return;
    }
    if (messages_->Count() == 0)
        return;
    PrepareWindow();
    // Stopping and then starting again makes the display time count from this Show when autoHide_
    // is on.
    SetTimerActive(false);
    SetTimerActive(autoHide_);
    if (AutoThemeAdapt)
        ThemeAdapt();
    TAlertWindow* w = FAlertWindow;
    w->WindowColor = WindowColor;
    w->WindowColorTo = WindowColorTo;
    w->BtnDownColor = BtnDownColor;
    w->BtnDownColorTo = BtnDownColorTo;
    w->BtnHoverColor = BtnHoverColor;
    w->BtnHoverColorTo = BtnHoverColorTo;
    w->CaptionColor = CaptionColor;
    w->CaptionColorTo = CaptionColorTo;
    w->GradientDirection = GradientDirection;
    w->SetFont(font_.get());
    const int top = PlaceWindow();
    // The handle is forced before Update, because Update does nothing without one, so the popup
    // first appears at AlphaStart.
    w->HandleNeeded();
    FAlphaActual = AlphaStart;
    Update();
    FFadeIn = true;
    w->SetVisible(true);
    w->Update();
    // Raised to the top-most band and shown without taking activation.
    SetWindowPos(w->Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
    w->SetBounds(w->Left(), top, w->Width(), w->Height());
    // With AlphaStart at or above AlphaEnd no fade runs, and the popup stays at AlphaStart.
    if (AlphaStart < AlphaEnd)
        StartFade();
}

void TMsgAlertWindow::Hide() {
    if (!FAlertWindow)
        return;
    FFadeIn = false;
    // A running fade-in turns into a fade-out in FadeTick when its steps end; a running fade-out
    // just carries on.
    if (FFading)
        return;  // a fade-in turns into a fade-out by itself; a fade-out goes on
    StartFade();
}

void TMsgAlertWindow::StartFade() {
    // Any earlier fade is stopped first, so its ticks never mix with the new one.
    StopFade();
    FFading = true;
    if (!FFadeTimer) {
        FFadeTimer = ControlSeam().NewTimer();
        FFadeTimer->OnTick = [this] { FadeTick(); };
    }
    // The first alpha now, the next one FadeTime later, and so on: one step per tick.
    FFadeTimer->Start(static_cast<unsigned>(std::max(FadeTime, 1)));
    if (!FFadeIn) {
        StartFadeOut();
        return;
    }
    fadingOut_ = false;
    fadeSteps_ = TAlphaSteps(AlphaStart, AlphaEnd, FadeStep, AlphaEnd);
    // With no rise from AlphaStart to AlphaEnd, the steps are marked finished at once.
    if (AlphaStart >= AlphaEnd)
        fadeSteps_.Finish();
    SetAlpha(AlphaStart);
}

void TMsgAlertWindow::StartFadeOut() {
    // From AlphaEnd down, each alpha above 0 shown for a step, then AlphaStart: the popup hides at that alpha.
    fadingOut_ = true;
    fadeSteps_ = TAlphaSteps(AlphaEnd, 0, FadeStep, AlphaStart);
    if (AlphaEnd > 0) {
        SetAlpha(AlphaEnd);
        return;
    }
    SetAlpha(fadeSteps_.Finish());
    EndFade();
}

void TMsgAlertWindow::FadeTick() {
    // A tick that arrives after StopFade is ignored.
    if (!FFading)
        return;
    SetAlpha(fadeSteps_.Next());
    if (!fadeSteps_.Done())
        return;
    if (!fadingOut_ && !FFadeIn) {
        // A hide came during the fade-in: the same fade goes on down from AlphaEnd.
        StartFadeOut();
        return;
    }
    EndFade();
}

bool TMsgAlertWindow::StopFade() {
    if (FFadeTimer)
        FFadeTimer->Stop();
    // The return value tells whether a fade was running, so EndFade acts only once per fade.
    const bool ran = FFading;
    FFading = false;
    FFadeOut = false;
    return ran;
}

void TMsgAlertWindow::EndFade() {
    // Returns when no fade was running, so a second EndFade does nothing.
    if (!StopFade() || destroying_)
        return;
    if (FFadeIn) {
        // While the pointer holds the popup at full alpha, the display time does not start.
        if (!FShowFullAlpha)
            SetTimerActive(true);  // the display time counts from the end of the fade-in
        return;
    }
    // A popup held by the pointer stays shown, but OnHideMessage is still raised below.
    if (!FShowFullAlpha && FAlertWindow) {
        if (FAlertWindow->HandleAllocated())
            ShowWindow(FAlertWindow->Handle(), SW_HIDE);
        FAlertWindow->SetVisible(false);
    }
    RaiseHideMessage();
}

void TMsgAlertWindow::RaiseHideMessage() {
    if (OnHideMessage && !destroying_)
        OnHideMessage(this);
}

void TMsgAlertWindow::CloseAlert() {
    // The fade ends where it is (a cut-short fade-out raises OnHideMessage), then the popup closes.
    if (FFading)
        EndFade();
    if (FAlertWindow)
        FAlertWindow->CloseWindow();
}

void TMsgAlertWindow::Update() {
    if (!FAlertWindow || !FAlertWindow->HandleAllocated())
        return;
    // While the pointer holds full alpha, fade steps are not applied unless AlphaStart is 255.
    // Values are clamped to 0..255.
    if (FShowFullAlpha && AlphaStart != 255)
        return;
    ApplyAlpha(static_cast<BYTE>(std::clamp(FAlphaActual, 0, 255)));
}

void TMsgAlertWindow::ApplyAlpha(BYTE alpha) {
    TClientDC source(FAlertWindow->Handle());
    SetLayeredAlpha(FAlertWindow->Handle(), source, WindowColor, FAlertWindow->ClientRect(), alpha);
}

void TMsgAlertWindow::SetAlpha(int a) {
    FAlphaActual = a;
    Update();
}

void TMsgAlertWindow::SetTimerActive(bool v) {
    if (destroying_)
        return;
    // The timer starts only when autoHide_ is on as well; the interval is at least 1.
    if (v && autoHide_) {
        // The display time counts again from now; one tick when it is over.
        if (!FTimer) {
            FTimer = ControlSeam().NewTimer();
            FTimer->OnTick = [this] { DisplayTimerTick(); };
        }
        FTimer->Start(static_cast<unsigned>(std::max(displayTime_, 1)));
    } else if (FTimer) {
        FTimer->Stop();
    }
}

void TMsgAlertWindow::DisplayTimerTick() {
    // AutoHiding stays true across Hide and OnAutoHide, and the timer is stopped so each display
    // time gives one hide.
    if (FAlertWindow)
        FAlertWindow->AutoHiding = true;
    Hide();
    if (FTimer)
        FTimer->Stop();
    if (FAlertWindow) {
        if (OnAutoHide)
            OnAutoHide(this);
        FAlertWindow->AutoHiding = false;
    }
}

void TMsgAlertWindow::WindowMouseMove() {
    SetAlpha(255);
    if (FShowFullAlpha)
        return;
    // With FShowFullAlpha set, EndFade neither starts the display time nor hides the popup.
    FShowFullAlpha = true;
    // The fade stops where it is: neither the display time nor the hide at its end.
    if (FFading)
        EndFade();
    // Cleared for a moment so Update applies 255 and does not skip it.
    FShowFullAlpha = false;
    SetAlpha(255);
    FShowFullAlpha = true;
    SetTimerActive(false);
}

void TMsgAlertWindow::WindowMouseLeave() {
    if (!FShowFullAlpha)
        return;
    FShowFullAlpha = false;
    if (FAlertWindow && FAlertWindow->HandleAllocated())
        ApplyAlpha(static_cast<BYTE>(std::clamp(AlphaEnd, 0, 255)));
    SetTimerActive(true);
}

void TMsgAlertWindow::WindowMoved() {
    // A popup dragged by the user keeps its new place: the position becomes preset, and the next
    // Show and SavePosition use it.
    WindowPosition = wpPreset;
    popupLeft_ = FAlertWindow->Left();
    popupTop_ = FAlertWindow->Top();
}

void TMsgAlertWindow::PopupButtonClick() {
    if (popupMenu_ && FAlertWindow) {
        const TRect r = FAlertWindow->PopupRect();
        // The menu opens at the right edge of the window's PopupRect, offset by the window's own
        // position.
        popupMenu_->Popup(FAlertWindow->Left() + r.Right, FAlertWindow->Top() + r.Top);
        return;
    }
    if (OnPopupClick)
        OnPopupClick(this);
}

void TMsgAlertWindow::ThemeAdapt() {
    // Classic is used when the theme library, an active theme or a known colour scheme is missing.
    TMsgAlertWindowStyle style = asOffice2003Classic;
    if (HMODULE lib = LoadLibraryW(L"uxtheme.dll")) {
        using IsActive = BOOL(WINAPI*)();
        using ThemeName = HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int);
        auto isActive = reinterpret_cast<IsActive>(reinterpret_cast<void*>(GetProcAddress(lib, "IsThemeActive")));
        auto name = reinterpret_cast<ThemeName>(reinterpret_cast<void*>(GetProcAddress(lib, "GetCurrentThemeName")));
        if (isActive && isActive() && name) {
            wchar_t file[255] = {}, color[255] = {}, size[255] = {};
            // Each buffer holds 255 characters, the size passed to the call.
            name(file, 255, color, 255, size, 255);
            const std::wstring scheme = color;
            if (scheme == L"NormalColor")
                style = asOffice2003Blue;
            else if (scheme == L"HomeStead")
                style = asOffice2003Olive;
            else if (scheme == L"Metallic")
                style = asOffice2003Silver;
        }
        FreeLibrary(lib);
    }
    SetStyle(style);
}

// ---- registry position
// -----------------------------------------------------------------------------------------------
namespace {

bool OpenPositionKey(TRegistry& reg, const std::wstring& registryKey) {
    // Relative to HKEY_CURRENT_USER: SOFTWARE\<key>\ALERT.
    const std::wstring name = registryKey.empty() ? L"AlertWindow" : registryKey;
    return reg.OpenKey(L"SOFTWARE\\" + name, true) && reg.OpenKey(L"ALERT", true);
}

}  // namespace

void TMsgAlertWindow::LoadPosition() {
    TRegistry reg;
    if (!OpenPositionKey(reg, RegistryKey))
        return;
    // A value that is missing leaves the current position as it is.
    if (reg.ValueExists(L"X"))
        popupLeft_ = reg.ReadInteger(L"X");
    if (reg.ValueExists(L"Y"))
        popupTop_ = reg.ReadInteger(L"Y");
}

void TMsgAlertWindow::SavePosition() {
    TRegistry reg;
    if (!OpenPositionKey(reg, RegistryKey))
        return;
    // Writes the window's own position when it has one, otherwise the stored popupLeft_ and
    // popupTop_.
    reg.WriteInteger(L"X", PopupLeft());
    reg.WriteInteger(L"Y", PopupTop());
}
