/*
 * Binds the class library's label to a skin container's label entry and draws its text.
 * TbsLabelSkinning looks the entry up by name, copies its font fields and builds the text font;
 * each drawing path calls Lookup again first, so a changed container or name shows at the next
 * paint. The standard label draws its text plainly, or embossed when disabled, and keeps its last
 * measure inputs so AutoSize measures again only when they differ. The link label picks a hot
 * colour or a glow from the pointer state, sets or clears the underline, and writes plain single
 * lines at the font's reported advances.
 */
#include "skin/controls/SkinLabels.h"

#include <functional>
#include <vector>

#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinData.h"
#include "skin/paint/SkinText.h"
#include "skin/system/ControlSeam.h"

// ---- TbsLabelSkinning -----------------------------------------------------------------------------------------------
void TbsLabelSkinning::Lookup() {
    // The index is stored before the cast, so an entry of another kind still counts for HasEntry
    // while the font fields keep what an earlier label entry gave them.
    FIndex = LookupSkinEntry(FSD, FSkinDataName);
    if (auto* e = dynamic_cast<TbsDataSkinStdLabelControl*>(SkinEntryAt(FSD, FIndex))) {
        FontName = e->FontName;
        FontStyle = ToFontStyles(e->FontStyle);
        FontHeight = e->FontHeight;
        FontColor = static_cast<TColor>(e->FontColor);
        ActiveFontColor = static_cast<TColor>(e->ActiveFontColor);
    }
}

// Default is read in every case for its charset, so it must not be null.
void TbsLabelSkinning::ApplyFont(TFont* Target, bool UseSkinFont, TFont* Default, TFont* Own) const {
    if (!HasEntry()) {
        Target->Assign(UseSkinFont ? Default : Own);
    } else {
        // Own is assigned first so that its colour, pitch and other properties stay; only the
        // name, style and height are replaced by the entry's.
        Target->Assign(Own);
        if (UseSkinFont) {
            Target->SetName(FontName);
            Target->SetStyle(FontStyle);
            Target->SetHeight(FontHeight);
        }
    }
    // This runs after either branch, so it overrides the charset that Default or Own carried.
    Target->SetCharset(SkinFontCharset(FSD, Default->Charset()));
}

TColor TbsLabelSkinning::HighlightColor() const {
    // The skin's colour needs both an entry and a container; if either is missing, the system
    // button colour is returned.
    return HasEntry() && FSD ? static_cast<TColor>(FSD->SkinColors()->cBtnHighLight) : clBtnHighlight;
}

TColor TbsLabelSkinning::ShadowColor() const {
    return HasEntry() && FSD ? static_cast<TColor>(FSD->SkinColors()->cBtnShadow) : clBtnShadow;
}

namespace {
// The measured text of an empty caption, or of a lone accelerator mark, is a blank: the label keeps a height.
std::wstring MeasuredText(std::wstring Text, UINT Flags, bool ShowAccelChar) {
    // Only a measure is padded; drawing keeps the text as it is. With accelerators shown, a lone
    // "&" is a prefix mark with no letter after it, so it measures like an empty caption.
    if ((Flags & DT_CALCRECT) && (Text.empty() || (ShowAccelChar && Text == L"&")))
        Text += L" ";
    return Text;
}

using TTextWriter = std::function<void(TCanvas* C, const std::wstring& Text, TRect& R, UINT Flags)>;

void WriteWithDrawText(TCanvas* C, const std::wstring& Text, TRect& R, UINT Flags) {
    C->DrawText(Text, R, Flags);
}

// Disabled text: the highlight copy one pixel right and down, the shadow copy in place.
void DrawEmbossed(TCanvas* C, const std::wstring& Text, TRect& R, UINT Flags, TColor Highlight, TColor Shadow,
                  const TTextWriter& Write = WriteWithDrawText) {
    // A measure draws nothing, so it is taken once, without colours or the writer, and R receives
    // the measured size.
    if (Flags & DT_CALCRECT) {
        C->DrawText(Text, R, Flags);
        return;
    }
    // The highlight is written first and the shadow over it, so the offset copy shows only along
    // the right and bottom edges of the strokes.
    TRect moved = R;
    moved.Offset(1, 1);
    C->Font()->SetColor(Highlight);
    Write(C, Text, moved, Flags);
    C->Font()->SetColor(Shadow);
    Write(C, Text, R, Flags);
}

// A line of text written at the advances the font reports, as DrawText places it in R. The system may place a
// line's glyphs wider than it measures it (Wine's stand-in fonts do, by three pixels over a web address), while an
// underline covers the measured width only: the last letter of a link then stands past its underline, a bar after
// the link. At the reported advances the glyphs end where the measure and the underline end. Text DrawText lays out
// itself (several lines, tabs, an accelerator mark, right-to-left reading) is left to it.
void WriteAtReportedAdvances(TCanvas* C, const std::wstring& Text, TRect& R, UINT Flags) {
    // For example, "Home" with DT_SINGLELINE | DT_CENTER is plain, while "A&B" without DT_NOPREFIX
    // is not, because DrawText would turn the "&" into an underline under B.
    const bool plain = !Text.empty() && !(Flags & (DT_CALCRECT | DT_RTLREADING)) &&
                       Text.find_first_of(L"\t\r\n") == std::wstring::npos &&
                       ((Flags & DT_NOPREFIX) || Text.find(L'&') == std::wstring::npos);
    if (!plain) {
        C->DrawText(Text, R, Flags);
        return;
    }
    // The measure also selects the canvas's font, colour and background mode into its context.
    TRect line = R;
    C->DrawText(Text, line, Flags | DT_CALCRECT);
    const HDC dc = C->Handle();
    const int count = static_cast<int>(Text.size());
    std::vector<int> ends(Text.size());
    SIZE size{};
    // ends[i] receives the extent of the first i+1 characters and size the whole line. If the call
    // fails, or a word-wrapped line is wider than R (DrawText would break it), DrawText is used
    // instead.
    if (!::GetTextExtentExPointW(dc, Text.c_str(), count, 0, nullptr, ends.data(), &size) ||
        ((Flags & DT_WORDBREAK) && size.cx > R.Width())) {
        C->DrawText(Text, R, Flags);
        return;
    }
    std::vector<int> advances(Text.size());
    // The cumulative extents become per-glyph steps. For example, ends {7, 14, 18} gives advances
    // {7, 7, 4}, so the last glyph ends at 18, the measured width.
    for (int i = 0; i < count; ++i)
        advances[static_cast<size_t>(i)] = ends[static_cast<size_t>(i)] - (i ? ends[static_cast<size_t>(i) - 1] : 0);
    int x = R.Left, y = R.Top;
    // Placement follows DrawText's flags. For example, R from 0 to 100 with size.cx 40 and
    // DT_CENTER gives x = 30. Vertical alignment is applied only to single-line text; otherwise
    // the line starts at R.Top.
    if (Flags & DT_RIGHT)
        x = R.Right - size.cx;
    else if (Flags & DT_CENTER)
        x = R.Left + (R.Width() - size.cx) / 2;
    if ((Flags & DT_SINGLELINE) && (Flags & DT_BOTTOM))
        y = R.Bottom - size.cy;
    else if ((Flags & DT_SINGLELINE) && (Flags & DT_VCENTER))
        y = R.Top + (R.Height() - size.cy) / 2;
    // The text is clipped to R unless DT_NOCLIP is set. Colour and background mode come from the
    // context the measure prepared.
    const RECT clip{R.Left, R.Top, R.Right, R.Bottom};
    ::ExtTextOutW(dc, x, y, (Flags & DT_NOCLIP) ? 0 : ETO_CLIPPED, &clip, Text.c_str(), static_cast<UINT>(count),
                  advances.data());
}
}  // namespace

// ---- TbsSkinLabelBase -----------------------------------------------------------------------------------------------
TbsSkinLabelBase::TbsSkinLabelBase(TComponent* AOwner) : TCustomLabel(AOwner), FDefaultFont(std::make_unique<TFont>()) {
    // Transparent so that the text is drawn over the parent's background with no box of its own.
    SetTransparent(true);
}

TbsSkinLabelBase::~TbsSkinLabelBase() = default;

void TbsSkinLabelBase::SetSkinData(TbsSkinData* Value) {
    // Rebinding happens only on a change, but ChangeSkinData runs for any non-null value. Passing
    // null unbinds without a refresh; the next lookup then finds no entry.
    if (S.FSD != Value)
        SetBorrowed(this, S.FSD, Value);
    if (Value)
        ChangeSkinData();
}

void TbsSkinLabelBase::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomLabel::Notification(AComponent, Operation);
    // ForgetRemoved clears FSD when the removed component was the container. The index is cleared
    // too, so HasEntry is false before the next lookup.
    if (Operation == opRemove && ForgetRemoved(S.FSD, AComponent))
        S.FIndex = -1;
}

void TbsSkinLabelBase::PaintTo(HDC DC, int X, int Y) {
    PaintCanvasTo(Canvas(), DC, X, Y, [this] { Paint(); });
}

// ---- TbsSkinStdLabel ------------------------------------------------------------------------------------------------
TbsSkinStdLabel::TbsSkinStdLabel(TComponent* AOwner) : TbsSkinLabelBase(AOwner) {}

TbsSkinStdLabel::~TbsSkinStdLabel() = default;

void TbsSkinStdLabel::SetEllipsType(TbsEllipsType Value) {
    FEllipsType = Value;
    Invalidate();
}

// The font is built as drawing builds it (a fresh lookup, then ApplyFont), so a skin change that
// yields the same name, height, style, charset and pitch compares equal. Colour is left out
// because it does not change the measure.
TbsSkinStdLabel::TMeasureInputs TbsSkinStdLabel::MeasureInputs() {
    S.Lookup();
    TFont font;
    S.ApplyFont(&font, FUseSkinFont, FDefaultFont.get(), Font());
    TMeasureInputs in;
    in.FontName = font.Name();
    in.FontHeight = font.Height();
    in.FontStyle = font.Style();
    in.Charset = font.Charset();
    in.Pitch = font.Pitch();
    in.Text = GetLabelText();
    in.Flags = DrawTextFlags();
    in.Ellips = FEllipsType;
    in.Enabled = Enabled();
    in.Bounds = BoundsRect();
    return in;
}

void TbsSkinStdLabel::AdjustBounds() {
    // Without AutoSize, or while loading, the base runs every time and the cache is left
    // untouched.
    if (!AutoSize() || ComponentState().Contains(csLoading)) {
        TbsSkinLabelBase::AdjustBounds();
        return;
    }
    // The bounds are part of the inputs, so a label moved or resized since the last measure
    // measures again. The inputs are read after the base call, so FMeasured holds the bounds that
    // measure produced.
    if (FMeasured && *FMeasured == MeasureInputs())
        return;
    TbsSkinLabelBase::AdjustBounds();
    FMeasured = MeasureInputs();
}

void TbsSkinStdLabel::ChangeSkinData() {
    S.Lookup();
    if (AutoSize())
        AdjustBounds();
    Invalidate();
}

// Text is taken by value because MeasuredText may append a blank to it.
void TbsSkinStdLabel::DrawLabelText(TCanvas* C, TRect& R, UINT Flags, std::wstring Text) {
    S.Lookup();
    Text = MeasuredText(std::move(Text), Flags, ShowAccelChar());
    if (!ShowAccelChar())
        Flags |= DT_NOPREFIX;
    if (FEllipsType == bsetEndEllips)
        Flags |= DT_END_ELLIPSIS;
    else if (FEllipsType == bsetPathEllips)
        Flags |= DT_PATH_ELLIPSIS;
    TFont* font = C->Font();
    S.ApplyFont(font, FUseSkinFont, FDefaultFont.get(), Font());
    // The entry's colour is used only with an entry and UseSkinColor; otherwise the label's own
    // font colour is used, even when the skin font is in use.
    font->SetColor(S.HasEntry() && FUseSkinColor ? S.FontColor : Font()->Color());
    C->Brush()->SetStyle(bsClear);
    if (Enabled())
        C->DrawText(Text, R, Flags);
    else
        DrawEmbossed(C, Text, R, Flags, S.HighlightColor(), S.ShadowColor());
}

void TbsSkinStdLabel::DoDrawText(TRect& R, UINT Flags) {
    DrawLabelText(Canvas(), R, Flags, GetLabelText());
}

void TbsSkinStdLabel::PaintSkinTo(TCanvas* C, int X, int Y, const std::wstring& AText) {
    TRect r = Bounds(X, Y, Width(), Height());
    if (!Transparent()) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(Color());
        C->FillRect(r);
    }
    const UINT flags = DrawTextFlags();
    // For tlCenter or tlBottom the text is measured first. For example, bounds 40 high and a
    // measure 16 high give dy = 24: bottom layout moves the top down 24, centre layout 12.
    if (Layout() != tlTop) {
        TRect calc = r;
        DrawLabelText(C, calc, flags | DT_CALCRECT, AText);
        const int dy = r.Height() - calc.Height();
        r.Top += Layout() == tlBottom ? dy : dy / 2;
    }
    DrawLabelText(C, r, flags, AText);
}

// ---- TbsSkinLinkLabel -----------------------------------------------------------------------------------------------
TbsSkinLinkLabel::TbsSkinLinkLabel(TComponent* AOwner) : TbsSkinLabelBase(AOwner) {
    // The link's look without an entry: Tahoma 13 underlined, copied into its own font and no
    // longer following the parent's.
    FDefaultFont->SetName(L"Tahoma");
    FDefaultFont->SetHeight(13);
    FDefaultFont->SetStyle({fsUnderline});
    SetParentFont(false);
    Font()->Assign(FDefaultFont.get());
    SetCursor(crHandPoint);
}

TbsSkinLinkLabel::~TbsSkinLinkLabel() = default;

void TbsSkinLinkLabel::SetGlowEffect(bool Value) {
    FGlowEffect = Value;
    Invalidate();
}

void TbsSkinLinkLabel::SetGlowSize(int Value) {
    FGlowSize = Value;
    Invalidate();
}

void TbsSkinLinkLabel::SetUseUnderLine(bool Value) {
    // Setting the same value does not repaint; the other setters of this label always do.
    if (FUseUnderLine == Value)
        return;
    FUseUnderLine = Value;
    Invalidate();
}

void TbsSkinLinkLabel::ChangeSkinData() {
    S.Lookup();
    Invalidate();
}

void TbsSkinLinkLabel::Click() {
    // OnClick runs first and the URL is read after it, so a handler that changes FURL changes what
    // opens.
    TCustomLabel::Click();
    if (!FURL.empty())
        ControlSeam().ShellOpen(FURL);
}

void TbsSkinLinkLabel::WndProc(TMessage& Message) {
    if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) {
        // Enter and leave set the hot state and repaint; the message then still goes on to the
        // base.
        FMouseIn = Message.Msg == CM_MOUSEENTER;
        Invalidate();
    }
    TCustomLabel::WndProc(Message);
}

void TbsSkinLinkLabel::DoDrawText(TRect& R, UINT Flags) {
    S.Lookup();
    const std::wstring text = MeasuredText(GetLabelText(), Flags, ShowAccelChar());
    if (!ShowAccelChar())
        Flags |= DT_NOPREFIX;
    TCanvas* C = Canvas();
    TFont* font = C->Font();
    S.ApplyFont(font, FUseSkinFont, FDefaultFont.get(), Font());
    const bool hot = FMouseIn;
    TColor colour;
    // Without an entry, the hot colour is DefaultActiveFontColor. With an entry, the hot text uses
    // the entry's active colour, except with the glow, where the text keeps the normal colour and
    // the glow carries the active one.
    if (!S.HasEntry())
        colour = hot ? FDefaultActiveFontColor : Font()->Color();
    else
        colour = hot && !FGlowEffect ? S.ActiveFontColor : S.FontColor;
    font->SetColor(colour);
    TFontStyles style = font->Style();
    // The underline is set from FUseUnderLine, overriding whatever style ApplyFont gave, including
    // the default font's underline.
    if (FUseUnderLine)
        style.Include(fsUnderline);
    else
        style.Exclude(fsUnderline);
    font->SetStyle(style);
    // The glow needs room above the text: it sits GlowSize lower at all times.
    TRect r = R;
    if (FGlowEffect)
        r.Offset(0, FGlowSize);
    C->Brush()->SetStyle(bsClear);
    // An underlined link is written at its measured advances, so that its underline reaches its last letter.
    if (!Enabled()) {
        DrawEmbossed(C, text, r, Flags, S.HighlightColor(), S.ShadowColor(), WriteAtReportedAdvances);
    } else if (hot && FGlowEffect && !(Flags & DT_CALCRECT)) {
        DrawEffectText(C, r, text, FGlowSize, S.HasEntry() ? S.ActiveFontColor : FDefaultActiveFontColor, 0, Flags);
    } else {
        WriteAtReportedAdvances(C, text, r, Flags);
    }
    // Only a measure writes back. With the glow, the rectangle handed back starts GlowSize lower
    // than R did.
    if (Flags & DT_CALCRECT)
        R = r;
}
