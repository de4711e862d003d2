/*
 * Keeps links between actions and their clients, and between actions and their lists, on both
 * sides. A TBasicActionLink enters its action's clients_, and a TCustomAction enters its list's
 * actions_. Each destructor clears the other side's pointers to it, so neither side is left
 * pointing at a freed object. TCustomAction's setters call Change only on a real change, and
 * Change reaches each link's OnChange. Every TActionList also enters a process-wide list, so
 * UpdateAllLists can run each action's OnUpdate. Loops that run handlers walk a copy and recheck
 * membership, since a handler may remove entries.
 */
#include "classlib/ActnList.h"

#include <algorithm>

#include "classlib/ImgList.h"

namespace {

// The live action lists, for the application's idle update. GUI thread only.
std::vector<TActionList*>& LiveLists() {
    static std::vector<TActionList*> lists;
    return lists;
}

}  // namespace

// ---- TBasicActionLink -----------------------------------------------------------------------------------------------
TBasicActionLink::~TBasicActionLink() {
    // Leaves the action's clients_ so it holds no pointer to a freed link.
    SetAction(nullptr);
}

void TBasicActionLink::SetAction(TBasicAction* Value) {
    // Setting the same action again keeps the link's place in clients_.
    if (action_ == Value)
        return;
    if (action_)
        std::erase(action_->clients_, this);
    action_ = Value;
    if (action_)
        action_->clients_.push_back(this);
}

bool TBasicActionLink::Execute() {
    // False when there is no action or the action reports that nothing ran.
    return action_ && action_->Execute();
}

// ---- TBasicAction ---------------------------------------------------------------------------------------------------
TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
    // The links stay alive with action_ cleared, so their later SetAction or destructor does not
    // touch this freed action.
    for (TBasicActionLink* link : clients_)
        link->action_ = nullptr;
    clients_.clear();
}

bool TBasicAction::Execute() {
    // Tells whether a handler ran, not what it achieved.
    if (!OnExecute)
        return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update() {
    if (!OnUpdate)
        return false;
    OnUpdate(this);
    return true;
}

void TBasicAction::Change() {
    // A client may drop its link while it hears of the change: each still linked one is told once.
    const std::vector<TBasicActionLink*> clients = clients_;
    for (TBasicActionLink* link : clients)
        if (std::find(clients_.begin(), clients_.end(), link) != clients_.end() && link->OnChange)
            link->OnChange(this);
}

void SetClientAction(std::unique_ptr<TBasicActionLink>& Link,
                     TBasicAction* Value,
                     bool Loading,
                     const std::function<void(TObject* Sender, bool CheckDefaults)>& Change) {
    // A null action frees the link, and Change is not called.
    if (!Value) {
        Link.reset();
        return;
    }
    if (!Link)
        Link = std::make_unique<TBasicActionLink>();
    // Later changes reach Change with CheckDefaults false; only this first call passes Loading.
    Link->OnChange = [Change](TObject* Sender) { Change(Sender, false); };
    Link->SetAction(Value);
    Change(Value, Loading);
}

// ---- TCustomAction --------------------------------------------------------------------------------------------------
TCustomAction::TCustomAction(TComponent* AOwner) : TBasicAction(AOwner) {}

TCustomAction::~TCustomAction() {
    // Leaves the list without telling the clients: the action is going.
    if (actionList_)
        std::erase(actionList_->actions_, this);
    actionList_ = nullptr;
}

void TCustomAction::SetCaption(const std::wstring& Value) {
    if (caption_ == Value)
        return;
    caption_ = Value;
    // Each setter calls Change only when the value differs, so setting an equal value notifies no
    // client.
    Change();
}

void TCustomAction::SetChecked(bool Value) {
    if (checked_ == Value)
        return;
    checked_ = Value;
    Change();
}

void TCustomAction::SetEnabled(bool Value) {
    if (enabled_ == Value)
        return;
    enabled_ = Value;
    Change();
}

void TCustomAction::SetHint(const std::wstring& Value) {
    if (hint_ == Value)
        return;
    hint_ = Value;
    Change();
}

void TCustomAction::SetImageIndex(int Value) {
    if (imageIndex_ == Value)
        return;
    imageIndex_ = Value;
    Change();
}

void TCustomAction::SetActionList(TActionList* Value) {
    if (actionList_ == Value)
        return;
    if (actionList_)
        std::erase(actionList_->actions_, this);
    actionList_ = Value;
    if (actionList_)
        actionList_->actions_.push_back(this);
    // Clients hear of a move between lists as well, including leaving one for none.
    Change();
}

bool TCustomAction::Execute() {
    // OnUpdate runs first, so it can disable the action; a disabled action returns false without
    // running OnExecute.
    Update();
    return enabled_ && TBasicAction::Execute();
}

// ---- TActionList ----------------------------------------------------------------------------------------------------
TActionList::TActionList(TComponent* AOwner) : TComponent(AOwner) {
    // Registered so UpdateAllLists reaches this list until its destructor.
    LiveLists().push_back(this);
}

TActionList::~TActionList() {
    std::erase(LiveLists(), this);
    // Clears the actions' back pointers, so their destructors and SetActionList do not erase from
    // this freed list.
    for (TCustomAction* a : actions_)
        a->actionList_ = nullptr;
    actions_.clear();
}

TCustomAction* TActionList::Actions(int Index) const {
    if (Index < 0 || Index >= ActionCount())
        RaiseListIndexError(Index);
    return actions_[static_cast<size_t>(Index)];
}

void TActionList::SetImages(TCustomImageList* Value) {
    // Registers with the new image list so its removal reaches Notification, which clears images_.
    if (images_)
        images_->RemoveFreeNotification(this);
    images_ = Value;
    if (images_)
        images_->FreeNotification(this);
    // The clients that show an image of the list take it now.
    for (TCustomAction* a : std::vector<TCustomAction*>(actions_))
        a->Change();
}

void TActionList::UpdateActions() {
    // An update handler may free actions: each is asked while it is still in the list.
    const std::vector<TCustomAction*> actions = actions_;
    for (TCustomAction* a : actions)
        if (std::find(actions_.begin(), actions_.end(), a) != actions_.end())
            a->Update();
}

void TActionList::UpdateAllLists() {
    // An update handler may destroy a list, which takes it out of LiveLists, so each copied entry
    // is checked before it is asked.
    const std::vector<TActionList*> lists = LiveLists();
    for (TActionList* list : lists)
        if (std::find(LiveLists().begin(), LiveLists().end(), list) != LiveLists().end())
            list->UpdateActions();
}

void TActionList::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // Once the image list goes, images_ is cleared, so a later SetImages does not call
    // RemoveFreeNotification on it.
    if (Operation == opRemove && AComponent == images_)
        images_ = nullptr;
}
