// skinform_tool gallery FAMILY OUT.png: one page per family of skinned controls, each control in each of its states,
// in the built-in look and in skins 23, 81 and 43 of the notifier's set (or those TRELM_GALLERY_SKINS lists), with
// Cyrillic captions. The controls paint themselves into memory bitmaps (PaintTo) over the skin's button-face colour;
// one line per control and skin says whether the control found its entry. Exit code 1 when a control misses an
// entry its skin has, 2 for an unknown family.
#include "Gallery.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/SkinLists.h"
#include "classlib/Forms.h"
#include "classlib/GdiHandles.h"
#include "classlib/ImgList.h"
#include "classlib/WicCodec.h"
#include "skin/boxes/SkinComboBox.h"
#include "skin/boxes/SkinDateEdit.h"
#include "skin/boxes/SkinEdit.h"
#include "skin/boxes/SkinListBox.h"
#include "skin/boxes/SkinMemo.h"
#include "skin/boxes/SkinOfficeComboBox.h"
#include "skin/boxes/SkinOfficeListBox.h"
#include "skin/boxes/SkinPasswordEdit.h"
#include "skin/boxes/SkinSpinEdit.h"
#include "skin/boxes/SkinUpDown.h"
#include "skin/controls/ButtonLabel.h"
#include "skin/controls/GraphicSkinControl.h"
#include "skin/controls/SkinBevel.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinCheckRadio.h"
#include "skin/controls/SkinLabels.h"
#include "skin/controls/SkinMenuButton.h"
#include "skin/controls/SkinMenuSpeedButton.h"
#include "skin/controls/SkinPanel.h"
#include "skin/controls/SkinScrollBar.h"
#include "skin/controls/SkinScrollPanel.h"
#include "skin/controls/SkinSpeedButton.h"
#include "skin/controls/SkinStatusBar.h"
#include "skin/controls/SkinToolBar.h"
#include "skin/core/SkinControlRecords.h"
#include "skin/core/SkinData.h"
#include "skin/core/SkinObjects.h"
#include "skin/form/SkinForm.h"
#include "skin/pages/SkinPageControl.h"
#include "skin/pickers/SkinDirectoryListBox.h"
#include "skin/pickers/SkinDriveComboBox.h"
#include "skin/pickers/SkinFileListBox.h"
#include "skin/pickers/SkinFilterComboBox.h"
#include "skin/pixels/RectRoutines.h"
#include "skin/ribbon/AppMenu.h"
#include "skin/ribbon/Ribbon.h"
#include "skin/ribbon/RibbonPage.h"
#include "skin/shell/ShellComboBox.h"
#include "skin/shell/ShellListView.h"
#include "skin/shell/ShellTreeView.h"
#include "skin/views/SkinListView.h"
#include "skin/views/SkinTreeView.h"

namespace {

// Paints one family of skinned controls into a single memory bitmap and writes it as PNG: one row
// per item, one column per look (built-in first, then the skins GallerySkins returns). Each family
// returns TGalleryItem values: Make builds a control (often on a hidden host form so it has a
// window), Paint draws it into a page cell, and Index reports the skin entry it bound. Gallery
// sizes the page from the items. For each column it makes a TbsSkinData (none for the built-in
// look), then makes, paints, checks and deletes each item's control.
constexpr int kCellW = 230, kCellH = 40, kRowHead = 170, kColHead = 24;
// The columns: the built-in look (-1) and skins 23, 81 and 43, or the skins TRELM_GALLERY_SKINS lists ("6,23").
std::vector<int> GallerySkins() {
    std::vector<int> skins{-1};
    const char* env = std::getenv("TRELM_GALLERY_SKINS");
    // Parses decimal numbers; strtol skips leading blanks, a comma after a number is stepped over,
    // and the first text that is not a number ends the list. Values outside 0 to 86 are dropped.
    // For example, "6,23" gives {-1, 6, 23}, "6,x" stops at x and gives {-1, 6}, and "90" or "abc"
    // adds nothing.
    for (const char* p = env; p && *p;) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p)
            break;
        if (v >= 0 && v <= 86)
            skins.push_back(static_cast<int>(v));
        p = *end == ',' ? end + 1 : end;
    }
    // If no valid index was added (or the variable is unset), the three default skins follow the
    // built-in look.
    if (skins.size() == 1)
        skins.insert(skins.end(), {23, 81, 43});
    return skins;
}

// One control in one state: made for a container, painted into a cell.
struct TGalleryItem {
    std::wstring State;
    std::wstring Class;
    // Entry is both the report's label and the name Gallery passes to GetControlIndex to decide
    // whether an unbound control counts as a failure.
    std::wstring Entry;
    // The space the page reserves for this item. Rows are at least kCellH tall and columns at
    // least W + 24 wide; a cell can exceed the control itself, for example when an open combo adds
    // its popup's height.
    int W = 200, H = 24;
    // Makes the control (owned by Owner) bound to Data, in its state.
    std::function<TControl*(TComponent* Owner, TbsSkinData* Data)> Make;
    // Its entry index after binding (-1: none).
    std::function<int(TControl*)> Index;
    // Paints a control made by this item's Make with its top-left at (x, y) of the page DC.
    std::function<void(TControl*, HDC, int, int)> Paint;
};

template <typename T>
TGalleryItem Item(const std::wstring& state, const std::wstring& cls, const std::wstring& entry, int w, int h,
                  std::function<void(T*)> setup) {
    TGalleryItem it;
    it.State = state;
    it.Class = cls;
    it.Entry = entry;
    it.W = w;
    it.H = h;
    // Each call builds a fresh control from the captured setup, w and h. Setup runs before
    // SetSkinData, so the skin is applied to a control already in its state; with Data null the
    // control stays unbound, in the built-in look.
    it.Make = [setup, w, h](TComponent* owner, TbsSkinData* data) -> TControl* {
        auto* c = new T(owner);
        c->SetBounds(0, 0, w, h);
        setup(c);
        if (data)
            c->SetSkinData(data);
        return c;
    };
    // Index and Paint cast back to T, so they may only receive controls this item's Make created.
    it.Index = [](TControl* c) { return static_cast<T*>(c)->SkinIndex(); };
    it.Paint = [](TControl* c, HDC dc, int x, int y) { static_cast<T*>(c)->PaintTo(dc, x, y); };
    return it;
}

}  // namespace

void AddEnvelopePicture(TCustomImageList* List, COLORREF Colour, bool Flap) {
    TBitmap b(16, 16, pf24bit);
    HDC dc = b.Canvas()->Handle();
    // Magenta fills the whole bitmap and is passed to AddMasked as the transparent colour, so only
    // the body and flap show in the list.
    HBRUSH back = CreateSolidBrush(RGB(255, 0, 255));
    RECT all{0, 0, 16, 16};
    FillRect(dc, &all, back);
    DeleteObject(back);
    HBRUSH brush = CreateSolidBrush(Colour);
    // FillRect leaves out the right and bottom edges, so the body covers x 1 to 14 and y 3 to 12
    // of the 16 x 16 picture.
    RECT body{1, 3, 15, 13};
    FillRect(dc, &body, brush);
    DeleteObject(brush);
    // The flap is a white V drawn from near the body's top-left corner down to (8, 9) and back up
    // toward the top-right.
    if (Flap) {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, 2, 4, nullptr);
        LineTo(dc, 8, 9);
        LineTo(dc, 15, 3);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    List->AddMasked(&b, RGB(255, 0, 255));
}

namespace {

std::unique_ptr<TImageList> GalleryImages() {
    // Two flapless pictures; ScrollHostItem takes i % 2 to stay within them.
    auto list = std::make_unique<TImageList>(nullptr, 16, 16);
    for (COLORREF c : {RGB(40, 110, 200), RGB(230, 140, 30)})
        AddEnvelopePicture(list.get(), c, false);
    return list;
}

std::vector<TGalleryItem> LabelsFamily(TCustomImageList* images) {
    std::vector<TGalleryItem> items;
    using L = TbsSkinStdLabel;
    using K = TbsSkinLinkLabel;
    using B = TbsSkinButtonLabel;
    using V = TbsSkinBevel;
    // Every label row uses the stdlabel entry, whatever its class, so link and button labels are
    // checked against the same skin record.
    items.push_back(Item<L>(L"обычная", L"TbsSkinStdLabel", L"stdlabel", 210, 18,
                            [](L* l) { l->SetCaption(L"Проверять почту каждые, сек:"); }));
    items.push_back(Item<L>(L"недоступна", L"TbsSkinStdLabel", L"stdlabel", 210, 18, [](L* l) {
        l->SetCaption(L"Повторять звук, раз:");
        l->SetEnabled(false);
    }));
    items.push_back(Item<L>(L"перенос строк", L"TbsSkinStdLabel", L"stdlabel", 210, 34, [](L* l) {
        l->SetAutoSize(false);
        l->SetWordWrap(true);
        l->SetCaption(L"Уведомления о новых письмах и напоминания о событиях");
    }));
    items.push_back(Item<K>(L"ссылка", L"TbsSkinLinkLabel", L"stdlabel", 210, 18,
                            [](K* l) { l->SetCaption(L"www.trelm.ru/почта"); }));
    items.push_back(Item<K>(L"ссылка, наведена", L"TbsSkinLinkLabel", L"stdlabel", 210, 18, [](K* l) {
        l->SetCaption(L"www.trelm.ru/почта");
        // CM_MOUSEENTER is sent directly, which puts the label in its hover look without a real
        // mouse.
        l->Perform(CM_MOUSEENTER);
    }));
    items.push_back(Item<K>(L"ссылка, свечение", L"TbsSkinLinkLabel", L"stdlabel", 210, 34, [](K* l) {
        l->SetCaption(L"Скачать обновление");
        l->SetGlowEffect(true);
        l->Perform(CM_MOUSEENTER);
    }));
    items.push_back(Item<K>(L"ссылка, недоступна", L"TbsSkinLinkLabel", L"stdlabel", 210, 18, [](K* l) {
        l->SetCaption(L"www.trelm.ru/почта");
        l->SetEnabled(false);
    }));
    // Shared setup for the button-label rows: caption, picture 0 normally and picture 1 when
    // active, 2 pixels of margin and 6 between picture and text. extra runs last, so a row's own
    // state applies on top.
    auto button = [images](const std::wstring& state, std::function<void(B*)> extra) {
        return Item<B>(state, L"TbsSkinButtonLabel", L"stdlabel", 210, 24, [images, extra](B* b) {
            b->SetCaption(L"Почтовый клиент");
            b->SetImageList(images);
            b->SetImageIndex(0);
            b->SetActiveImageIndex(1);
            b->SetMargin(2);
            b->SetSpacing(6);
            extra(b);
        });
    };
    items.push_back(button(L"кнопка-метка", [](B*) {}));
    items.push_back(button(L"кнопка-метка, наведена", [](B* b) { b->Perform(CM_MOUSEENTER); }));
    items.push_back(button(L"веб-стиль, наведена", [](B* b) {
        b->SetWebStyle(true);
        b->Perform(CM_MOUSEENTER);
    }));
    items.push_back(button(L"свечение, наведена", [](B* b) {
        b->SetGlowEffect(true);
        b->SetGlowSize(5);
        b->Perform(CM_MOUSEENTER);
    }));
    items.push_back(button(L"кнопка-метка, недоступна", [](B* b) { b->SetEnabled(false); }));
    // Bevel rows differ only in shape, style and divider mode; all use the bevel entry at 200 x
    // 24.
    auto bevel = [](const std::wstring& state, TBevelShape shape, TBevelStyle style, bool divider) {
        return Item<V>(state, L"TbsSkinBevel", L"bevel", 200, 24, [shape, style, divider](V* v) {
            v->SetShape(shape);
            v->SetStyle(style);
            v->SetDividerMode(divider);
        });
    };
    items.push_back(bevel(L"рамка, утоплена", bsBox, bsLowered, false));
    items.push_back(bevel(L"рамка, выпукла", bsBox, bsRaised, false));
    items.push_back(bevel(L"двойная рамка", bsFrame, bsLowered, false));
    items.push_back(bevel(L"разделитель", bsTopLine, bsLowered, true));
    return items;
}

// An edit painted as it looks with Text, in the hot look when Hot (mouse over or focus).
TGalleryItem EditItem(const std::wstring& state, const std::wstring& entry, const std::wstring& text, bool hot,
                      std::function<void(TbsSkinEdit*)> setup) {
    TGalleryItem it;
    it.State = state;
    it.Class = L"TbsSkinEdit";
    it.Entry = entry;
    it.W = 200;
    it.H = 21;
    // Unlike Item, this sets the skin entry name before the bounds and setup, so the plain and
    // button rows look up different records (edit or buttonedit).
    it.Make = [entry, setup](TComponent* owner, TbsSkinData* data) -> TControl* {
        auto* e = new TbsSkinEdit(owner);
        e->SetSkinDataName(entry);
        e->SetBounds(0, 0, 200, 21);
        setup(e);
        if (data)
            e->SetSkinData(data);
        return e;
    };
    it.Index = [](TControl* c) { return static_cast<TbsSkinEdit*>(c)->SkinIndex(); };
    // The edit's window does not paint here: PaintLookTo draws its frame with the given text, and
    // hot picks the mouse-over or focus look, so the focus row needs no real focus.
    it.Paint = [text, hot](TControl* c, HDC dc, int x, int y) {
        // The page's own text settings come back afterwards.
        const int saved = SaveDC(dc);
        // The canvas only borrows dc and is detached before RestoreDC.
        TCanvas canvas;
        canvas.SetHandle(dc);
        static_cast<TbsSkinEdit*>(c)->PaintLookTo(&canvas, x, y, text, hot);
        canvas.SetHandle(nullptr);
        RestoreDC(dc, saved);
    };
    return it;
}

// A memo with its vertical bar on the hidden Parent (the native window paints the text), more lines than fit.
TGalleryItem MemoItem(TWinControl* parent) {
    TGalleryItem it;
    it.State = L"многострочное с полосой";
    it.Class = L"TbsSkinMemo2";
    it.Entry = L"memo";
    it.W = 200;
    it.H = 64;
    // The bar and memo both go on the hidden parent, so the memo gets a real window whose native
    // painting shows the text. The bar is made first at a provisional 19-pixel width.
    it.Make = [parent](TComponent* owner, TbsSkinData* data) -> TControl* {
        auto* bar = new TbsSkinScrollBar(owner);
        bar->SetParent(parent);
        bar->SetKind(sbVertical);
        bar->SetSkinDataName(L"vscrollbar");
        bar->SetDefaultWidth(19);
        bar->SetDefaultHeight(0);
        bar->SetBounds(181, 0, 19, 64);
        auto* m = new TbsSkinMemo2(owner);
        m->SetParent(parent);
        m->SetBounds(0, 0, 181, 64);
        m->Lines()->SetText(L"Лицензионное соглашение\r\nПрограмма распространяется бесплатно.\r\n"
                            L"Автор не отвечает за потерю писем.\r\nПочта проверяется по протоколу IMAP.\r\n"
                            L"Пароли хранятся зашифрованными.");
        if (data) {
            bar->SetSkinData(data);
            m->SetSkinData(data);
        }
        // The skin decides the bar's width; the memo takes the rest.
        m->SetBounds(0, 0, 200 - bar->Width(), 64);
        bar->SetBounds(m->Width(), 0, bar->Width(), 64);
        // Forces the memo's window before the bar is attached to it.
        m->Handle();
        m->SetVScrollBar(bar);
        return m;
    };
    it.Index = [](TControl* c) { return static_cast<TbsSkinMemo2*>(c)->SkinIndex(); };
    // The native window paints into the page DC under a viewport moved to (x, y) and a clip to the
    // memo's size. The skinned bar is then painted beside it at x + the memo's width.
    it.Paint = [](TControl* c, HDC dc, int x, int y) {
        auto* m = static_cast<TbsSkinMemo2*>(c);
        const int saved = SaveDC(dc);
        SetViewportOrgEx(dc, x, y, nullptr);
        IntersectClipRect(dc, 0, 0, m->Width(), m->Height());
        SendMessageW(m->Handle(), WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
        RestoreDC(dc, saved);
        if (TbsSkinScrollBar* bar = m->VScrollBar())
            bar->PaintTo(dc, x + m->Width(), y);
    };
    return it;
}

std::vector<TGalleryItem> EditsFamily(TCustomImageList* images, TWinControl* parent) {
    std::vector<TGalleryItem> items;
    // Rows differ by text, the hot flag and setup; the hover and focus rows differ only in their
    // text.
    const std::wstring login = L"иван.петров";
    items.push_back(EditItem(L"обычное", L"edit", login, false, [](TbsSkinEdit*) {}));
    items.push_back(EditItem(L"наведено", L"edit", login, true, [](TbsSkinEdit*) {}));
    items.push_back(EditItem(L"в фокусе", L"edit", L"imap.почта.рф", true, [](TbsSkinEdit*) {}));
    items.push_back(EditItem(L"только чтение", L"edit", L"C:\\Звуки\\Почта.wav", false,
                             [](TbsSkinEdit* e) { e->SetReadOnly(true); }));
    items.push_back(EditItem(L"длинный текст", L"edit",
                             L"C:\\Users\\Иван\\AppData\\Roaming\\Trelm Mail\\Звуки\\Новое письмо.wav", false,
                             [](TbsSkinEdit*) {}));
    items.push_back(EditItem(L"недоступно", L"edit", L"Напоминание", false,
                             [](TbsSkinEdit* e) { e->SetEnabled(false); }));
    // Uses the buttonedit entry, with picture 0 on its button.
    items.push_back(EditItem(L"с кнопкой", L"buttonedit", L"Звук.wav", false, [images](TbsSkinEdit* e) {
        e->SetButtonMode(true);
        e->SetImages(images);
        e->SetButtonImageIndex(0);
    }));
    items.push_back(EditItem(L"время, по центру", L"edit", L"09:30", false,
                             [](TbsSkinEdit* e) { e->SetAlignment(taCenter); }));
    // The password edit goes through Item and PaintTo, at 121 wide.
    items.push_back(Item<TbsSkinPasswordEdit>(L"пароль с текстом", L"TbsSkinPasswordEdit", L"edit", 121, 21,
                                              [](TbsSkinPasswordEdit* p) { p->SetText(L"пароль"); }));
    // The memo needs the hidden parent for its window, which is why this family takes parent.
    items.push_back(MemoItem(parent));
    return items;
}

std::vector<TGalleryItem> PanelsFamily(TCustomImageList* images) {
    std::vector<TGalleryItem> items;
    using S = TbsSkinScrollBar;
    using P = TbsSkinPanel;
    using G = TbsSkinGroupBox;
    auto bar = [](const std::wstring& state, int w, int h, std::function<void(S*)> setup) {
        // Orientation follows the size: a bar taller than wide switches kind, entry name and
        // default width. So 19 x 120 is vertical, and 200 x 19 stays horizontal on hscrollbar.
        const bool vertical = h > w;
        return Item<S>(state, L"TbsSkinScrollBar", vertical ? L"vscrollbar" : L"hscrollbar", w, h,
                       [vertical, setup](S* b) {
                           if (vertical) {
                               b->SetKind(sbVertical);
                               b->SetSkinDataName(L"vscrollbar");
                               b->SetDefaultWidth(19);
                               b->SetDefaultHeight(0);
                           }
                           setup(b);
                       });
    };
    items.push_back(bar(L"полоса прокрутки", 200, 19, [](S*) {}));
    items.push_back(bar(L"страница, середина", 200, 19, [](S* b) { b->SetRange(0, 99, 20, 40); }));
    // Mouse moves at y 9 of a 19-high, 200-wide bar: x 190 lies in its last ten pixels, where the
    // row's label places the arrow; x 25 lies near the left end, where the next row places the
    // thumb.
    items.push_back(bar(L"стрелка наведена", 200, 19, [](S* b) { b->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(190, 9)); }));
    items.push_back(bar(L"бегунок наведён", 200, 19, [](S* b) { b->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(25, 9)); }));
    items.push_back(bar(L"недоступна", 200, 19, [](S* b) { b->SetEnabled(false); }));
    // The bar with a corner uses its own entry and a 19-pixel marker.
    items.push_back(Item<S>(L"с углом (Both)", L"TbsSkinScrollBar", L"bothhscrollbar", 200, 19, [](S* b) {
        b->SetBothMarkerWidth(19);
        b->SetBoth(true);
    }));
    items.push_back(bar(L"вертикальная", 19, 120, [](S* b) { b->SetRange(0, 100, 30, 100); }));
    items.push_back(Item<P>(L"панель", L"TbsSkinPanel", L"panel", 200, 60, [](P*) {}));
    items.push_back(Item<P>(L"панель с заголовком", L"TbsSkinPanel", L"panel", 200, 60, [images](P* p) {
        p->SetCaption(L"Настройки почты");
        p->SetCaptionImageList(images);
        p->SetCaptionImageIndex(0);
        p->SetCaptionMode(true);
    }));
    items.push_back(Item<P>(L"панель без рамки", L"TbsSkinPanel", L"panel", 200, 60,
                            [](P* p) { p->SetBorderStyle(TbsPanelBorderStyle::bvNone); }));
    items.push_back(
        Item<P>(L"пустая отрисовка", L"TbsSkinPanel", L"panel", 200, 60, [](P* p) { p->SetEmptyDrawing(true); }));
    items.push_back(Item<G>(L"группа", L"TbsSkinGroupBox", L"groupbox", 200, 70,
                            [](G* g) { g->SetCaption(L"Параметры учётной записи"); }));
    items.push_back(Item<G>(L"группа с флажком", L"TbsSkinGroupBox", L"groupbox", 200, 70, [](G* g) {
        g->SetCaption(L"Напоминания");
        g->SetCheckedMode(true);
        g->SetChecked(true);
    }));
    items.push_back(Item<G>(L"группа, свёрнута", L"TbsSkinGroupBox", L"groupbox", 200, 70, [](G* g) {
        g->SetCaption(L"Письма");
        g->SetRollUpMode(true);
        g->SetRollUpState(true);
    }));
    items.push_back(Item<G>(L"заголовок по высоте", L"TbsSkinGroupBox", L"groupbox", 200, 70, [](G* g) {
        g->SetCaption(L"События");
        g->SetUseSkinSize(false);
    }));
    return items;
}

// Push, menu and check controls. Flat check boxes draw on their parent's background: a hidden form in the column's
// button-face colour stands behind them.
// The page control: tabs on each side, close buttons, a row too long for the control and the hidden mode.
std::vector<TGalleryItem> TabsFamily(TWinControl* backdrop, TCustomImageList* images) {
    using T = TbsSkinPageControl;
    // Each page control goes on the backdrop, gets count tab sheets with captions cycling through
    // eight names, then the row's extra setup, then a window, and then page 0 is made active.
    // extra runs before HandleNeeded, so its options are set when the window is made.
    auto pages = [backdrop](const std::wstring& state, int h, int count, std::function<void(T*)> extra) {
        return Item<T>(state, L"TbsSkinPageControl", L"tab", 206, h, [backdrop, count, extra](T* pc) {
            pc->SetParent(backdrop);
            const wchar_t* captions[] = {L"Почта", L"Напоминания", L"Другие", L"Папки", L"Журнал", L"Звуки",
                                         L"Вид", L"Сеть"};
            for (int i = 0; i < count; ++i) {
                auto* s = new TbsSkinTabSheet(nullptr);  // freed with its page control
                s->SetCaption(captions[i % 8]);
                s->SetPageControl(pc);
            }
            extra(pc);
            pc->HandleNeeded();
            pc->SetActivePageIndex(0);
        });
    };
    std::vector<TGalleryItem> items;
    items.push_back(pages(L"вкладки сверху", 80, 3, [](T*) {}));
    items.push_back(pages(L"вкладки снизу", 80, 3, [](T* pc) { pc->SetTabPosition(tpBottom); }));
    items.push_back(pages(L"вкладки слева", 110, 3, [](T* pc) { pc->SetTabPosition(tpLeft); }));
    items.push_back(pages(L"вкладки справа", 110, 3, [](T* pc) { pc->SetTabPosition(tpRight); }));
    items.push_back(pages(L"кнопки закрытия", 80, 2, [](T* pc) { pc->SetShowCloseButtons(true); }));
    // Eight tabs at 206 wide, the row-too-long case.
    items.push_back(pages(L"длинный ряд", 80, 8, [](T*) {}));
    items.push_back(pages(L"скрытый режим", 60, 2, [](T* pc) { pc->HideBorderAndTabs(); }));
    // Gives page i picture i, so the glyph rows keep to two pages, matching the two pictures of
    // GalleryImages.
    auto glyphs = [images](TbsButtonLayout layout) {
        return [images, layout](T* pc) {
            pc->SetTabImages(images);
            for (int i = 0; i < pc->PageCount(); ++i)
                pc->Pages(i)->SetImageIndex(i);
            pc->SetTabExtededDraw(true);
            pc->SetTabLayout(layout);
            pc->SetTabMargin(4);
            pc->SetTabSpacing(4);
        };
    };
    items.push_back(pages(L"значок слева", 80, 2, glyphs(blGlyphLeft)));
    items.push_back(pages(L"значок справа", 80, 2, glyphs(blGlyphRight)));
    return items;
}

std::vector<TGalleryItem> ButtonsFamily(TCustomImageList* images, TWinControl* backdrop) {
    std::vector<TGalleryItem> items;
    using P = TbsSkinButton;
    using M = TbsSkinMenuButton;
    using C = TbsSkinCheckRadioBox;
    // Push-button rows are 110 x 25 on the button entry; the pressed row sends CM_MOUSEENTER and
    // sets Down to combine hover with pressed.
    auto push = [](const std::wstring& state, const std::wstring& caption, std::function<void(P*)> extra) {
        return Item<P>(state, L"TbsSkinButton", L"button", 110, 25, [caption, extra](P* b) {
            b->SetCaption(caption);
            extra(b);
        });
    };
    items.push_back(push(L"кнопка", L"Примен.", [](P*) {}));
    items.push_back(push(L"кнопка, наведена", L"Фаил", [](P* b) { b->Perform(CM_MOUSEENTER); }));
    items.push_back(push(L"кнопка, нажата", L"Скины", [](P* b) {
        b->Perform(CM_MOUSEENTER);
        b->SetDown(true);
    }));
    items.push_back(push(L"кнопка, недоступна", L"Фаил", [](P* b) { b->SetEnabled(false); }));
    items.push_back(push(L"кнопка с картинкой", L"Почта", [images](P* b) {
        b->SetImageList(images);
        b->SetImageIndex(0);
    }));
    // Menu-button rows are 130 x 25 on the toolmenubutton entry.
    auto menu = [](const std::wstring& state, std::function<void(M*)> extra) {
        return Item<M>(state, L"TbsSkinMenuButton", L"toolmenubutton", 130, 25, [extra](M* b) {
            b->SetCaption(L"Действия");
            extra(b);
        });
    };
    items.push_back(menu(L"меню-кнопка", [](M*) {}));
    items.push_back(menu(L"меню-кнопка, наведена", [](M* b) { b->Perform(CM_MOUSEENTER); }));
    items.push_back(menu(L"с частью меню", [](M* b) {
        b->SetTrackButtonMode(true);
        b->Perform(CM_MOUSEENTER);
    }));
    // Check and radio rows sit on the backdrop, whose colour Gallery sets to the column's button
    // face. Radio rows switch to the radiobox entry and share group 1.
    auto box = [backdrop](const std::wstring& state, const std::wstring& caption, bool radio,
                          std::function<void(C*)> extra) {
        return Item<C>(state, L"TbsSkinCheckRadioBox", radio ? L"radiobox" : L"checkbox", 210, 20,
                       [backdrop, caption, radio, extra](C* c) {
                           c->SetParent(backdrop);
                           c->SetCaption(caption);
                           if (radio) {
                               c->SetRadio(true);
                               c->SetSkinDataName(L"radiobox");
                               c->SetGroupIndex(1);
                           }
                           extra(c);
                       });
    };
    items.push_back(box(L"флажок", L"Использовать звук", false, [](C*) {}));
    items.push_back(box(L"флажок, установлен", L"Свернуть в трей", false, [](C* c) { c->SetChecked(true); }));
    items.push_back(box(L"флажок, наведён", L"Показывать текст письма", false, [](C* c) {
        c->SetChecked(true);
        c->Perform(CM_MOUSEENTER);
    }));
    items.push_back(box(L"флажок, серый", L"Повторять звук", false, [](C* c) { c->SetState(cbGrayed); }));
    items.push_back(box(L"флажок, недоступен", L"Проверять все сразу", false, [](C* c) {
        c->SetChecked(true);
        c->SetEnabled(false);
    }));
    items.push_back(box(L"переключатель", L"Русский", true, [](C*) {}));
    items.push_back(box(L"переключатель, выбран", L"Український", true, [](C* c) { c->SetChecked(true); }));
    items.push_back(box(L"переключатель, недоступен", L"Беларускі", true, [](C* c) {
        c->SetChecked(true);
        c->SetEnabled(false);
    }));
    return items;
}

// A scroll host as its window shows it: the arrows of its frame, its client image and its windowless children.
void PaintScrollHost(TbsSkinControl* host, TbsNcArrowScroller& arrows, HDC dc, int x, int y) {
    // First the frame arrows are drawn with the viewport moved to (x, y). The client image then
    // starts past the first arrow: to its right for a horizontal scroller, below it for a vertical
    // one.
    int saved = SaveDC(dc);
    OffsetViewportOrgEx(dc, x, y, nullptr);
    arrows.DrawButtons(dc);
    RestoreDC(dc, saved);
    // For example, a horizontal tool bar whose first arrow shows gets left = kNcArrowSize and top
    // = 0, so the client and its buttons shift right by that width.
    const int left = arrows.Buttons[0].Visible && !arrows.Vertical ? kNcArrowSize : 0;
    const int top = arrows.Buttons[0].Visible && arrows.Vertical ? kNcArrowSize : 0;
    saved = SaveDC(dc);
    // Clipped to the client area at its shifted place. Only visible windowless skin children are
    // painted, each at its own Left/Top inside that area.
    IntersectClipRect(dc, x + left, y + top, x + left + host->ClientWidth(), y + top + host->ClientHeight());
    host->PaintTo(dc, x + left, y + top);
    for (int i = 0; i < host->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TbsGraphicSkinControl*>(host->Controls(i)); b && b->Visible())
            b->PaintTo(dc, x + left + b->Left(), y + top + b->Top());
    RestoreDC(dc, saved);
}

// A tool bar or scroll panel on the backdrop with a row of speed buttons (captions: each one's text).
template <typename T>
TGalleryItem ScrollHostItem(const std::wstring& state, const std::wstring& cls, const std::wstring& entry, int h,
                            TWinControl* backdrop, TCustomImageList* images, std::vector<std::wstring> captions,
                            int buttonW, std::function<void(T*)> setup) {
    // Items are 206 wide. The speed buttons are placed side by side, buttonW apart and centred in
    // height h. Picture indices alternate 0 and 1, and captions show only when not empty.
    TGalleryItem it = Item<T>(state, cls, entry, 206, h, [=](T* host) {
        host->SetParent(backdrop);
        int x = 0;
        for (size_t i = 0; i < captions.size(); ++i, x += buttonW) {
            auto* b = new TbsSkinSpeedButton(host);
            b->SetParent(host);
            // For example, h 30 puts each 24-high button at y 3.
            b->SetBounds(x, (h - 24) / 2, buttonW, 24);
            b->SetImageList(images);
            b->SetImageIndex(static_cast<int>(i % 2));
            b->SetCaption(captions[i]);
            b->SetShowCaption(!captions[i].empty());
        }
        setup(host);
    });
    auto make = it.Make;
    // The wrapper runs after Item's Make has bound the host, then gives each speed-button child
    // the same data. Finally the host gets a window and realigns.
    it.Make = [make](TComponent* owner, TbsSkinData* data) -> TControl* {
        auto* host = static_cast<T*>(make(owner, data));
        for (int i = 0; i < host->ControlCount(); ++i)
            if (auto* b = dynamic_cast<TbsSkinSpeedButton*>(host->Controls(i)))
                b->SetSkinData(data);
        host->HandleNeeded();
        host->Realign();
        return host;
    };
    it.Paint = [](TControl* c, HDC dc, int x, int y) {
        auto* host = static_cast<T*>(c);
        PaintScrollHost(host, host->Scroller(), dc, x, y);
    };
    return it;
}

std::vector<TGalleryItem> BarsFamily(TCustomImageList* images, TWinControl* backdrop) {
    std::vector<TGalleryItem> items;
    using S = TbsSkinSpeedButton;
    using M = TbsSkinMenuSpeedButton;
    // toolbutton rows are 96 x 25 with a caption; other entries are 30 x 30 squares with a picture
    // only.
    auto speed = [images](const std::wstring& state, const std::wstring& entry, bool flat,
                          std::function<void(S*)> extra) {
        return Item<S>(state, L"TbsSkinSpeedButton", entry, entry == L"toolbutton" ? 96 : 30,
                       entry == L"toolbutton" ? 25 : 30, [images, entry, flat, extra](S* b) {
                           b->SetSkinDataName(entry);
                           b->SetFlat(flat);
                           b->SetImageList(images);
                           b->SetImageIndex(0);
                           if (entry == L"toolbutton")
                               b->SetCaption(L"Почта");
                           extra(b);
                       });
    };
    auto hot = [](S* b) { b->Perform(CM_MOUSEENTER); };
    // A pressed row gives the button group 1 before setting Down.
    auto down = [](S* b) {
        b->SetGroupIndex(1);
        b->SetDown(true);
    };
    items.push_back(speed(L"кнопка панели", L"toolbutton", false, [](S*) {}));
    items.push_back(speed(L"кнопка панели, наведена", L"toolbutton", false, hot));
    items.push_back(speed(L"кнопка панели, нажата", L"toolbutton", false, down));
    items.push_back(speed(L"кнопка панели, недоступна", L"toolbutton", false, [](S* b) { b->SetEnabled(false); }));
    items.push_back(speed(L"плоская", L"toolbutton", true, [](S*) {}));
    items.push_back(speed(L"плоская, наведена", L"toolbutton", true, hot));
    items.push_back(speed(L"квадратная плоская", L"resizetoolbutton", true, [](S*) {}));
    items.push_back(speed(L"квадратная, наведена", L"resizetoolbutton", true, hot));
    items.push_back(speed(L"квадратная, нажата", L"resizetoolbutton", true, down));
    auto menu = [](const std::wstring& state, std::function<void(M*)> extra) {
        return Item<M>(state, L"TbsSkinMenuSpeedButton", L"toolmenubutton", 120, 25, [extra](M* b) {
            b->SetCaption(L"Действия");
            extra(b);
        });
    };
    items.push_back(menu(L"меню-кнопка панели", [](M*) {}));
    items.push_back(menu(L"меню-кнопка, наведена", [](M* b) { b->Perform(CM_MOUSEENTER); }));
    items.push_back(menu(L"с частью меню, наведена", [](M* b) {
        b->SetTrackButtonMode(true);
        b->Perform(CM_MOUSEENTER);
    }));
    // A new-style menu button with its menu part below, at 60 x 45 on the resizetoolbutton entry,
    // shown in hover.
    items.push_back(
        Item<M>(L"новый вид, часть снизу", L"TbsSkinMenuSpeedButton", L"resizetoolbutton", 60, 45, [](M* b) {
            b->SetNewStyle(true);
            b->SetTrackPosition(bstpBottom);
            b->SetTrackButtonMode(true);
            b->SetCaption(L"Вид");
            b->Perform(CM_MOUSEENTER);
        }));
    items.push_back(Item<TbsSkinStatusBar>(L"строка состояния", L"TbsSkinStatusBar", L"statusbar", 200, 21,
                                           [](TbsSkinStatusBar* b) {
                                               // alNone keeps the status bar at its given bounds
                                               // instead of docking it to an edge.
                                               b->SetAlign(alNone);
                                               b->SetSizeGrip(true);
                                               b->SetCaption(L"Писем: 3");
                                           }));
    using TB = TbsSkinToolBar;
    items.push_back(ScrollHostItem<TB>(L"панель инструментов", L"TbsSkinToolBar", L"toolpanel", 30, backdrop, images,
                                       {L"Почта", L"Ответ", L"Удалить"}, 66, [](TB* bar) { bar->SetFlat(true); }));
    // Nine caption-less buttons 30 wide make 270 pixels on a 206-wide bar, which is more than it
    // shows. ButtonClick(1) then presses the scroller's second button once.
    items.push_back(ScrollHostItem<TB>(L"панель прокручена", L"TbsSkinToolBar", L"toolpanel", 30, backdrop, images,
                                       std::vector<std::wstring>(9), 30, [](TB* bar) {
                                           bar->SetCanScroll(true);
                                           bar->HandleNeeded();
                                           bar->Realign();
                                           bar->Scroller().ButtonClick(1);
                                       }));
    using SP = TbsSkinScrollPanel;
    // Six buttons 84 wide (504 pixels) on a 206-wide panel. The panel starts at offset 120, and
    // its second scroll button is pressed once after UpDateSize.
    items.push_back(ScrollHostItem<SP>(L"прокрутка, середина", L"TbsSkinScrollPanel", L"panel", 34, backdrop,
                                       images, {L"Входящие", L"Отправленные", L"Черновики", L"Корзина", L"Спам",
                                                L"Архив"},
                                       84, [](SP* p) {
                                           p->SetScrollOffset(120);
                                           p->HandleNeeded();
                                           p->UpDateSize();
                                           p->Scroller().ButtonClick(1);
                                       }));
    return items;
}

// A spin edit painted with its value's text.
TGalleryItem SpinItem(const std::wstring& state, std::function<void(TbsSkinSpinEdit*)> setup) {
    TGalleryItem it;
    it.State = state;
    it.Class = L"TbsSkinSpinEdit";
    it.Entry = L"spinedit";
    it.W = 90;
    it.H = 21;
    // Here the data is bound before setup, so the hover rows aim their mouse moves at Button(0)
    // and Button(1) as the bound look lays them out. The maximum of 99999 is set before any row's
    // value, and the values go up to 86400.
    it.Make = [setup](TComponent* owner, TbsSkinData* data) -> TControl* {
        auto* e = new TbsSkinSpinEdit(owner);
        e->SetBounds(0, 0, 90, 21);
        e->SetMaxValue(99999);
        if (data)
            e->SetSkinData(data);
        setup(e);
        return e;
    };
    it.Index = [](TControl* c) { return static_cast<TbsSkinSpinEdit*>(c)->SkinIndex(); };
    // Painted from the inner edit's current text, so the value set in setup shows without the edit
    // window painting itself.
    it.Paint = [](TControl* c, HDC dc, int x, int y) {
        const int saved = SaveDC(dc);
        TCanvas canvas;
        canvas.SetHandle(dc);
        auto* e = static_cast<TbsSkinSpinEdit*>(c);
        e->PaintSkinTo(&canvas, x, y, e->Edit()->Text());
        canvas.SetHandle(nullptr);
        RestoreDC(dc, saved);
    };
    return it;
}

// Russian month and day names with a dotted day-month-year date.
TFormatSettings RussianDates() {
    // Starts from the invariant settings and replaces only the long month names, the short day
    // names (index 0 is Sunday), the separator and the short date format.
    TFormatSettings fs = TFormatSettings::Invariant();
    const wchar_t* months[] = {L"Январь", L"Февраль", L"Март",     L"Апрель",  L"Май",    L"Июнь",
                               L"Июль",   L"Август",  L"Сентябрь", L"Октябрь", L"Ноябрь", L"Декабрь"};
    const wchar_t* days[] = {L"Вс", L"Пн", L"Вт", L"Ср", L"Чт", L"Пт", L"Сб"};
    for (int i = 0; i < 12; ++i)
        fs.LongMonthNames[i] = months[i];
    for (int i = 0; i < 7; ++i)
        fs.ShortDayNames[i] = days[i];
    fs.DateSeparator = L'.';
    fs.ShortDateFormat = L"dd.MM.yyyy";
    return fs;
}

// A date edit as the notifier's reminder page holds it, closed or with its calendar painted below it.
TGalleryItem DateEditItem(const std::wstring& state, bool open) {
    TGalleryItem it;
    it.State = state;
    it.Class = L"TbsSkinDateEdit";
    it.Entry = L"buttonedit";
    it.W = 200;
    // An open row reserves 150 pixels under the 21-high edit for the calendar.
    it.H = open ? 21 + 150 : 21;
    it.Make = [](TComponent* owner, TbsSkinData* data) -> TControl* {
        auto* e = new TbsSkinDateEdit(owner);
        e->SetBounds(0, 0, 90, 21);
        e->SetDateFormatSettings(RussianDates());
        e->SetFirstDayOfWeek(Mon);
        e->SetAlignment(taCenter);
        // A fixed clock and a fixed date make the calendar draw the same month and marks on every
        // run.
        e->SetClock([] { return EncodeDate(2026, 6, 15); });
        if (data)
            e->SetSkinData(data);
        e->SetDate(EncodeDate(2026, 6, 19));
        // The calendar gets the same data, which is null in the built-in column.
        e->Calendar()->SetSkinData(data);
        return e;
    };
    it.Index = [](TControl* c) { return static_cast<TbsSkinDateEdit*>(c)->SkinIndex(); };
    // The edit paints with its formatted text. When open, the calendar goes right below it at y +
    // 21, followed by up to four of its speed buttons at their positions inside it.
    it.Paint = [open](TControl* c, HDC dc, int x, int y) {
        auto* e = static_cast<TbsSkinDateEdit*>(c);
        const int saved = SaveDC(dc);
        TCanvas canvas;
        canvas.SetHandle(dc);
        e->PaintSkinTo(&canvas, x, y, e->EditText());
        canvas.SetHandle(nullptr);
        RestoreDC(dc, saved);
        if (!open)
            return;
        TbsSkinPopupMonthCalendar* cal = e->Calendar();
        cal->PaintTo(dc, x, y + 21);
        for (int i = 0; i < 4; ++i)
            if (TbsSkinSpeedButton* b = cal->Button(i))
                b->PaintTo(dc, x + b->Left(), y + 21 + b->Top());
    };
    return it;
}

std::vector<TGalleryItem> SpinsFamily() {
    using U = TbsSkinUpDown;
    std::vector<TGalleryItem> items;
    items.push_back(SpinItem(L"число", [](TbsSkinSpinEdit* e) { e->SetValue(993); }));
    items.push_back(SpinItem(L"наведено", [](TbsSkinSpinEdit* e) {
        e->SetValue(86400);
        e->Perform(CM_MOUSEENTER);
    }));
    items.push_back(SpinItem(L"стрелка вверх наведена", [](TbsSkinSpinEdit* e) {
        e->SetValue(30);
        e->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(e->Button(0).R.Left + 3, e->Button(0).R.Top + 3));
    }));
    items.push_back(SpinItem(L"стрелка вниз наведена", [](TbsSkinSpinEdit* e) {
        e->SetValue(1);
        e->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(e->Button(1).R.Left + 3, e->Button(1).R.Top + 3));
    }));
    items.push_back(SpinItem(L"недоступно", [](TbsSkinSpinEdit* e) {
        e->SetValue(60);
        e->SetEnabled(false);
    }));
    auto updown = [](const std::wstring& state, TUDOrientation o, std::function<void(U*)> extra) {
        // Vertical arrows are 17 x 34 on vupdown; horizontal ones are 34 x 17 on hupdown.
        const bool vert = o == udVertical;
        return Item<U>(state, L"TbsSkinUpDown", vert ? L"vupdown" : L"hupdown", vert ? 17 : 34, vert ? 34 : 17,
                       [o, vert, extra](U* u) {
                           u->SetOrientation(o);
                           u->SetSkinDataName(vert ? L"vupdown" : L"hupdown");
                           extra(u);
                       });
    };
    items.push_back(updown(L"стрелки", udHorizontal, [](U*) {}));
    // The mouse moves 2 pixels inside the target button's rectangle, read from the control after
    // its bounds are set.
    items.push_back(updown(L"правая наведена", udHorizontal,
                           [](U* u) { u->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(u->Button(0).R.Left + 2, 4)); }));
    items.push_back(updown(L"вертикальные", udVertical, [](U*) {}));
    items.push_back(updown(L"нижняя наведена", udVertical,
                           [](U* u) { u->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(4, u->Button(1).R.Top + 2)); }));
    items.push_back(updown(L"недоступны", udHorizontal, [](U* u) { u->SetEnabled(false); }));
    items.push_back(DateEditItem(L"дата", false));
    items.push_back(DateEditItem(L"дата, календарь открыт", true));
    return items;
}

void Text(HDC dc, int x, int y, int w, const std::wstring& s, UINT align) {
    // Draws one line, vertically centred in an 18-pixel band of width w and cut with an ellipsis
    // when too long; align picks left or centre.
    RECT r{x, y, x + w, y + 18};
    DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &r, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}


// A report view with Cyrillic rows; the items come from the view itself (not owner data).
TbsSkinListView* MakeView(TComponent* Owner, TWinControl* Host, TbsSkinData* Data, int W, int H, TViewStyle Style,
                          bool DrawSkin) {
    auto* v = new TbsSkinListView(Owner);
    v->SetParent(Host);
    v->SetBounds(0, 0, W, H);
    v->SetViewStyle(Style);
    v->SetRowSelect(true);
    // With HideSelection off, the selected row stays highlighted although the view never gets
    // focus here.
    v->SetHideSelection(false);
    v->SetReadOnly(true);
    // Three columns 80, 70 and 90 wide, 240 in all, in a 210-wide view.
    const wchar_t* heads[] = {L"Логин", L"Домен", L"Сервер"};
    const int widths[] = {80, 70, 90};
    for (int i = 0; i < 3; ++i) {
        TListColumn* c = v->Columns()->Add();
        c->SetCaption(heads[i]);
        c->SetWidth(widths[i]);
    }
    const wchar_t* rows[][3] = {{L"иван", L"почта.рф", L"imap.почта.рф"},
                                {L"анна", L"mail.ru", L"imap.mail.ru"},
                                {L"пётр", L"yandex.ru", L"imap.yandex.ru"},
                                {L"ольга", L"list.ru", L"imap.list.ru"}};
    for (const auto& r : rows) {
        TListItem* it = v->Items()->Add();
        it->SetCaption(r[0]);
        it->SubItems()->Add(r[1]);
        it->SubItems()->Add(r[2]);
    }
    v->SetItemSkinDataName(L"listbox");
    // DrawSkin turns on the view's own item drawing, the only difference between paired rows.
    v->SetDrawSkin(DrawSkin);
    if (Data)
        v->SetSkinData(Data);
    v->HandleNeeded();
    v->Items()->Item(1)->SetSelected(true);
    return v;
}

// The view's header (painted by the view) and its rows (painted by the native control and the view's item drawing).
void PaintView(TControl* C, HDC DC, int X, int Y) {
    auto* v = static_cast<TbsSkinListView*>(C);
    // The native control prints its client, with erase, into the page DC through WM_PRINTCLIENT.
    // The header is a child window outside PRF_CLIENT, so the view paints it itself when it has
    // subclassed one.
    SaveDC(DC);
    SetViewportOrgEx(DC, X, Y, nullptr);
    IntersectClipRect(DC, 0, 0, v->Width(), v->Height());
    SendMessageW(v->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(DC), PRF_CLIENT | PRF_ERASEBKGND);
    if (v->SubclassedHeader())
        v->PaintHeader(DC);
    // RestoreDC(-1) undoes the SaveDC above, restoring viewport and clip together.
    RestoreDC(DC, -1);
}

TGalleryItem ViewItem(const std::wstring& State, TWinControl* Host, TViewStyle Style, bool DrawSkin,
                      std::function<void(TbsSkinListView*)> Setup = {}) {
    TGalleryItem it;
    it.State = State;
    it.Class = L"TbsSkinListView";
    it.Entry = L"listview";
    it.W = 210;
    it.H = 96;
    // Setup runs after MakeView, on a view that already has a window, items and a selection.
    it.Make = [=](TComponent* Owner, TbsSkinData* Data) -> TControl* {
        TbsSkinListView* v = MakeView(Owner, Host, Data, 210, 96, Style, DrawSkin);
        if (Setup)
            Setup(v);
        return v;
    };
    it.Index = [](TControl* C) { return static_cast<TbsSkinListView*>(C)->SkinIndex(); };
    it.Paint = PaintView;
    return it;
}

// The skinned list and tree views, real windows on the hidden host: report and list style, with and without their own
// item drawing, a pressed header section, a tree.
std::vector<TGalleryItem> ViewsFamily(TWinControl* Host, TCustomImageList* Images) {
    std::vector<TGalleryItem> items;
    items.push_back(ViewItem(L"отчёт", Host, vsReport, false));
    items.push_back(ViewItem(L"отчёт, DrawSkin", Host, vsReport, true));
    // Sub-item pictures alternate 0 and 1 by row.
    items.push_back(ViewItem(L"DrawSkin, значки столбцов", Host, vsReport, true, [Images](TbsSkinListView* v) {
        v->SetSmallImages(Images);
        for (int i = 0; i < v->Items()->Count(); ++i)
            v->Items()->Item(i)->SetSubItemImages(0, i % 2);
    }));
    items.push_back(ViewItem(L"список", Host, vsList, false));
    items.push_back(ViewItem(L"список, DrawSkin", Host, vsList, true));
    for (bool drawSkin : {false, true}) {
        TGalleryItem tree;
        tree.State = drawSkin ? L"дерево, DrawSkin" : L"дерево";
        tree.Class = L"TbsSkinTreeView";
        tree.Entry = L"treeview";
        tree.W = 210;
        tree.H = 110;
        // Each tree gets three top-level folders with two children each. Once the window exists,
        // the first folder is expanded (not recursively) and its first child selected.
        tree.Make = [Host, drawSkin](TComponent* Owner, TbsSkinData* Data) -> TControl* {
            auto* t = new TbsSkinTreeView(Owner);
            t->SetParent(Host);
            t->SetBounds(0, 0, 210, 110);
            const wchar_t* folders[] = {L"Входящие", L"Отправленные", L"Корзина"};
            for (const wchar_t* f : folders) {
                TTreeNode* top = t->Items()->Add(nullptr, f);
                t->Items()->AddChild(top, L"Письмо от Ивана");
                t->Items()->AddChild(top, L"Напоминание");
            }
            t->SetDrawSkin(drawSkin);
            if (Data)
                t->SetSkinData(Data);
            t->HandleNeeded();
            t->Items()->GetFirstNode()->Expand(false);
            t->SetSelected(t->Items()->GetFirstNode()->Item(0));
            return t;
        };
        tree.Index = [](TControl* C) { return static_cast<TbsSkinTreeView*>(C)->SkinIndex(); };
        // Uses the same WM_PRINTCLIENT approach as PaintView, without a header.
        tree.Paint = [](TControl* C, HDC DC, int X, int Y) {
            auto* t = static_cast<TbsSkinTreeView*>(C);
            SaveDC(DC);
            SetViewportOrgEx(DC, X, Y, nullptr);
            IntersectClipRect(DC, 0, 0, t->Width(), t->Height());
            SendMessageW(t->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(DC), PRF_CLIENT | PRF_ERASEBKGND);
            RestoreDC(DC, -1);
        };
        items.push_back(tree);
    }
    items.push_back(ViewItem(L"нажатый заголовок", Host, vsReport, false, [](TbsSkinListView* v) {
        // a press in the middle of the second section, as the mouse makes it
        if (HWND h = v->SubclassedHeader()) {
            // x 110 falls in the second section, which spans 80 to 150 after the 80-wide first
            // column.
            SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(110, 6));
            // Releases any capture the press took, since no button-up follows.
            ReleaseCapture();
        }
    }));
    return items;
}

// The skinned list box with its inner list and bar, at (X, Y) of DC.
void PaintListBox(TbsSkinCustomListBox* L, HDC DC, int X, int Y) {
    L->PaintTo(DC, X, Y);
    // The frame and skin parts come from PaintTo. The inner list is then painted in ListRectNow's
    // rectangle under its own viewport and clip, and the bar, if any, at its own offset.
    const TRect r = L->ListRectNow();
    SaveDC(DC);
    SetViewportOrgEx(DC, X + r.Left, Y + r.Top, nullptr);
    IntersectClipRect(DC, 0, 0, r.Width(), r.Height());
    L->ListBox->PaintTo(DC);
    RestoreDC(DC, -1);
    if (L->ScrollBar)
        L->ScrollBar->PaintTo(DC, X + L->ScrollBar->Left(), Y + L->ScrollBar->Top());
}

// Seven words; a combo with DropDownCount 5 shows five of them in its popup.
const wchar_t* const kListWords[] = {L"Входящие", L"Отправленные", L"Черновики", L"Корзина", L"Спам", L"Архив",
                                     L"Рассылки"};

// A list item of the family: the control made on the hidden host, painted by Paint.
template <typename T>
TGalleryItem HostedItem(const std::wstring& State, const std::wstring& Entry, int W, int H, TWinControl* Host,
                        int CtlW, int CtlH, std::function<void(T*)> Setup,
                        std::function<void(T*, HDC, int, int)> Paint) {
    TGalleryItem it;
    it.State = State;
    // Class is left empty here; each caller sets it on the returned item.
    it.Entry = Entry;
    it.W = W;
    it.H = H;
    // The control gets a window on Host and its skin before Setup, so Setup fills a live control;
    // ChangeSkinData then lays it out again with that content.
    it.Make = [=](TComponent* Owner, TbsSkinData* Data) -> TControl* {
        auto* c = new T(Owner);
        c->SetParent(Host);
        c->SetBounds(0, 0, CtlW, CtlH);
        if (Data)
            c->SetSkinData(Data);
        c->HandleNeeded();
        Setup(c);
        c->ChangeSkinData();
        return c;
    };
    it.Index = [](TControl* C) { return static_cast<T*>(C)->SkinIndex(); };
    it.Paint = [Paint](TControl* C, HDC DC, int X, int Y) { Paint(static_cast<T*>(C), DC, X, Y); };
    return it;
}

// The list box, the combo box (fixed and editable) and the office list and combo box, each closed and open (the
// popup painted under the box as it opens).
std::vector<TGalleryItem> ListsFamily(TCustomImageList* Images, TWinControl* Host) {
    std::vector<TGalleryItem> items;
    using LB = TbsSkinListBox;
    using CB = TbsSkinComboBox;
    using OL = TbsSkinOfficeListBox;
    using OC = TbsSkinOfficeComboBox;
    auto fillList = [](TStrings* s) {
        for (const wchar_t* w : kListWords)
            s->Add(w);
    };
    auto list = HostedItem<LB>(L"список", L"listbox", 210, 100, Host, 210, 100, [=](LB* l) {
        fillList(l->Items());
        l->SetItemIndex(1);
    }, [](LB* l, HDC dc, int x, int y) { PaintListBox(l, dc, x, y); });
    list.Class = L"TbsSkinListBox";
    items.push_back(list);
    // An editable combo's inner edit is painted separately with DoPaint2 at its own position and
    // size.
    auto paintCombo = [](CB* c, HDC dc, int x, int y) {
        c->PaintTo(dc, x, y);
        if (TbsCustomEdit* e = c->Edit()) {
            SaveDC(dc);
            SetViewportOrgEx(dc, x + e->Left(), y + e->Top(), nullptr);
            IntersectClipRect(dc, 0, 0, e->Width(), e->Height());
            e->DoPaint2(dc);
            RestoreDC(dc, -1);
        }
    };
    // Nothing opens on screen: the popup list is sized and filled as a drop-down would be, then
    // painted under the box. For example, seven words with DropDownCount 5 give five rows, with
    // the third word selected.
    auto openCombo = [paintCombo](CB* c, HDC dc, int x, int y) {
        paintCombo(c, dc, x, y);
        TbsPopupListBox* l = c->ListBox();
        l->HandleNeeded();
        // An empty entry name is used when the combo found no skin entry, so the popup stays in
        // the built-in look in that column.
        l->SetSkinDataName(c->SkinIndex() != -1 ? L"listbox" : L"");
        l->SetWidth(c->Width());
        l->SetRowCount(std::min(c->Items()->Count(), c->DropDownCount()));
        l->ChangeSkinData();  // lays the inner list out for the new size
        l->SetItemIndex(2);
        PaintListBox(l, dc, x, y + c->Height());
    };
    for (bool open : {false, true}) {
        for (bool edit : {false, true}) {
            // Four rows come from two flags, plain or editable and closed or open. An open row
            // reserves 112 pixels under the 22-high box.
            auto it = HostedItem<CB>(std::wstring(edit ? L"с правкой" : L"выбор") + (open ? L", открыт" : L""),
                                     L"combobox", 180, open ? 22 + 112 : 22, Host, 180, 22, [=](CB* c) {
                                         if (edit)
                                             c->SetStyle(bscbEditStyle);
                                         fillList(c->Items());
                                         c->SetDropDownCount(5);
                                         c->SetItemIndex(0);
                                     }, open ? std::function<void(CB*, HDC, int, int)>(openCombo)
                                             : std::function<void(CB*, HDC, int, int)>(paintCombo));
            it.Class = L"TbsSkinComboBox";
            items.push_back(it);
        }
    }
    // With a header, item 0 is the header and the three languages are items 1 to 3; without one,
    // they are items 0 to 2. Pictures cycle over the list's count: 0, 1, 0 with two pictures.
    auto fillOffice = [Images](TbsSkinOfficeItems* items, bool header) {
        if (header)
            items->AddItem()->SetHeader(true), items->GetItem(0)->SetCaption(L"Язык");
        const wchar_t* langs[] = {L"  Русский", L"  Беларускi", L"  Український"};
        for (int i = 0; i < 3; ++i) {
            TbsSkinOfficeItem* it = items->AddItem();
            it->SetCaption(langs[i]);
            it->SetImageIndex(i % Images->Count());
        }
    };
    auto office = HostedItem<OL>(L"офисный список", L"listbox", 210, 100, Host, 210, 100, [=](OL* l) {
        l->SetImages(Images);
        l->SetItemHeight(22);
        l->SetShowItemTitles(false);
        fillOffice(l->Items(), true);
        // Clears item 1's title, disables item 3 (the last language) and selects item 2.
        l->Items()->GetItem(1)->SetTitle(L"");
        l->Items()->GetItem(3)->SetEnabled(false);
        l->SetItemIndex(2);
    }, [](OL* l, HDC dc, int x, int y) {
        l->PaintTo(dc, x, y);
        if (l->ScrollBar)
            l->ScrollBar->PaintTo(dc, x + l->ScrollBar->Left(), y + l->ScrollBar->Top());
    });
    office.Class = L"TbsSkinOfficeListBox";
    items.push_back(office);
    for (bool open : {false, true}) {
        auto it = HostedItem<OC>(open ? L"офисный, открыт" : L"офисный выбор", L"combobox", 180, open ? 22 + 74 : 22,
                                 Host, 180, 22, [=](OC* c) {
                                     c->SetImages(Images);
                                     c->SetUseSkinSize(false);
                                     c->SetListBoxItemHeight(22);
                                     c->SetListBoxShowItemTitles(false);
                                     // A one-element loop over the default font: it becomes 14
                                     // pixels high and bold, and is then given to the drop-down
                                     // list as its default font.
                                     for (TFont* f : {c->DefaultFont()}) {
                                         f->SetHeight(14);
                                         f->SetStyle({fsBold});
                                     }
                                     c->SetListBoxDefaultFont(c->DefaultFont());
                                     fillOffice(c->Items(), false);
                                     c->InitItemIndex(2);
                                 }, [open](OC* c, HDC dc, int x, int y) {
                                     c->PaintTo(dc, x, y);
                                     if (!open)
                                         return;
                                     // The popup takes the box's width and the height of three
                                     // rows from CalcHeight(3); the row reserves 74 pixels under
                                     // the box for it.
                                     TbsPopupOfficeListBox* l = c->ListBox();
                                     l->SetWidth(c->Width());
                                     l->SetHeight(l->CalcHeight(3));
                                     l->InitItemIndex(1);
                                     l->PaintTo(dc, x, y + c->Height());
                                 });
        it.Class = L"TbsSkinOfficeComboBox";
        items.push_back(it);
    }
    return items;
}

// The pickers, linked as a folder page links them, on a folder tree with Cyrillic names three levels below C:\ (made
// here when missing): the folder list in the current folder, the file list following it, the label showing it.
struct TPickerChain {
    // All five are made together by MakePickerChain. A row keeps one member as its control, and
    // the others stay with the owner.
    TbsSkinDirectoryListBox* Folders = nullptr;
    TbsSkinFileListBox* Files = nullptr;
    TbsSkinStdLabel* Label = nullptr;
    TbsSkinDriveComboBox* Drives = nullptr;
    TbsSkinFilterComboBox* Filter = nullptr;
};

// Three levels below C:\; MakePickerTree makes it and three subfolders under it.
const wchar_t kPickerFolder[] = L"C:\\Почта\\Входящие\\Архив";

void MakePickerTree() {
    // Parents come before children. CreateDirectoryW does not touch a folder that already exists,
    // so repeated runs leave the tree as it is.
    for (const wchar_t* d : {L"C:\\Почта", L"C:\\Почта\\Входящие", kPickerFolder, L"C:\\Почта\\Входящие\\Архив\\2026",
                             L"C:\\Почта\\Входящие\\Архив\\Важное", L"C:\\Почта\\Входящие\\Архив\\Черновики"})
        CreateDirectoryW(d, nullptr);
    for (const wchar_t* f : {L"письмо.eml", L"отчёт.txt", L"список.lng"}) {
        const std::wstring path = std::wstring(kPickerFolder) + L"\\" + f;
        // OPEN_ALWAYS makes an empty file when missing and keeps an existing one. The handle is
        // closed at once because only the file's presence matters.
        CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr));
    }
}

TPickerChain MakePickerChain(TComponent* Owner, TWinControl* Host, TbsSkinData* Data) {
    TPickerChain c;
    c.Files = new TbsSkinFileListBox(Owner);
    c.Folders = new TbsSkinDirectoryListBox(Owner);
    c.Label = new TbsSkinStdLabel(Owner);
    c.Drives = new TbsSkinDriveComboBox(Owner);
    c.Filter = new TbsSkinFilterComboBox(Owner);
    // The two lists are 150 high and the two combos 20. All four stand at (0, 0) of the hidden
    // host, 200 wide, each bound and given a window before any link.
    const std::pair<TbsSkinCustomControl*, int> placed[] = {{c.Files, 150}, {c.Folders, 150}, {c.Drives, 20},
                                                            {c.Filter, 20}};
    for (const auto& [b, h] : placed) {
        b->SetParent(Host);
        b->SetBounds(0, 0, 200, h);
        if (Data)
            b->SetSkinData(Data);
        b->HandleNeeded();
    }
    c.Label->SetParent(Host);
    c.Label->SetAutoSize(false);
    c.Label->SetBounds(0, 0, 200, 18);
    if (Data)
        c.Label->SetSkinData(Data);
    // The links are made after every member has a window: the drive box feeds the folder list, the
    // filter feeds the file list, and the folder list feeds both the file list and the label.
    c.Drives->SetDirList(c.Folders);
    c.Filter->SetFileList(c.Files);
    c.Filter->SetFilter(L"Письма (*.eml)|*.eml|Отчёты (*.txt)|*.txt|Все файлы (*.*)|*.*");
    c.Folders->SetFileList(c.Files);
    c.Folders->SetDirLabel(c.Label);
    // The directory is set last, once all links exist.
    c.Folders->SetDirectory(kPickerFolder);
    // Selects the third pair of the filter string, *.*.
    c.Filter->SetItemIndex(2);
    return c;
}

// The ribbon: tabs with command buttons, a row shrunk with dividers, the MDI buttons, and the application menu open
// with a page shown. Each ribbon stands on a hidden form of its own, as the menu covers its form's client area.
// On: the form to put it on (nullptr: a borderless one of its own).
TbsRibbon* GalleryRibbon(TComponent* Owner,
                         TbsSkinData* Data,
                         TCustomImageList* Images,
                         int W,
                         int Tabs,
                         TForm* On = nullptr) {
    // Without On, a borderless 330-high form owned by Owner carries the ribbon; it is not shown
    // here.
    TForm* form = On;
    if (!form) {
        form = new TForm(Owner);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, W, 330);
    }
    auto* r = new TbsRibbon(form);
    r->SetParent(form);
    if (Data)
        r->SetSkinData(Data);
    const wchar_t* captions[] = {L"Главная", L"Вставка", L"Вид", L"Рецензирование", L"Разработчик", L"Справка"};
    // Tab captions cycle through six names, so a ribbon with more tabs repeats them.
    for (int i = 0; i < Tabs; ++i)
        r->Tabs()->Add()->Page()->SetCaption(captions[i % 6]);
    r->SetAppButtonCaption(L"Файл");
    r->SetButtonsImageList(Images);
    r->Buttons()->Add()->SetImageIndex(0);
    TbsRibbonButtonItem* help = r->Buttons()->Add();
    help->SetImageIndex(1);
    help->SetCaption(L"Помощь");
    // The window is made before tab 0 is selected, and the sample button goes on the page that
    // selection makes active.
    r->HandleNeeded();
    r->SetTabIndex(0);
    auto* b = new TbsSkinButton(form);
    b->SetParent(r->ActivePage());
    b->SetBounds(8, 8, 90, 60);
    b->SetCaption(L"Вставить");
    if (Data)
        b->SetSkinData(Data);
    return r;
}

// A page host's background (its erase) and its skinned buttons, its top-left at (X, Y).
void PaintPageAt(TWinControl* Page, HDC DC, int X, int Y) {
    {
        // The guard restores the DC when this block ends, so the buttons below are painted at
        // absolute page coordinates rather than under the moved viewport.
        TSaveDCGuard saved(DC);
        SetViewportOrgEx(DC, X, Y, nullptr);
        SendMessageW(Page->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
    }
    for (int i = 0; i < Page->ControlCount(); ++i)
        if (auto* c = dynamic_cast<TbsSkinButton*>(Page->Controls(i)))
            c->PaintTo(DC, X + c->Left(), Y + c->Top());
}

// The ribbon, its application button and its active page painted at (X, Y).
void PaintRibbonWithPage(TbsRibbon* R, HDC DC, int X, int Y) {
    // Ribbon first, then its active page inside it, then the application button, so later parts
    // paint over earlier ones.
    R->PaintTo(DC, X, Y);
    if (TbsRibbonPage* p = R->ActivePage())
        PaintPageAt(p, DC, X + p->Left(), Y + p->Top());
    R->GetAppButton()->PaintTo(DC, X + R->GetAppButton()->Left(), Y + R->GetAppButton()->Top());
}

std::vector<TGalleryItem> RibbonFamily(TCustomImageList* Images) {
    std::vector<TGalleryItem> items;
    // Ribbon rows are 115 high and differ by width, tab count and extra.
    auto ribbon = [Images](const std::wstring& state, int w, int tabs, std::function<void(TbsRibbon*)> extra) {
        TGalleryItem it;
        it.State = state;
        it.Class = L"TbsRibbon";
        it.Entry = L"officetab";
        it.W = w;
        it.H = 115;
        it.Make = [Images, w, tabs, extra](TComponent* Owner, TbsSkinData* Data) -> TControl* {
            TbsRibbon* r = GalleryRibbon(Owner, Data, Images, w, tabs);
            extra(r);
            return r;
        };
        it.Index = [](TControl* C) { return static_cast<TbsRibbon*>(C)->SkinIndex(); };
        it.Paint = [](TControl* C, HDC DC, int X, int Y) {
            PaintRibbonWithPage(static_cast<TbsRibbon*>(C), DC, X, Y);
        };
        return it;
    };
    items.push_back(ribbon(L"вкладки и кнопки", 440, 3, [](TbsRibbon*) {}));
    // Six tabs in 300 pixels, with the third tab active.
    items.push_back(ribbon(L"тесный ряд", 300, 6, [](TbsRibbon* r) { r->SetTabIndex(2); }));
    items.push_back(ribbon(L"кнопки MDI", 440, 2, [](TbsRibbon* r) { r->MDIChildMaximize(); }));
    TGalleryItem menu;
    menu.State = L"меню открыто";
    menu.Class = L"TbsAppMenu";
    menu.Entry = L"appmenu";
    menu.W = 440;
    menu.H = 330;
    menu.Make = [Images](TComponent* Owner, TbsSkinData* Data) -> TControl* {
        TbsRibbon* r = GalleryRibbon(Owner, Data, Images, 440, 3);
        // The app menu gets the ribbon's owner and parent, so it stands on the same hidden form as
        // the ribbon.
        auto* m = new TbsAppMenu(r->Owner());
        m->SetParent(r->Parent());
        if (Data)
            m->SetSkinData(Data);
        m->SetItemWidth(150);
        r->SetAppMenu(m);
        const wchar_t* commands[] = {L"Создать", L"Открыть", L"Сохранить"};
        for (const wchar_t* c : commands)
            m->Items()->Add()->SetCaption(c);
        TbsAppMenuItem* recent = m->Items()->Add();
        recent->SetCaption(L"Последние");
        TbsAppMenuItem* print = m->Items()->Add();
        print->SetCaption(L"Печать");
        print->SetEnabled(false);
        // Item 3 carries a page and is selected after the menu is shown. The sample button is then
        // placed on the page this makes active.
        recent->SetPage(m->CreatePage());
        m->Items()->Add()->SetCaption(L"Выход");
        m->HandleNeeded();
        r->ShowAppMenu();
        m->SetItemIndex(3);
        auto* label = new TbsSkinButton(r->Owner());
        label->SetParent(m->ActivePage());
        label->SetBounds(10, 10, 150, 26);
        label->SetCaption(L"Отчёт за декабрь.txt");
        if (Data)
            label->SetSkinData(Data);
        return m;
    };
    menu.Index = [](TControl* C) { return static_cast<TbsAppMenu*>(C)->SkinIndex(); };
    // The menu's Ribbon member supplies the ribbon painted underneath. The menu and its active
    // page are then painted at their positions on the shared form.
    menu.Paint = [](TControl* C, HDC DC, int X, int Y) {
        auto* m = static_cast<TbsAppMenu*>(C);
        PaintRibbonWithPage(m->Ribbon, DC, X, Y);
        m->PaintTo(DC, X + m->Left(), Y + m->Top());
        if (TbsAppMenuPage* p = m->ActivePage())
            PaintPageAt(p, DC, X + m->Left() + p->Left(), Y + m->Top() + p->Top());
    };
    items.push_back(menu);
    // The Office look: a skinned form whose ribbon sits under a caption drawn from the caption's Office background
    // (here the ribbon's own tab row), in the Office colour. Drawn as the form's frame and client, not shown.
    TGalleryItem office;
    office.State = L"вид Office";
    office.Class = L"TbsRibbon";
    office.Entry = L"officetab";
    office.W = 440;
    office.H = 160;
    office.Make = [Images](TComponent* Owner, TbsSkinData* Data) -> TControl* {
        auto* form = new TForm(Owner);
        form->SetBorderStyle(bsSizeable);
        form->SetCaption(L"Почта — лента");
        form->SetBounds(0, 0, 440, 160);
        auto* skin = new TbsSkinForm(form);
        // Drawn as an active frame without being shown (and without a layered border).
        skin->PreviewMode = true;
        auto* tab = Data ? dynamic_cast<TbsDataSkinTabControl*>(SkinEntryAt(Data, LookupSkinEntry(Data, L"officetab")))
                         : nullptr;
        // Only when the column has data whose officetab record has a tab background. In that case
        // every caption record of the column's data is changed in place. This is the family's last
        // row and each column makes its own data, so no other row sees the change.
        if (tab && !IsNullRect(tab->TabsBGRect))
            for (const auto& rec : Data->ObjectList)
                if (auto* cap = dynamic_cast<TbsDataSkinCaption*>(rec.get())) {
                    cap->ActivePictureIndex = tab->PictureIndex;
                    cap->OfficeBGRect = tab->TabsBGRect;
                    cap->OfficeFontColor = cap->OfficeActiveFontColor = tab->FontColor;
                }
        if (Data)
            skin->SetSkinData(Data);
        // Here the ribbon goes on the skinned form itself and fills its client area.
        TbsRibbon* r = GalleryRibbon(Owner, Data, Images, 440, 3, form);
        r->SetAlign(alClient);
        skin->SetSkinRibbon(r);
        form->HandleNeeded();
        return r;
    };
    office.Index = [](TControl* C) { return static_cast<TbsRibbon*>(C)->SkinIndex(); };
    office.Paint = [](TControl* C, HDC DC, int X, int Y) {
        auto* r = static_cast<TbsRibbon*>(C);
        auto* form = static_cast<TCustomForm*>(r->Parent());
        TbsSkinForm* skin = GetSkinFormComponent(form);
        {
            TSaveDCGuard saved(DC);
            SetViewportOrgEx(DC, X, Y, nullptr);
            // SkinSupport chooses between the skinned frame and the default frame painting, so the
            // built-in column still gets a frame.
            if (skin->SkinSupport())
                skin->PaintNCSkin(DC);
            else
                skin->PaintNCDefault(DC);
        }
        // The client origin minus the window origin gives the frame's left and top thickness. For
        // example, a client at screen (8, 31) in a window at (0, 0) puts the ribbon at (X + 8, Y +
        // 31).
        RECT wr{};
        GetWindowRect(form->Handle(), &wr);
        POINT client{0, 0};
        ClientToScreen(form->Handle(), &client);
        PaintRibbonWithPage(r, DC, X + client.x - wr.left, Y + client.y - wr.top);
    };
    items.push_back(office);
    return items;
}

std::vector<TGalleryItem> PickersFamily(TWinControl* Host) {
    // The folder tree is made before any row, since every chain lists it.
    MakePickerTree();
    using TPaint = std::function<void(TControl*, HDC, int, int)>;
    using TIndex = std::function<int(TControl*)>;
    const TIndex controlIndex = [](TControl* C) { return static_cast<TbsSkinCustomControl*>(C)->SkinIndex(); };
    const TPaint paintList = [](TControl* C, HDC DC, int X, int Y) {
        PaintListBox(static_cast<TbsSkinCustomListBox*>(C), DC, X, Y);
    };
    // Each row makes the whole chain and paints one of its members.
    auto chainItem = [Host](const std::wstring& State, const std::wstring& Class, const std::wstring& Entry, int H,
                            std::function<TControl*(const TPickerChain&)> Pick, TIndex Index, TPaint Paint) {
        TGalleryItem it;
        it.State = State;
        it.Class = Class;
        it.Entry = Entry;
        it.W = 200;
        it.H = H;
        // Each Make builds a whole chain on Host and returns one member. The other members stay
        // with Owner and are not deleted with the row's control.
        it.Make = [Host, Pick](TComponent* Owner, TbsSkinData* Data) { return Pick(MakePickerChain(Owner, Host, Data)); };
        it.Index = std::move(Index);
        it.Paint = std::move(Paint);
        return it;
    };
    std::vector<TGalleryItem> items;
    items.push_back(chainItem(L"папки, три уровня", L"TbsSkinDirectoryListBox", L"listbox", 150,
                              [](const TPickerChain& c) { return c.Folders; }, controlIndex, paintList));
    items.push_back(chainItem(L"файлы папки", L"TbsSkinFileListBox", L"listbox", 150,
                              [](const TPickerChain& c) { return c.Files; }, controlIndex, paintList));
    items.push_back(chainItem(
        L"диски, список открыт", L"TbsSkinDriveComboBox", L"combobox", 110,
        [](const TPickerChain& c) {
            // Dropped down in Make. Paint draws the open list under the box, then closes it up.
            c.Drives->DropDown();
            return c.Drives;
        },
        controlIndex,
        [](TControl* C, HDC DC, int X, int Y) {
            auto* box = static_cast<TbsSkinDriveComboBox*>(C);
            box->PaintTo(DC, X, Y);
            if (box->IsPopupVisible()) {
                PaintListBox(box->ListBox(), DC, X, Y + box->Height());
                box->CloseUp(false);
            }
        }));
    items.push_back(chainItem(L"фильтр файлов", L"TbsSkinFilterComboBox", L"combobox", 20,
                              [](const TPickerChain& c) { return c.Filter; }, controlIndex,
                              [](TControl* C, HDC DC, int X, int Y) {
                                  static_cast<TbsSkinCustomControl*>(C)->PaintTo(DC, X, Y);
                              }));
    items.push_back(chainItem(
        L"метка папки", L"TbsSkinStdLabel", L"stdlabel", 18, [](const TPickerChain& c) { return c.Label; },
        [](TControl* C) { return static_cast<TbsSkinStdLabel*>(C)->SkinIndex(); },
        [](TControl* C, HDC DC, int X, int Y) {
            auto* l = static_cast<TbsSkinStdLabel*>(C);
            TCanvas canvas;
            canvas.SetHandle(DC);
            // The label is drawn with its current caption; the folder list is its DirLabel.
            l->PaintSkinTo(&canvas, X, Y, l->Caption());
            canvas.SetHandle(nullptr);
        }));
    return items;
}

// The shell list view and the shell combo box linked over a folder of Cyrillic names, in list, report and icon
// style, and the box open on its indented chain.
std::wstring ShellGalleryFolder() {
    // The folder lies under the temp path and is rebuilt the same way on each run. Missing folders
    // are created, and the four files are rewritten with the same ten bytes, so sizes in the
    // report view stay the same between runs.
    wchar_t base[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, base);
    const std::wstring dir = std::wstring(base) + L"trelm-gallery-shell";
    CreateDirectoryW(dir.c_str(), nullptr);
    CreateDirectoryW((dir + L"\\Папка с письмами").c_str(), nullptr);
    CreateDirectoryW((dir + L"\\Папка с письмами\\Входящие").c_str(), nullptr);
    CreateDirectoryW((dir + L"\\Звуки").c_str(), nullptr);
    for (const wchar_t* name : {L"Отчёт за май.txt", L"Русский.lng", L"Звонок.wav", L"readme.txt"}) {
        HANDLE h = CreateFileW((dir + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            DWORD n = 0;
            WriteFile(h, "0123456789", 10, &n, nullptr);
            CloseHandle(h);
        }
    }
    return dir;
}

// A view lists its folder in portions from the message loop and its rows' icons follow from a worker: the page is
// drawn once the list is complete and nothing is left in the queue, so that two runs draw the same page.
void WaitListed(TbsCustomShellListView* View) {
    const DWORD start = GetTickCount();
    // Waits at most 10 seconds. The unsigned difference of GetTickCount values stays correct
    // across a counter wrap.
    while (View->Listing() && GetTickCount() - start < 10000)
        PumpFor(10);
    // A final 100 ms after listing ends, so the queue has emptied before drawing.
    PumpFor(100);
}

// The height a list of the folder needs in a style at a width (at least MinH): a view cut inside a row of items
// hides what that row holds.
int FittedListHeight(TWinControl* Host, const std::wstring& Folder, TViewStyle Style, int W, int MinH) {
    // A throwaway view with the same style, width and folder, destroyed on return.
    auto v = std::make_unique<TbsSkinFileListView>(nullptr);
    v->SetParent(Host);
    v->SetBounds(0, 0, W, MinH);
    v->SetViewStyle(Style);
    v->HandleNeeded();
    v->SetPath(Folder);
    WaitListed(v.get());
    // -1 asks for the rectangle of all items, and its height is in the high word. For example, a
    // result 300 high with MinH 120 gives 300, and one 80 high gives 120.
    const DWORD size = ListView_ApproximateViewRect(v->Handle(), W, MinH, -1);
    return std::max(MinH, static_cast<int>(HIWORD(size)));
}

std::vector<TGalleryItem> ShellFamily(TWinControl* Host) {
    const std::wstring folder = ShellGalleryFolder();
    std::vector<TGalleryItem> items;
    const struct {
        const wchar_t* State;
        TViewStyle Style;
        bool Open;
    } kinds[] = {{L"список + папки", vsList, false},
                 {L"отчёт", vsReport, false},
                 {L"значки", vsIcon, false},
                 {L"папки открыты", vsList, true}};
    for (const auto& k : kinds) {
        TGalleryItem it;
        it.State = k.State;
        it.Class = L"TbsSkinFileListView";
        it.Entry = L"listview";
        it.W = 210;
        // Measured once while building the family, then used by every column, so all looks share
        // one row height.
        const int listH = FittedListHeight(Host, folder, k.Style, 210, 120);
        // For example, listH 120 gives a 146-high row (22 for the box, 4 gap, 120 for the list);
        // an open row is 172 high, room for the popup.
        it.H = k.Open ? 22 + 150 : 22 + 4 + listH;
        const TViewStyle style = k.Style;
        const bool open = k.Open;
        it.Make = [Host, folder, style, listH](TComponent* Owner, TbsSkinData* Data) -> TControl* {
            auto* combo = new TbsSkinShellComboBox(Owner);
            combo->SetParent(Host);
            combo->SetBounds(0, 0, 210, 22);
            auto* v = new TbsSkinFileListView(Owner);
            v->SetParent(Host);
            v->SetBounds(0, 26, 210, listH);
            v->SetViewStyle(style);
            if (Data) {
                combo->SetSkinData(Data);
                v->SetSkinData(Data);
            }
            combo->HandleNeeded();
            v->HandleNeeded();
            // The box is linked before the path is set. The view is then listed to the end before
            // row 1 is selected.
            v->SetComboBox(combo);
            v->SetPath(folder);
            WaitListed(v);
            v->SetItemIndex(1);
            if (style == vsReport) {
                // Room for the name and the size in the narrow cell.
                v->Columns()->Items(0)->SetWidth(120);
                if (v->Columns()->Count() > 1)
                    v->Columns()->Items(1)->SetWidth(70);
            }
            return v;
        };
        it.Index = [](TControl* C) { return static_cast<TbsSkinFileListView*>(C)->SkinIndex(); };
        // An open row paints only the box and its popup; the other rows paint the list 26 pixels
        // down and the box above it.
        it.Paint = [open](TControl* C, HDC DC, int X, int Y) {
            auto* v = static_cast<TbsSkinFileListView*>(C);
            TbsCustomShellComboBox* c = v->ShellComboBox();
            if (!open)
                PaintView(v, DC, X, Y + 26);
            if (!c)
                return;
            c->PaintTo(DC, X, Y);
            if (!open)
                return;
            TbsPopupListBox* l = c->ListBox();
            l->HandleNeeded();
            l->SetSkinDataName(c->SkinIndex() != -1 ? L"listbox" : L"");
            l->SetWidth(c->Width());
            // Up to eight rows. The top index keeps the current item on screen; for example,
            // current 10 gives top 3 and shows rows 3 to 10.
            l->SetRowCount(std::min(c->Items()->Count(), 8));
            l->ChangeSkinData();
            l->SetItemIndex(c->ItemIndex());
            l->SetTopIndex(std::max(0, c->ItemIndex() - 7));
            PaintListBox(l, DC, X, Y + c->Height());
        };
        items.push_back(it);
    }
    // The tree over the same folder, linked with a box above it and a list below it: all three show the folder
    // selected in the tree.
    TGalleryItem tree;
    tree.State = L"дерево + список";
    tree.Class = L"TbsCustomShellTreeView";
    tree.Entry = L"treeview";
    tree.W = 210;
    // 22 + 4 + 110 + 4 + 90: box at 0, tree at 26, list at 140, 230 in all.
    tree.H = 22 + 4 + 110 + 4 + 90;
    tree.Make = [Host, folder](TComponent* Owner, TbsSkinData* Data) -> TControl* {
        auto* combo = new TbsSkinShellComboBox(Owner);
        combo->SetParent(Host);
        combo->SetBounds(0, 0, 210, 22);
        auto* t = new TbsCustomShellTreeView(Owner);
        t->SetParent(Host);
        t->SetBounds(0, 26, 210, 110);
        t->SetDrawSkin(true);
        auto* v = new TbsSkinFileListView(Owner);
        v->SetParent(Host);
        v->SetBounds(0, 140, 210, 90);
        v->SetViewStyle(vsList);
        if (Data) {
            combo->SetSkinData(Data);
            t->SetSkinData(Data);
            v->SetSkinData(Data);
        }
        combo->HandleNeeded();
        v->HandleNeeded();
        // The root is set before the tree's window. The links to list and box come after all three
        // have windows, and the path then goes to a nested folder and back to the root.
        t->SetRoot(folder);
        t->HandleNeeded();
        t->SetListView(v);
        t->SetComboBox(combo);
        t->SetPath(folder + L"\\Папка с письмами\\Входящие");
        t->SetPath(folder);
        WaitListed(v);
        v->SetItemIndex(1);
        return t;
    };
    tree.Index = [](TControl* C) { return static_cast<TbsCustomShellTreeView*>(C)->SkinIndex(); };
    // Box, tree and list are painted at the offsets Make gave them.
    tree.Paint = [](TControl* C, HDC DC, int X, int Y) {
        auto* t = static_cast<TbsCustomShellTreeView*>(C);
        if (TbsCustomShellComboBox* c = t->ShellComboBox())
            c->PaintTo(DC, X, Y);
        SaveDC(DC);
        SetViewportOrgEx(DC, X, Y + 26, nullptr);
        IntersectClipRect(DC, 0, 0, t->Width(), t->Height());
        SendMessageW(t->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(DC), PRF_CLIENT | PRF_ERASEBKGND);
        RestoreDC(DC, -1);
        if (TbsCustomShellListView* v = t->ShellListView())
            PaintView(v, DC, X, Y + 140);
    };
    items.push_back(tree);
    return items;
}

}  // namespace

int Gallery(const std::wstring& family, const std::wstring& file) {
    // Three families have page functions of their own and return their results directly.
    if (family == L"mdi")
        return MDIGallery(file);
    if (family == L"dialogs")
        return DialogGallery(file);
    if (family == L"opendialogs")
        return OpenDialogGallery(file);
    // The shell views need the shell layer for as long as they live.
    std::unique_ptr<TbsShellUnit> shellUnit;
    // Declared before owner, so it is destroyed after owner and every component owner holds.
    if (family == L"shell")
        shellUnit = std::make_unique<TbsShellUnit>();
    auto owner = std::make_unique<TComponent>(nullptr);
    auto images = GalleryImages();
    std::vector<TGalleryItem> items;
    // The flat check boxes' parent: hidden, in the column's button-face colour.
    auto boxParent = std::make_unique<TForm>(nullptr);
    // 400 x 100 and not shown; controls placed on it get real windows.
    boxParent->SetBounds(0, 0, 400, 100);
    if (family == L"labels")
        items = LabelsFamily(images.get());
    else if (family == L"edits")
        items = EditsFamily(images.get(), boxParent.get());
    else if (family == L"panels")
        items = PanelsFamily(images.get());
    else if (family == L"buttons")
        items = ButtonsFamily(images.get(), boxParent.get());
    else if (family == L"views")
        items = ViewsFamily(boxParent.get(), images.get());
    else if (family == L"bars")
        items = BarsFamily(images.get(), boxParent.get());
    else if (family == L"spins")
        items = SpinsFamily();
    else if (family == L"tabs")
        items = TabsFamily(boxParent.get(), images.get());
    else if (family == L"lists")
        items = ListsFamily(images.get(), boxParent.get());
    else if (family == L"pickers")
        items = PickersFamily(boxParent.get());
    else if (family == L"shell")
        items = ShellFamily(boxParent.get());
    else if (family == L"ribbon")
        items = RibbonFamily(images.get());
    else
        return 2;
    // One skin list for the whole run; each column's data is pointed at it.
    auto list = std::make_unique<TbsCompressedSkinList>(nullptr);
    LoadNotifierSkinList(*list);
    const std::vector<int> kSkins = GallerySkins();
    const int cols = static_cast<int>(kSkins.size());
    // A row is at least kCellH high, with 6 pixels above and below the control. For example, an
    // item 24 high gets 40, and the open date edit (171) gets 183.
    int height = kColHead + 10;
    for (const TGalleryItem& it : items)
        height += std::max(kCellH, it.H + 12);
    // A column is as wide as its widest control needs.
    int cellW = kCellW;
    // For example, the 440-wide ribbon rows make every column 464 wide.
    for (const TGalleryItem& it : items)
        cellW = std::max(cellW, it.W + 24);
    TBitmap page(kRowHead + cols * cellW, height, pf32bit);
    HDC dc = page.Canvas()->Handle();
    // Fills the whole page, including the strips no column covers.
    HBRUSH backdrop = CreateSolidBrush(RGB(0x8C, 0x82, 0x78));
    RECT all{0, 0, page.Width(), page.Height()};
    FillRect(dc, &all, backdrop);
    DeleteObject(backdrop);
    // A height of -12 asks for a 12-pixel character height.
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    int failed = 0;
    for (int col = 0; col < cols; ++col) {
        const int skin = kSkins[col];
        std::unique_ptr<TbsSkinData> data;
        std::wstring title = L"встроенный вид", printed = L"built-in";
        // clBtnFace for the built-in column; a skin column takes its skin's button face.
        TColor face = clBtnFace;
        if (skin >= 0) {
            data = std::make_unique<TbsSkinData>(nullptr);
            data->SetSkinIndex(skin);
            data->SetSkinList(list.get());
            title = std::to_wstring(skin) + L" " + data->SkinName;
            printed = L"skin " + title;
            face = static_cast<TColor>(data->SkinColors()->cBtnFace);
        }
        // Set before any control of the column is made, so flat boxes draw over the column's
        // colour.
        boxParent->SetColor(face);
        const int x = kRowHead + col * cellW;
        int y = kColHead;
        // & 0xFFFFFF keeps only the colour bytes of the converted TColor.
        HBRUSH brush = CreateSolidBrush(ColorToRGB(face) & 0xFFFFFF);
        RECT column{x + 4, y, x + cellW - 4, height - 4};
        FillRect(dc, &column, brush);
        DeleteObject(brush);
        HGDIOBJ oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        Text(dc, x, 3, cellW, title, DT_CENTER);
        SelectObject(dc, oldFont);
        std::vector<std::wstring> reported;
        for (const TGalleryItem& it : items) {
            // Data is null in the built-in column, so Make leaves the control unbound.
            TControl* c = it.Make(owner.get(), data.get());
            const int rowH = std::max(kCellH, it.H + 12);
            // Centred vertically: an item 24 high in a 40-high row starts 8 pixels down, 12 pixels
            // in from the column's left.
            it.Paint(c, dc, x + 12, y + (rowH - it.H) / 2);
            if (col == 0) {
                oldFont = SelectObject(dc, font);
                SetTextColor(dc, RGB(255, 255, 255));
                Text(dc, 6, y + (rowH - 18) / 2, kRowHead - 10, it.State, DT_LEFT);
                SelectObject(dc, oldFont);
            }
            // Several rows share a class and entry. Only the first row of each pair in a column
            // prints a line and can count as a failure.
            const std::wstring key = it.Class + L" " + it.Entry;
            if (std::find(reported.begin(), reported.end(), key) == reported.end()) {
                reported.push_back(key);
                const bool found = it.Index(c) != -1;
                const bool has = data && data->GetControlIndex(it.Entry) != -1;
                // A failure is a control that did not bind while its skin has the entry; the
                // built-in column cannot fail, since has needs data.
                failed += has && !found;
                std::printf("%-30ls %-20ls %-10ls %s\n", printed.c_str(), it.Class.c_str(), it.Entry.c_str(),
                            !data ? "no skin" : found ? "found" : has ? "MISSED" : "not in the skin");
            }
            // Deleted right after painting and checking, so each row starts from a fresh control.
            delete c;
            y += rowH;
        }
    }
    DeleteObject(font);
    // Finishes pending GDI drawing before the pixels are read directly from the bitmap's memory.
    GdiFlush();
    std::vector<std::uint32_t> px(static_cast<size_t>(page.Width()) * page.Height());
    // The alpha byte is forced to opaque because GDI drawing does not keep it in a 32-bit bitmap,
    // so the PNG would otherwise come out transparent.
    for (int y = 0; y < page.Height(); ++y) {
        const auto* row = static_cast<const std::uint32_t*>(page.ScanLine(y));
        for (int x = 0; x < page.Width(); ++x)
            px[static_cast<size_t>(y) * page.Width() + x] = row[x] | 0xFF000000u;
    }
    std::ofstream out(file.c_str(), std::ios::binary);
    out << EncodePng(px.data(), page.Width(), page.Height());
    // Checked after the write, so a failure to open or to write both end here with 1.
    if (!out) {
        std::fprintf(stderr, "cannot write %ls\n", file.c_str());
        return 1;
    }
    std::printf("%zu controls in %d looks, %d missed entries\n", items.size(), cols, failed);
    // Missed entries decide the exit code only after the page has been written.
    return failed ? 1 : 0;
}
