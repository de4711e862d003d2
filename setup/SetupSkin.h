// The skin and the boxes Setup and its uninstaller share: the stored skin list with the one skin "Windows 8", the skin
// container with the installer's switches, the skin engine's texts in Russian (so that the boxes say "Да", "Нет",
// "ОК"), the skinned message component and the 64 x 64 box pictures (0 warning, 1 question). Every box beeps first,
// pads its text with 15 blanks on each side and shows the picture of its kind.
//
// Ownership: the components are made with the owner given and freed by it; TSetupSkin only keeps borrowed pointers
// to them, so it must not outlive the owner. GUI thread only.
#pragma once

#include <string>

class TComponent;
class TImageList;
class TbsCompressedSkinList;
class TbsResourceStrData;
class TbsSkinData;
class TbsSkinMessage;

class TSetupSkin {
  public:
    // Makes the components under Owner, named as the wizard's form names them (SkinList, SkinData,
    // ResourceStrData_rus, SkinMessage, ImageList64). The skin is not loaded yet: Load does that.
    explicit TSetupSkin(TComponent* Owner);

    // Loads the stored list and selects its skin; a missing or broken list leaves the built-in look.
    void Load();

    // The question with [Да, Нет]: true for Да. Warning chooses the beep (exclamation, else asterisk).
    bool AskYesNo(const std::wstring& Caption, const std::wstring& Msg, bool Warning) const;
    // The question with [Повторить, Отмена]: true for Повторить.
    bool AskRetryCancel(const std::wstring& Caption, const std::wstring& Msg) const;
    // A warning with [ОК].
    void Warn(const std::wstring& Caption, const std::wstring& Msg) const;

    TbsCompressedSkinList* SkinList = nullptr;
    TbsSkinData* SkinData = nullptr;
    TbsResourceStrData* Strings = nullptr;
    TbsSkinMessage* SkinMessage = nullptr;
    TImageList* ImageList64 = nullptr;
};

// Msg with 15 blanks on each side of every line ("\r" ends a line), as every box of Setup shows it; a line that
// begins with blanks of its own (the close question's second line) gets none in front.
std::wstring PaddedBoxText(const std::wstring& Msg);
