// The main window's account and reminder editors and its four owner-data list views.
#include "app/MainForm.h"

#include <algorithm>

#include "app/EventText.h"
#include "app/MailCheck.h"
#include "app/Reminders.h"
#include "app/ResultProcessing.h"
#include "app/Sounds.h"
#include "app/WebLinks.h"

// Looks the spin up by name with at(), so an unknown name throws std::out_of_range rather than
// adding an entry. The value is clamped to [Min, Max] as a double and then truncated to int, so
// with Min 30 and Max 86400 a typed 12 reads as 30 and 45.7 reads as 45.
int TAAForm1::SpinValue(const wchar_t* name) const {
    const TSpin& spin = spins_.at(name);
    return static_cast<int>(std::clamp<double>(spin.Edit->Value(), spin.Min, spin.Max));
}

// Clamps before writing, so the spin never shows a value outside its bounds: with Min 1 and Max
// 999, a stored 0 shows as 1.
void TAAForm1::SetSpinValue(const wchar_t* name, int value) {
    TSpin& spin = spins_.at(name);
    spin.Edit->SetValue(std::clamp(value, spin.Min, spin.Max));
}

// Each call reads the controls afresh, so two calls in one handler see the same values only if
// nothing changes the controls in between. The port comes through SpinValue and so is already
// within the spin's bounds.
TAccountEditor TAAForm1::AccountEditor() const {
    TAccountEditor e;
    e.Domain = Ctl<TbsSkinComboBox>(L"Combo_PNDomain")->Text();
    e.UrlVhod = EditOf(L"Edit_UrlVhod")->Text();
    e.Login = EditOf(L"Edit_PNLogin")->Text();
    e.Parol = PasswordOf(L"PasswordEdit_PNParol")->Text();
    e.HostIMAP = EditOf(L"Edit_PNHostIMAP")->Text();
    e.PortIMAP = SpinValue(L"Spin_PNPortIMAP");
    return e;
}

TEventEditor TAAForm1::EventEditor() const {
    TEventEditor e;
    e.Name = EditOf(L"Edit_Sob")->Text();
    // The time is taken as raw text; the add and edit handlers call ZeroFillTimeSob first, so the
    // text they validate and store is the filled one.
    e.TimeText = MaskEditOf(L"Time_Sob")->EditText();
    // The date is read through the editor's date, never its text: the text may be half typed. A field cleared of
    // every digit holds no date, whatever it held before.
    TbsSkinDateEdit* dateEdit = DateEditOf(L"Date_Sob");
    const bool cleared = dateEdit->EditText().find_first_of(L"0123456789") == std::wstring::npos;
    const TDateTime date = cleared ? 0 : dateEdit->Date();
    // A date of 0 stands for "no date" here and becomes an empty DateText; any other date is
    // written with Fs.ShortDateFormat.
    e.DateText = date == 0 ? std::wstring() : FormatDateTime(Fs.ShortDateFormat, date, Fs);
    // The seven boxes, in this order, fill DnNedel slots 1 through 7; slot 0 keeps whatever
    // TEventEditor starts it with.
    const wchar_t* boxes[] = {L"Check_Pn", L"Check_Vt", L"Check_Sr", L"Check_Cht",
                              L"Check_Pt", L"Check_Sb", L"Check_Vs"};
    for (int d = 1; d <= 7; ++d)
        e.DnNedel[static_cast<size_t>(d)] = CheckOf(boxes[d - 1])->Checked();
    return e;
}

// Replaces the time editor's text with ZeroFillTime's result. It runs before every validation and
// after loading a reminder, so the check and the stored reminder read the same text the user sees.
void TAAForm1::ZeroFillTimeSob() {
    auto* time = MaskEditOf(L"Time_Sob");
    time->SetEditText(ZeroFillTime(time->EditText()));
}

// ---- Accounts -------------------------------------------------------------------------------------------------------

void TAAForm1::Button_DobavClick() {
    // Passes -1 where the edit handler passes the selected row. Only a Duplicate verdict shows its
    // warning; every verdict other than Accept then returns without changing the list.
    const TEditCheck check = ValidateAccount(Lists, AccountEditor(), -1, Lang);
    if (check.Verdict == TEditVerdict::Duplicate)
        Okno_mbOK(check.Warning, true);
    if (check.Verdict != TEditVerdict::Accept)
        return;
    auto account = std::make_unique<AListEm>();
    // The editor is read a second time here, after validation; the null third argument is where
    // the edit handler passes Announced().
    EditorToAccount(AccountEditor(), *account, nullptr);
    InfoBeep();
    Lists.Accounts.push_back(std::move(account));
    // The view is owner-data: it holds no rows, only a count, so the count must follow the list
    // after the push or the new row is never drawn.
    ListView_Em->Items()->SetCount(static_cast<int>(Lists.Accounts.size()));
    SelectListItem(static_cast<int>(Lists.Accounts.size()) - 1, ListView_Em, true);
}

void TAAForm1::Button_RedaktClick() {
    // The selected index is checked against the list, because the view's count and the list can
    // disagree and -1 means no selection. The same guard opens every row handler below.
    const int index = ListView_Em->ItemIndex();
    if (index < 0 || index >= static_cast<int>(Lists.Accounts.size()))
        return;
    const TEditCheck check = ValidateAccount(Lists, AccountEditor(), index, Lang);
    if (check.Verdict == TEditVerdict::Duplicate)
        Okno_mbOK(check.Warning, true);
    if (check.Verdict != TEditVerdict::Accept)
        return;
    EditorToAccount(AccountEditor(), *Lists.Accounts[static_cast<size_t>(index)], Announced());
    InfoBeep();
    SelectListItem(index, ListView_Em, true);
}

void TAAForm1::Button_UdalClick() {
    const int index = ListView_Em->ItemIndex();
    if (index < 0 || index >= static_cast<int>(Lists.Accounts.size()))
        return;
    const TAccountEditor e = AccountEditor();
    // The confirmation names the login and domain now in the editor fields, not those of the row
    // that will be erased.
    if (!Okno_mbYes_No(Lang.LangLine(44) + L": " + LoginAtDomain(e.Login, e.Domain) + L" ?", true))
        return;
    // After the erase, SelectListItem clamps the old index: deleting row 2 of 3 selects the new
    // last row 1, and deleting the only row leaves a count of 0 and selects nothing.
    Lists.Accounts.erase(Lists.Accounts.begin() + index);
    ListView_Em->Items()->SetCount(static_cast<int>(Lists.Accounts.size()));
    SelectListItem(index, ListView_Em, true);
    InfoBeep();
}

void TAAForm1::ListView_EmClick() {
    const int index = ListView_Em->ItemIndex();
    if (index < 0 || index >= static_cast<int>(Lists.Accounts.size()))
        return;
    const AListEm& a = *Lists.Accounts[static_cast<size_t>(index)];
    Ctl<TbsSkinComboBox>(L"Combo_PNDomain")->SetText(a.Domain);
    EditOf(L"Edit_UrlVhod")->SetText(a.UrlVhod);
    EditOf(L"Edit_PNLogin")->SetText(a.Login);
    PasswordOf(L"PasswordEdit_PNParol")->SetText(a.Parol);
    EditOf(L"Edit_PNHostIMAP")->SetText(a.HostIMAP);
    // The port goes through SetSpinValue, so a stored port outside the spin's bounds shows
    // clamped.
    SetSpinValue(L"Spin_PNPortIMAP", a.PortIMAP);
}

void TAAForm1::ListView_EmDblClick() {
    const int index = ListView_Em->ItemIndex();
    if (index < 0 || index >= static_cast<int>(Lists.Accounts.size()))
        return;
    const AListEm& a = *Lists.Accounts[static_cast<size_t>(index)];
    // LetterPage is given a letter record that carries only the account's UrlVhod and Domain; its
    // other fields stay at their defaults.
    AListPism page;
    page.UrlVhod = a.UrlVhod;
    page.Domain = a.Domain;
    OpenWebPage(LetterPage(page));
    InfoBeep();
}

void TAAForm1::ListView_EmColumnClick(int column) {
    // An empty list is not sorted and gives no beep.
    if (Lists.Accounts.empty())
        return;
    ClickSortColumn(SortEm, column);
    // ClickSortColumn updates SortEm from the clicked column, and the list itself is reordered.
    // The repaint then redraws the owner-data rows from the list's new order.
    SortAccounts(Lists.Accounts, SortEm);
    ListView_Em->Repaint();
    InfoBeep();
}

void TAAForm1::Combo_PNDomainCloseUp() {
    // Esc or a click elsewhere closes the list without a pick: a host typed by hand stays.
    if (!domainPicked_)
        return;
    domainPicked_ = false;
    const int index = Ctl<TbsSkinComboBox>(L"Combo_PNDomain")->ItemIndex();
    // The combo's item index is used directly as an index into Lists.ImapServers, so the two must
    // hold the same entries in the same order.
    if (index < 0 || index >= static_cast<int>(Lists.ImapServers.size()))
        return;
    const AListImap& server = *Lists.ImapServers[static_cast<size_t>(index)];
    EditOf(L"Edit_PNHostIMAP")->SetText(server.UrlImap);
    SetSpinValue(L"Spin_PNPortIMAP", server.PortImap);
}

// ---- Reminders ------------------------------------------------------------------------------------------------------

void TAAForm1::Button_DobavSobClick() {
    ZeroFillTimeSob();
    const TEditCheck check = ValidateEvent(Lists, EventEditor(), -1, Lang, Fs);
    if (check.Verdict == TEditVerdict::Duplicate)
        Okno_mbOK(check.Warning, true);
    if (check.Verdict != TEditVerdict::Accept)
        return;
    auto event = std::make_unique<AListSob>();
    EditorToEvent(EventEditor(), *event, Fs);
    // A new reminder always starts with BilSoob false; the edit handler leaves the stored value as
    // EditorToEvent sets it.
    event->BilSoob = false;
    Lists.Events.push_back(std::move(event));
    // Days left are recomputed for the lists against the current time before the count changes, so
    // the new row's Ostal is set before FillRow draws it.
    UpdateDaysLeft(Lists, Now());
    InfoBeep();
    ListView_Sob->Items()->SetCount(static_cast<int>(Lists.Events.size()));
    SelectListItem(static_cast<int>(Lists.Events.size()) - 1, ListView_Sob, true);
}

void TAAForm1::Button_RedaktSobClick() {
    const int index = ListView_Sob->ItemIndex();
    if (index < 0 || index >= static_cast<int>(Lists.Events.size()))
        return;
    // The time is zero-filled only after the row check, so pressing edit with no selection leaves
    // the editor text as typed.
    ZeroFillTimeSob();
    const TEditCheck check = ValidateEvent(Lists, EventEditor(), index, Lang, Fs);
    if (check.Verdict == TEditVerdict::Duplicate)
        Okno_mbOK(check.Warning, true);
    if (check.Verdict != TEditVerdict::Accept)
        return;
    EditorToEvent(EventEditor(), *Lists.Events[static_cast<size_t>(index)], Fs);
    UpdateDaysLeft(Lists, Now());
    InfoBeep();
    SelectListItem(index, ListView_Sob, true);
}

void TAAForm1::Button_UdalSobClick() {
    const int index = ListView_Sob->ItemIndex();
    if (index < 0 || index >= static_cast<int>(Lists.Events.size()))
        return;
    // The confirmation names the text in Edit_Sob, which need not be the selected reminder's name.
    if (!Okno_mbYes_No(Lang.LangLine(72) + L": " + EditOf(L"Edit_Sob")->Text() + L" ?", true))
        return;
    Lists.Events.erase(Lists.Events.begin() + index);
    ListView_Sob->Items()->SetCount(static_cast<int>(Lists.Events.size()));
    SelectListItem(index, ListView_Sob, true);
    InfoBeep();
}

void TAAForm1::ListView_SobClick() {
    const int index = ListView_Sob->ItemIndex();
    if (index < 0 || index >= static_cast<int>(Lists.Events.size()))
        return;
    const AListSob& e = *Lists.Events[static_cast<size_t>(index)];
    EditOf(L"Edit_Sob")->SetText(e.Name);
    // HourMinText's text is zero-filled straight away, so the editor holds the same form that add
    // and edit would store.
    MaskEditOf(L"Time_Sob")->SetEditText(HourMinText(e.Time));
    ZeroFillTimeSob();
    const wchar_t* boxes[] = {L"Check_Pn", L"Check_Vt", L"Check_Sr", L"Check_Cht",
                              L"Check_Pt", L"Check_Sb", L"Check_Vs"};
    for (int d = 1; d <= 7; ++d)
        CheckOf(boxes[d - 1])->SetChecked(e.DnNedel[static_cast<size_t>(d)]);
    // A stored date below kFirstDatedDay is shown as date 0 rather than as the stored value.
    DateEditOf(L"Date_Sob")->SetDate(e.Date < kFirstDatedDay ? 0 : e.Date);
}

void TAAForm1::ListView_SobColumnClick(int column) {
    if (Lists.Events.empty())
        return;
    ClickSortColumn(SortSob, column);
    SortEvents(Lists.Events, SortSob);
    ListView_Sob->Repaint();
    InfoBeep();
}

void TAAForm1::Time_SobDblClick() {
    // A double click writes the current time as two-digit hours and minutes.
    MaskEditOf(L"Time_Sob")->SetEditText(FormatDateTime(L"hh:nn", Now(), Fs));
}

void TAAForm1::Date_SobDblClick() {
    DateEditOf(L"Date_Sob")->SetDate(Date());
}

// ---- Views ----------------------------------------------------------------------------------------------------------

void TAAForm1::ListView_PismDblClick() {
    const int index = ListView_Pism->ItemIndex();
    if (index < 0 || index >= static_cast<int>(Lists.Letters.size()))
        return;
    OpenWebPage(LetterPage(*Lists.Letters[static_cast<size_t>(index)]));
    InfoBeep();
}

void TAAForm1::FillRow(TbsSkinListView* view, TListItem* item) {
    const int i = item->Index();
    // Rows outside the view's hinted range [First, Last] are left empty. Each branch below also
    // checks the index against its own list, so a count that runs ahead of a list draws a blank
    // row instead of reading past the end.
    const TViewHint& hint = hints_[view];
    if (i < hint.First || i > hint.Last)
        return;
    const auto at = static_cast<size_t>(i);
    TStrings* sub = item->SubItems();
    if (view == ListView_Em && at < Lists.Accounts.size()) {
        const AListEm& a = *Lists.Accounts[at];
        item->SetCaption(a.Login);
        sub->Add(a.Domain);
        sub->Add(a.HostIMAP);
        // Sub-items are added in column order after the caption, so their order here must match
        // the view's columns.
        sub->Add(std::to_wstring(a.PortIMAP));
    } else if (view == ListView_Pism && at < Lists.Letters.size()) {
        const AListPism& l = *Lists.Letters[at];
        item->SetCaption(DateTimeSecText(l.DT, Fs));
        sub->Add(LoginAtDomain(l.Login, l.Domain));
        sub->Add(l.Name);
        sub->Add(l.Subject);
    } else if (view == ListView_Sob && at < Lists.Events.size()) {
        const AListSob& e = *Lists.Events[at];
        item->SetCaption(EventWhenText(e, Lang, Fs));
        sub->Add(e.Name);
        sub->Add(DaysLeftText(e.Ostal, Lang));
    } else if (view == ListView_Sobty && at < Lists.FiredEvents.size()) {
        const AListSobty& f = *Lists.FiredEvents[at];
        item->SetCaption(DateTimeSecText(f.DT, Fs));
        sub->Add(f.Name);
    }
}

void TAAForm1::FiredRowHint(int X, int Y) {
    std::wstring hint;
    HWND view = ListView_Sobty->Handle();
    LVHITTESTINFO at{};
    at.pt = {X, Y};
    // LVM_SUBITEMHITTEST returns the row under the point, or -1 over no row; the -1 fails the
    // check below and leaves the hint empty.
    const auto row = static_cast<int>(SendMessageW(view, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&at)));
    if (row >= 0 && static_cast<size_t>(row) < Lists.FiredEvents.size()) {
        const std::wstring& name = Lists.FiredEvents[static_cast<size_t>(row)]->Name;
        RECT cell{};
        // LVM_GETSUBITEMRECT reads the sub-item number from top and the part to measure from left,
        // and overwrites the rectangle with the result.
        cell.top = 1;  // the name's column
        cell.left = LVIR_LABEL;
        RECT client{};
        GetClientRect(view, &client);
        if (SendMessageW(view, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell))) {
            const TClientDC dc(view);
            const HGDIOBJ old =
                SelectObject(dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessageW(view, WM_GETFONT, 0, 0)));
            SIZE text{};
            GetTextExtentPoint32W(dc.Get(), name.c_str(), static_cast<int>(name.size()), &text);
            SelectObject(dc.Get(), old);
            // The view keeps a few pixels of margin on each side of a cell's text.
            constexpr int kCellMargins = 12;
            // The visible width is the cell cut at the client's right edge. For example, with the
            // cell at 100 to 300 and the client ending at 250, 150 pixels show, so a 140-pixel
            // name needs 152 and gets the hint.
            if (text.cx + kCellMargins > std::min(cell.right, client.right) - cell.left)
                hint = name;
        }
    }
    // Only a change of text hides and shows the hint again, so mouse moves within the same row do
    // not restart it.
    if (hint == firedHint_)
        return;
    firedHint_ = hint;
    SkinHint1->HideHint();
    ShowFiredHint(hint);
}

void TAAForm1::HideFiredRowHint() {
    firedHint_.clear();
    SkinHint1->HideHint();
    ShowFiredHint(std::wstring());
}

// Called with an empty text, this only restores the separator and shows nothing, which is how
// HideFiredRowHint ends a hint.
void TAAForm1::ShowFiredHint(const std::wstring& hint) {
    // A name shows as typed: while it is shown, an "@" in it is no line break of the hint. The hint reads the
    // separator when it shows, a moment after it is asked to, so the separator comes back only with the hint's end.
    if (firedHintSeparator_.empty())
        firedHintSeparator_ = SkinHint1->LineSeparator();
    SkinHint1->SetLineSeparator(hint.empty() ? firedHintSeparator_ : std::wstring());
    if (!hint.empty())
        SkinHint1->ActivateHint2(SpaceAround(hint));  // as every hint of the window
}

void TAAForm1::RepaintViews() {
    for (TbsSkinListView* view : {ListView_Em, ListView_Pism, ListView_Sob, ListView_Sobty})
        view->Repaint();
}

// Whatever view is passed, this first enables Check_ProvVseSrazu only while there are two or more
// accounts, even when the view is empty.
void TAAForm1::SelectListItem(int index, TbsSkinListView* view, bool clearSelection) {
    auto* box = CheckOf(L"Check_ProvVseSrazu");
    box->SetEnabled(Lists.Accounts.size() > 1);
    const int count = view->Items()->Count();
    if (count == 0)
        return;
    index = std::clamp(index, 0, count - 1);
    // Clearing the item index first drops any other selection before the target row is selected.
    if (clearSelection)
        view->SetItemIndex(-1);
    TListItem* item = view->Items()->Item(index);
    item->MakeVisible(false);
    // The row is scrolled into view and selected, then the view takes focus before the row gets
    // the focus mark; the view is repainted after each step.
    item->SetSelected(true);
    view->Repaint();
    view->SetFocus();
    item->SetFocused(true);
    view->Repaint();
}
