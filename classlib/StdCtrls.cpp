// Standard controls: superclassed BUTTON, EDIT, LISTBOX, COMBOBOX and SCROLLBAR windows, and the label.
#include "classlib/StdCtrls.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "classlib/Forms.h"
#include "classlib/GdiHandles.h"
#include "classlib/Menus.h"
#include "classlib/SendTo_p.h"

// Defaults for a new button: it takes part in Tab order and is 75 by 25 pixels until the program
// sets its bounds.
TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    // The system button tracks the mouse and reports clicks itself (BN_CLICKED).
    SetControlStyle({csSetCaption, csDoubleClicks, csOpaque});
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
}

void TButton::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, L"BUTTON");
    // The push style follows active_, so a window made again after RecreateWnd still shows whether
    // it is the default button.
    Params.Style |= active_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

// Switches the button between the default (thick-framed) look and the plain one. active_ records
// the current look, and CM_DIALOGKEY uses it to decide whether Enter clicks this button. It
// returns early when nothing changes. Without a window only the flag changes, and CreateParams
// applies it when the window is made; with a window, BM_SETSTYLE with TRUE redraws the frame at
// once.
void TButton::SetButtonStyle(bool ADefault) {
    if (active_ == ADefault)
        return;
    active_ = ADefault;
    if (HandleAllocated())
        SendMessageW(Handle(), BM_SETSTYLE, ADefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

// The button looks default when it has the focus itself, or when it is Default and the focused
// control is not a button, because a focused button takes Enter for itself. For example, with an
// edit focused and Value true it becomes active; with another button focused it stays plain.
// Without a parent form, focused is nullptr, so Value alone decides.
void TButton::SetDefault(bool Value) {
    default_ = Value;
    TCustomForm* form = GetParentForm(this);
    TWinControl* focused = form ? form->ActiveControl() : nullptr;
    SetButtonStyle(focused == this || (Value && !dynamic_cast<TButton*>(focused)));
}

// A non-zero modal result goes to the form before the click handlers run, so those handlers
// already see the form's ModalResult.
void TButton::Click() {
    if (TCustomForm* form = GetParentForm(this); form && modalResult_ != 0)
        form->SetModalResult(modalResult_);
    TWinControl::Click();
}

void TButton::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        // Only BN_CLICKED is handled and consumed here; every other notification code falls
        // through to the base.
        case CN_COMMAND:
            if (HIWORD(Message.WParam) == BN_CLICKED) {
                Click();
                return;
            }
            break;
        // Enter clicks the button only while it shows as default (active_), and Escape only when
        // it is the cancel button. Neither works with Alt or Ctrl held, or when the button cannot
        // take the focus. Result 1 tells the sender the key was used; 0 lets it look further. The
        // base never sees CM_DIALOGKEY.
        case CM_DIALOGKEY: {
            const WORD key = static_cast<WORD>(Message.WParam);
            const TShiftState shift = KeyDataToShiftState(Message.LParam);
            if (((key == VK_RETURN && active_) || (key == VK_ESCAPE && cancel_)) && !shift.Contains(ssAlt) &&
                !shift.Contains(ssCtrl) && CanFocus()) {
                Click();
                Message.Result = 1;
                return;
            }
            Message.Result = 0;
            return;
        }
        case CM_DIALOGCHAR:
            // The character's virtual key is matched against the caption's "&" accelerator; a
            // match clicks the button and marks the character as used.
            if (IsAccel(static_cast<WORD>(Message.WParam), Caption()) && CanFocus()) {
                Click();
                Message.Result = 1;
                return;
            }
            Message.Result = 0;
            return;
        // LParam carries the control that now has the focus. The same rule as SetDefault applies,
        // with that control in place of the form's active one, so the default look moves off this
        // button while another button is focused and comes back afterwards.
        case CM_FOCUSCHANGED: {
            auto* sender = reinterpret_cast<TWinControl*>(Message.LParam);
            SetButtonStyle(sender == this || (default_ && !dynamic_cast<TButton*>(sender)));
            return;
        }
        default:
            break;
    }
    TWinControl::WndProc(Message);
}

// ---- Window-held item lists -----------------------------------------------------------------------------------------
namespace {
// The messages of LISTBOX or COMBOBOX for its item list.
struct ItemMessages {
    // The nine messages TWinItemStrings needs, taken from one of the two tables below so that the
    // same class drives either window class.
    UINT add, insert, remove, reset, count, getText, getTextLen, getData, setData;
};
// The list box and combo box messages are listed in the same field order, so each name below maps
// to the matching operation of both controls.
constexpr ItemMessages kListBoxMessages{LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCOUNT,
                                        LB_GETTEXT,   LB_GETTEXTLEN,   LB_GETITEMDATA,  LB_SETITEMDATA};
constexpr ItemMessages kComboMessages{CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_GETCOUNT,
                                      CB_GETLBTEXT, CB_GETLBTEXTLEN, CB_GETITEMDATA,  CB_SETITEMDATA};

// Items of a list box or combo box: in the window while it exists, else in a list of our own that the window
// takes over when it is made (and gives back when it goes).
class TWinItemStrings : public TStrings {
  public:
    TWinItemStrings(TWinControl* control, const ItemMessages& msgs) : control_(control), msgs_(msgs) {}
    // Counts the window's items while Live, else the kept list; the answer therefore stays right
    // across the gap between DestroyWnd and CreateWnd.
    int Count() const override {
        return Live() ? static_cast<int>(Send(msgs_.count, 0, 0)) : static_cast<int>(saved_.size());
    }
    std::wstring Get(int index) const override {
        Check(index);
        if (!Live())
            return saved_[static_cast<size_t>(index)].first;
        // Asks for the length first and makes the buffer one longer for the terminating null, then
        // trims to the count the window reports it copied. For example, "abc" gives len 3, a
        // 4-character buffer, got 3 and a 3-character result. A negative answer yields an empty
        // string.
        const LRESULT len = Send(msgs_.getTextLen, static_cast<WPARAM>(index), 0);
        std::wstring s(static_cast<size_t>(len > 0 ? len : 0) + 1, L'\0');
        const LRESULT got = Send(msgs_.getText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
        s.resize(static_cast<size_t>(got > 0 ? got : 0));
        return s;
    }
    TObject* GetItemObject(int index) const override {
        Check(index);
        if (!Live())
            return saved_[static_cast<size_t>(index)].second;
        // The item's data slot holds the object pointer as a plain number; the window neither owns
        // nor frees it.
        return reinterpret_cast<TObject*>(Send(msgs_.getData, static_cast<WPARAM>(index), 0));
    }
    void PutObject(int index, TObject* object) override {
        Check(index);
        if (!Live())
            saved_[static_cast<size_t>(index)].second = object;
        else
            Send(msgs_.setData, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(object));
    }
    // Offline, the string is appended and its index is Count()-1; sorting happens when Restore
    // adds the items to a sorted window. Live, the window's answer is the index where the item
    // really landed.
    int AddObject(const std::wstring& s, TObject* object) override {
        // The sorted window places the string itself.
        if (!Live()) {
            saved_.emplace_back(s, object);
            return static_cast<int>(saved_.size()) - 1;
        }
        const LRESULT i = Send(msgs_.add, 0, reinterpret_cast<LPARAM>(s.c_str()));
        // A negative answer is the window's error code (no room or failure), turned into an
        // exception naming the control.
        if (i < 0)
            throw EOutOfResources(L"Cannot add an item to " + control_->Name());
        // The object is stored at the index the window chose, which in a sorted list need not be
        // the last one.
        Send(msgs_.setData, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(object));
        return static_cast<int>(i);
    }
    int Add(const std::wstring& s) override { return AddObject(s, nullptr); }
    void Insert(int index, const std::wstring& s) override {
        // Index may equal Count(), which appends. Inserted lines start with no object, and the
        // window's insert message places the item at that index even in a sorted list.
        if (index < 0 || index > Count())
            RaiseListIndexError(index);
        if (!Live()) {
            saved_.insert(saved_.begin() + index, {s, nullptr});
            return;
        }
        if (Send(msgs_.insert, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.c_str())) < 0)
            throw EOutOfResources(L"Cannot insert an item into " + control_->Name());
    }
    void Delete(int index) override {
        Check(index);
        if (!Live())
            saved_.erase(saved_.begin() + index);
        else
            Send(msgs_.remove, static_cast<WPARAM>(index), 0);
    }
    void Clear() override {
        if (!Live())
            saved_.clear();
        else
            Send(msgs_.reset, 0, 0);
    }
    // The window is about to go: keep its items.
    void Save() {
        std::vector<std::pair<std::wstring, TObject*>> items;
        for (int i = 0, n = Count(); i < n; ++i)
            items.emplace_back(Get(i), GetItemObject(i));
        saved_ = std::move(items);
        detached_ = true;
    }
    // The window was made: it takes the kept items.
    void Restore() {
        // detached_ is cleared first so AddObject sends to the new window. The kept items are
        // moved out and saved_ emptied beforehand, so nothing is counted twice. A sorted window
        // orders the items again as they arrive.
        detached_ = false;
        auto items = std::move(saved_);
        saved_.clear();
        for (auto& [s, o] : items)
            AddObject(s, o);
    }

  private:
    // Both conditions are needed: the handle alone is still allocated while Save has already moved
    // the items out.
    bool Live() const { return control_->HandleAllocated() && !detached_; }
    LRESULT Send(UINT msg, WPARAM w, LPARAM l) const { return SendMessageW(control_->Handle(), msg, w, l); }
    void Check(int index) const {
        if (index < 0 || index >= Count())
            RaiseListIndexError(index);
    }
    TWinControl* control_;  // borrowed: the control owns us
    ItemMessages msgs_;
    std::vector<std::pair<std::wstring, TObject*>> saved_;
    // True only between Save and Restore, that is, while the window is being destroyed and until a
    // new one is made.
    bool detached_ = false;
};

// The static cast holds only because the list box and the combo box build their items_ as
// TWinItemStrings in their constructors.
TWinItemStrings* ItemStrings(const std::unique_ptr<TStrings>& p) {
    return static_cast<TWinItemStrings*>(p.get());
}

// Lines of a memo: the window text split at line breaks; changes rewrite the text.
class TMemoStrings : public TStrings {
  public:
    // Keeps no lines of its own: every call reads the memo's Text and splits it again, and every
    // change joins all lines and writes the whole text back, so each call costs time in proportion
    // to the text length.
    explicit TMemoStrings(TCustomMemo* memo) : memo_(memo) {}
    int Count() const override { return static_cast<int>(Split().size()); }
    std::wstring Get(int index) const override {
        auto lines = Split();
        if (index < 0 || index >= static_cast<int>(lines.size()))
            RaiseListIndexError(index);
        return lines[static_cast<size_t>(index)];
    }
    // Memo lines carry no objects: reading gives nullptr and storing is ignored.
    TObject* GetItemObject(int) const override { return nullptr; }
    void PutObject(int, TObject*) override {}
    void Put(int index, const std::wstring& s) override {
        auto lines = Split();
        if (index < 0 || index >= static_cast<int>(lines.size()))
            RaiseListIndexError(index);
        lines[static_cast<size_t>(index)] = s;
        Join(lines);
    }
    // Index may equal the line count, which appends a line at the end.
    void Insert(int index, const std::wstring& s) override {
        auto lines = Split();
        if (index < 0 || index > static_cast<int>(lines.size()))
            RaiseListIndexError(index);
        lines.insert(lines.begin() + index, s);
        Join(lines);
    }
    void Delete(int index) override {
        auto lines = Split();
        if (index < 0 || index >= static_cast<int>(lines.size()))
            RaiseListIndexError(index);
        lines.erase(lines.begin() + index);
        Join(lines);
    }
    void Clear() override { memo_->SetText(L""); }
    // Any mix of CR, LF and CRLF breaks becomes CRLF before the text reaches the multi-line edit.
    void SetText(const std::wstring& text) override { memo_->SetText(NormaliseBreaks(text)); }

  private:
    // CRLF, a lone CR and a lone LF each become one CRLF. For example, "a\nb\r\nc\r" becomes
    // "a\r\nb\r\nc\r\n"; the CR of a CRLF pair is skipped together with its LF, so the pair does
    // not count as two breaks.
    static std::wstring NormaliseBreaks(const std::wstring& text) {
        std::wstring out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == L'\r' || text[i] == L'\n') {
                if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
                    ++i;
                out += L"\r\n";
            } else {
                out += text[i];
            }
        }
        return out;
    }
    // Splits at CRLF, CR or LF, counting a CRLF as one break. A break at the very end starts no
    // further line, so "a\r\nb\r\n" gives {"a","b"}, "a\r\n\r\nb" gives {"a","","b"}, and an empty
    // text gives no lines at all.
    std::vector<std::wstring> Split() const {
        std::vector<std::wstring> lines;
        const std::wstring text = memo_->Text();
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find_first_of(L"\r\n", start);
            if (end == std::wstring::npos) {
                lines.push_back(text.substr(start));
                break;
            }
            lines.push_back(text.substr(start, end - start));
            start = end + ((text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') ? 2 : 1);
        }
        return lines;
    }
    // Puts CRLF between the lines and none after the last, so writing {"x","y"} sets the text
    // "x\r\ny".
    void Join(const std::vector<std::wstring>& lines) {
        std::wstring text;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i)
                text += L"\r\n";
            text += lines[i];
        }
        memo_->SetText(text);
    }
    TCustomMemo* memo_;  // borrowed: the memo owns us
};

}  // namespace

// ---- TCustomEdit ----------------------------------------------------------------------------------------------------
TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
    // Defaults for a new edit: it takes part in Tab order and is 121 by 23 pixels.
    SetControlStyle({csSetCaption, csDoubleClicks, csOpaque});
    SetTabStop(true);
    SetBounds(0, 0, 121, 23);
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, L"EDIT");
    // ES_AUTOHSCROLL lets the text scroll past the right edge. The styles below are read only when
    // the window is made, which is why their setters call RecreateWnd.
    Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
    if (readOnly_)
        Params.Style |= ES_READONLY;
    if (charCase_ == ecUpperCase)
        Params.Style |= ES_UPPERCASE;
    else if (charCase_ == ecLowerCase)
        Params.Style |= ES_LOWERCASE;
    if (passwordChar_)
        Params.Style |= ES_PASSWORD;
    if (!hideSelection_)
        Params.Style |= ES_NOHIDESEL;
    if (oemConvert_)
        Params.Style |= ES_OEMCONVERT;
    if (borderStyle_ == bsSingleBorder)
        Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::CreateWnd() {
    TWinControl::CreateWnd();
    // The length limit and the password character are messages, not styles, so they are sent again
    // after each window is made. A maxLength_ of 0 leaves the edit at its own largest limit.
    SendMessageW(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
    SendMessageW(Handle(), EM_SETPASSWORDCHAR, passwordChar_, 0);
}

void TCustomEdit::SetMaxLength(int Value) {
    // A negative length is stored as 0, meaning no limit of our own.
    maxLength_ = Value < 0 ? 0 : Value;
    SendTo(this, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_));
}

void TCustomEdit::SetPasswordChar(wchar_t Value) {
    if (passwordChar_ == Value)
        return;
    passwordChar_ = Value;
    if (HandleAllocated()) {
        SendMessageW(Handle(), EM_SETPASSWORDCHAR, Value, 0);
        // Invalidate redraws the text that is already there with the new mask character.
        Invalidate();
    }
}

void TCustomEdit::SetReadOnly(bool Value) {
    readOnly_ = Value;
    // Read-only can change on a live window by message, so no RecreateWnd is needed, unlike the
    // style setters below.
    SendTo(this, EM_SETREADONLY, Value ? TRUE : FALSE);
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
    if (charCase_ == Value)
        return;
    charCase_ = Value;
    RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool Value) {
    if (hideSelection_ == Value)
        return;
    hideSelection_ = Value;
    RecreateWnd();
}

void TCustomEdit::SetOEMConvert(bool Value) {
    if (oemConvert_ == Value)
        return;
    oemConvert_ = Value;
    RecreateWnd();
}

void TCustomEdit::SetBorderStyle(TControlBorderStyle Value) {
    if (borderStyle_ == Value)
        return;
    borderStyle_ = Value;
    // The height is fitted before the window is made again, because AdjustHeight depends on the
    // border style just stored.
    AdjustHeight();
    RecreateWnd();
}

void TCustomEdit::SetAutoSize(bool Value) {
    if (autoSize_ == Value)
        return;
    autoSize_ = Value;
    AdjustHeight();
}

void TCustomEdit::AdjustHeight() {
    // A borderless edit is usually drawn into a frame of its owner's making, which decides the height.
    if (!autoSize_ || borderStyle_ != bsSingleBorder)
        return;
    // Height is the font's line height plus eight border widths. For example, a tmHeight of 16 and
    // an SM_CYBORDER of 1 give 24. A font that reports no height leaves the control's height
    // alone.
    const int height = Font()->TextMetrics().tmHeight;
    if (height > 0)
        SetHeight(height + 8 * GetSystemMetrics(SM_CYBORDER));
}

bool TCustomEdit::Modified() {
    // Without a window, SendTo answers 0, so the edit reports that nothing was modified.
    return SendTo(this, EM_GETMODIFY) != 0;
}

void TCustomEdit::SetModified(bool Value) {
    SendTo(this, EM_SETMODIFY, Value ? TRUE : FALSE);
}

int TCustomEdit::SelStart() {
    DWORD start = 0, end = 0;
    // EM_GETSEL writes the start and end character positions into the two DWORDs. Without a window
    // both stay 0.
    SendTo(this, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(start);
}

int TCustomEdit::SelLength() {
    DWORD start = 0, end = 0;
    SendTo(this, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(end - start);
}

void TCustomEdit::SetSelStart(int Value) {
    // Start and end are the same, so the selection is empty and the caret moves to Value.
    SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(Value), Value);
}

void TCustomEdit::SetSelLength(int Value) {
    const int start = SelStart();
    // Keeps the current start and moves the end. For example, with start 3 and Value 4 the
    // characters 3 to 6 are selected.
    SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(start), start + Value);
}

std::wstring TCustomEdit::SelText() {
    const int start = SelStart(), len = SelLength();
    const std::wstring text = Text();
    // A start past the end of the text gives an empty string; substr itself trims a length that
    // runs past the end.
    if (start < 0 || static_cast<size_t>(start) > text.size())
        return L"";
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(len));
}

void TCustomEdit::SetSelText(const std::wstring& Value) {
    // TRUE lets the replacement be undone with Undo.
    SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TCustomEdit::SelectAll() {
    // Start 0 and end -1 select the whole text.
    SendTo(this, EM_SETSEL, 0, -1);
}

bool TCustomEdit::CanUndo() {
    return SendTo(this, EM_CANUNDO) != 0;
}

void TCustomEdit::Undo() {
    SendTo(this, WM_UNDO);
}

void TCustomEdit::CopyToClipboard() {
    SendTo(this, WM_COPY);
}

void TCustomEdit::CutToClipboard() {
    SendTo(this, WM_CUT);
}

void TCustomEdit::PasteFromClipboard() {
    SendTo(this, WM_PASTE);
}

void TCustomEdit::Change() {
    if (OnChange)
        OnChange(this);
}

void TCustomEdit::DoEnter() {
    // A mouse click into the edit leaves the caret where the user clicked; only focus that arrives
    // another way (Tab, a program call) selects the whole text.
    if (AutoSelect && !(GetKeyState(VK_LBUTTON) & 0x8000))
        SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::WndProc(TMessage& Message) {
    if (Message.Msg == CN_COMMAND) {
        // EN_CHANGE while the window is being created comes from setting its first text and is not
        // reported as a user change. Every CN_COMMAND stops here and never reaches the base.
        if (HIWORD(Message.WParam) == EN_CHANGE && !ControlState().Contains(csCreating))
            Change();
        return;
    }
    TWinControl::WndProc(Message);
    // Runs after the base has handled the font change, so AdjustHeight measures the new font.
    if (Message.Msg == CM_FONTCHANGED)
        AdjustHeight();
}

// ---- TCustomMemo ----------------------------------------------------------------------------------------------------
TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), lines_(std::make_unique<TMemoStrings>(this)) {
    SetBounds(0, 0, 185, 89);
    AutoSelect = false;
    SetAutoSize(false);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& Params) {
    TCustomEdit::CreateParams(Params);
    // The edit's ES_AUTOHSCROLL is removed and added back only without word wrap, because a
    // multi-line edit with that style scrolls sideways instead of wrapping.
    Params.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
    Params.Style |= ES_MULTILINE;
    if (!wordWrap_)
        Params.Style |= ES_AUTOHSCROLL;
    if (scrollBars_ == ssVertical || scrollBars_ == ssBoth)
        Params.Style |= WS_VSCROLL;
    // A horizontal bar is added only without word wrap, since wrapped lines never run past the
    // right edge.
    if ((scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) && !wordWrap_)
        Params.Style |= WS_HSCROLL;
    if (alignment_ == taRightJustify)
        Params.Style |= ES_RIGHT;
    else if (alignment_ == taCenter)
        Params.Style |= ES_CENTER;
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
    if (scrollBars_ == Value)
        return;
    scrollBars_ = Value;
    RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value) {
    if (wordWrap_ == Value)
        return;
    wordWrap_ = Value;
    RecreateWnd();
}

void TCustomMemo::SetAlignment(TAlignment Value) {
    if (alignment_ == Value)
        return;
    alignment_ = Value;
    RecreateWnd();
}

int TCustomMemo::TopLine() {
    return static_cast<int>(SendTo(this, EM_GETFIRSTVISIBLELINE));
}

int TCustomMemo::CaretLine() {
    // A wParam of -1 asks for the line holding the caret, or the line where the selection starts
    // when there is one.
    return static_cast<int>(SendTo(this, EM_LINEFROMCHAR, static_cast<WPARAM>(-1)));
}

void TCustomMemo::WndProc(TMessage& Message) {
    if (Message.Msg == WM_GETDLGCODE) {
        // The base gives the edit's own answer first; only then are bits taken out of it.
        TCustomEdit::WndProc(Message);
        // The form's dialog keys keep Tab and Enter unless the memo wants them.
        if (!WantTabs)
            Message.Result &= ~static_cast<LRESULT>(DLGC_WANTTAB);
        if (!WantReturns)
            Message.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
        return;
    }
    TCustomEdit::WndProc(Message);
}

// ---- TCustomLabel ---------------------------------------------------------------------------------------------------
TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    // The label is opaque by default and can be copied when replicated; it takes its parent's
    // colour until one is set.
    SetControlStyle(ControlStyle() + csOpaque + csReplicatable);
    SetParentColor(true);
    SetBounds(0, 0, 65, 17);
}

// The flags shared by measuring and drawing, so the measured size matches what Paint draws.
// Without ShowAccelChar, DT_NOPREFIX draws "&" as a literal character.
UINT TCustomLabel::DrawTextFlags() const {
    UINT flags = DT_EXPANDTABS;
    if (wordWrap_)
        flags |= DT_WORDBREAK;
    if (!showAccelChar_)
        flags |= DT_NOPREFIX;
    if (alignment_ == taRightJustify)
        flags |= DT_RIGHT;
    else if (alignment_ == taCenter)
        flags |= DT_CENTER;
    return DrawTextBiDiModeFlags(flags);
}

std::wstring TCustomLabel::GetLabelText() {
    return Caption();
}

void TCustomLabel::DoDrawText(TRect& R, UINT Flags) {
    std::wstring text = GetLabelText();
    // An empty line still has a height when measured; the accelerator mark "&" alone would draw nothing.
    if ((Flags & DT_CALCRECT) && (text.empty() || (showAccelChar_ && text == L"&")))
        text += L" ";
    // The canvas gets the control's font each time and a clear brush, so only the text's glyphs
    // are drawn over what Paint filled.
    Canvas()->SetFont(Font());
    Canvas()->Brush()->SetStyle(bsClear);
    if (!Enabled()) {
        Canvas()->Font()->SetColor(clGrayText);
    }
    Canvas()->DrawText(text, R, Flags);
}

void TCustomLabel::Paint() {
    if (!transparent_) {
        Canvas()->Brush()->SetStyle(bsSolid);
        Canvas()->Brush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }
    TRect r = ClientRect();
    UINT flags = DrawTextFlags();
    // For a middle or bottom layout, a copy of the rectangle is measured first and the top moved
    // down by the free height. For example, a client height of 40 and a measured text height of 16
    // give dy 24: tlBottom moves the top by 24, and the centred layout moves it by 12.
    if (layout_ != tlTop) {
        TRect calc = r;
        DoDrawText(calc, flags | DT_CALCRECT);
        const int dy = r.Height() - calc.Height();
        r.Top += layout_ == tlBottom ? dy : dy / 2;
    }
    DoDrawText(r, flags);
}

TPoint TCustomLabel::InkExtent(UINT Flags, const TRect& Measured) {
    // Glyphs can paint past the box DrawText measured, for example italic overhangs. The text is
    // drawn with DT_NOCLIP onto a surface larger than the box by slack on each side (at least 8
    // pixels, or the text height when larger), and the global InkExtent reports how far the
    // drawing reached.
    const int slack = std::max(8, Measured.Height());
    return ::InkExtent(Measured.Right + slack, Measured.Bottom + slack, [&](TCanvas* on) {
        // The label's canvas is pointed at the surface the callback is given; AdjustBounds puts
        // the previous handle back afterwards.
        Canvas()->SetHandle(on->Handle());
        TRect d = Measured;
        DoDrawText(d, Flags | DT_NOCLIP);
    });
}

void TCustomLabel::AdjustBounds() {
    // Skipped while loading; Loaded calls it again once every property is in place.
    if (!autoSize_ || ComponentState().Contains(csLoading))
        return;
    // Measuring needs a DC even when the label is not painting. The canvas's current handle is
    // kept and put back on both the normal and the exception path.
    HDC previous = Canvas()->HandleAllocated() ? Canvas()->Handle() : nullptr;
    Canvas()->SetHandle(MeasureDC());
    // The rectangle starts at the current width with no height, so a word-wrapped label is
    // measured with its lines broken at that width.
    TRect r{0, 0, Width(), 0};
    try {
        DoDrawText(r, DrawTextFlags() | DT_CALCRECT);
        // A wrapped label keeps its width; the others take what their drawing covers.
        const TPoint ink = InkExtent(DrawTextFlags(), r);
        if (!wordWrap_)
            r.Right = std::max(r.Right, ink.X);
        // The height takes the larger of the measured box and the ink, so overhangs below the box
        // stay inside the label.
        r.Bottom = std::max(r.Bottom, ink.Y);
    } catch (...) {
        Canvas()->SetHandle(previous);
        throw;
    }
    Canvas()->SetHandle(previous);
    int left = Left();
    // For example, with Width 100 and a measured width of 60, a right-aligned label moves its left
    // edge by 40 and a centred one by 20, so the aligned edge or the centre stays where it was.
    if (!wordWrap_) {
        // The edge the text is aligned to stays put (a right-to-left label aligns the other way).
        if (alignment_ == taCenter)
            left += (Width() - r.Right) / 2;
        else if ((alignment_ == taRightJustify) != UseRightToLeftAlignment())
            left += Width() - r.Right;
    }
    SetBounds(left, Top(), r.Right, r.Bottom);
}

void TCustomLabel::SetAlignment(TAlignment Value) {
    if (alignment_ == Value)
        return;
    alignment_ = Value;
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
    if (layout_ == Value)
        return;
    layout_ = Value;
    Invalidate();
}

void TCustomLabel::SetAutoSize(bool Value) {
    if (autoSize_ == Value)
        return;
    autoSize_ = Value;
    AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool Value) {
    if (wordWrap_ == Value)
        return;
    wordWrap_ = Value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
    if (showAccelChar_ == Value)
        return;
    showAccelChar_ = Value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
    if (transparent_ == Value)
        return;
    transparent_ = Value;
    // Without csOpaque the parent paints behind the label, and Paint skips its own fill.
    SetControlStyle(Value ? ControlStyle() - csOpaque : ControlStyle() + csOpaque);
    Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
    // Free notification from the control lets Notification clear focusControl_ when that control
    // is freed; the registration is moved from the old control to the new one.
    if (focusControl_)
        focusControl_->RemoveFreeNotification(this);
    focusControl_ = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == focusControl_)
        focusControl_ = nullptr;
}

void TCustomLabel::Loaded() {
    TGraphicControl::Loaded();
    // Fits the bounds that AdjustBounds declined to fit while the label was loading.
    AdjustBounds();
}

void TCustomLabel::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case CM_TEXTCHANGED:
        case CM_FONTCHANGED:
            // The base handles the change first, so the size is fitted to the new text or font
            // before the label is invalidated.
            TGraphicControl::WndProc(Message);
            AdjustBounds();
            Invalidate();
            return;
        case CM_DIALOGCHAR:
            // A label's accelerator moves the focus to its FocusControl instead of acting on the
            // label, and only when the accelerator is shown, the label is enabled and the control
            // can take the focus.
            if (focusControl_ && showAccelChar_ && Enabled() && IsAccel(static_cast<WORD>(Message.WParam), Caption()) &&
                focusControl_->CanFocus()) {
                focusControl_->SetFocus();
                Message.Result = 1;
                return;
            }
            break;
        default:
            break;
    }
    TGraphicControl::WndProc(Message);
}

// ---- TGroupBox ------------------------------------------------------------------------------------------------------
TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner) {
    // csAcceptsControls lets other controls be placed inside the group box.
    SetControlStyle({csAcceptsControls, csSetCaption, csDoubleClicks, csOpaque});
    SetBounds(0, 0, 185, 105);
}

void TGroupBox::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, L"BUTTON");
    Params.Style |= BS_GROUPBOX;
}

void TGroupBox::AdjustClientRect(TRect& Rect) {
    TWinControl::AdjustClientRect(Rect);
    // Child controls are laid out below the caption line, whose height is the font's line height,
    // and 4 pixels in from the other three edges.
    Rect.Top += Font()->TextMetrics().tmHeight;
    Rect.Left += 4;
    Rect.Right -= 4;
    Rect.Bottom -= 4;
}

void TGroupBox::WndProc(TMessage& Message) {
    if (Message.Msg == WM_NCHITTEST) {
        // The system group box is transparent to the mouse; ours takes clicks and context menus.
        Message.Result = HTCLIENT;
        return;
    }
    if (Message.Msg == WM_ERASEBKGND) {
        // The group box paints only its frame and caption: fill the rest in our colour.
        RECT r;
        GetClientRect(Handle(), &r);
        FillRect(reinterpret_cast<HDC>(Message.WParam), &r, Brush()->Handle());
        Message.Result = 1;
        return;
    }
    TWinControl::WndProc(Message);
}

// ---- TCheckBox ------------------------------------------------------------------------------------------------------
TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
    SetControlStyle({csSetCaption, csDoubleClicks, csOpaque});
    SetTabStop(true);
    SetBounds(0, 0, 97, 17);
}

void TCheckBox::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, L"BUTTON");
    // BS_3STATE (not the auto style) means the window never changes its own check mark: every
    // click arrives as BN_CLICKED and Toggle sets the state through SetState.
    Params.Style |= BS_3STATE;
    if (alignment_ == taLeftJustify)
        Params.Style |= BS_LEFTTEXT;
}

void TCheckBox::CreateWnd() {
    TWinControl::CreateWnd();
    // The kept state is sent to each new window, so a check box made again after RecreateWnd shows
    // the same mark.
    SendMessageW(Handle(), BM_SETCHECK, static_cast<WPARAM>(state_), 0);
}

void TCheckBox::SetState(TCheckBoxState Value) {
    if (state_ == Value)
        return;
    state_ = Value;
    SendTo(this, BM_SETCHECK, static_cast<WPARAM>(Value));
    // Click runs for changes made by the program too, not only for user clicks; it is skipped when
    // the state stays the same.
    Click();
}

void TCheckBox::SetAlignment(TAlignment Value) {
    if (alignment_ == Value)
        return;
    alignment_ = Value;
    RecreateWnd();
}

void TCheckBox::Toggle() {
    // Cycles unchecked, then grayed (only with AllowGrayed), then checked, then unchecked again.
    switch (state_) {
        case cbUnchecked:
            SetState(AllowGrayed ? cbGrayed : cbChecked);
            break;
        case cbGrayed:
            SetState(cbChecked);
            break;
        case cbChecked:
            SetState(cbUnchecked);
            break;
    }
}

void TCheckBox::WndProc(TMessage& Message) {
    if (Message.Msg == CN_COMMAND) {
        // The user's click goes through Toggle; every CN_COMMAND is consumed here.
        if (HIWORD(Message.WParam) == BN_CLICKED)
            Toggle();
        return;
    }
    if (Message.Msg == CM_DIALOGCHAR) {
        // An accelerator focuses the check box and toggles it, just as a click would.
        if (IsAccel(static_cast<WORD>(Message.WParam), Caption()) && CanFocus()) {
            SetFocus();
            Toggle();
            Message.Result = 1;
        }
        return;
    }
    TWinControl::WndProc(Message);
}

// ---- TRadioButton ---------------------------------------------------------------------------------------------------
TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner) {
    // No tab stop at first: SetChecked gives the tab stop only to the checked button, so Tab
    // enters the group at the checked one.
    SetControlStyle({csSetCaption, csDoubleClicks, csOpaque});
    SetBounds(0, 0, 113, 17);
}

void TRadioButton::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, L"BUTTON");
    // BS_RADIOBUTTON (not the auto style) leaves checking and unchecking to SetChecked, which
    // handles the siblings itself.
    Params.Style |= BS_RADIOBUTTON;
}

void TRadioButton::CreateWnd() {
    TWinControl::CreateWnd();
    SendMessageW(Handle(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::SetChecked(bool Value) {
    if (checked_ == Value)
        return;
    checked_ = Value;
    // The tab stop follows the check mark.
    SetTabStop(Value);
    SendTo(this, BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED);
    if (!Value)
        return;
    // Every other radio button with the same parent is unchecked. Their SetChecked(false) calls
    // return before reaching this loop, so nothing recurses. Click follows only when a button
    // becomes checked.
    if (TWinControl* parent = Parent()) {
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i)); other && other != this)
                other->SetChecked(false);
    }
    Click();
}

void TRadioButton::WndProc(TMessage& Message) {
    if (Message.Msg == CN_COMMAND) {
        const WORD code = HIWORD(Message.WParam);
        // Arrow keys move the focus through the group and the system reports it as a click.
        if (code == BN_CLICKED || code == BN_DOUBLECLICKED)
            SetChecked(true);
        return;
    }
    if (Message.Msg == CM_DIALOGCHAR) {
        if (IsAccel(static_cast<WORD>(Message.WParam), Caption()) && CanFocus()) {
            SetFocus();
            SetChecked(true);
            Message.Result = 1;
        }
        return;
    }
    TWinControl::WndProc(Message);
}

// ---- TCustomListBox -------------------------------------------------------------------------------------------------
TOwnerDrawState OwnerDrawStateOf(UINT itemState) {
    TOwnerDrawState s;
    if (itemState & ODS_SELECTED)
        s.Include(odSelected);
    if (itemState & ODS_GRAYED)
        s.Include(odGrayed);
    if (itemState & ODS_DISABLED)
        s.Include(odDisabled);
    if (itemState & ODS_CHECKED)
        s.Include(odChecked);
    if (itemState & ODS_FOCUS)
        s.Include(odFocused);
    if (itemState & ODS_DEFAULT)
        s.Include(odDefault);
    if (itemState & ODS_COMBOBOXEDIT)
        s.Include(odComboBoxEdit);
    return s;
}

// items_ works before the window exists and keeps its strings in its own list until CreateWnd;
// canvas_ holds a DC only while an item is being drawn.
TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner),
      items_(std::make_unique<TWinItemStrings>(this, kListBoxMessages)),
      canvas_(std::make_unique<TCanvas>()) {
    SetControlStyle({csSetCaption, csDoubleClicks, csOpaque});
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, L"LISTBOX");
    // LBS_HASSTRINGS makes owner-drawn lists keep their strings too, so Items reads them back.
    // LBS_NOINTEGRALHEIGHT keeps the window at exactly the height set, not rounded to whole items.
    Params.Style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | LBS_HASSTRINGS;
    // Extended selection is used only together with multiple selection.
    if (multiSelect_)
        Params.Style |= extendedSelect_ ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
    if (sorted_)
        Params.Style |= LBS_SORT;
    if (style_ == lbOwnerDrawFixed)
        Params.Style |= LBS_OWNERDRAWFIXED;
    else if (style_ == lbOwnerDrawVariable)
        Params.Style |= LBS_OWNERDRAWVARIABLE;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
    Params.Caption.clear();
}

void TCustomListBox::CreateWnd() {
    TWinControl::CreateWnd();
    if (style_ != lbStandard)
        SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, itemHeight_);
    ItemStrings(items_)->Restore();
    // The index is set only after the items are back, since an index past the end would select
    // nothing.
    if (savedIndex_ >= 0)
        SetItemIndex(savedIndex_);
}

void TCustomListBox::DestroyWnd() {
    if (HandleAllocated()) {
        // A multiple-selection list's index is its caret, also on an item nothing selected: only a selected one
        // comes back selected.
        const int index = ItemIndex();
        // Runs before the base destroys the window, while the selection and the items can still be
        // read.
        savedIndex_ = index >= 0 && SendMessageW(Handle(), LB_GETSEL, static_cast<WPARAM>(index), 0) > 0 ? index : -1;
        ItemStrings(items_)->Save();
    }
    TWinControl::DestroyWnd();
}

int TCustomListBox::ItemIndex() {
    if (!HandleAllocated())
        return savedIndex_;
    // In a multiple-selection list the index is the caret's item, which may be selected or not.
    if (multiSelect_)
        return static_cast<int>(SendMessageW(Handle(), LB_GETCARETINDEX, 0, 0));
    return static_cast<int>(SendMessageW(Handle(), LB_GETCURSEL, 0, 0));
}

void TCustomListBox::SetItemIndex(int Value) {
    if (!HandleAllocated()) {
        savedIndex_ = Value;
        return;
    }
    if (multiSelect_) {
        // LB_SETSEL with index -1 unselects every item. Then only Value is selected and the caret
        // is moved there; Value -1 leaves nothing selected.
        SendMessageW(Handle(), LB_SETSEL, FALSE, -1);
        if (Value >= 0)
            SendMessageW(Handle(), LB_SETSEL, TRUE, Value);
        SendMessageW(Handle(), LB_SETCARETINDEX, static_cast<WPARAM>(Value), FALSE);
    } else {
        SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(Value), 0);
    }
}

void TCustomListBox::SetMultiSelect(bool Value) {
    if (multiSelect_ == Value)
        return;
    multiSelect_ = Value;
    RecreateWnd();
}

void TCustomListBox::SetExtendedSelect(bool Value) {
    if (extendedSelect_ == Value)
        return;
    extendedSelect_ = Value;
    // The extended flag affects the window only in a multiple-selection list, so only then is the
    // window made again.
    if (multiSelect_)
        RecreateWnd();
}

int TCustomListBox::SelCount() {
    // A single-selection list has at most one selected item: its ItemIndex.
    if (!multiSelect_)
        return ItemIndex() >= 0 ? 1 : 0;
    return static_cast<int>(SendMessageW(Handle(), LB_GETSELCOUNT, 0, 0));
}

bool TCustomListBox::Selected(int Index) {
    const LRESULT r = SendMessageW(Handle(), LB_GETSEL, static_cast<WPARAM>(Index), 0);
    // The window answers LB_ERR for an index outside the list, which becomes the list index error.
    if (r == LB_ERR)
        RaiseListIndexError(Index);
    return r != 0;
}

void TCustomListBox::SetSelected(int Index, bool Value) {
    if (Index < 0 || Index >= Count())
        RaiseListIndexError(Index);
    // In a single-selection list, unselecting another item than the current one changes nothing.
    if (multiSelect_)
        SendMessageW(Handle(), LB_SETSEL, Value ? TRUE : FALSE, Index);
    else if (Value)
        SetItemIndex(Index);
    else if (ItemIndex() == Index)
        SetItemIndex(-1);
}

void TCustomListBox::SetSorted(bool Value) {
    if (sorted_ == Value)
        return;
    sorted_ = Value;
    RecreateWnd();
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
    if (style_ == Value)
        return;
    style_ = Value;
    RecreateWnd();
}

int TCustomListBox::ItemHeight() {
    // A standard list takes its item height from the window, which sets it by the font;
    // owner-drawn lists use their own itemHeight_.
    if (HandleAllocated() && style_ == lbStandard)
        return static_cast<int>(SendMessageW(Handle(), LB_GETITEMHEIGHT, 0, 0));
    return itemHeight_;
}

void TCustomListBox::SetItemHeight(int Value) {
    // Heights of 0 or less are ignored. For a standard list the value is only kept, for a later
    // owner-drawn style.
    if (Value <= 0)
        return;
    itemHeight_ = Value;
    if (style_ != lbStandard)
        RecreateWnd();
}

int TCustomListBox::TopIndex() {
    return static_cast<int>(SendTo(this, LB_GETTOPINDEX));
}

void TCustomListBox::SetTopIndex(int Value) {
    SendMessageW(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(Value), 0);
}

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) {
    const int count = Count();
    // The search starts at the first visible item and stops once an item begins below the client
    // area, so the cost is bounded by the number of rows visible.
    const int top = TopIndex();
    for (int i = top; i < count; ++i) {
        const TRect r = ItemRect(i);
        if (r.Top > ClientHeight())
            break;
        if (Pos.Y >= r.Top && Pos.Y < r.Bottom && Pos.X >= r.Left && Pos.X < r.Right)
            return i;
    }
    // With Existing false, a point over no item gives Count(), the position just past the last
    // item.
    return Existing ? -1 : count;
}

TRect TCustomListBox::ItemRect(int Index) {
    // An index the window rejects gives an empty rectangle.
    RECT r{};
    if (SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r)) == LB_ERR)
        return {};
    return {r.left, r.top, r.right, r.bottom};
}

void TCustomListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    // Without OnDrawItem the rectangle is filled with the brush CN_DRAWITEM chose and the text
    // drawn 2 pixels in. itemID can be -1 (an empty list drawing its focus), and then only the
    // fill is drawn.
    canvas_->FillRect(Rect);
    if (Index >= 0 && Index < Count())
        canvas_->TextOut(Rect.Left + 2, Rect.Top, items_->Get(Index));
}

void TCustomListBox::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case CN_COMMAND:
            // A selection change reports as Click and a double click as DblClick; every CN_COMMAND
            // is consumed.
            if (HIWORD(Message.WParam) == LBN_SELCHANGE)
                Click();
            else if (HIWORD(Message.WParam) == LBN_DBLCLK)
                DblClick();
            return;
        case CN_DRAWITEM: {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
            const TOwnerDrawState state = OwnerDrawStateOf(dis->itemState);
            // The canvas borrows the system's DC for this one item. Selected items get the
            // highlight colours before DrawItem runs, so OnDrawItem starts from them. The handle
            // is cleared again also when a handler throws, so the canvas never keeps a DC the
            // system reuses.
            canvas_->SetHandle(dis->hDC);
            canvas_->SetFont(Font());
            canvas_->Brush()->SetStyle(bsSolid);
            canvas_->Brush()->SetColor(state.Contains(odSelected) ? clHighlight : Color());
            if (state.Contains(odSelected))
                canvas_->Font()->SetColor(clHighlightText);
            const TRect r{dis->rcItem.left, dis->rcItem.top, dis->rcItem.right, dis->rcItem.bottom};
            try {
                DrawItem(static_cast<int>(dis->itemID), r, state);
                // The focus rectangle is drawn after the item, on top of its content.
                if (state.Contains(odFocused))
                    canvas_->DrawFocusRect(r);
            } catch (...) {
                canvas_->SetHandle(nullptr);
                throw;
            }
            canvas_->SetHandle(nullptr);
            Message.Result = TRUE;
            return;
        }
        case CN_MEASUREITEM:
            // Every item is measured at itemHeight_.
            reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam)->itemHeight = static_cast<UINT>(itemHeight_);
            Message.Result = TRUE;
            return;
        case WM_LBUTTONDOWN:
            // The list window tracks its own presses, so the control's automatic drag is started here; it waits for
            // the mouse to move, and the press still selects the item under it (the press's handlers may free the
            // list: nothing of it is touched after them).
            if (DragMode() == dmAutomatic && !Dragging())
                BeginDrag(false);
            break;
        default:
            break;
    }
    TWinControl::WndProc(Message);
}

// ---- TCustomComboBox ------------------------------------------------------------------------------------------------
TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), items_(std::make_unique<TWinItemStrings>(this, kComboMessages)) {
    SetControlStyle({csSetCaption, csDoubleClicks, csOpaque});
    SetTabStop(true);
    SetBounds(0, 0, 145, 23);
}

TCustomComboBox::~TCustomComboBox() = default;

void TCustomComboBox::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, L"COMBOBOX");
    Params.Style |= WS_VSCROLL | CBS_AUTOHSCROLL | CBS_HASSTRINGS;
    // csDropDownList gives a list with no free text, csSimple a list that is always shown, and
    // anything else an editable drop-down.
    Params.Style |= style_ == csDropDownList ? CBS_DROPDOWNLIST : style_ == csSimple ? CBS_SIMPLE : CBS_DROPDOWN;
    if (sorted_)
        Params.Style |= CBS_SORT;
    // The window's height includes the dropped list.
    if (style_ != csSimple)
        Params.Height = Height() + 16 * dropDownCount_;
    // A drop-down list shows only items, so the window gets no caption text.
    if (style_ == csDropDownList)
        Params.Caption.clear();
}

void TCustomComboBox::CreateWnd() {
    // text_ is copied before the base creates the window.
    const std::wstring text = text_;
    TWinControl::CreateWnd();
    SendMessageW(Handle(), CB_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
    SendMessageW(Handle(), CB_SETMINVISIBLE, static_cast<WPARAM>(dropDownCount_), 0);
    ItemStrings(items_)->Restore();
    // A kept index wins over the kept text; a drop-down list takes no free text, so it gets none.
    if (savedIndex_ >= 0)
        SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(savedIndex_), 0);
    else if (style_ != csDropDownList)
        SetWindowTextW(Handle(), text.c_str());
}

void TCustomComboBox::DestroyWnd() {
    if (HandleAllocated()) {
        // The index and the items are read while the window still exists, and CreateWnd gives them
        // back.
        savedIndex_ = ItemIndex();
        ItemStrings(items_)->Save();
    }
    TWinControl::DestroyWnd();
}

void TCustomComboBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // The system fixes the height of the closed box itself; the window's height given to it sizes the list.
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // The closed box's height comes from the system; the window itself gets the given height plus
    // 16 pixels for each of the dropDownCount_ rows, as in CreateParams.
    if (HandleAllocated() && style_ != csSimple)
        SetWindowPos(Handle(), nullptr, 0, 0, AWidth, AHeight + 16 * dropDownCount_,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int TCustomComboBox::ItemIndex() {
    if (!HandleAllocated())
        return savedIndex_;
    return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
}

void TCustomComboBox::SetItemIndex(int Value) {
    if (!HandleAllocated()) {
        savedIndex_ = Value;
        return;
    }
    SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(Value), 0);
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
    if (style_ == Value)
        return;
    style_ = Value;
    RecreateWnd();
}

void TCustomComboBox::SetSorted(bool Value) {
    if (sorted_ == Value)
        return;
    sorted_ = Value;
    RecreateWnd();
}

void TCustomComboBox::SetDropDownCount(int Value) {
    // At least one row is kept.
    dropDownCount_ = Value < 1 ? 1 : Value;
    SendTo(this, CB_SETMINVISIBLE, static_cast<WPARAM>(dropDownCount_));
}

void TCustomComboBox::SetMaxLength(int Value) {
    // A negative length is stored as 0.
    maxLength_ = Value < 0 ? 0 : Value;
    SendTo(this, CB_LIMITTEXT, static_cast<WPARAM>(maxLength_));
}

bool TCustomComboBox::DroppedDown() {
    return SendTo(this, CB_GETDROPPEDSTATE) != 0;
}

void TCustomComboBox::SetDroppedDown(bool Value) {
    SendMessageW(Handle(), CB_SHOWDROPDOWN, Value ? TRUE : FALSE, 0);
}

int TCustomComboBox::SelStart() {
    DWORD start = 0;
    // CB_GETEDITSEL writes the start of the edit's selection into start; without a window it stays
    // 0.
    SendTo(this, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), 0);
    return static_cast<int>(start);
}

int TCustomComboBox::SelLength() {
    DWORD start = 0, end = 0;
    SendTo(this, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(end - start);
}

void TCustomComboBox::SelectAll() {
    // Start 0 in the low word and 0xFFFF in the high word of the range.
    SendTo(this, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
}

void TCustomComboBox::Clear() {
    // Both the items and the edit text are cleared.
    items_->Clear();
    SetText(L"");
}

void TCustomComboBox::Change() {
    if (OnChange)
        OnChange(this);
}

void TCustomComboBox::Select() {
    // A choice from the list raises OnSelect first and then OnChange.
    if (OnSelect)
        OnSelect(this);
    Change();
}

void TCustomComboBox::DropDown() {
    if (OnDropDown)
        OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
    if (OnCloseUp)
        OnCloseUp(this);
}

void TCustomComboBox::WndProc(TMessage& Message) {
    if (Message.Msg == CN_COMMAND) {
        switch (HIWORD(Message.WParam)) {
            // Typing raises Change, a list choice raises Select, and opening and closing the list
            // raise DropDown and CloseUp. Every CN_COMMAND is consumed here.
            case CBN_EDITCHANGE:
                Change();
                break;
            case CBN_SELCHANGE:
                Select();
                break;
            case CBN_DROPDOWN:
                DropDown();
                break;
            case CBN_CLOSEUP:
                CloseUp();
                break;
            case CBN_SETFOCUS:
                // An editable combo box's focus is its edit's, which no WM_SETFOCUS of ours sees: the form must
                // still know the combo box as its focused control, or Tab would leave from the previous one.
                if (TCustomForm* form = GetParentForm(this))
                    form->SetFocusedControl(this);
                break;
            default:
                break;
        }
        return;
    }
    TWinControl::WndProc(Message);
}

// ---- TScrollBar -----------------------------------------------------------------------------------------------------
TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
    SetControlStyle({csDoubleClicks, csOpaque});
    SetTabStop(true);
    // A horizontal bar by default, as high as the system's horizontal scroll bar.
    SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
}

void TScrollBar::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, L"SCROLLBAR");
    Params.Style |= kind_ == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::CreateWnd() {
    TWinControl::CreateWnd();
    // Range, page and position are sent to each new window, which does not keep them across
    // RecreateWnd.
    UpdateScrollInfo();
}

void TScrollBar::UpdateScrollInfo() {
    if (!HandleAllocated())
        return;
    // SIF_ALL sets the range, the page and the position in one call; TRUE redraws the bar.
    SCROLLINFO si{sizeof(si), SIF_ALL, min_, max_, static_cast<UINT>(pageSize_), position_, 0};
    SetScrollInfo(Handle(), SB_CTL, &si, TRUE);
}

void TScrollBar::SetKind(TScrollBarKind Value) {
    if (kind_ == Value)
        return;
    kind_ = Value;
    // Width and height are swapped, so a bar turned from horizontal to vertical keeps its
    // thickness.
    SetBounds(Left(), Top(), Height(), Width());
    RecreateWnd();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
    // Max below Min is refused. The position is clamped to the highest spot where a whole page
    // still fits. For example, with Min 0, Max 100 and page 10 the limit is 91, so position 95
    // becomes 91. With page 0 the limit is Max; with a page larger than the range it falls to Min.
    if (AMax < AMin)
        throw EInvalidOperation(L"Scroll bar property out of range");
    const int limit = pageSize_ > 0 ? AMax - pageSize_ + 1 : AMax;
    APosition = std::clamp(APosition, AMin, std::max(AMin, limit));
    const bool changed = APosition != position_;
    min_ = AMin;
    max_ = AMax;
    position_ = APosition;
    UpdateScrollInfo();
    // OnChange is raised only when the position moved, not for range changes alone.
    if (changed && OnChange)
        OnChange(this);
}

void TScrollBar::SetPageSize(int Value) {
    pageSize_ = std::max(0, Value);
    // SetParams clamps the position again for the new page size.
    SetParams(position_, min_, max_);
}

void TScrollBar::WndProc(TMessage& Message) {
    if (Message.Msg == CN_HSCROLL || Message.Msg == CN_VSCROLL) {
        const int code = LOWORD(Message.WParam);
        int pos = position_;
        TScrollCode sc = scEndScroll;
        // Each scroll code becomes a TScrollCode and a new position; codes not listed
        // (SB_ENDSCROLL among them) keep the position and report scEndScroll.
        switch (code) {
            case SB_LINEUP:
                sc = scLineUp, pos -= SmallChange;
                break;
            case SB_LINEDOWN:
                sc = scLineDown, pos += SmallChange;
                break;
            case SB_PAGEUP:
                sc = scPageUp, pos -= LargeChange;
                break;
            case SB_PAGEDOWN:
                sc = scPageDown, pos += LargeChange;
                break;
            case SB_THUMBPOSITION:
            case SB_THUMBTRACK: {
                SCROLLINFO si{};
                si.cbSize = sizeof si;
                si.fMask = SIF_TRACKPOS;
                // SIF_TRACKPOS gives the full 32-bit drag position, where the message itself
                // carries only 16 bits of it.
                GetScrollInfo(Handle(), SB_CTL, &si);
                sc = code == SB_THUMBTRACK ? scTrack : scPosition;
                pos = si.nTrackPos;
                break;
            }
            case SB_TOP:
                sc = scTop, pos = min_;
                break;
            case SB_BOTTOM:
                sc = scBottom, pos = max_;
                break;
            default:
                break;
        }
        // OnScroll sees the code and the position before it is applied. For scEndScroll the
        // position is left unchanged.
        if (OnScroll)
            OnScroll(this, sc, pos);
        if (sc != scEndScroll)
            SetPosition(pos);
        return;
    }
    TWinControl::WndProc(Message);
}
