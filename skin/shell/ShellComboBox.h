// TbsCustomShellComboBox, TbsSkinShellComboBox: a skinned combo box that shows a folder path of the shell namespace
// as an indented list (the root, its children, under a desktop root the drives below the computer, and the chain to
// the folder shown), each entry with its system icon in the face and in the drop-down. Choosing an entry moves a
// linked shell list view there; when the list view changes folder, the box follows without feeding back.
// GUI thread only.
// Index: TbsItemEx, TbsItemsEx, TbsCustomShellComboBox, TbsSkinShellComboBox.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "skin/boxes/SkinComboBox.h"
#include "skin/shell/ShellFolder.h"

class TbsCustomShellListView;
class IbsShellTreeLink;

// One entry: its caption, its folder (owned), its indent and its icons.
struct TbsItemEx {
    std::wstring Caption;
    std::unique_ptr<TbsShellFolder> Data;
    int Indent = 0;
    int ImageIndex = -1;
    int SelectedImageIndex = -1;
};

// The entries of a shell combo box in display order. Every change of the collection reaches the box at once (its
// list takes the captions); fields of an entry written after Add or Insert reach it at the next change, so a caller
// that fills an entry itself does so between BeginUpdate and EndUpdate, which makes one change of all.
class TbsItemsEx {
  public:
    explicit TbsItemsEx(std::function<void()> OnChange) : FOnChange(std::move(OnChange)) {}
    TbsItemsEx(const TbsItemsEx&) = delete;
    TbsItemsEx& operator=(const TbsItemsEx&) = delete;

    // A new empty entry at the end.
    TbsItemEx* Add();
    // A new empty entry at Index (0 .. Count); the list-index error outside.
    TbsItemEx* Insert(int Index);
    // A filled entry at the end; it owns Folder.
    TbsItemEx* AddItem(const std::wstring& Caption,
                       int ImageIndex,
                       std::unique_ptr<TbsShellFolder> Folder,
                       int Indent,
                       int SelectedImageIndex);
    int Count() const { return static_cast<int>(FItems.size()); }
    // The entry at Index; the list-index error outside.
    TbsItemEx* Items(int Index) const;
    TbsItemEx& operator[](int Index) const { return *Items(Index); }
    // Replaces the entry at Index (its old folder goes).
    void SetItems(int Index, TbsItemEx Value);
    void Delete(int Index);
    void Clear();
    // Replaces every entry.
    void Assign(std::vector<TbsItemEx> Value);
    // Changes between the two reach the box once, at the outermost EndUpdate.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    bool Updating() const { return FUpdateCount > 0; }

  private:
    void Changed();
    std::vector<std::unique_ptr<TbsItemEx>> FItems;
    std::function<void()> FOnChange;
    int FUpdateCount = 0;
    bool FChangedInUpdate = false;
};

class TbsCustomShellComboBox : public TbsSkinCustomComboBox {
  public:
    explicit TbsCustomShellComboBox(TComponent* AOwner);
    ~TbsCustomShellComboBox() override;

    // The entries in display order; setting them replaces every entry (and the folders they own).
    TbsItemsEx& ItemsEx() { return FItemsEx; }
    const TbsItemsEx& ItemsEx() const { return FItemsEx; }
    void SetItemsEx(std::vector<TbsItemEx> Value);
    int ItemExCount() const { return FItemsEx.Count(); }
    const TbsItemEx& ItemEx(int Index) const { return FItemsEx[Index]; }
    // The folder of an entry; an index beyond the last gives the last entry's folder.
    TbsShellFolder* Folders(int Index) const;
    std::wstring Path();
    void SetPath(const std::wstring& Value);
    const std::wstring& Root() const { return FRoot; }
    void SetRoot(const std::wstring& Value);
    TShellObjectTypes ObjectTypes() const { return FObjectTypes; }
    virtual void SetObjectTypes(TShellObjectTypes Value);
    TbsCustomShellListView* ShellListView() const { return FListView; }
    void SetListView(TbsCustomShellListView* Value);
    IbsShellTreeLink* ShellTreeView() const { return FTreeView; }
    void SetTreeView(IbsShellTreeLink* Value);
    bool UseShellImages() const { return FUseShellImages; }
    void SetUseShellImages(bool Value);

    // Rebuilds the entries so that they show the folder of the full list and selects it.
    void SetPathFromID(LPCITEMIDLIST FullPidl);
    // A linked view's folder change (nothing while the box drives it or when the folder is selected already).
    void TreeUpdate(LPCITEMIDLIST FullPidl);
    int IndexFromID(LPCITEMIDLIST FullPidl) const;
    void CreateRoot();
    void RootChanged();

    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

  protected:
    virtual void Init();
    void Change() override;
    void CreateWnd() override;
    void DestroyWnd() override;

  private:
    void ClearItemsEx();
    void CheckItems();
    int GetShellImageIndex(TbsShellFolder* Folder) const;
    void AddItemsEx(int Position, TbsShellFolder* Parent);
    void InsertFolder(int Position, std::unique_ptr<TbsShellFolder> Folder);
    void DrawEntry(TCanvas* Cnvs, int Index, const TRect& R, bool Indented);

    TbsItemsEx FItemsEx;
    HIMAGELIST FImages = nullptr;  // the system's small icons, never freed
    int FImageHeight = 16, FImageWidth = 16;
    std::wstring FOldRoot, FRoot = L"rfDesktop";
    std::unique_ptr<TbsShellFolder> FRootFolder;
    IbsShellTreeLink* FTreeView = nullptr;         // borrowed
    TbsCustomShellListView* FListView = nullptr;   // borrowed, cleared by Notification
    TShellObjectTypes FObjectTypes{otFolders};
    bool FUseShellImages = true;
    bool FUpdating = false;
    bool FRootEntriesOnly = false;  // the entries are the root's listing as last read, no path laid in
    int FItemsUpdate = 0;  // the entries are being rebuilt: selection changes are not changes
};

class TbsSkinShellComboBox : public TbsCustomShellComboBox {
  public:
    using TbsCustomShellComboBox::TbsCustomShellComboBox;
};
