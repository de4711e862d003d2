// The skinned form's side of the skinned menus: the menu state and the application hook that hands keys to an open
// menu, closing menus on foreign input, the system menu (its items for the form's state, Alt+Space, the caption's
// system-menu button and a right click on the caption).
#include <windowsx.h>

#include <algorithm>

#include "skin/core/ResourceStrings.h"
#include "skin/paint/LayerWindow.h"

#include "classlib/Menus.h"
#include "skin/form/LayerBorder.h"
#include "skin/form/SkinForm.h"
#include "skin/form/SkinFormObjects.h"
#include "skin/form/SkinPopupMenu.h"
#include "skin/hint/SkinHint.h"
#include "skin/menus/SkinMenu.h"

void TbsSkinForm::CreateMenuParts() {
    FSkinMenu = std::make_unique<TbsSkinMenu>(nullptr, FForm);
    // Both programs' forms keep these menu settings.
    FSkinMenu->FDefaultMenuItemFont->SetName(L"Arial");
    FSkinMenu->FDefaultMenuItemFont->SetHeight(14);
    FSkinMenu->AlphaBlendValue = 200;
    FSysMenu = std::make_unique<TPopupMenu>(nullptr);
}

void TbsSkinForm::DestroyMenuParts() {
    UnHookApp();
    // The built-in items act on this form: none may stay in the program's menu.
    RemoveUserSysMenuItems();
    FSkinMenu.reset();
    FSysMenu.reset();
}

void TbsSkinForm::SetMenusSkinData(TbsSkinData* Value) {
    if (FMSD)
        FMSD->RemoveFreeNotification(this);
    FMSD = Value;
    if (FMSD)
        FMSD->FreeNotification(this);
}

void TbsSkinForm::HookApp() {
    if (FAppHook)
        return;
    FAppHook = Application->AddOnMessage([this](MSG& Msg, bool& Handled) {
        if (Msg.message == WM_KEYDOWN) {
            FormKeyDown(Msg.wParam);
            Msg.message = 0;
            Handled = true;
        } else if (Msg.message == WM_MOUSEWHEEL) {
            Msg.message = 0;
            Handled = true;
        }
    });
}

void TbsSkinForm::UnHookApp() {
    if (!FAppHook)
        return;
    Application->RemoveOnMessage(FAppHook);
    FAppHook = 0;
}

void TbsSkinForm::SkinMenuOpen() {
    HookApp();
    if (!FInMenu) {
        FInMenu = true;
        if (OnSkinMenuOpen)
            OnSkinMenuOpen(this);
    }
}

void TbsSkinForm::SkinMenuClose() {
    if (FMenuLayerManager && FMenuLayerManager->IsVisible)
        FMenuLayerManager->Hide();
    FInMenu = false;
    // The caption button whose menu this was lets go; an animated one plays its frames back.
    for (const auto& o : ObjectList) {
        if (auto* c = dynamic_cast<TbsSkinCaptionObject*>(o.get())) {
            if (c->PopupMenuQuickButton != -1) {
                c->QuickMenuClosed();
                break;
            }
            continue;
        }
        if (auto* b = dynamic_cast<TbsSkinButtonObject*>(o.get())) {
            if (b->MenuItem && b->Down()) {
                b->SetDown(false);
                break;
            }
        } else if (auto* a = dynamic_cast<TbsSkinAnimateObject*>(o.get())) {
            if (a->MenuItem && a->FMenuTracking) {
                a->Active = true;
                a->FFrame = std::max(a->CountFrames, 1);
                a->FDown = false;
                a->FMenuTracking = false;
                a->Increment = false;
                AnimateTimer->SetEnabled(true);
                break;
            }
        }
    }
    UnHookApp();
    if (OnSkinMenuClose)
        OnSkinMenuClose(this);
    // A pick from a drop-down of the bar (or any close of it but Esc) ends the bar's menu mode with it: the keys
    // belong to the program again.
    if (FInMainMenu) {
        FInMainMenu = false;
        if (FMainMenuBar)
            FMainMenuBar->MenuExit();
        if (OnMainMenuExit)
            OnMainMenuExit(this);
    }
}

void TbsSkinForm::SkinMenuClose2() {
    FInMenu = false;
    if (FMainMenuBar)
        FMainMenuBar->MenuClose();
    if (OnSkinMenuClose)
        OnSkinMenuClose(this);
}

void TbsSkinForm::SetMainMenuBar(IbsMainMenuBar* Value) {
    if (!Value && FInMainMenu) {
        FInMainMenu = false;
        UnHookApp();
    }
    FMainMenuBar = Value;
    if (Value)
        ChainShortCuts();
}

bool TbsSkinForm::MainMenuBarShortCut(const TWMKey& Key) {
    // In menu mode the keys come through the application hook; Alt+F4 stays the system's.
    if (!FMainMenuBar || FInMainMenu || Key.CharCode == VK_F4 || Key.CharCode == VK_MENU)
        return false;
    if (!KeyDataToShiftState(Key.KeyData).Contains(ssAlt))
        return false;
    return FMainMenuBar->FindHotKeyItem(Key.CharCode);
}

void TbsSkinForm::EnterMainMenu(TObject* ABar) {
    HookApp();
    if (FInMainMenu)
        return;
    FInMainMenu = true;
    if (OnMainMenuEnter)
        OnMainMenuEnter(ABar);
}

void TbsSkinForm::SkinMainMenuClose() {
    FInMainMenu = false;
    if (FSkinMenu->Visible())
        FSkinMenu->Hide();
    if (FMainMenuBar)
        FMainMenuBar->MenuExit();
    UnHookApp();
    if (OnMainMenuExit)
        OnMainMenuExit(this);
}

void TbsSkinForm::MainMenuEntryRun() {
    if (FInMainMenu)
        SkinMainMenuClose();
    FInMenu = false;
}

// Menu-mode keys of the main menu bar; true when the key was taken.
bool TbsSkinForm::MainMenuKey(WPARAM Key) {
    if (!FInMainMenu || !FMainMenuBar)
        return false;
    TbsSkinMenu* menu = FSkinMenu.get();
    const bool open = menu->Visible() && menu->LevelCount() > 0;
    switch (Key) {
        case VK_ESCAPE:
            if (open)
                return false;
            SkinMainMenuClose();
            return true;
        case VK_LEFT:
            if (menu->LevelCount() > 1)
                return false;
            FMainMenuBar->PriorMainMenuItem();
            return true;
        case VK_RIGHT: {
            // Right opens a sub-menu of the deepest level when its selected item has one.
            if (open) {
                TbsSkinPopupWindow* l = menu->LastLevel();
                if (l->ActiveItem >= 0 && l->ActiveItem < static_cast<int>(l->ItemList.size()) &&
                    l->ItemList[static_cast<std::size_t>(l->ActiveItem)]->MenuItem->Count() > 0)
                    return false;
            }
            FMainMenuBar->NextMainMenuItem();
            return true;
        }
        case VK_RETURN:
        case VK_DOWN:
            return !open && FMainMenuBar->CheckReturnKey();
        default:
            return !open && FMainMenuBar->FindHotKeyItem(static_cast<WORD>(Key));
    }
}

void TbsSkinForm::FormKeyDown(WPARAM Key) {
    if (MainMenuKey(Key))
        return;
    TbsSkinMenu* menu = FSkinMenu.get();
    if (menu->Visible() && menu->LevelCount() > 0)
        menu->LastLevel()->PopupKeyDown(static_cast<int>(Key));
    // Esc closed the last level: the bar's drop-down steps back to the bar, any other menu is over.
    if (Key == VK_ESCAPE && menu->LevelCount() == 0 && FInMenu) {
        if (FInMainMenu)
            SkinMenuClose2();
        else
            SkinMenuClose();
    }
}

bool TbsSkinForm::MenuMessage(TMessage& m) {
    if (!FSkinMenu)
        return false;
    if (CanMenuClose(m.Msg)) {
        HideObjectHint();
        if (FInMainMenu && !FSkinMenu->Visible())
            SkinMainMenuClose();
        else if (FSkinMenu->Visible())
            FSkinMenu->Hide();
        else if (FInMenu)
            SkinMenuClose();
    }
    switch (m.Msg) {
        case WM_CLOSESKINMENU:
            SkinMenuClose();
            m.Result = 0;
            return true;
        case WM_SYSCOMMAND:
            // The system never opens its own keyboard menu: Alt+Space opens the skinned one.
            if ((m.WParam & 0xFFF0) == SC_KEYMENU) {
                if (m.LParam == VK_SPACE) {
                    if (FSkinMenu->Visible())
                        FSkinMenu->Hide();
                    PopupSystemMenu();
                } else if (FInMainMenu) {
                    SkinMainMenuClose();
                } else {
                    // Alt (or F10): an open menu closes; the ribbon takes the key, else the bar's menu mode begins
                    // (keys through the application hook).
                    if (FSkinMenu->Visible())
                        FSkinMenu->Hide();
                    else if (FInMenu)
                        SkinMenuClose();
                    if (!RibbonKeyMenu() && FMainMenuBar)
                        FMainMenuBar->MenuEnter();
                }
                m.Result = 0;
                return true;
            }
            return false;
        case WM_NCRBUTTONDOWN:
            if (m.WParam == HTCAPTION) {
                MouseCaptureObject = -1;
                if (!FDisableSystemMenu)
                    TrackSystemMenu(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
                m.Result = 0;
                return true;
            }
            return false;
        case WM_CONTEXTMENU:
            // The system's menu for the caption would follow the right click: ours is already open.
            if (FInMenu) {
                m.Result = 0;
                return true;
            }
            return false;
        default:
            return false;
    }
}

namespace {
// The built-in items of the system menu, in the order of the built-in menu.
enum TSysItem { siMin, siMax, siRestore, siRollUp, siMinToTray, siClose };
struct TSysItemDesc {
    const wchar_t* Name;
    const wchar_t* Key;
    const wchar_t* Text;
};
constexpr TSysItemDesc kSysItems[] = {{L"SKF_MINITEM", L"MI_MINCAPTION", L"Mi&nimize"},
                                      {L"SKF_MAXITEM", L"MI_MAXCAPTION", L"Ma&ximize"},
                                      {L"SKF_RESTORE", L"MI_RESTORECAPTION", L"&Restore"},
                                      {L"SKF_ROLLUP", L"MI_ROLLUPCAPTION", L"Ro&llUp"},
                                      {L"SKF_MINTOTRAY", L"MI_MINTOTRAYCAPTION", L"Minimize to &Tray"},
                                      {L"SKF_CLOSE", L"MI_CLOSECAPTION", L"&Close"}};
}  // namespace

// Each built-in item of the system menu: whether the form's state shows it, and a new item (owned by AOwner) that
// carries out its action.
struct TbsSysMenuItems {
    TbsSkinForm* F;
    bool Shown(TSysItem I) const {
        const bool minimized = F->FormMinimized(), maximized = F->FormMaximized();
        const TbsBorderIcons icons = F->FBorderIcons;
        switch (I) {
            case siMin:
                return icons.Contains(TbsBorderIcon::biMinimize) && !minimized;
            case siMax:
                return icons.Contains(TbsBorderIcon::biMaximize) && !maximized;
            case siRestore:
                return minimized || maximized || F->FRollUpState;
            case siRollUp:
                return icons.Contains(TbsBorderIcon::biRollUp) && !F->FRollUpState && !minimized &&
                       !(maximized && F->FForm->FormStyle() == fsMDIChild);
            case siMinToTray:
                return icons.Contains(TbsBorderIcon::biMinimizeToTray);
            case siClose:
                return true;
        }
        return false;
    }
    TMenuItem* Make(TComponent* AOwner, TSysItem I) const {
        const TSysItemDesc& desc = kSysItems[I];
        auto* item = new TMenuItem(AOwner);
        item->SetName(desc.Name);
        TbsResourceStrData* strings = F->FSD ? F->FSD->ResourceStrData() : nullptr;
        const std::wstring caption = strings ? strings->GetResStr(desc.Key) : std::wstring();
        item->SetCaption(caption.empty() ? desc.Text : caption);
        TbsSkinForm* f = F;
        switch (I) {
            case siMin:
                item->OnClick = [f](TObject*) {
                    if (f->AlwaysMinimizeToTray)
                        f->MinimizeToTray();
                    else
                        f->SetWindowState(wsMinimized);
                };
                break;
            case siMax:
                item->OnClick = [f](TObject*) { f->SetWindowState(wsMaximized); };
                break;
            case siRestore:
                item->OnClick = [f](TObject*) {
                    // A roll-up made in the present state is undone first.
                    if (f->FRollUpState && (f->MaxRollUpState || f->FWindowState == wsNormal))
                        f->SetRollUpState(false);
                    else
                        f->SetWindowState(wsNormal);
                };
                break;
            case siRollUp:
                item->OnClick = [f](TObject*) { f->SetRollUpState(true); };
                break;
            case siMinToTray:
                item->OnClick = [f](TObject*) { f->MinimizeToTray(); };
                break;
            case siClose:
                item->OnClick = [f](TObject*) { f->FForm->Close(); };
                item->SetShortCut(TextToShortCut(F->FForm->FormStyle() == fsMDIChild ? L"Ctrl+F4" : L"Alt+F4"));
                break;
        }
        return item;
    }
};

void TbsSkinForm::CreateSysMenu() {
    TMenuItem* root = FSysMenu->Items();
    root->Clear();
    const TbsSysMenuItems items{this};
    for (TSysItem i : {siMin, siMax, siRestore, siRollUp, siMinToTray})
        if (items.Shown(i))
            root->Add(items.Make(FSysMenu.get(), i));
    if (root->Count() > 0) {
        auto* line = new TMenuItem(FSysMenu.get());
        line->SetCaption(cLineCaption);
        root->Add(line);
    }
    root->Add(items.Make(FSysMenu.get(), siClose));
}

void TbsSkinForm::CreateUserSysMenu() {
    RemoveUserSysMenuItems();
    if (!FSystemMenu || !UseDefaultSysMenu())
        return;
    TMenuItem* root = FSystemMenu->Items();
    const TbsSysMenuItems items{this};
    // Each inserted at the top: they end up in the built-in menu's order above the program's own items.
    for (TSysItem i : {siMinToTray, siRollUp, siMax, siRestore, siMin})
        if (items.Shown(i))
            root->Insert(0, TrackUserSysMenuItem(items.Make(FSystemMenu, i)));
    root->Add(TrackUserSysMenuItem(items.Make(FSystemMenu, siClose)));
}

TMenuItem* TbsSkinForm::TrackUserSysMenuItem(TMenuItem* Item) {
    FUserSysMenuItems.push_back(Item);
    Item->FreeNotification(this);
    return Item;
}

void TbsSkinForm::RemoveUserSysMenuItems() {
    // An open menu may show them: it closes before they go.
    if (!FUserSysMenuItems.empty() && FSkinMenu && FSkinMenu->Visible())
        FSkinMenu->Hide();
    while (!FUserSysMenuItems.empty()) {
        TMenuItem* item = FUserSysMenuItems.back();
        FUserSysMenuItems.pop_back();
        item->RemoveFreeNotification(this);
        delete item;
    }
}

void TbsSkinForm::SetUseDefaultSysMenu(bool Value) {
    FUseDefaultSysMenu = Value;
    if (!Value)
        RemoveUserSysMenuItems();
}

TMenuItem* TbsSkinForm::GetSystemMenu() {
    if (FSystemMenu) {
        CreateUserSysMenu();
        return FSystemMenu->Items();
    }
    CreateSysMenu();
    return FSysMenu->Items();
}

void TbsSkinForm::SetSystemMenu(TPopupMenu* Value) {
    if (FSystemMenu == Value)
        return;
    RemoveUserSysMenuItems();
    if (FSystemMenu)
        FSystemMenu->RemoveFreeNotification(this);
    FSystemMenu = Value;
    if (Value) {
        Value->FreeNotification(this);
        ChainShortCuts();
    }
}

// ---- The menu settings the form keeps in its SkinMenu ----------------------------------------------------------

bool TbsSkinForm::MenusAlphaBlend() const {
    return FSkinMenu->AlphaBlend;
}
void TbsSkinForm::SetMenusAlphaBlend(bool Value) {
    FSkinMenu->AlphaBlend = Value;
}
bool TbsSkinForm::MenusAlphaBlendAnimation() const {
    return FSkinMenu->AlphaBlendAnimation;
}
void TbsSkinForm::SetMenusAlphaBlendAnimation(bool Value) {
    FSkinMenu->AlphaBlendAnimation = Value;
}
int TbsSkinForm::MenusAlphaBlendValue() const {
    return FSkinMenu->AlphaBlendValue;
}
void TbsSkinForm::SetMenusAlphaBlendValue(int Value) {
    FSkinMenu->AlphaBlendValue = static_cast<BYTE>(std::clamp(Value, 0, 255));
}
int TbsSkinForm::DefMenuItemHeight() const {
    return FSkinMenu->FDefaultMenuItemHeight;
}
void TbsSkinForm::SetDefMenuItemHeight(int Value) {
    if (Value >= 1)
        FSkinMenu->FDefaultMenuItemHeight = Value;
}
TFont* TbsSkinForm::DefMenuItemFont() const {
    return FSkinMenu->FDefaultMenuItemFont.get();
}
void TbsSkinForm::SetDefMenuItemFont(TFont* Value) {
    FSkinMenu->SetDefaultMenuItemFont(Value);
}
bool TbsSkinForm::UseSkinFontInMenu() const {
    return FSkinMenu->FUseSkinFont;
}
void TbsSkinForm::SetUseSkinFontInMenu(bool Value) {
    FSkinMenu->FUseSkinFont = Value;
}
bool TbsSkinForm::UseSkinSizeInMenu() const {
    return FSkinMenu->FUseSkinSize;
}
void TbsSkinForm::SetUseSkinSizeInMenu(bool Value) {
    FSkinMenu->FUseSkinSize = Value;
}
int TbsSkinForm::MaxMenuItemsInWindow() const {
    return FSkinMenu->MaxMenuItemsInWindow;
}
void TbsSkinForm::SetMaxMenuItemsInWindow(int Value) {
    if (Value >= 0)
        FSkinMenu->MaxMenuItemsInWindow = Value;
}

void TbsSkinForm::HideObjectHint() {
    if (ShowObjectHint && FSkinHint)
        FSkinHint->HideHint();
}

void TbsSkinForm::TrackSystemMenu2(const TRect& R) {
    // The open levels show the items about to be rebuilt: close them first.
    if (FSkinMenu->Visible())
        FSkinMenu->Hide();
    TMenuItem* items = GetSystemMenu();
    SkinMenuOpen();
    FSkinMenu->Popup(nullptr, FMSD ? FMSD : FSD, 0, R, items, false);
    if (!FSkinMenu->Visible())
        SkinMenuClose();
}

void TbsSkinForm::TrackSystemMenu(int X, int Y) {
    TrackSystemMenu2({X, Y, X, Y});
}

void TbsSkinForm::PopupSystemMenu() {
    if (!FForm->HandleAllocated())
        return;
    int W = 0, H = 0;
    WindowSize(W, H);
    CalcLayout(W, H);
    RECT wr{};
    GetWindowRect(FForm->Handle(), &wr);
    for (const TbsFrameObject& o : objects_) {
        if (o.Command != cmSysMenu || !o.Visible)
            continue;
        const TRect r = o.ObjectRect;
        TrackSystemMenu2({wr.left + r.Left, wr.top + r.Top, wr.left + r.Right, wr.top + r.Bottom});
        return;
    }
}
