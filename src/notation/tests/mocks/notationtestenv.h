#pragma once

#include <cstdlib>
#include <functional>

#include <QTemporaryDir>

#include "global/async/asyncable.h"
#include "global/async/notification.h"
#include "global/tests/globalmodule_testsupport.h"

namespace tes::notation::testing {
//! Runs the body in a fresh process of this test program whose settings are stored in a
//! folder of its own, for tests that publish services in the global container (which
//! keeps them for good) or that must start from settings nobody stored. The folder is
//! handed to the body for files of its own.
inline void runWithFreshSettings(const std::function<void(const QString& folder)>& body)
{
    orva::testing::runInChildProcess([&body]() {
        QTemporaryDir folder;
        setenv("XDG_CONFIG_HOME", (folder.path() + "/config").toUtf8().constData(), 1);
        body(folder.path());
    });
}

//! How many times the action makes the notification send.
inline int countNotifications(ivra::async::Notification n, const std::function<void()>& action)
{
    ivra::async::Asyncable receiver;
    int count = 0;
    n.onNotify(&receiver, [&count]() { ++count; });
    action();
    return count;
}
}
