// The skin engine's own window messages: the numbers its windows send each other across folders (the container to
// every form, the form to its menus and MDI children, a control to its parent or itself, the tray icon to its form).
// Kept in one place, low in the stack, so that a folder can answer a message without including the one that sends it,
// and so that a new number is seen beside those already taken.
#pragma once

#include <windows.h>

// ---- The skin container's change notices (to every form; wParam the container) ------------------------------------
constexpr UINT WM_BEFORECHANGESKINDATA = 1225;
constexpr UINT WM_CHANGESKINDATA = 1226;
constexpr UINT WM_AFTERCHANGESKINDATA = 1227;
constexpr UINT WM_CHANGERESOURCESTRDATA = 1274;
constexpr UINT WM_CHANGESKINNABLEFORM = 1294;
constexpr UINT WM_CHANGESHOWLAYEREDBORDERS = 1427;
constexpr UINT WM_CHANGEAEROBLURENABLED = 1428;
// lParam of every container message.
constexpr LPARAM kSkinDataMessageParam = 1000;

// ---- The skinned form's frame ---------------------------------------------------------------------------------------
// Fixed numbers of the frame's private messages.
constexpr UINT WM_CLOSESKINMENU = 1228;
constexpr UINT WM_QUERYSKINNEDFRAME = 45490;
constexpr UINT WM_BEGINSMARTEFFECTS = 45491;
constexpr UINT WM_ENDSMARTEFFECTS = 45492;
// Posted by the form to itself after a skin change: its layered border comes up in a message of its own.
constexpr UINT WM_SHOWLAYERBORDER = 1429;
constexpr UINT CM_SENCPAINT = 45513;
constexpr UINT CM_BENCPAINT = 48203;
constexpr LPARAM kBENCPaintKey = 16802;

// The messages between a skinned MDI main form and its skinned children (wParam 0, lParam 0 unless said).
constexpr UINT WM_RESIZEMDICHILD = 1230;       // to each child: a maximised child takes the whole work area
constexpr UINT WM_MDIMAXIMIZEALL = 1231;       // a child is being maximised
constexpr UINT WM_MDICHILDRESTORED = 1232;     // a child left the maximised state
constexpr UINT WM_MDICHILDMOVED = 1233;        // a child moved, showed or (wParam its handle) went
constexpr UINT WM_MDIRESTOREALL = 1234;        // a child is being restored
constexpr UINT WM_MDIRESTOREALLEXCEPT = 1235;  // a child (wParam) is being minimised
constexpr UINT WM_MDIQUERYMAXIMIZED = 1236;    // answer 1: an MDI main form with a maximised child

// ---- Menus ----------------------------------------------------------------------------------------------------------
// The chosen item's command has run (to the control that opened the menu).
constexpr UINT WM_AFTERDISPATCH = 1229;

// ---- Controls -------------------------------------------------------------------------------------------------------
// Sent to a child whose look depends on what lies behind it (wParam 0, lParam 0).
constexpr UINT WM_CHECKPARENTBG = 1284;
// Posted by a button to itself: show / hide its glow frame after the current message.
constexpr UINT WM_SHOWLAYER = 1424;
constexpr UINT WM_HIDELAYER = 1425;
// The answer of every skinned page control and page to this query message.
constexpr UINT WM_SKINPAGE_QUERY = 0xB1C9;
constexpr LRESULT SKINPAGE_QUERY_ANSWER = 12851;

// ---- The tray icon --------------------------------------------------------------------------------------------------
// The shell's callback to the hidden window; lParam is the mouse message on the icon.
inline constexpr UINT WM_TRAYNOTIFY = 0x800;
// Posted to the main form by ShowMainForm once the form is back (the skinned form answers it).
inline constexpr UINT WM_TRAYSHOWMAINFORM = 1426;
