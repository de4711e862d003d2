// Actions: a menu item and a plain button linked to an action take its values and follow their changes, a click runs
// the action (an OnClick of their own wins), OnUpdate runs when the application is idle, and either side of a link
// may go first.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "classlib/ActnList.h"
#include "classlib/Forms.h"
#include "classlib/ImgList.h"
#include "classlib/Menus.h"
#include "classlib/StdCtrls.h"
#include "tests/classlib/WindowTestUtil.h"

namespace {

// One idle turn of the application, without waiting for a message afterwards.
void IdleOnce() {
    Application->ProcessMessages();
    Application->OnIdle = [](TObject*, bool& Done) { Done = false; };
    Application->HandleMessage();
    Application->OnIdle = nullptr;
}

TEST(Actions, AMenuItemShowsItsActionAndAClickRunsIt) {
    TActionList list(nullptr);
    TImageList images(nullptr, 16, 16);
    for (int i = 0; i < 3; ++i) {
        TBitmap b(16, 16, pf24bit);
        images.Add(&b, nullptr);
    }
    list.SetImages(&images);
    TAction action(nullptr);
    action.SetActionList(&list);
    action.SetCaption(L"&Проверить почту");
    action.SetHint(L"Проверить все ящики");
    action.SetImageIndex(2);
    action.SetChecked(true);
    int executed = 0;
    TObject* sender = nullptr;
    action.OnExecute = [&](TObject* s) {
        ++executed;
        sender = s;
    };
    TMenuItem item(nullptr);
    item.SetAction(&action);
    EXPECT_EQ(item.Action(), &action);
    EXPECT_EQ(item.Caption(), L"&Проверить почту");
    EXPECT_EQ(item.Hint(), L"Проверить все ящики");
    EXPECT_EQ(item.ImageIndex(), 2);
    EXPECT_TRUE(item.Checked());
    EXPECT_EQ(action.ClientCount(), 1);
    // Changes follow.
    action.SetCaption(L"Ждать");
    action.SetEnabled(false);
    action.SetChecked(false);
    EXPECT_EQ(item.Caption(), L"Ждать");
    EXPECT_FALSE(item.Enabled());
    EXPECT_FALSE(item.Checked());
    item.Click();
    EXPECT_EQ(executed, 0) << "disabled";
    action.SetEnabled(true);
    item.Click();
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(sender, &action);
    // An OnClick of its own wins over the action.
    int own = 0;
    item.OnClick = [&](TObject*) { ++own; };
    item.Click();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(executed, 1);
    // Unlinked, the item keeps its values and changes no more.
    item.SetAction(nullptr);
    EXPECT_EQ(action.ClientCount(), 0);
    action.SetCaption(L"Снова");
    EXPECT_EQ(item.Caption(), L"Ждать");
}

// Linked while its form is being built, an item keeps the values it was given and takes only those at their
// defaults.
TEST(Actions, ALinkMadeWhileLoadingTakesOnlyDefaultValues) {
    TAction action(nullptr);
    action.SetCaption(L"Из действия");
    action.SetEnabled(false);
    action.SetChecked(true);
    TComponent root(nullptr);
    root.BeginLoading();
    auto* item = new TMenuItem(&root);
    item->SetCaption(L"Своя");
    item->SetAction(&action);
    EXPECT_EQ(item->Caption(), L"Своя");
    EXPECT_FALSE(item->Enabled()) << "enabled is the default: the action's is taken";
    EXPECT_TRUE(item->Checked());
    root.EndLoading();
    delete item;
}

TEST(Actions, OnUpdateRunsWhenTheApplicationIsIdle) {
    TActionList list(nullptr);
    TAction action(nullptr);
    action.SetActionList(&list);
    bool mailboxes = false;
    int updates = 0;
    action.OnUpdate = [&](TObject*) {
        ++updates;
        action.SetEnabled(mailboxes);
    };
    auto form = std::make_unique<TForm>(nullptr);
    auto* button = new TButton(form.get());
    button->SetParent(form.get());
    button->SetAction(&action);
    form->Show();
    IdleOnce();
    EXPECT_GE(updates, 1);
    EXPECT_FALSE(button->Enabled());
    mailboxes = true;
    IdleOnce();
    EXPECT_TRUE(button->Enabled());
    // An action outside any list is not asked.
    TAction loose(nullptr);
    int looseUpdates = 0;
    loose.OnUpdate = [&](TObject*) { ++looseUpdates; };
    IdleOnce();
    EXPECT_EQ(looseUpdates, 0);
}

// A plain button's click runs the action; the action freed first leaves the button unlinked, the button freed first
// leaves the action without the client; the list freed first leaves its actions without a list.
TEST(Actions, EitherSideOfALinkMayGoFirst) {
    auto form = std::make_unique<TForm>(nullptr);
    auto* button = new TButton(form.get());
    button->SetParent(form.get());
    auto* list = new TActionList(nullptr);
    auto* action = new TAction(nullptr);
    action->SetActionList(list);
    action->SetCaption(L"Выход");
    int executed = 0;
    action->OnExecute = [&](TObject*) { ++executed; };
    button->SetAction(action);
    EXPECT_EQ(button->Caption(), L"Выход");
    SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    Pump(10);
    EXPECT_EQ(executed, 1);
    delete action;
    EXPECT_EQ(button->Action(), nullptr);
    SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    Pump(10);
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(list->ActionCount(), 0);

    auto* second = new TAction(nullptr);
    second->SetActionList(list);
    auto* other = new TButton(form.get());
    other->SetAction(second);
    EXPECT_EQ(second->ClientCount(), 1);
    delete other;
    EXPECT_EQ(second->ClientCount(), 0);
    second->SetCaption(L"После");  // tells nobody
    delete list;
    EXPECT_EQ(second->ActionList(), nullptr);
    delete second;
}

}  // namespace
