/*
 * Tests of value holders built on async channels. ValCh pairs a value with a channel whose copies
 * share subscribers but not the value. ValNt pairs a value with a notification sent on set.
 * NotifyList routes its subscriptions to the ChangedNotifier it was built from. Each test
 * subscribes a ChannelReceiver and expects callbacks to run during the call that triggers them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/types/changednotifier.h"
#include "global/types/notifylist.h"
#include "global/types/valch.h"
#include "global/types/valnt.h"

using namespace orva;
using ivra::async::Asyncable;

namespace {
// An empty Asyncable used as the subscriber in each test.
struct ChannelReceiver : public Asyncable {};
}

TEST(AsyncValChTests, copies_share_the_channel)
{
    ValCh<int> zoom;
    ChannelReceiver r;
    std::vector<int> seen;
    // The copy shares the channel with zoom, so subscribing through it hears sets on zoom.
    ValCh<int> copy = zoom;
    copy.ch.onReceive(&r, [&](int v) { seen.push_back(v); });

    zoom.set(150);
    EXPECT_EQ(zoom.val, 150);
    EXPECT_EQ(copy.val, 0); // the value itself is not shared
    EXPECT_EQ(seen, (std::vector<int> { 150 }));
}

TEST(AsyncValNtTests, set_notifies)
{
    ValNt<bool> needSave;
    ChannelReceiver r;
    int notified = 0;
    needSave.notification.onNotify(&r, [&]() { ++notified; });
    // set stores the value and sends one notification.
    needSave.set(true);
    EXPECT_TRUE(needSave.val);
    EXPECT_EQ(notified, 1);
}

TEST(AsyncNotifyListTests, listeners_subscribe_through_the_list_to_its_notifier)
{
    ChangedNotifier<const int*> notifier;
    int a = 1, b = 2;
    NotifyList<const int*> list(notifier);
    list.push_back(&a);

    ChannelReceiver r;
    std::vector<std::string> events;
    // These calls subscribe r to signals of the notifier; the list itself sends nothing.
    list.onChanged(&r, [&]() { events.push_back("changed"); });
    list.onItemChanged(&r, [&](const int* p) { events.push_back("changed " + std::to_string(*p)); });
    list.onItemAdded(&r, [&](const int* p) { events.push_back("added " + std::to_string(*p)); });
    list.onItemRemoved(&r, [&](const int* p) { events.push_back("removed " + std::to_string(*p)); });
    list.onItemReplaced(&r, [&](const int* o, const int* n) {
        events.push_back("replaced " + std::to_string(*o) + ">" + std::to_string(*n));
    });

    // The owner keeps its copy of the notifier and reports through it.
    notifier.itemAdded(&b);
    notifier.itemChanged(&a);
    notifier.itemReplaced(&a, &b);
    notifier.itemRemoved(&b);
    notifier.changed();
    // Each notifier call reaches its callback at once, in the order the calls were made.
    EXPECT_EQ(events, (std::vector<std::string> { "added 2", "changed 1", "replaced 1>2", "removed 2", "changed" }));
    // The notifier calls do not change the list: it still holds only a, added by push_back.
    EXPECT_EQ(list.size(), 1u);
}
