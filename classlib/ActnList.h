// Actions: commands with a caption and a state (enabled, checked, hint, image) that controls and menu items show and
// run. A control or menu item linked to an action (its Action) takes the action's values and follows their changes;
// its click runs the action (OnExecute) unless it has an OnClick of its own. An action list holds actions and the
// image list their ImageIndex refers to; while the application is idle every list has its actions update themselves
// (OnUpdate), so a handler there can enable, disable or check them from the program's state.
// Index: TBasicActionLink, TBasicAction, SetClientAction, TCustomAction, TAction, TActionList.
//
// Ownership: actions and lists are components (their owner frees them). A link belongs to its client (a control or a
// menu item); action and link know each other and whichever goes first is forgotten by the other. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/Classes.h"
#include "classlib/Component.h"

class TBasicAction;
class TCustomImageList;

// The client's end of the link to an action; the client owns it.
class TBasicActionLink {
  public:
    TBasicActionLink() = default;
    virtual ~TBasicActionLink();
    TBasicActionLink(const TBasicActionLink&) = delete;
    TBasicActionLink& operator=(const TBasicActionLink&) = delete;

    // The action (borrowed; nullptr once it has gone).
    TBasicAction* Action() const { return action_; }
    void SetAction(TBasicAction* Value);
    // Runs the action; false when there is none or it did not run.
    bool Execute();
    // Raised when a value of the action changes (Sender: the action).
    TNotifyEvent OnChange;

  private:
    friend class TBasicAction;
    TBasicAction* action_ = nullptr;  // borrowed: clears this when it goes
};

class TBasicAction : public TComponent {
  public:
    explicit TBasicAction(TComponent* AOwner);
    ~TBasicAction() override;

    // Runs OnExecute; true when it is set (Sender: the action).
    virtual bool Execute();
    // Runs OnUpdate; true when it is set.
    virtual bool Update();
    // How many links show the action.
    int ClientCount() const { return static_cast<int>(clients_.size()); }

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

  protected:
    // Tells every link that a value changed.
    void Change();

  private:
    friend class TBasicActionLink;
    std::vector<TBasicActionLink*> clients_;  // borrowed: each link leaves the list when it goes
};

// What a client's Action setter does: links Link to Value (nullptr unlinks and drops the link), Change runs now with
// CheckDefaults = Loading and then at every change of the action's values (Sender: the action).
void SetClientAction(std::unique_ptr<TBasicActionLink>& Link,
                     TBasicAction* Value,
                     bool Loading,
                     const std::function<void(TObject* Sender, bool CheckDefaults)>& Change);

class TActionList;

class TCustomAction : public TBasicAction {
  public:
    explicit TCustomAction(TComponent* AOwner);
    ~TCustomAction() override;

    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& Value);
    bool Checked() const { return checked_; }
    void SetChecked(bool Value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Value);
    const std::wstring& Hint() const { return hint_; }
    void SetHint(const std::wstring& Value);
    // The image in the action list's Images (-1: none).
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int Value);
    // The list that holds the action (borrowed; nullptr when none).
    TActionList* ActionList() const { return actionList_; }
    void SetActionList(TActionList* Value);

    // Updates, then runs OnExecute when the action is enabled.
    bool Execute() override;

  private:
    friend class TActionList;
    std::wstring caption_;
    bool checked_ = false;
    bool enabled_ = true;
    std::wstring hint_;
    int imageIndex_ = -1;
    TActionList* actionList_ = nullptr;  // borrowed: each side forgets the other when it goes
};

class TAction : public TCustomAction {
  public:
    using TCustomAction::TCustomAction;
};

class TActionList : public TComponent {
  public:
    explicit TActionList(TComponent* AOwner);
    ~TActionList() override;

    int ActionCount() const { return static_cast<int>(actions_.size()); }
    // Actions[Index]; EListError outside 0 .. ActionCount()-1.
    TCustomAction* Actions(int Index) const;
    // The images the actions' ImageIndex refers to; borrowed, cleared when it is freed.
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* Value);

    // Has every action update itself (OnUpdate).
    void UpdateActions();
    // Every live list's UpdateActions: the application calls it when it is idle.
    static void UpdateAllLists();

    void Notification(TComponent* AComponent, TOperation Operation) override;

  private:
    friend class TCustomAction;
    std::vector<TCustomAction*> actions_;  // borrowed: each action leaves the list when it goes
    TCustomImageList* images_ = nullptr;
};
