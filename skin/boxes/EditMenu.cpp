/*
 * Builds and shows a skinned context menu of the standard edit commands for a text control.
 * ShowEditMenu frees any menu still held in the caller's pointer, fills a new one from the
 * caller's state flags and action callbacks, and pops it up at the given point or at the control's
 * centre. EditMenuMessage is meant to sit in a control's message handling: it opens the menu on
 * WM_CONTEXTMENU when the control has no popup menu of its own, and frees it on WM_AFTERDISPATCH.
 * The caller owns the menu pointer and passes the same variable to both calls.
 */
#include "skin/boxes/EditMenu.h"

#include <windowsx.h>

#include "classlib/Forms.h"
#include "skin/core/ResourceStrings.h"
#include "skin/form/SkinPopupMenu.h"
#include "skin/menus/SkinMenu.h"

// Entries with a null key are separators. A caption comes from the resource strings only when the
// entry has a key and a string table is given; otherwise the English fallback is used. A click
// handler is bound only when the action's std::function is non-empty, so an item can be enabled
// yet do nothing.
void FillEditMenu(TbsSkinPopupMenu* Menu, TbsResourceStrData* Strings, const TbsEditMenuState& State,
                  const TbsEditMenuActions& Actions) {
    struct TItem {
        const wchar_t* key;
        const wchar_t* caption;
        bool enabled;
        const std::function<void()>* run;
    };
    const TItem items[] = {
        {L"EDIT_UNDO", L"Undo", State.CanUndo, &Actions.Undo},
        {nullptr, L"-", true, nullptr},
        {L"EDIT_CUT", L"Cut", State.Selected && !State.ReadOnly, &Actions.Cut},
        {L"EDIT_COPY", L"Copy", State.Selected, &Actions.Copy},
        {L"EDIT_PASTE", L"Paste", State.CanPaste && !State.ReadOnly, &Actions.Paste},
        {L"EDIT_DELETE", L"Delete", State.Selected && !State.ReadOnly, &Actions.Delete},
        {nullptr, L"-", true, nullptr},
        {L"EDIT_SELECTALL", L"Select All", !State.FullSelected, &Actions.SelectAll},
    };
    for (const TItem& it : items) {
        auto* mi = new TMenuItem(Menu);
        mi->SetCaption(it.key && Strings ? Strings->GetResStr(it.key) : it.caption);
        mi->SetEnabled(it.enabled);
        if (it.run && *it.run) {
            // The function is copied into the lambda so the handler does not refer back into the
            // caller's Actions object after this returns.
            auto run = *it.run;
            mi->OnClick = [run](TObject*) { run(); };
        }
        Menu->Items()->Add(mi);
    }
}

TPoint EditMenuPoint(TControl* Control, int X, int Y) {
    // Negative coordinates, such as the -1,-1 of a keyboard-invoked WM_CONTEXTMENU, fall through
    // to the centre of the control in screen coordinates.
    if (X >= 0 && Y >= 0)
        return {X, Y};
    const TPoint o = Control->ClientOrigin();
    return {o.X + Control->Width() / 2, o.Y + Control->Height() / 2};
}

void ShowEditMenu(TWinControl* Owner, TbsSkinPopupMenu*& Menu, TbsResourceStrData* Strings,
                  const TbsEditMenuState& State, const TbsEditMenuActions& Actions, int X, int Y) {
    delete Menu;
    Menu = nullptr;
    auto* menu = new TbsSkinPopupMenu(Owner);
    Menu = menu;
    TCustomForm* form = GetParentForm(Owner);
    // An MDI child hands the menu to the application's main form instead of itself.
    if (form && form->FormStyle() == fsMDIChild)
        form = Application->MainForm();
    menu->SetComponentForm(form);
    FillEditMenu(menu, Strings, State, Actions);
    const TPoint at = EditMenuPoint(Owner, X, Y);
    menu->Popup2(Owner, at.X, at.Y);
}

bool EditMenuMessage(TControl* Field, TbsSkinPopupMenu*& Menu, TMessage& Message,
                     const std::function<void(int X, int Y)>& Show) {
    if (Message.Msg == WM_CONTEXTMENU && !Field->PopupMenu()) {
        Show(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
        return true;
    }
    if (Message.Msg == WM_AFTERDISPATCH) {
        delete Menu;
        Menu = nullptr;
        return true;
    }
    return false;
}
