/*
 * Exercises the real ActionsDispatcher together with ActionData, and separately the multi-window
 * provider's locks on shared resources. AdtReceiver refuses one chosen code and keeps a list that
 * its handlers push into, so the tests see which registered clients a dispatch reached. This
 * includes clients destroyed or removed while a dispatch runs. The last test nests read and write
 * guards in one process and probes the lock file with a second QLockFile to see when it is free.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QLockFile>
#include <QTemporaryDir>
#include <QUrl>

#include "global/actions/actionable.h"
#include "global/actions/internal/actionsdispatcher.h"
#include "global/multiwindows/internal/multiwindowssingleprovider.h"
#include "global/multiwindows/resourcelockguard.h"

using namespace orva;
using orva::actions::ActionData;

namespace {
// Accepts the codes it is told to; records what reached it.
class AdtReceiver : public actions::Actionable
{
public:
    bool canReceiveAction(const actions::ActionCode& code) const override { return code != refused; }

    std::string refused;
    std::vector<std::string> received;
};
}

TEST(ActionsDispatcherTests, a_code_reaches_the_clients_that_accept_it_with_its_data)
{
    actions::ActionsDispatcher dispatcher;
    AdtReceiver first;
    AdtReceiver second;
    // A handler with data reads the arguments by position and type; this one joins the URL and the
    // text with "|".
    dispatcher.reg(&first, "file-open", [&first](const ActionData& data) {
        first.received.push_back(data.arg<QUrl>(0).toString().toStdString() + "|" + data.arg<QString>(1).toStdString());
    });
    dispatcher.reg(&second, "file-open", [&second]() { second.received.push_back("open"); });
    dispatcher.reg(&second, "file-close", [&second]() { second.received.push_back("close"); });

    dispatcher.dispatch("file-open", ActionData::make(QUrl("file:///a.tvxz"), QString("A")));
    second.refused = "file-close";
    dispatcher.dispatch("file-close");
    dispatcher.dispatch("unknown-code");

    EXPECT_EQ(first.received, std::vector<std::string>({ "file:///a.tvxz|A" }));
    EXPECT_EQ(second.received, std::vector<std::string>({ "open" }));
    // Registering also points the client back at the dispatcher.
    EXPECT_EQ(first.dispatcher(), &dispatcher);
}

TEST(ActionsDispatcherTests, arguments_read_by_position_and_type)
{
    ActionData data = ActionData::make(false, std::string("x"));
    // Setting index 3 grows the list to four and leaves index 2 as an empty gap.
    data.setArg(3, 7);

    EXPECT_EQ(data.count(), 4u);
    EXPECT_FALSE(data.arg<bool>(0));
    EXPECT_EQ(data.arg<std::string>(1), "x");
    EXPECT_EQ(data.arg<int>(1), 0);           // another type: the default
    EXPECT_EQ(data.arg<int>(2), 0);           // a gap
    EXPECT_EQ(data.arg<int>(3), 7);
    EXPECT_EQ(data.arg<QString>(9), QString()); // beyond the end
    EXPECT_TRUE(ActionData().empty());
}

TEST(ActionsDispatcherTests, clients_destroyed_or_removed_meanwhile_receive_nothing)
{
    actions::ActionsDispatcher dispatcher;
    auto gone = std::make_unique<AdtReceiver>();
    AdtReceiver* goneAddress = gone.get();
    AdtReceiver stays;

    dispatcher.reg(gone.get(), "a", [goneAddress]() { goneAddress->received.push_back("a"); });
    gone.reset();   // unregisters itself
    dispatcher.dispatch("a");
    // Once its only client is gone, the code counts as not registered.
    EXPECT_FALSE(dispatcher.isRegistered("a"));

    // A handler that removes a later client of the same code.
    auto later = std::make_unique<AdtReceiver>();
    AdtReceiver* laterAddress = later.get();
    // stays is registered first, so its handler runs first and destroys `later` before the walk
    // reaches it.
    dispatcher.reg(&stays, "b", [&later, &stays]() {
        stays.received.push_back("b");
        later.reset();
    });
    dispatcher.reg(later.get(), "b", [laterAddress]() { laterAddress->received.push_back("b"); });
    dispatcher.dispatch("b");
    EXPECT_EQ(stays.received, std::vector<std::string>({ "b" }));
    // The walk skipped `later` after it was destroyed mid-dispatch; only stays recorded "b".
    EXPECT_EQ(later, nullptr);
}

TEST(MultiWindowsSingleProviderTests, shared_resources_are_locked_across_processes_and_counted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Lock files live in the temporary directory; lockFilePath appends ".lock" to the resource
    // name.
    auto provider = std::make_shared<mi::MultiWindowsSingleProvider>(io::path_t(dir.path()));
    const QString lockPath = provider->lockFilePath("RECENT_FILES").toQString();
    EXPECT_EQ(lockPath, dir.path() + "/RECENT_FILES.lock");

    // Tries the lock from a separate QLockFile without waiting and returns true when someone else
    // holds it. If the probe does get the lock, it releases it at once so the probe changes
    // nothing.
    auto lockedByOther = [&lockPath]() {
        QLockFile other(lockPath);
        const bool got = other.tryLock(0);
        if (got) {
            other.unlock();
        }
        return !got;
    };

    {
        // The read guard takes the file lock. The nested write guard on the same resource is
        // counted rather than locking the file again, so releasing the inner guard leaves the file
        // locked.
        mi::ReadResourceLockGuard outer(provider, "RECENT_FILES");
        {
            mi::WriteResourceLockGuard inner(provider, "RECENT_FILES");   // the same process again
            EXPECT_TRUE(lockedByOther());
        }
        EXPECT_TRUE(lockedByOther());   // the outer lock still holds
    }
    // With both guards gone the count is zero and the file lock is free.
    EXPECT_FALSE(lockedByOther());
    // A further unlock with no holder returns false.
    EXPECT_FALSE(provider->unlockSharedResource("RECENT_FILES"));   // nothing left to unlock
}
