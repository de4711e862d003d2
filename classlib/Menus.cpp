// Menu item trees, short-cut texts and caption accelerators.
#include "classlib/Menus.h"

#include <algorithm>
#include <set>

#include "classlib/ActnList.h"
#include "classlib/Forms.h"

namespace {

struct KeyName {
    WORD key;
    const wchar_t* name;
};
constexpr KeyName kKeyNames[] = {
    {VK_BACK, L"BkSp"},  {VK_TAB, L"Tab"},     {VK_ESCAPE, L"Esc"}, {VK_RETURN, L"Enter"}, {VK_SPACE, L"Space"},
    {VK_PRIOR, L"PgUp"}, {VK_NEXT, L"PgDn"},   {VK_END, L"End"},    {VK_HOME, L"Home"},    {VK_LEFT, L"Left"},
    {VK_UP, L"Up"},      {VK_RIGHT, L"Right"}, {VK_DOWN, L"Down"},  {VK_INSERT, L"Ins"},   {VK_DELETE, L"Del"},
};

// The order decides the result. Table names come first, then digits and letters as themselves,
// then F1 to F24 by number. The modifier keys and 0 give nothing. Last comes the keyboard layout's
// own name for the key's scan code, so that text can differ between layouts.
std::wstring KeyToText(WORD key) {
    for (const KeyName& k : kKeyNames)
        if (k.key == key)
            return k.name;
    if ((key >= L'0' && key <= L'9') || (key >= L'A' && key <= L'Z'))
        return std::wstring(1, static_cast<wchar_t>(key));
    if (key >= VK_F1 && key <= VK_F24)
        return L"F" + std::to_wstring(key - VK_F1 + 1);
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == 0)
        return {};
    UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    if (!scan)
        return {};
    wchar_t buffer[64] = {};
    // GetKeyNameTextW takes the scan code in bits 16 to 23 of its argument. A key without a name
    // gives empty text.
    if (GetKeyNameTextW(static_cast<LONG>(scan << 16), buffer, 64) <= 0)
        return {};
    return buffer;
}

wchar_t UpperChar(wchar_t c) {
    wchar_t s[2] = {c, 0};
    CharUpperBuffW(s, 1);
    return s[0];
}

bool StartsWithNoCase(const std::wstring& s, size_t pos, const wchar_t* prefix) {
    size_t n = wcslen(prefix);
    if (s.size() - pos < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (UpperChar(s[pos + i]) != UpperChar(prefix[i]))
            return false;
    return true;
}

// Command numbers in use; an item keeps its number for life, so a stale command never reaches a new item.
std::set<WORD>& UsedCommands() {
    static auto* used = new std::set<WORD>;  // never freed: items may die at exit in any order
    return *used;
}

// next is a WORD, so it wraps from 0xFFFF to 0, and 0 is skipped as the no-command value. The size
// check leaves at least one free number, so the loop ends; when all 65535 are taken, 0 is
// returned. With 1 and 2 used and next at 2, the result is 3.
WORD AllocateCommand() {
    static WORD next = 0;
    auto& used = UsedCommands();
    if (used.size() >= 0xFFFF)
        return 0;
    do {
        ++next;
    } while (next == 0 || used.count(next));
    used.insert(next);
    return next;
}

}  // namespace

// ---- Short cuts ---------------------------------------------------------------------------------------------------
TShortCut ShortCut(WORD Key, TShiftState Shift) {
    // Keys must fit the low byte, which ShortCutToKey and ShortCutToText read back as the key. The
    // modifier flags are or'ed on top.
    if (Key & 0xFF00)
        return scNone;
    TShortCut sc = Key;
    if (Shift.Contains(ssShift))
        sc |= scShift;
    if (Shift.Contains(ssCtrl))
        sc |= scCtrl;
    if (Shift.Contains(ssAlt))
        sc |= scAlt;
    return sc;
}

void ShortCutToKey(TShortCut ShortCut, WORD& Key, TShiftState& Shift) {
    Key = ShortCut & 0xFF;
    Shift = {};
    if (ShortCut & scShift)
        Shift.Include(ssShift);
    if (ShortCut & scCtrl)
        Shift.Include(ssCtrl);
    if (ShortCut & scAlt)
        Shift.Include(ssAlt);
}

// Modifiers come out in the order Shift, Ctrl, Alt, so scCtrl | 'S' gives Ctrl+S. A key without a
// name makes the whole text empty, modifiers included.
std::wstring ShortCutToText(TShortCut ShortCut) {
    std::wstring name = KeyToText(ShortCut & 0xFF);
    if (name.empty())
        return {};
    std::wstring text;
    if (ShortCut & scShift)
        text += L"Shift+";
    if (ShortCut & scCtrl)
        text += L"Ctrl+";
    if (ShortCut & scAlt)
        text += L"Alt+";
    return text + name;
}

// Prefixes match without regard to case, in any order, and may repeat. Ctrl+shift+del sets scCtrl
// and scShift and leaves del, which matches the Del of VK_DELETE. Ctrl+ alone leaves nothing and
// gives scNone.
TShortCut TextToShortCut(const std::wstring& Text) {
    TShortCut modifiers = 0;
    size_t pos = 0;
    for (;;) {
        if (StartsWithNoCase(Text, pos, L"Shift+")) {
            modifiers |= scShift;
            pos += 6;
        } else if (StartsWithNoCase(Text, pos, L"Ctrl+")) {
            modifiers |= scCtrl;
            pos += 5;
        } else if (StartsWithNoCase(Text, pos, L"Alt+")) {
            modifiers |= scAlt;
            pos += 4;
        } else {
            break;
        }
    }
    const std::wstring rest = Text.substr(pos);
    if (rest.empty())
        return scNone;
    // The rest is compared with the name of every key from 0x08 to 0xFF, and the first key whose
    // name matches wins. So names that come from the keyboard layout are found too.
    for (WORD key = 0x08; key <= 0xFF; ++key) {
        std::wstring name = KeyToText(key);
        // Equal lengths make this a whole-name match, so F1 does not match the start of F12.
        if (!name.empty() && name.size() == rest.size() && StartsWithNoCase(rest, 0, name.c_str()))
            return static_cast<TShortCut>(key | modifiers);
    }
    return scNone;
}

// The first ampersand that is not doubled marks the hotkey, and a trailing one is ignored. &File
// gives F, and Save &&As gives 0. A&&&B skips the pair at 1 and 2 and gives B.
wchar_t GetHotkey(const std::wstring& Text) {
    for (size_t i = 0; i + 1 < Text.size(); ++i) {
        if (Text[i] != cHotkeyPrefix)
            continue;
        if (Text[i + 1] == cHotkeyPrefix) {
            ++i;  // "&&" is a literal ampersand
            continue;
        }
        return Text[i + 1];
    }
    return 0;
}

// A doubled ampersand becomes one, and a single one is dropped, even at the end. &File gives File,
// and Save &&As gives Save &As.
std::wstring StripHotkey(const std::wstring& Text) {
    std::wstring out;
    out.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == cHotkeyPrefix) {
            if (i + 1 < Text.size() && Text[i + 1] == cHotkeyPrefix) {
                out += cHotkeyPrefix;
                ++i;
            }
            continue;
        }
        out += Text[i];
    }
    return out;
}

// Both sides are upper-cased, so a hotkey written as f matches the virtual key F. A caption
// without a hotkey never matches.
bool IsAccel(WORD VK, const std::wstring& Str) {
    wchar_t hot = GetHotkey(Str);
    return hot != 0 && VK != 0 && UpperChar(hot) == UpperChar(static_cast<wchar_t>(VK));
}

// ---- TMenuItem ------------------------------------------------------------------------------------------------------
TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), command_(AllocateCommand()) {}

// Clear deletes the children first, and each one removes itself from items_. Then this item leaves
// its parent, and its command number becomes free for new items.
TMenuItem::~TMenuItem() {
    Clear();
    if (parent_)
        parent_->Remove(this);
    if (command_)
        UsedCommands().erase(command_);
}

// Nothing is reported while this item or its menu is being destroyed. Nothing is reported either
// for items in a tree that belongs to no menu.
void TMenuItem::Changed() {
    if (ComponentState().Contains(csDestroying))
        return;
    if (TMenu* menu = GetParentMenu(); menu && menu->OnChange && !menu->ComponentState().Contains(csDestroying))
        menu->OnChange(menu);
}

void TMenuItem::SetCaption(const std::wstring& Value) {
    if (caption_ == Value)
        return;
    caption_ = Value;
    Changed();
}

void TMenuItem::SetEnabled(bool Value) {
    if (enabled_ == Value)
        return;
    enabled_ = Value;
    Changed();
}

void TMenuItem::SetVisible(bool Value) {
    if (visible_ == Value)
        return;
    visible_ = Value;
    Changed();
}

// Lines are shown or hidden so that none leads, trails or follows another line, and hidden items
// do not count. visible_ is set directly with no Changed, and the return value says whether
// anything changed. Line, A, Line, Line, hidden B, Line leaves only A: the line after A is shown
// in the loop, then hidden as the trailing line.
bool TMenuItem::RethinkLines() {
    bool changed = false;
    TMenuItem* lastShown = nullptr;
    auto show = [&changed](TMenuItem* Line, bool Value) {
        if (Line->visible_ != Value) {
            Line->visible_ = Value;
            changed = true;
        }
    };
    for (TMenuItem* item : items_) {
        if (item->IsLine()) {
            const bool keep = lastShown && !lastShown->IsLine();
            show(item, keep);
            if (keep)
                lastShown = item;
        } else if (item->visible_) {
            lastShown = item;
        }
    }
    if (lastShown && lastShown->IsLine())
        show(lastShown, false);
    return changed;
}

// Only radio items of the same group are unchecked, by setting checked_ directly. The caller sends
// one Changed for all of them.
void TMenuItem::TurnSiblingsOff() {
    if (!parent_)
        return;
    for (TMenuItem* sibling : parent_->items_)
        if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_)
            sibling->checked_ = false;
}

void TMenuItem::SetChecked(bool Value) {
    if (checked_ == Value)
        return;
    checked_ = Value;
    if (Value && radioItem_)
        TurnSiblingsOff();
    Changed();
}

void TMenuItem::SetRadioItem(bool Value) {
    if (radioItem_ == Value)
        return;
    radioItem_ = Value;
    if (checked_ && Value)
        TurnSiblingsOff();
    Changed();
}

void TMenuItem::SetDefault(bool Value) {
    if (default_ == Value)
        return;
    // Every sibling, this one included, loses default_ before this one is set, so a parent has at
    // most one default child.
    if (Value && parent_)
        for (TMenuItem* sibling : parent_->items_)
            sibling->default_ = false;
    default_ = Value;
    Changed();
}

void TMenuItem::SetGroupIndex(BYTE Value) {
    if (groupIndex_ == Value)
        return;
    groupIndex_ = Value;
    if (checked_ && radioItem_)
        TurnSiblingsOff();
    Changed();
}

void TMenuItem::SetShortCut(TShortCut Value) {
    if (shortCut_ == Value)
        return;
    shortCut_ = Value;
    Changed();
}

TBitmap* TMenuItem::Bitmap() {
    if (!bitmap_)
        bitmap_ = std::make_unique<TBitmap>();
    return bitmap_.get();
}

void TMenuItem::SetBitmap(TBitmap* Value) {
    if (Value)
        Bitmap()->Assign(Value);
    else
        bitmap_.reset();
    Changed();
}

void TMenuItem::SetImageIndex(int Value) {
    if (imageIndex_ == Value)
        return;
    imageIndex_ = Value;
    Changed();
}

TMenuItem* TMenuItem::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        RaiseListIndexError(Index);
    return items_[static_cast<size_t>(Index)];
}

void TMenuItem::Add(TMenuItem* Item) {
    Insert(Count(), Item);
}

// All checks run before anything changes. Each of these throws: an item that already has a parent,
// an Item that is this item or one of its ancestors, and an index outside 0..Count. An index equal
// to Count appends. A checked radio item that is inserted unchecks the group's existing items, so
// the new one wins.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
    if (!Item)
        return;
    if (Item->parent_)
        throw EInvalidOperation(L"Menu inserted twice");
    for (TMenuItem* p = this; p; p = p->parent_)
        if (p == Item)
            throw EInvalidOperation(L"A menu item cannot contain itself");
    if (Index < 0 || Index > Count())
        RaiseListIndexError(Index);
    items_.insert(items_.begin() + Index, Item);
    Item->parent_ = this;
    if (Item->checked_ && Item->radioItem_)
        Item->TurnSiblingsOff();
    Changed();
}

// The item is detached, not deleted; the caller decides what becomes of it.
void TMenuItem::Delete(int Index) {
    TMenuItem* item = Items(Index);
    items_.erase(items_.begin() + Index);
    item->parent_ = nullptr;
    Changed();
}

void TMenuItem::Remove(TMenuItem* Item) {
    int i = IndexOf(Item);
    if (i >= 0)
        Delete(i);
}

// Each delete runs the child's destructor, which takes the child out of items_ through Remove, so
// the loop shrinks the list. Grandchildren go with their parents.
void TMenuItem::Clear() {
    while (!items_.empty())
        delete items_.back();  // the item takes itself out of the list
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
    auto it = std::find(items_.begin(), items_.end(), Item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int TMenuItem::MenuIndex() const {
    return parent_ ? parent_->IndexOf(this) : -1;
}

// Out-of-range values are clamped: with 5 items, 9 becomes 4 and -1 becomes 0. The index counts
// positions after removal, so moving B to 2 in A, B, C gives A, C, B.
void TMenuItem::SetMenuIndex(int Value) {
    if (!parent_)
        return;
    TMenuItem* p = parent_;
    int current = p->IndexOf(this);
    Value = std::clamp(Value, 0, p->Count() - 1);
    if (Value == current)
        return;
    p->items_.erase(p->items_.begin() + current);
    p->items_.insert(p->items_.begin() + Value, this);
    Changed();
}

// Only direct children are searched. Captions compare case-insensitively with hotkey markers
// removed, so &Open finds Open.
TMenuItem* TMenuItem::Find(const std::wstring& ACaption) const {
    const std::wstring wanted = StripHotkey(ACaption);
    for (TMenuItem* item : items_)
        if (AnsiSameText(StripHotkey(item->caption_), wanted))
            return item;
    return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* root = this;
    while (root->parent_)
        root = root->parent_;
    // Only the root item held by a TMenu has menu_ set, so a detached subtree gives nullptr.
    return root->menu_;
}

// A disabled item does nothing. AutoCheck toggles first, so OnClick sees the new state. When
// OnClick is set, it runs instead of the action.
void TMenuItem::Click() {
    if (!enabled_)
        return;
    if (autoCheck_)
        SetChecked(!checked_);
    if (OnClick)
        OnClick(this);
    else if (actionLink_)
        actionLink_->Execute();
}

TBasicAction* TMenuItem::Action() const {
    return actionLink_ ? actionLink_->Action() : nullptr;
}

void TMenuItem::SetAction(TBasicAction* Value) {
    SetClientAction(actionLink_, Value, ComponentState().Contains(csLoading),
                    [this](TObject* Sender, bool CheckDefaults) { ActionChange(Sender, CheckDefaults); });
}

// With CheckDefaults, only properties still at their defaults take the action's value: an empty
// caption, enabled, unchecked, an empty hint, and ImageIndex -1. For example, a caption Open stays
// when the action says Load.
void TMenuItem::ActionChange(TObject* Sender, bool CheckDefaults) {
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action)
        return;
    if (!CheckDefaults || caption_.empty())
        SetCaption(action->Caption());
    if (!CheckDefaults || enabled_)
        SetEnabled(action->Enabled());
    if (!CheckDefaults || !checked_)
        SetChecked(action->Checked());
    if (!CheckDefaults || hint_.empty())
        SetHint(action->Hint());
    if (!CheckDefaults || imageIndex_ == -1)
        SetImageIndex(action->ImageIndex());
}

// ---- TMenu ----------------------------------------------------------------------------------------------------------
TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(nullptr)) {
    // The root item carries the menu pointer that GetParentMenu finds for every item below it.
    items_->menu_ = this;
}

TMenu::~TMenu() {
    // Clearing menu_ first keeps the tree's teardown from raising OnChange on this menu.
    items_->menu_ = nullptr;
    delete items_;
}

// The search is depth-first in menu order: children are pushed in reverse, so the first child is
// popped first. The root is skipped, but hidden and disabled items are not. An item without a
// short cut never matches fkShortCut.
TMenuItem* TMenu::FindItem(int Value, TFindItemKind Kind) const {
    std::vector<TMenuItem*> stack{items_};
    while (!stack.empty()) {
        TMenuItem* item = stack.back();
        stack.pop_back();
        if (item != items_) {
            if (Kind == fkCommand && item->command_ == Value)
                return item;
            if (Kind == fkShortCut && item->shortCut_ != scNone && item->shortCut_ == Value)
                return item;
        }
        for (auto it = item->items_.rbegin(); it != item->items_.rend(); ++it)
            stack.push_back(*it);
    }
    return nullptr;
}

bool TMenu::DispatchCommand(WORD ACommand) {
    // Command 0 stands for no item, so it is never searched. Click still checks that the item is
    // enabled.
    TMenuItem* item = ACommand ? FindItem(ACommand, fkCommand) : nullptr;
    if (!item)
        return false;
    item->Click();
    return true;
}

bool TMenu::IsShortCut(TWMKey& Message) {
    const WORD key = Message.CharCode;
    if (key == 0 || key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU)
        return false;
    TShiftState shift;
    // GetKeyState is negative while a key is down. Alt comes from bit 29 of KeyData, the context
    // flag of the key message.
    if (GetKeyState(VK_SHIFT) < 0)
        shift.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0)
        shift.Include(ssCtrl);
    if (Message.KeyData & 0x20000000)
        shift.Include(ssAlt);
    const TShortCut sc = ::ShortCut(key, shift);
    if (sc == scNone)
        return false;
    // The first item with that short cut that can run: enabled and visible, and so are its parents.
    std::vector<TMenuItem*> stack{items_};
    while (!stack.empty()) {
        TMenuItem* item = stack.back();
        stack.pop_back();
        // A hidden or disabled item stops the search of its whole subtree.
        if (item != items_ && (!item->enabled_ || !item->visible_))
            continue;
        if (item != items_ && item->shortCut_ == sc) {
            item->Click();
            return true;
        }
        for (auto it = item->items_.rbegin(); it != item->items_.rend(); ++it)
            stack.push_back(*it);
    }
    return false;
}

// FreeNotification lets Notification clear images_ when that component is destroyed. The change is
// reported through the root item.
void TMenu::SetImages(TComponent* Value) {
    if (images_ == Value)
        return;
    if (images_)
        images_->RemoveFreeNotification(this);
    images_ = Value;
    if (Value)
        Value->FreeNotification(this);
    items_->Changed();
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == images_)
        images_ = nullptr;
}

// ---- TPopupMenu -----------------------------------------------------------------------------------------------------
TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

namespace {
// A system menu built from the visible items under parent; owned, destroyed with its submenus.
class TNativeMenu {
  public:
    explicit TNativeMenu(const TMenuItem* parent) : menu_(CreatePopupMenu()) {
        if (!menu_)
            throw EOutOfResources(L"Cannot create a popup menu");
        Fill(menu_, parent);
    }
    ~TNativeMenu() { DestroyMenu(menu_); }
    TNativeMenu(const TNativeMenu&) = delete;
    TNativeMenu& operator=(const TNativeMenu&) = delete;
    HMENU Get() const { return menu_; }
    int Count() const { return GetMenuItemCount(menu_); }

  private:
    // pos counts only inserted items, so hidden items and failed inserts leave no gap in
    // positions.
    static void Fill(HMENU menu, const TMenuItem* parent) {
        UINT pos = 0;
        for (int i = 0; i < parent->Count(); ++i) {
            const TMenuItem* item = parent->Items(i);
            if (!item->Visible())
                continue;
            std::wstring text = item->Caption();
            // System menus show the text after a tab aligned at the right, as the short-cut
            // column.
            if (item->ShortCut())
                text += L"\t" + ShortCutToText(item->ShortCut());
            MENUITEMINFOW mi{};
            mi.cbSize = sizeof(mi);
            mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
            mi.fType = item->IsLine() ? MFT_SEPARATOR : item->RadioItem() ? MFT_RADIOCHECK : MFT_STRING;
            mi.fState = (item->Enabled() ? 0 : MFS_GRAYED) | (item->Checked() ? MFS_CHECKED : 0) |
                        (item->Default() ? MFS_DEFAULT : 0);
            mi.wID = item->Command();
            mi.dwTypeData = text.data();
            // A submenu is made only under a non-line item that has children. If CreatePopupMenu
            // fails, the item goes in without one. An inserted submenu is destroyed with its
            // parent menu. One whose item failed to insert is destroyed here, since nothing else
            // holds it.
            if (item->Count() > 0 && !item->IsLine()) {
                HMENU sub = CreatePopupMenu();
                if (sub) {
                    Fill(sub, item);
                    mi.fMask |= MIIM_SUBMENU;
                    mi.hSubMenu = sub;
                }
            }
            if (!InsertMenuItemW(menu, pos, TRUE, &mi)) {
                if (mi.hSubMenu)
                    DestroyMenu(mi.hSubMenu);
                continue;
            }
            ++pos;
        }
    }
    HMENU menu_;
};
}  // namespace

// OnPopup runs before the native menu is built, so it can still change the items. A menu with no
// visible item is not shown.
void TPopupMenu::Popup(int X, int Y) {
    popupPoint_ = {X, Y};
    if (OnPopup)
        OnPopup(this);
    TNativeMenu menu(Items());
    if (menu.Count() == 0)
        return;
    // The menu belongs to the window of the control that asked for it, else to the application's.
    HWND owner = nullptr;
    if (auto* control = dynamic_cast<TControl*>(popupComponent_))
        if (TCustomForm* form = GetParentForm(control); form && form->HandleAllocated())
            owner = form->Handle();
    if (!owner)
        owner = Application->Handle();
    // A menu opened for a window that is not in the foreground (a tray icon's) would not close when the user
    // clicks elsewhere.
    SetForegroundWindow(owner);
    const UINT align = Alignment == paRight ? TPM_RIGHTALIGN : Alignment == paCenter ? TPM_CENTERALIGN : TPM_LEFTALIGN;
    // TPM_RETURNCMD returns the chosen command instead of posting it, or 0 when the menu is
    // dismissed. TPM_NONOTIFY stops notification messages to owner while the menu tracks.
    const auto command = static_cast<WORD>(
        TrackPopupMenu(menu.Get(), align | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, X, Y, 0, owner, nullptr));
    // This pairs with the SetForegroundWindow above, as is usual for menus opened for background
    // windows. WM_NULL itself does nothing.
    PostMessageW(owner, WM_NULL, 0, 0);
    // The command is dispatched after the menu has closed, by searching the item tree again.
    if (command)
        DispatchCommand(command);
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
    if (popupComponent_ == Value)
        return;
    if (popupComponent_)
        popupComponent_->RemoveFreeNotification(this);
    popupComponent_ = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TMenu::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == popupComponent_)
        popupComponent_ = nullptr;
}
