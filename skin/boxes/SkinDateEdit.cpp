/*
 * A masked edit for dates whose push button drops down a skinned month calendar. The calendar
 * holds the date, and the edit shows it through a mask built from the short date format. ShowDate
 * writes the calendar's date into the text, and TextChanged reads typed text back into the
 * calendar. StopCheck, held by TScopeFlag while the code sets text or a mask itself, keeps that
 * text from being parsed back. DropDown places the calendar below the edit, or above it when it
 * would pass the screen's bottom. CloseUp hides it and either accepts its date or restores the
 * date held before the drop-down.
 */
#include "skin/boxes/SkinDateEdit.h"

#include <windows.h>

#include "classlib/Forms.h"
#include "skin/controls/PopupFade.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/system/WindowsVersion.h"

namespace {

// Sets a flag for the life of the scope.
struct TScopeFlag {
    bool& f;
    const bool saved;
    // The flag is restored to its earlier value, not cleared, so a scope nested inside another
    // leaves the outer one's flag set.
    explicit TScopeFlag(bool& flag) : f(flag), saved(flag) { f = true; }
    ~TScopeFlag() { f = saved; }
};

}  // namespace

// FFormat starts as a copy of the global format settings; SetDateFormatSettings replaces it later.
TbsSkinDateEdit::TbsSkinDateEdit(TComponent* AOwner) : TbsSkinCustomEdit(AOwner), FFormat(FormatSettings) {
    SetSkinDataName(L"buttonedit");
    SetButtonMode(true);
    // The push button shows a drop-down arrow of its own (a list set by the owner takes its place).
    FButtonGlyphs = new TCustomImageList(this, 9, 9);
    // The arrow is drawn on fuchsia, and AddMasked takes fuchsia as the mask colour, so the
    // glyph's background stays transparent.
    TBitmap arrow(9, 9);
    arrow.Canvas()->Brush()->SetColor(clFuchsia);
    arrow.Canvas()->FillRect({0, 0, 9, 9});
    DrawArrowImage(arrow.Canvas(), {0, 0, 9, 9}, clBtnText, 4);
    FButtonGlyphs->AddMasked(&arrow, clFuchsia);
    SetImages(FButtonGlyphs);
    SetButtonImageIndex(0);
    FMonthCalendar = new TbsSkinPopupMonthCalendar(this);
    FMonthCalendar->SetVisible(false);
    FMonthCalendar->SetDate(0);
    FMonthCalendar->SetCalendarFormat(FFormat);
    // A click on a day number only marks the date as chosen. The mouse up that follows then closes
    // and accepts, so a mouse up without a number click leaves the calendar open.
    FMonthCalendar->OnNumberClick = [this](TObject*) { FDateSelected = true; };
    FMonthCalendar->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
        if (FDateSelected)
            CloseUp(true);
    };
    OnButtonClick = [this](TObject* Sender) { ButtonClick(Sender); };
    ApplyMask();
}

TbsSkinDateEdit::~TbsSkinDateEdit() = default;

TDateTime TbsSkinDateEdit::CurrentMoment() const {
    // An injected clock replaces Now(), both here and, through SetClock, in the calendar.
    return FClock ? FClock() : Now();
}

void TbsSkinDateEdit::SetClock(TbsCalendarClock Value) {
    FClock = Value;
    FMonthCalendar->SetClock(std::move(Value));
}

void TbsSkinDateEdit::SetDateFormatSettings(const TFormatSettings& Value) {
    FFormat = Value;
    FMonthCalendar->SetCalendarFormat(Value);
    // The date comes from the calendar, not the text, so it survives the mask change. A zero date
    // is not shown again, which leaves the blank mask.
    const TDateTime date = Date();
    ApplyMask();
    if (date != 0)
        ShowDate(date);
}

void TbsSkinDateEdit::ApplyMask() {
    FEditFormat = DateEditFormat(FFormat.ShortDateFormat, FBlanksChar);
    // DateSeparator is set before SetEditMask because the mask is localised with it. StopCheck
    // keeps the text the new mask produces from being parsed.
    TScopeFlag stop(StopCheck);
    DateSeparator = FFormat.DateSeparator;
    SetEditMask(FEditFormat.Mask);
}

void TbsSkinDateEdit::Loaded() {
    TbsSkinCustomEdit::Loaded();
    ApplyMask();
    // The mask is applied again once loading ends, since the format may have been read during
    // loading.
    if (FTodayDefault)
        SetDate(CurrentMoment());
}

TDateTime TbsSkinDateEdit::Date() const {
    return FMonthCalendar->Date();
}

void TbsSkinDateEdit::ShowDate(TDateTime Value) {
    // StopCheck makes TextChanged record this text as seen without parsing it back into the
    // calendar.
    TScopeFlag stop(StopCheck);
    // No date shows the blank mask rather than the calendar's day zero.
    SetEditText(Value == 0 ? std::wstring() : DateEditText(Value, FEditFormat, FFormat.DateSeparator));
}

void TbsSkinDateEdit::SetDate(TDateTime Value) {
    FMonthCalendar->SetDate(Value);
    // While loading, the date reaches the calendar but the text is left alone, unless the edit
    // defaults to today. OnDateChange fires in both cases.
    if (!ComponentState().Contains(csLoading) || FTodayDefault)
        ShowDate(Value);
    if (OnDateChange)
        OnDateChange(this);
}

void TbsSkinDateEdit::SetTodayDefault(bool Value) {
    FTodayDefault = Value;
    if (FTodayDefault)
        SetDate(CurrentMoment());
}

int TbsSkinDateEdit::CalendarWidth() const {
    return FMonthCalendar->Width();
}
void TbsSkinDateEdit::SetCalendarWidth(int Value) {
    FMonthCalendar->SetWidth(Value);
}
int TbsSkinDateEdit::CalendarHeight() const {
    return FMonthCalendar->Height();
}
void TbsSkinDateEdit::SetCalendarHeight(int Value) {
    FMonthCalendar->SetHeight(Value);
}
TFont* TbsSkinDateEdit::CalendarFont() {
    return FMonthCalendar->DefaultFont();
}
void TbsSkinDateEdit::SetCalendarFont(TFont* Value) {
    FMonthCalendar->SetDefaultFont(Value);
}
bool TbsSkinDateEdit::CalendarUseSkinFont() const {
    return FMonthCalendar->UseSkinFont();
}
void TbsSkinDateEdit::SetCalendarUseSkinFont(bool Value) {
    FMonthCalendar->SetUseSkinFont(Value);
}
const std::wstring& TbsSkinDateEdit::CalendarSkinDataName() const {
    return FMonthCalendar->SkinDataName();
}
void TbsSkinDateEdit::SetCalendarSkinDataName(const std::wstring& Value) {
    FMonthCalendar->SetSkinDataName(Value);
}
bool TbsSkinDateEdit::CalendarBoldDays() const {
    return FMonthCalendar->BoldDays();
}
void TbsSkinDateEdit::SetCalendarBoldDays(bool Value) {
    FMonthCalendar->SetBoldDays(Value);
}
TbsDaysOfWeek TbsSkinDateEdit::FirstDayOfWeek() const {
    return FMonthCalendar->FirstDayOfWeek();
}
void TbsSkinDateEdit::SetFirstDayOfWeek(TbsDaysOfWeek Value) {
    FMonthCalendar->SetFirstDayOfWeek(Value);
}
bool TbsSkinDateEdit::WeekNumbers() const {
    return FMonthCalendar->WeekNumbers();
}
void TbsSkinDateEdit::SetWeekNumbers(bool Value) {
    FMonthCalendar->SetWeekNumbers(Value);
}
bool TbsSkinDateEdit::ShowToday() const {
    return FMonthCalendar->ShowToday();
}
void TbsSkinDateEdit::SetShowToday(bool Value) {
    FMonthCalendar->SetShowToday(Value);
}

TDateTime TbsSkinDateEdit::TextDate() {
    int year = 0, month = 0, day = 0;
    // The current year is passed to the parser. A result of 0 means the text is not a date (see
    // IsDateInput).
    DecodeDate(CurrentMoment(), year, month, day);
    return ParseDateEditText(EditText(), FEditFormat, FFormat.DateSeparator, FBlanksChar, FFormat.LongMonthNames, year);
}

bool TbsSkinDateEdit::IsDateInput() {
    return TextDate() != 0;
}

void TbsSkinDateEdit::Change() {
    TbsSkinCustomEdit::Change();
    TextChanged();
}

void TbsSkinDateEdit::TextChanged() {
    // The window is multi-line: a text put in by the mask sends no change notice, only the text-changed message;
    // a text seen already is not read twice.
    const std::wstring text = EditText();
    if (text == FCheckedText)
        return;
    // The text is recorded even under StopCheck, so text set by ShowDate is not parsed when its
    // notice arrives later.
    FCheckedText = text;
    if (StopCheck)
        return;
    const TDateTime d = TextDate();
    // Incomplete or invalid text leaves the calendar's date unchanged.
    if (d == 0)
        return;
    FMonthCalendar->SetDate(d);
    if (OnDateChange)
        OnDateChange(this);
}

void TbsSkinDateEdit::ValidateEdit() {
    // An incomplete date may be left: no error, the focus goes where it was sent.
}

bool TbsSkinDateEdit::DroppedDown() const {
    // The window's actual visibility decides this, so a calendar with no window counts as closed.
    return FMonthCalendar->HandleAllocated() && IsWindowVisible(FMonthCalendar->Handle());
}

void TbsSkinDateEdit::ButtonClick(TObject* /*Sender*/) {
    if (DroppedDown())
        CloseUp(false);
    else
        DropDown();
}

void TbsSkinDateEdit::DropDown() {
    if (!HandleAllocated())
        return;
    // FDateSelected is reset so only a day clicked during this drop-down can close it with
    // acceptance.
    FDateSelected = false;
    if (!FTodayDefault) {
        // The date before dropping down is kept for CloseUp(false) to restore.
        FOldDateValue = FMonthCalendar->Date();
        if (FOldDateValue == 0 && EditText().find(L' ') != std::wstring::npos)
            FMonthCalendar->SetDate(CurrentMoment());
    }
    // The calendar's window is owned by the edit's: it stays above the form and goes with it.
    FMonthCalendar->SetParentWindow(Handle());
    RECT wr{};
    GetWindowRect(Handle(), &wr);
    // For example, with an edit at screen top 700 and height 21, a 180-high calendar and a
    // 768-high screen, y=721. Since 901>768, it goes above at y=520.
    int y = wr.top + Height();
    if (y + FMonthCalendar->Height() > GetSystemMetrics(SM_CYSCREEN))
        y = wr.top - FMonthCalendar->Height();
    const HWND cal = FMonthCalendar->Handle();
    const bool layered = FAlphaBlend && CheckW2KWXP();
    if (layered) {
        // The calendar is made layered at alpha 0 before it is shown, so it first appears fully
        // transparent and is then faded or set to FAlphaBlendValue.
        SetPopupLayered(cal, true);
        SetPopupAlpha(cal, 0);
    }
    // The calendar is outside the form's skin walk: it takes the edit's skin, as it is now, at every drop-down.
    if (FMonthCalendar->SkinData() == SkinData())
        FMonthCalendar->ChangeSkinData();
    else
        FMonthCalendar->SetSkinData(SkinData());
    SetWindowPos(cal, HWND_TOP, wr.left, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    FMonthCalendar->SetVisible(true);
    if (!layered)
        return;
    if (FAlphaBlendAnimation) {
        FadeInPopup(cal, FAlphaBlendValue);
    } else {
        Application->ProcessMessages();
        SetPopupAlpha(cal, FAlphaBlendValue);
    }
}

void TbsSkinDateEdit::CloseUp(bool Accept) {
    if (!DroppedDown())
        return;
    const HWND cal = FMonthCalendar->Handle();
    // The window is hidden without activation and without moving, so the focus is not taken from
    // elsewhere.
    SetWindowPos(cal, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    FMonthCalendar->SetVisible(false);
    if (FAlphaBlend && CheckW2KWXP())
        SetPopupLayered(cal, false);
    // Accept writes the calendar's date to the text. Cancel puts back the date from before the
    // drop-down, except in the today-default mode, where no old date was saved.
    if (Accept) {
        ShowDate(FMonthCalendar->Date());
        if (OnDateChange)
            OnDateChange(this);
    } else if (!FTodayDefault) {
        FMonthCalendar->SetDate(FOldDateValue);
    }
    // The focus returns to the edit after the calendar closes.
    if (CanFocus() && GetFocus() != Handle())
        SetFocus();
}

void TbsSkinDateEdit::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_KEYDOWN:
            // Any key closes an open calendar without accepting, and the key then goes on to the
            // edit.
            if (DroppedDown())
                CloseUp(false);
            break;
        case WM_KILLFOCUS:
            if (DroppedDown()) {
                // The calendar stays open when the focus moves into it, and closes when the focus
                // goes anywhere else.
                if (reinterpret_cast<HWND>(Message.WParam) != FMonthCalendar->Handle())
                    CloseUp(false);
            } else if (FTodayDefault) {
                ShowDate(FMonthCalendar->Date());
            }
            break;
        case CM_TEXTCHANGED:
        case WM_SETTEXT:  // from outside: the window text is the edit's text
            // The base handler sets the text first, so TextChanged reads the new text. The return
            // keeps the message from reaching the base handler twice.
            TbsSkinCustomEdit::WndProc(Message);
            TextChanged();
            return;
        case CM_CANCELMODE: {
            auto* sender = reinterpret_cast<TControl*>(Message.LParam);
            // A cancel-mode notice sent by the calendar or one of its child controls leaves it
            // open.
            if (DroppedDown() && sender != FMonthCalendar && !(sender && FMonthCalendar->ContainsControl(sender)))
                CloseUp(false);
            break;
        }
        default:
            break;
    }
    TbsSkinCustomEdit::WndProc(Message);
}
