/*
 * Provides the base classes of the skinned controls. TbsSkinControl binds to skin data, looks up
 * the entry named FSkinDataName into FIndex (-1 when none), and paints through an off-screen
 * bitmap built from either the skin or the default look. TbsSkinCustomControl adds the geometry G,
 * the picture and mask read from the entry, resizing to the entry on skin changes and SetBounds,
 * and a window region made from the mask. FRgn is held only until the window accepts it and is
 * forgotten whenever the window is created or destroyed. FromWMPaint is true only inside WM_PAINT
 * handling.
 */
#include "skin/controls/SkinControl.h"

#include "classlib/GdiHandles.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinData.h"
#include "skin/paint/SkinImages.h"

// ---- TbsSkinControl -------------------------------------------------------------------------------------------------
TbsSkinControl::TbsSkinControl(TComponent* AOwner) : TCustomControl(AOwner) {}

TbsSkinControl::~TbsSkinControl() = default;

void TbsSkinControl::SetSkinData(TbsSkinData* Value) {
    // Rereads and repaints only when the binding actually changed.
    if (RebindSkinData(this, FSD, Value))
        ChangeSkinData();
}

void TbsSkinControl::SetSkinDataName(const std::wstring& Value) {
    // The new name takes effect at the next GetSkinData, which every paint calls.
    FSkinDataName = Value;
}

void TbsSkinControl::SetHintImageList(TCustomImageList* Value) {
    SetBorrowed(this, FHintImageList, Value);
}

void TbsSkinControl::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (ForgetRemoved(FSD, AComponent))
        FIndex = -1;
    ForgetRemoved(FHintImageList, AComponent);
}

void TbsSkinControl::GetSkinData() {
    // Runs on every paint, so the index follows the skin as it changes.
    FIndex = LookupSkinEntry(FSD, FSkinDataName);
}

TbsDataSkinControl* TbsSkinControl::Entry() const {
    return SkinEntryAt(FSD, FIndex);
}

void TbsSkinControl::BeforeChangeSkinData() {
    // Until the next GetSkinData, the control counts as having no entry.
    FIndex = -1;
}

void TbsSkinControl::ChangeSkinData() {
    GetSkinData();
    Invalidate();
}

void TbsSkinControl::Paint() {
    PaintImageTo(Canvas(), 0, 0);
}

void TbsSkinControl::PaintImageTo(TCanvas* C, int X, int Y) {
    const int w = Width(), h = Height();
    // An empty control paints nothing.
    if (w <= 0 || h <= 0)
        return;
    GetSkinData();
    TBitmap b(w, h);
    if (SkinLookAvailable())
        CreateControlSkinImage(&b);
    else
        CreateControlDefaultImage(&b);
    C->Draw(X, Y, &b);
}

void TbsSkinControl::PaintTo(HDC DC, int X, int Y) {
    // Paint writes to Canvas(), which PaintCanvasTo points at DC for the call.
    PaintCanvasTo(Canvas(), DC, X, Y, [this] { Paint(); });
}

void TbsSkinControl::CheckControlsBackground() {
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        // Windowed children get the message only once they have a handle; other controls get it
        // directly through Perform.
        if (auto* wc = dynamic_cast<TWinControl*>(c)) {
            if (wc->HandleAllocated())
                SendMessageW(wc->Handle(), WM_CHECKPARENTBG, 0, 0);
        } else {
            c->Perform(WM_CHECKPARENTBG, 0, 0);
        }
    }
}

void TbsSkinControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_ERASEBKGND:
            // The off-screen copy covers the whole control: nothing is erased before it.
            Message.Result = 1;
            return;
        case WM_PAINT: {
            FromWMPaint = true;
            // The guard clears the flag on any exit from the base's handling, an exception
            // included.
            struct TClear {
                bool& f;
                ~TClear() { f = false; }
            } clear{FromWMPaint};
            TCustomControl::WndProc(Message);
            return;
        }
        case WM_CHECKPARENTBG:
            CheckParentBackground();
            return;
        default:
            break;
    }
    TCustomControl::WndProc(Message);
}

// ---- TbsSkinCustomControl -------------------------------------------------------------------------------------------
TbsSkinCustomControl::TbsSkinCustomControl(TComponent* AOwner)
    : TbsSkinControl(AOwner), FDefaultFont(NewDefaultControlFont([this] {
          DefaultFontChange();
          // The default font only shows in the default look, so only a control without an entry
          // repaints.
          if (FIndex == -1)
              Invalidate();
      })) {}

TbsSkinCustomControl::~TbsSkinCustomControl() = default;

void TbsSkinCustomControl::SetDefaultWidth(int Value) {
    FDefaultWidth = Value;
    // An entry's own size wins, so the default size is applied only while no entry is found.
    if (FIndex == -1)
        ApplyDefaultSize(this, Value, 0);
}

void TbsSkinCustomControl::SetDefaultHeight(int Value) {
    FDefaultHeight = Value;
    if (FIndex == -1)
        ApplyDefaultSize(this, 0, Value);
}

void TbsSkinCustomControl::GetSkinData() {
    TbsSkinControl::GetSkinData();
    ReadCustomSkinEntry(FSD, FIndex, G, FForeignEntry, Picture, &MaskPicture);
}

void TbsSkinCustomControl::CalcSize(int& W, int& H) {
    G.CalcSize(SkinLookAvailable(), W, H);
}

TRect TbsSkinCustomControl::GetNewRect(const TRect& R) const {
    return G.GetNewRect(R, Width(), Height());
}

void TbsSkinCustomControl::CreateControlDefaultImage(TBitmap* B) {
    B->Canvas()->Brush()->SetStyle(bsSolid);
    B->Canvas()->Brush()->SetColor(clBtnFace);
    B->Canvas()->FillRect({0, 0, B->Width(), B->Height()});
}

void TbsSkinCustomControl::CreateControlSkinImage(TBitmap* B) {
    CreateSkinControlImage(B, Picture, G, Width(), Height(), FForceBackground);
}

void TbsSkinCustomControl::Paint() {
    int w = Width(), h = Height();
    if (w < 1 || h < 1)
        return;
    GetSkinData();
    CalcSize(w, h);
    // The forced background is drawn only for an entry that resizes both ways.
    if (SkinLookAvailable() && FForceBackground && G.ResizeMode == rmBoth)
        PaintForcedBackground();
    else
        TbsSkinControl::Paint();
}

void TbsSkinCustomControl::PaintForcedBackground() {
    // A skin rectangle outside the picture leaves the control unpainted.
    if (!RectInPicture(G.SkinRect, Picture))
        return;
    const int w = Width(), h = Height();
    TBitmap left, top, right, bottom;
    CreateSkinBorderImages(G.NinePart(), {&left, &top, &right, &bottom}, Picture, G.SkinRect, w, h);
    CreateControlSkinImage(&top);
    TCanvas* c = Canvas();
    if (FDrawbackground) {
        TRect tile = G.ClRect;
        // ClRect is relative to SkinRect, so it is moved into the picture's coordinates before
        // use.
        tile.Offset(G.SkinRect.Left, G.SkinRect.Top);
        // An empty client part, or one outside the picture, leaves the background undrawn.
        if (RectInPicture(tile, Picture)) {
            TCanvasClipGuard clip(c);
            c->ClipTo(G.NewClRect);
            for (const TbsTile& t : ForcedBackgroundTiles(G.NewClRect, tile.Width(), tile.Height(), G.StretchEffect,
                                                          G.StretchType))
                c->CopyRect(t.Dst, Picture->Canvas(), tile);
        }
    }
    if (!top.Empty())
        c->Draw(0, 0, &top);
    if (!left.Empty())
        c->Draw(0, top.Height(), &left);
    if (!right.Empty())
        c->Draw(w - right.Width(), top.Height(), &right);
    if (!bottom.Empty())
        c->Draw(0, h - bottom.Height(), &bottom);
}

void TbsSkinCustomControl::ChangeSkinData() {
    GetSkinData();
    int w = Width(), h = Height();
    bool changed = false;
    // Without an entry, the default size applies. With one, the control is resized to the size
    // CalcSize derives.
    if (FIndex == -1) {
        ApplyDefaultSize(this, FDefaultWidth, FDefaultHeight);
    } else if (SkinLookAvailable()) {
        CalcSize(w, h);
        changed = ResizeTo(this, w, h);
    }
    // When no resize happened, the region and the picture are refreshed here instead.
    if (!changed || !SkinLookAvailable()) {
        SetControlRegion();
        Invalidate();
    }
}

void TbsSkinCustomControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    GetSkinData();
    // The skin size is recomputed only when the size actually changes.
    const bool changed = SkinLookAvailable() && (AWidth != Width() || AHeight != Height());
    if (changed) {
        CalcSize(AWidth, AHeight);
        if (G.ResizeMode == rmFixed)
            G.NewClRect = G.ClRect;
    }
    HostCentredTop(this, AHeight, ATop);
    TbsSkinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (changed) {
        SetControlRegion();
        Invalidate();
    }
    // A stretching entry makes its children check their background against the new size.
    if (SkinLookAvailable() && G.StretchEffect)
        CheckControlsBackground();
}

void TbsSkinCustomControl::RemoveRegion() {
    if (!FRgn)
        return;
    FRgn = nullptr;
    // The system frees the region it held.
    if (HandleAllocated())
        SetWindowRgn(Handle(), nullptr, TRUE);
}

void TbsSkinCustomControl::SetControlRegion() {
    if (!Parent())
        return;
    // Without a mask or an entry, the window stays rectangular.
    if (!MaskPicture || !SkinLookAvailable()) {
        RemoveRegion();
        return;
    }
    if (!HandleAllocated())
        return;  // CreateWnd applies it
    int w = Width(), h = Height();
    CalcSize(w, h);
    TGdiRegion rgn;
    TbsControlGeometry::TMaskPoints p;
    // A fixed entry takes its region straight from the mask. Otherwise the mask's corners and
    // client part are mapped to their stretched places at the current size.
    if (G.ResizeMode == rmFixed)
        CreateSkinSimplyRegion(rgn, MaskPicture);
    else if (G.MaskPoints(Width(), Height(), p))
        CreateSkinRegion(rgn,
                         {{p.LT, p.RT, p.LB, p.RB, G.ClRect}, {p.NewLT, p.NewRT, p.NewLB, p.NewRB, G.NewClRect}, {}},
                         MaskPicture, Width());
    // A mask that yields no region also removes the old one.
    if (!rgn) {
        RemoveRegion();
        return;
    }
    if (SetWindowRgn(Handle(), rgn.Get(), TRUE)) {
        // The window owns it now; its previous region was freed by the system.
        FRgn = rgn.Detach();
    }
    // A refused region is freed with rgn.
}

void TbsSkinCustomControl::CreateWnd() {
    TbsSkinControl::CreateWnd();
    // A newly made window has no region, so any previous pointer is stale. The region is rebuilt
    // from the current entry.
    FRgn = nullptr;
    GetSkinData();
    SetControlRegion();
}

void TbsSkinCustomControl::DestroyWnd() {
    // The region goes with the window.
    FRgn = nullptr;
    TbsSkinControl::DestroyWnd();
}
