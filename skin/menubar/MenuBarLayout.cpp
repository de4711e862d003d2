// The main menu bar's arithmetic.
#include "skin/menubar/MenuBarLayout.h"

#include <algorithm>

// Places every entry, shown or hidden, so the result has one place per input in input order.
// Example: Area 0..100, ScrollMenu, widths 40, 40, 40: the limit is 95; 0..40 and 40..80 are
// shown, 80..120 is hidden and Scroll becomes true.
std::vector<TbsMenuBarEntryPlace> LayoutMenuBarEntries(const TRect& Area,
                                                       const std::vector<TbsMenuBarEntryInput>& Entries,
                                                       bool ScrollMenu,
                                                       bool RightToLeft,
                                                       bool& Scroll) {
    Scroll = false;
    std::vector<TbsMenuBarEntryPlace> out;
    out.reserve(Entries.size());
    // With a scroll menu, 5 pixels at the far end are kept free for the marker, so the limit moves
    // inwards by that much.
    const int marker = ScrollMenu ? 5 : 0;
    int x = RightToLeft ? Area.Right : Area.Left;
    for (const TbsMenuBarEntryInput& e : Entries) {
        TbsMenuBarEntryPlace p;
        // A zero Height stretches the entry down to Area.Bottom; a positive one is measured from
        // Area.Top.
        const int bottom = e.Height > 0 ? Area.Top + e.Height : Area.Bottom;
        // In right-to-left order the entry ends at x and grows leftwards; otherwise it starts at
        // x.
        p.Rect = RightToLeft ? TRect{x - e.Width, Area.Top, x, bottom} : TRect{x, Area.Top, x + e.Width, bottom};
        // Once one entry is hidden, every later one is too: the scroll menu lists them from the first hidden on.
        p.Shown = !Scroll && (RightToLeft ? p.Rect.Left >= Area.Left + marker : p.Rect.Right <= Area.Right - marker);
        // A hidden entry leaves x where it is, so the entries after it start at the same cut, but
        // they are hidden anyway because Scroll is now set.
        if (!p.Shown)
            Scroll = true;
        else
            x = RightToLeft ? p.Rect.Left : p.Rect.Right;
        out.push_back(p);
    }
    return out;
}

// A width or height of 0 gives the area's height, and each button is centred vertically. Example:
// area height 20, button height 16: top = Top + 10 - 8 = Top + 2.
TbsMenuBarButtonsLayout LayoutMDIButtons(const TRect& Area, const int Widths[4], const int Heights[4]) {
    TbsMenuBarButtonsLayout out;
    out.Area = Area;
    const int h = Area.Height();
    auto place = [&](int i, int Left) {
        const int w = Widths[i] > 0 ? Widths[i] : h;
        const int bh = Heights[i] > 0 ? Heights[i] : h;
        const int top = Area.Top + h / 2 - bh / 2;
        out.Rects[i] = TRect{Left, top, Left + w, top + bh};
        return w;
    };
    // Button 0 takes the left end, and the area loses its width plus a 2-pixel gap.
    out.Area.Left += place(0, Area.Left) + 2;
    // Buttons 1 to 3 are placed from the shrinking right edge, so button 1 is rightmost and button
    // 3 is nearest the middle.
    for (int i = 1; i < 4; ++i) {
        const int w = Widths[i] > 0 ? Widths[i] : h;
        place(i, out.Area.Right - w);
        out.Area.Right -= w + 2;
    }
    return out;
}

// A parent item is dropped when any child item has its group index; the check is a linear search
// per parent item. Example: Parent {0,1,2}, Child {1,3}: kept P0 and P2, then C0 and C1; sorted
// P0(0), C0(1), P2(2), C1(3).
std::vector<TbsMergedItem> MergeByGroupIndex(const std::vector<int>& Parent, const std::vector<int>& Child) {
    std::vector<TbsMergedItem> out;
    for (int i = 0; i < static_cast<int>(Parent.size()); ++i)
        if (std::find(Child.begin(), Child.end(), Parent[static_cast<std::size_t>(i)]) == Child.end())
            out.push_back({false, i});
    for (int i = 0; i < static_cast<int>(Child.size()); ++i)
        out.push_back({true, i});
    auto group = [&](const TbsMergedItem& m) {
        return m.FromChild ? Child[static_cast<std::size_t>(m.Index)] : Parent[static_cast<std::size_t>(m.Index)];
    };
    // The stable sort keeps items with equal group indexes from the same menu in their menu order.
    std::stable_sort(out.begin(), out.end(),
                     [&](const TbsMergedItem& a, const TbsMergedItem& b) { return group(a) < group(b); });
    return out;
}
