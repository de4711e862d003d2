/*
 * Builds the skinned message boxes of Setup and its uninstaller and shows them. The constructor
 * creates the image list, skin list, Russian string table, skin container and message component
 * under one owner, and wires them in order: the strings are loaded before the container takes
 * them, and the message component is bound to the container last. Load must follow construction to
 * attach the stored skin. The three box methods then beep, pad the text with PaddedBoxText and
 * show the picture at index 0 or 1.
 */
#include "setup/SetupSkin.h"

#include <windows.h>

#include "app/SkinLists.h"
#include "base/Report.h"
#include "classlib/Classes.h"
#include "classlib/ImgList.h"
#include "setup/SetupResources.h"
#include "skin/core/CompressedSkin.h"
#include "skin/core/ResourceStrings.h"
#include "skin/core/SkinData.h"
#include "skin/dialogs/SkinMessage.h"

namespace {

// The skin engine's Russian texts, the notifier's own table, carried as a resource (Setup.rc).
constexpr const wchar_t* kRussianStrings = L"RESOURCESTRDATA_RUS";

void LoadRussianStrings(TbsResourceStrData* data) {
    // Checked first so that a build without the resource keeps the engine's own texts and reaches
    // neither the stream nor the report.
    if (!FindResourceW(nullptr, kRussianStrings, MAKEINTRESOURCEW(10)))  // RT_RCDATA
        return;
    try {
        TResourceStream stream(nullptr, kRussianStrings, MAKEINTRESOURCEW(10));
        TStringList lines;
        lines.DetectUTF8 = true;
        lines.LoadFromStream(&stream);
        // Walks backwards so that deleting a blank or '#' comment line does not shift the lines
        // still to be visited.
        for (int i = lines.Count() - 1; i >= 0; --i)
            if (lines.Get(i).empty() || lines.Get(i)[0] == L'#')
                lines.Delete(i);
        data->SetResStrs(&lines);
    } catch (...) {
        ReportCaught("TSetupSkin: Russian texts");
    }
}

}  // namespace

TSetupSkin::TSetupSkin(TComponent* Owner) {
    ImageList64 = new TImageList(Owner);
    ImageList64->SetName(L"ImageList64");
    ImageList64->SetSize(64, 64);
    // Icon i becomes image i of the list, which is the picture index the box methods pass.
    for (int i = 0; i < IDI_SETUP_MESSAGE_COUNT; ++i) {
        TIcon icon;
        icon.SetHandle(
            static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_SETUP_MESSAGE_FIRST + i),
                                          IMAGE_ICON, 64, 64, LR_DEFAULTCOLOR)));
        ImageList64->AddIcon(&icon);
    }
    SkinList = new TbsCompressedSkinList(Owner);
    SkinList->SetName(L"SkinList");
    Strings = new TbsResourceStrData(Owner);
    Strings->SetName(L"ResourceStrData_rus");
    LoadRussianStrings(Strings);
    SkinData = new TbsSkinData(Owner);
    SkinData->SetName(L"SkinData");
    SkinData->SetSkinnableForm(true);
    SkinData->EnableSkinEffects = true;
    SkinData->ShowButtonGlowFrames = true;
    SkinData->ShowCaptionButtonGlowFrames = true;
    SkinData->SetShowLayeredBorders(true);
    SkinData->SetAeroBlurEnabled(true);
    SkinData->AnimationForAllWindows = false;
    SkinData->SetChangeSystemColors(false);
    SkinData->SetResourceStrData(Strings);
    SkinMessage = new TbsSkinMessage(Owner);
    SkinMessage->SetName(L"SkinMessage");
    SkinMessage->SetSkinData(SkinData);
    SkinMessage->SetCtrlSkinData(SkinData);
}

void TSetupSkin::Load() {
    try {
        // Each step has its own try, so a list that fails to load still gets index 0 selected and
        // the list attached.
        LoadSetupSkinList(*SkinList);
    } catch (...) {
        ReportCaught("TSetupSkin: stored skin list");
        // No stored skin: the windows keep the built-in look.
    }
    try {
        SkinData->SetSkinIndex(0);
        SkinData->SetSkinList(SkinList);
    } catch (...) {
        ReportCaught("TSetupSkin: skin");
    }
}

bool TSetupSkin::AskYesNo(const std::wstring& Caption, const std::wstring& Msg, bool Warning) const {
    MessageBeep(Warning ? MB_ICONEXCLAMATION : MB_ICONASTERISK);
    return SkinMessage->CustomMessageDlg(PaddedBoxText(Msg), Caption, ImageList64, 1, {mbYes, mbNo}, 0) == mrDlgYes;
}

bool TSetupSkin::AskRetryCancel(const std::wstring& Caption, const std::wstring& Msg) const {
    MessageBeep(MB_ICONEXCLAMATION);
    return SkinMessage->CustomMessageDlg(PaddedBoxText(Msg), Caption, ImageList64, 0, {mbRetry, mbCancel}, 0) ==
           mrDlgRetry;
}

void TSetupSkin::Warn(const std::wstring& Caption, const std::wstring& Msg) const {
    MessageBeep(MB_ICONEXCLAMATION);
    SkinMessage->CustomMessageDlg(PaddedBoxText(Msg), Caption, ImageList64, 0, {mbOK}, 0);
}

std::wstring PaddedBoxText(const std::wstring& Msg) {
    // Every line, so that each clears the picture (a line that starts with blanks of its own keeps them).
    const std::wstring pad(15, L' ');
    std::wstring out;
    size_t start = 0;
    for (;;) {
        const size_t end = Msg.find(L'\r', start);
        const std::wstring line = Msg.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        // A line that is empty or starts with a blank gets padding only after it; e.g. "Ab\r  c"
        // becomes 15 blanks, "Ab", 15 blanks, "\r", "  c", 15 blanks, and an empty Msg becomes 15
        // blanks alone.
        out += (line.empty() || line[0] == L' ' ? line : pad + line) + pad;
        if (end == std::wstring::npos)
            return out;
        // The separator goes back between lines but never after the last, so the number of lines
        // stays the same.
        out += L'\r';
        start = end + 1;
    }
}
