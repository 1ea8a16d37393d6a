/*
 * Tests Settings, the process-wide key/value store backed by QSettings, and GlobalConfiguration,
 * which reads and writes through it. A static object points the XDG config and data folders at a
 * temporary folder and sets the organization and application names before any test runs, so the
 * store and its data folder live there. Listener records every value announced for a key. stored()
 * reads what QSettings holds, apart from the store's memory. All tests share one Settings
 * instance, so each uses key paths of its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "global/async/asyncable.h"
#include "global/internal/globalconfiguration.h"
#include "global/settings.h"

using namespace orva;

namespace {
// Settings live in the user's folders: the tests point those at a folder of their
// own before anything opens the store.
struct SandboxedUserFolders {
    // The folder lives until the program ends and is deleted with this object.
    QTemporaryDir dir;

    SandboxedUserFolders()
    {
        // Overwrite is on, so any folders already set in the environment are replaced.
        setenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8().constData(), 1);
        setenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8().constData(), 1);
        QCoreApplication::setOrganizationName("TessivaTests");
        QCoreApplication::setApplicationName("tes_global_tests");
    }
};
// Being a namespace-scope object, it is built before main, ahead of every test.
const SandboxedUserFolders sandbox;

struct Listener : public ivra::async::Asyncable {
    std::vector<Val> received;

    void listen(const Settings::Key& key)
    {
        // The assertions right after each set expect values to arrive before the set returns.
        Settings::instance()->valueChanged(key).onReceive(this, [this](const Val& v) { received.push_back(v); });
    }
};

QVariant stored(const std::string& key)
{
    // A default-constructed QSettings uses the organization and application names set in the
    // sandbox, so it reads the same store.
    QSettings s;
    return s.value(QString::fromStdString(key));
}
}

TEST(SettingsTests, store_is_in_the_sandbox)
{
    EXPECT_TRUE(Settings::instance()->filePath().toQString().startsWith(sandbox.dir.path()));
    EXPECT_TRUE(Settings::instance()->dataPath().startsWith(sandbox.dir.path()));
}

TEST(SettingsTests, unknown_keys_are_undefined)
{
    // A key with no default and no stored value reads as Undefined.
    const Settings::Key key("test", "tests/never/registered");
    EXPECT_EQ(Settings::instance()->value(key).type(), Val::Type::Undefined);
    EXPECT_EQ(Settings::instance()->defaultValue(key).type(), Val::Type::Undefined);
}

TEST(SettingsTests, changes_are_stored_and_announced_once)
{
    Settings* s = Settings::instance();
    const Settings::Key key("test", "tests/changes/value");
    s->setDefaultValue(key, Val(10));

    Listener listener;
    listener.listen(key);

    // Setting the value the key already has, here its default, neither announces nor writes
    // anything.
    s->setLocalValue(key, Val(10));
    EXPECT_TRUE(listener.received.empty()) << "the same value is neither announced nor written";
    EXPECT_FALSE(stored(key.key).isValid());

    s->setLocalValue(key, Val(11));
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0], Val(11));
    EXPECT_EQ(stored(key.key).toInt(), 11);

    // Setting the default value again after a change is announced and written.
    s->setSharedValue(key, Val(10));
    ASSERT_EQ(listener.received.size(), 2u) << "going back to the default is a change too";
    EXPECT_EQ(stored(key.key).toInt(), 10);
    EXPECT_EQ(s->value(key), Val(10));

    // Only the path identifies a key, so the value set above is found under another module.
    const Settings::Key sameKeyOtherModule("other", "tests/changes/value");
    EXPECT_EQ(s->value(sameKeyOtherModule), Val(10)) << "only the path identifies a key";
}

TEST(SettingsTests, stored_text_takes_the_type_of_the_default)
{
    {
        // The scope syncs and closes the raw QSettings before load rereads the store.
        QSettings raw;
        raw.setValue("tests/typed/flag", QString("true"));
        raw.setValue("tests/typed/count", QString("12"));
        raw.setValue("tests/typed/ratio", QString("0.25"));
        raw.setValue("tests/typed/name", QString("12"));
        raw.setValue("tests/typed/odd", QString("maybe"));
        raw.sync();
    }

    Settings* s = Settings::instance();
    s->load();

    struct Case {
        const char* key;
        Val def;
        Val expected;
        const char* label;
    };
    // Text read from the store is converted to the type of the key's default when that default is
    // set, so "12" becomes 12 under an int default but stays "12" under a string default.
    const Case cases[] = {
        { "tests/typed/flag", Val(false), Val(true), "bool" },
        { "tests/typed/count", Val(3), Val(12), "int" },
        { "tests/typed/ratio", Val(1.0), Val(0.25), "double" },
        { "tests/typed/name", Val(std::string("x")), Val(std::string("12")), "a string stays a string" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Settings::Key key("test", c.key);
        s->setDefaultValue(key, c.def);
        EXPECT_EQ(s->value(key), c.expected);
        EXPECT_EQ(s->value(key).type(), c.def.type());
    }

    const Settings::Key odd("test", "tests/typed/odd");
    s->setDefaultValue(odd, Val(true));
    EXPECT_EQ(s->value(odd).type(), Val::Type::Bool);
    // Under a bool default, text that is not a bool becomes a Bool false.
    EXPECT_FALSE(s->value(odd).toBool()) << "text that is no bool only takes the type";
}

TEST(SettingsTests, transactions_delay_the_store_and_roll_back)
{
    Settings* s = Settings::instance();
    const Settings::Key key("test", "tests/transaction/value");
    const Settings::Key added("test", "tests/transaction/added");
    s->setDefaultValue(key, Val(1));

    Listener listener;
    listener.listen(key);

    s->beginTransaction();
    // The begins nest, yet a single commit below is enough to write the values.
    s->beginTransaction();
    s->setLocalValue(key, Val(2));
    s->setLocalValue(added, Val(std::string("new")));
    ASSERT_EQ(listener.received.size(), 1u) << "announced at once";
    EXPECT_EQ(s->value(key), Val(2));
    EXPECT_FALSE(stored(key.key).isValid()) << "not stored before commit";
    // Values set during the transaction, including a key with no default, are written only at
    // commit.
    s->commitTransaction();
    EXPECT_EQ(stored(key.key).toInt(), 2);
    EXPECT_EQ(stored(added.key).toString(), "new");
    EXPECT_EQ(s->value(added), Val(std::string("new")));

    s->beginTransaction();
    s->setLocalValue(key, Val(3));
    EXPECT_EQ(s->value(key), Val(3));
    // Rollback restores the value in memory and announces it. The listener sees 2, then 3, then 2
    // again.
    s->rollbackTransaction();
    ASSERT_EQ(listener.received.size(), 3u);
    EXPECT_EQ(listener.received.back(), Val(2)) << "listeners return to the old value";
    EXPECT_EQ(s->value(key), Val(2));
    EXPECT_EQ(stored(key.key).toInt(), 2);
}

TEST(SettingsTests, descriptions_and_limits)
{
    Settings* s = Settings::instance();
    const Settings::Key known("test", "tests/limits/known");
    const Settings::Key unknown("test", "tests/limits/unknown");
    s->setDefaultValue(known, Val(5));
    s->setDescription(known, "a number");
    // A description for a key with no item is ignored and creates none.
    s->setDescription(Settings::Key("test", "tests/limits/nobody"), "ignored");
    s->setCanBeManuallyEdited(known, true, Val(0), Val(10));
    // Limits for a key with no default do create an item, holding an Undefined value.
    s->setCanBeManuallyEdited(unknown, true, Val(1), Val(2));

    const Settings::Item& item = s->items().at(known);
    EXPECT_EQ(item.description, "a number");
    EXPECT_TRUE(item.canBeManuallyEdited);
    EXPECT_EQ(item.maxValue, Val(10));
    EXPECT_EQ(s->items().count(Settings::Key("test", "tests/limits/nobody")), 0u);
    EXPECT_EQ(s->items().at(unknown).value.type(), Val::Type::Undefined);
    EXPECT_EQ(s->items().at(unknown).minValue, Val(1));
}

TEST(SettingsTests, reset_empties_the_store_and_restores_defaults)
{
    Settings* s = Settings::instance();
    const Settings::Key key("test", "tests/reset/value");
    s->setDefaultValue(key, Val(1));
    s->setLocalValue(key, Val(7));
    ASSERT_EQ(stored(key.key).toInt(), 7);

    const QString dataPath = s->dataPath();
    QDir().mkpath(dataPath);
    QFile marker(dataPath + "/marker");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    // Here the stored values are removed, while memory and the data folder stay as they were.
    s->reset(true, false, false);
    EXPECT_FALSE(stored(key.key).isValid());
    EXPECT_EQ(s->value(key), Val(7)) << "values stay in memory without announcing";
    EXPECT_TRUE(QFile::exists(dataPath + "/marker"));

    Listener listener;
    listener.listen(key);
    // Here defaults come back with an announcement, and the data folder is emptied but kept.
    s->reset(false, true, true);
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0], Val(1));
    EXPECT_EQ(s->value(key), Val(1));
    EXPECT_FALSE(QFile::exists(dataPath + "/marker"));
    EXPECT_TRUE(QDir(dataPath).exists());
}

TEST(GlobalConfigurationTests, defaults_paths_and_switches)
{
    // A configuration with no application reports every switch off and no backup path.
    GlobalConfiguration config(nullptr);
    config.init();

    EXPECT_FALSE(config.devModeEnabled()) << "no application: not an unstable build";
    EXPECT_FALSE(config.highResolutionTimers());
    EXPECT_FALSE(config.metricUnit());
    EXPECT_TRUE(config.userBackupPath().empty());
    EXPECT_FALSE(config.useFactorySettings());
    EXPECT_FALSE(config.enableExperimental());

    Listener listener;
    listener.listen(Settings::Key("global", "application/metricUnit"));
    config.setMetricUnit(true);
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0], Val(true));
    EXPECT_TRUE(config.metricUnit());
    // Switches are set back so later tests, which share the store, see the defaults.
    config.setMetricUnit(false);

    config.setDevModeEnabled(true);
    EXPECT_TRUE(config.devModeEnabled());
    config.setDevModeEnabled(false);

    const std::string appData = config.appDataPath().toStdString();
    // The app data path is the Resources folder beside the application folder, with a trailing
    // slash, and the user data path is the store's data folder.
    EXPECT_EQ(appData, QDir(QCoreApplication::applicationDirPath() + "/../Resources").absolutePath().toStdString() + "/");
    EXPECT_EQ(config.userAppDataPath().toQString(), Settings::instance()->dataPath());
    EXPECT_EQ(config.tessivaUrl().rfind("https://", 0), 0u);
    EXPECT_EQ(config.orvaHubWebUrl().back(), '/');
}
