// A skinned host form for the window tests: a stay-on-top sizeable form with its TbsSkinForm and a container of
// its own, the cursor parked off it, and the reads the frame tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "classlib/ScreenGrab.h"
#include "SkinTestPaths.h"
#include "TestFiles.h"
#include "TestInput.h"
#include "WindowTestUtil.h"
#include "classlib/Menus.h"
#include "classlib/WicCodec.h"
#include "skin/core/SkinData.h"
#include "skin/form/SkinForm.h"
#include "skin/form/SkinnedControl.h"

// A real press or release of the left (or the right) mouse button where the cursor is.
inline void MouseButton(bool Down, bool Right = false) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = Right ? (Down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP)
                          : (Down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
    in.mi.time = trelm_test::InputTime();
    SendInput(1, &in, sizeof(INPUT));
    Pump(60);
}

// A control of the skin change walk: counts its reloads.
class CountingControl : public TCustomControl, public IbsSkinnedControl {
  public:
    CountingControl(TComponent* owner, TbsSkinData* data) : TCustomControl(owner), data_(data) {}
    TbsSkinData* ControlSkinData() const override { return data_; }
    void BeforeChangeSkinData() override { ++before; }
    void ChangeSkinData() override { ++changes; }
    int before = 0, changes = 0;

  private:
    TbsSkinData* data_;
};

using TSkinSections = std::map<std::wstring, std::map<std::wstring, std::wstring>>;

// A copy of the colour-coded fixture (all its files) in a temporary folder of its own, with Keys (section -> key ->
// value) written over its ini; returns the ini.
inline std::wstring FixtureCopy(const std::wstring& Name, const TSkinSections& Keys) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    const std::wstring dir = std::wstring(tmp) + L"skinform_" + Name;
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring from = skintest::FixtureFolder();
    WIN32_FIND_DATAW fd{};
    HANDLE found = FindFirstFileW((from + L"\\*.*").c_str(), &fd);
    if (found != INVALID_HANDLE_VALUE) {
        do
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                CopyFileW((from + L"\\" + fd.cFileName).c_str(), (dir + L"\\" + fd.cFileName).c_str(), FALSE);
        while (FindNextFileW(found, &fd));
        FindClose(found);
    }
    const std::wstring ini = dir + L"\\skin.ini";
    for (const auto& [section, keys] : Keys)
        for (const auto& [k, v] : keys)
            WritePrivateProfileStringW(section.c_str(), k.c_str(), v.c_str(), ini.c_str());
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, ini.c_str());
    trelm_test::AgeIniFile(ini);
    return ini;
}

// The screen rectangle r as name.png, when TRELM_SHOTS names a folder.
inline void ShotOfScreen(const std::wstring& name, const RECT& r) {
    const char* dir = std::getenv("TRELM_SHOTS");
    if (!dir)
        return;
    const std::vector<std::uint32_t> px = GrabScreen(r);
    std::ofstream((skintest::Widen(dir) + L"\\" + name + L".png").c_str(), std::ios::binary)
        << EncodePng(px.data(), r.right - r.left, r.bottom - r.top);
}

// The names of a menu's items in order, "-" for a line.
inline std::vector<std::wstring> ItemNames(TMenuItem* root) {
    std::vector<std::wstring> names;
    for (int i = 0; i < root->Count(); ++i)
        names.push_back(root->Items(i)->IsLine() ? L"-" : root->Items(i)->Name());
    return names;
}

class SkinFormFixture : public ::testing::Test {
  protected:
    SkinFormFixture(int X, int Y, int W, int H, const wchar_t* Caption)
        : x_(X), y_(Y), w_(W), h_(H), caption_(Caption) {}

    void SetUp() override {
        // The cursor off the form: a hovered caption button changes hit codes and looks.
        SetCursorPos(5, 5);
        form_ = new TForm(nullptr);
        form_->SetFormStyle(fsStayOnTop);
        form_->SetBorderStyle(bsSizeable);
        form_->SetBounds(x_, y_, w_, h_);
        form_->SetCaption(caption_);
        skinForm_ = new TbsSkinForm(form_);
        data_ = new TbsSkinData(form_);
    }
    void TearDown() override {
        delete form_;
        form_ = nullptr;
        Pump(50);
    }

    void Load(const std::wstring& ini) {
        data_->LoadFromFile(ini);
        ASSERT_FALSE(data_->Empty);
        skinForm_->SetSkinData(data_);
    }
    void ShowForm() {
        form_->Show();
        SetForegroundWindow(form_->Handle());
        Pump(150);
    }
    HWND h() { return form_->Handle(); }
    RECT WindowRect() {
        RECT r{};
        GetWindowRect(h(), &r);
        return r;
    }
    // A pixel of the window on the screen, in frame coordinates.
    COLORREF FramePixel(int x, int y) {
        const RECT r = WindowRect();
        return ScreenPixel(r.left + x, r.top + y) & 0xFFFFFF;
    }
    void Shot(const std::wstring& name) { ShotOfScreen(name, WindowRect()); }

    TForm* form_ = nullptr;
    TbsSkinForm* skinForm_ = nullptr;  // owned by form_
    TbsSkinData* data_ = nullptr;      // owned by form_

  private:
    int x_, y_, w_, h_;
    const wchar_t* caption_;
};
