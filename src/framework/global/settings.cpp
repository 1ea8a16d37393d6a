/*
 * Keeps an in-memory map of setting items over QSettings, with a second map that stands in for it
 * while a transaction is open. load fills the map from storage; setLocalValue writes through to
 * storage unless a transaction is open, updates the item and sends the new value on the key's
 * channel if one exists. commitTransaction writes the changed items and folds them in, and
 * rollback drops the copy and tells the channels the values they return to. Storage reads and
 * writes hold the SETTINGS resource lock, and shared changes and transactions are passed to other
 * instances through the multiwindows provider.
 */
#include "settings.h"

#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include "global/log.h"
#include "global/multiwindows/resourcelockguard.h"

using namespace orva;

namespace {
const std::string kSettingsResourceName("SETTINGS");

Settings::Item& nullItem()
{
    // findItem returns this for a missing key; its empty key makes isNull() true. It is writable
    // and shared, so every caller must test isNull() before changing it.
    static Settings::Item item;
    return item;
}

const ivra::async::Channel<Val>& nullChannel()
{
    // findChannel returns a copy of this for a key that has no channel.
    static const ivra::async::Channel<Val> channel;
    return channel;
}

// The storage of some platforms keeps only text: give a value read back as text
// the type of the key's default.
Val restoredType(const Val& stored, const Val& def)
{
    // A value that is not text, or a default that is text, only takes the default's type through
    // setType. For a bool default only the exact text "true" or "false" converts, and anything
    // else such as "1" falls through to setType. Int, Int64 and Double defaults parse the text, so
    // "12" with an Int default gives 12.
    if (stored.type() != Val::Type::String || def.type() == Val::Type::String) {
        Val v = stored;
        v.setType(def.type());
        return v;
    }

    switch (def.type()) {
    case Val::Type::Bool: {
        const std::string s = stored.toString();
        if (s == "true" || s == "false") {
            return Val(s == "true");
        }
        break;
    }
    case Val::Type::Int:
        return Val(stored.toInt());
    case Val::Type::Int64:
        return Val(static_cast<long long>(stored.toInt64()));
    case Val::Type::Double:
        return Val(stored.toDouble());
    default:
        break;
    }

    Val v = stored;
    v.setType(def.type());
    return v;
}
}

Settings* Settings::instance()
{
    // Created on the first call and kept until the process ends.
    static Settings s;
    return &s;
}

// The default QSettings takes the application's organization and name, so those must be set before
// the first instance() call.
Settings::Settings()
    : m_settings(new QSettings())
{
}

Settings::~Settings()
{
    delete m_settings;
}

io::path_t Settings::filePath() const
{
    return io::path_t(m_settings->fileName());
}

QString Settings::dataPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

const Settings::Items& Settings::items() const
{
    return m_isTransactionStarted ? m_localSettings : m_items;
}

Settings::Items& Settings::mutableItems()
{
    return m_isTransactionStarted ? m_localSettings : m_items;
}

void Settings::load()
{
    // Replaces the whole map with what storage holds, so defaults, descriptions and limits
    // registered earlier are lost; it belongs before keys are registered.
    m_items = readItems();
}

void Settings::reload()
{
    // Each stored value goes through setLocalValue, which skips unchanged values, writes back to
    // storage and notifies; the provider is told of every value, changed or not.
    const Items items = readItems();
    for (const auto& [key, item] : items) {
        setLocalValue(key, item.value);
        if (auto provider = multiwindowsProvider.get()) {
            provider->settingsSetValue(key.key, item.value);
        }
    }
}

Settings::Items Settings::readItems() const
{
    // The read lock is held over the whole read, so another instance cannot write in between.
    mi::ReadResourceLockGuard guard(multiwindowsProvider.get(), kSettingsResourceName);

    Items result;
    const QStringList keys = m_settings->allKeys();
    for (const QString& k : keys) {
        Item item;
        // Keys read from storage carry no module name; Key compares only by key, so they still
        // match registered keys.
        item.key = Key(std::string(), k.toStdString());

        const QVariant value = m_settings->value(k);
        if (!value.isValid()) {
            item.value = Val();
        } else if (value.typeId() == QMetaType::QStringList) {
            ValList list;
            for (const QString& s : value.toStringList()) {
                list.push_back(Val(s.toStdString()));
            }
            item.value = Val(list);
        } else if (value.typeId() == QMetaType::QDateTime) {
            item.value = Val(value.toDateTime().toString(Qt::ISODate).toStdString());
        } else if (value.typeId() == QMetaType::QByteArray) {
            item.value = Val(value.toByteArray().toStdString());
        } else {
            item.value = Val::fromQVariant(value);
        }

        result[item.key] = item;
    }
    return result;
}

Settings::Item& Settings::findItem(const Key& key) const
{
    // The method is const yet returns a writable item; this works because both maps are mutable.
    Items& items = m_isTransactionStarted ? m_localSettings : m_items;
    auto it = items.find(key);
    if (it == items.end()) {
        return nullItem();
    }
    return it->second;
}

const Val& Settings::value(const Key& key) const
{
    return findItem(key).value;
}

const Val& Settings::defaultValue(const Key& key) const
{
    return findItem(key).defaultValue;
}

void Settings::setSharedValue(const Key& key, const Val& value)
{
    setLocalValue(key, value);
    if (auto provider = multiwindowsProvider.get()) {
        provider->settingsSetValue(key.key, value);
    }
}

void Settings::setLocalValue(const Key& key, const Val& value)
{
    Item& item = findItem(key);
    // An unchanged value is neither written nor announced, while a key that is not found is always
    // inserted, whatever its value.
    if (!item.isNull() && item.value == value) {
        return;
    }

    // During a transaction only the pending copy changes; storage is written at commit.
    if (!m_isTransactionStarted) {
        writeValue(key, value);
    }

    if (!item.isNull()) {
        item.value = value;
    } else {
        // A key first seen here takes its value as its default too, and goes into the pending copy
        // during a transaction.
        insertNewItem(key, value);
    }

    // Only a channel that already exists is sent on; looking it up here does not create one,
    // unlike valueChanged.
    auto it = m_channels.find(key);
    if (it != m_channels.end()) {
        ivra::async::Channel<Val> channel = it->second;
        channel.send(value);
    }
}

void Settings::writeValue(const Key& key, const Val& value)
{
    // Each single value written takes the write lock for itself.
    mi::WriteResourceLockGuard guard(multiwindowsProvider.get(), kSettingsResourceName);
    m_settings->setValue(QString::fromStdString(key.key), value.toQVariant());
}

void Settings::insertNewItem(const Key& key, const Val& value)
{
    Item item;
    item.key = key;
    item.value = value;
    item.defaultValue = value;
    mutableItems()[key] = item;
}

void Settings::setDefaultValue(const Key& key, const Val& value)
{
    // A new key goes into m_items even during a transaction. For an existing key the value is
    // retyped, so a stored "true" with a bool default becomes true.
    Item& item = findItem(key);
    if (item.isNull()) {
        Item newItem;
        newItem.key = key;
        newItem.value = value;
        newItem.defaultValue = value;
        m_items[key] = newItem;
        return;
    }

    item.defaultValue = value;
    item.value = restoredType(item.value, value);
}

void Settings::setDescription(const Key& key, const std::string& value)
{
    Item& item = findItem(key);
    // Keys that were never registered are ignored.
    if (!item.isNull()) {
        item.description = value;
    }
}

void Settings::setCanBeManuallyEdited(const Key& key, bool canBeManuallyEdited, const Val& minValue, const Val& maxValue)
{
    Item& item = findItem(key);
    // A key first seen here gets an empty value and an empty default.
    if (item.isNull()) {
        Item newItem;
        newItem.key = key;
        newItem.canBeManuallyEdited = canBeManuallyEdited;
        newItem.minValue = minValue;
        newItem.maxValue = maxValue;
        m_items[key] = newItem;
        return;
    }

    item.canBeManuallyEdited = canBeManuallyEdited;
    item.minValue = minValue;
    item.maxValue = maxValue;
}

void Settings::beginTransaction(bool notifyToOtherInstances)
{
    // Transactions do not nest: a second begin only warns and keeps the pending copy as it is.
    if (m_isTransactionStarted) {
        LOG_WARN() << "Transaction is already started";
        return;
    }

    // The pending copy starts as a full copy of the committed map.
    m_localSettings = m_items;
    m_isTransactionStarted = true;

    if (notifyToOtherInstances) {
        if (auto provider = multiwindowsProvider.get()) {
            provider->settingsBeginTransaction();
        }
    }
}

void Settings::commitTransaction(bool notifyToOtherInstances)
{
    // The flag is cleared first so that insertNewItem, through mutableItems, adds to m_items and
    // not to the pending copy.
    m_isTransactionStarted = false;

    for (const auto& [key, localItem] : m_localSettings) {
        auto it = m_items.find(key);
        if (it == m_items.end()) {
            insertNewItem(key, localItem.value);
        } else if (it->second.value != localItem.value) {
            it->second.value = localItem.value;
        } else {
            continue;
        }
        writeValue(key, localItem.value);
    }
    m_localSettings.clear();

    if (notifyToOtherInstances) {
        if (auto provider = multiwindowsProvider.get()) {
            provider->settingsCommitTransaction();
        }
    }
}

void Settings::rollbackTransaction(bool notifyToOtherInstances)
{
    // The flag is cleared first so that findItem reads the committed map; each key that changed
    // gets its committed value on its channel, undoing what setLocalValue sent.
    m_isTransactionStarted = false;

    for (const auto& [key, localItem] : m_localSettings) {
        const Item& item = findItem(key);
        if (item.value != localItem.value) {
            ivra::async::Channel<Val> channel = findChannel(key);
            channel.send(item.value);
        }
    }
    m_localSettings.clear();

    if (notifyToOtherInstances) {
        if (auto provider = multiwindowsProvider.get()) {
            provider->settingsRollbackTransaction();
        }
    }
}

void Settings::reset(bool keepDataFolder, bool announceChanges, bool notifyOtherInstances)
{
    // Storage is emptied first; pending values are then folded into existing items, and keys found
    // only in the pending copy are collected.
    m_settings->clear();
    m_isTransactionStarted = false;

    std::vector<Key> pendingKeys;
    for (const auto& [key, localItem] : m_localSettings) {
        auto it = m_items.find(key);
        if (it != m_items.end()) {
            it->second.value = localItem.value;
        } else {
            pendingKeys.push_back(key);
        }
    }
    m_localSettings.clear();

    // The data folder is removed with its contents and made again, empty.
    if (!keepDataFolder) {
        const QString path = dataPath();
        QDir(path).removeRecursively();
        QDir().mkpath(path);
    }

    // With announceChanges false the method returns here, so the in-memory values, pending ones
    // included, stay as they were while storage is empty, and other instances are not told.
    if (!announceChanges) {
        return;
    }

    for (auto& [key, item] : m_items) {
        if (item.value == item.defaultValue) {
            continue;
        }
        item.value = item.defaultValue;
        ivra::async::Channel<Val> channel = findChannel(key);
        channel.send(item.value);
    }

    // Keys that existed only in the pending copy have no default and are not added to m_items;
    // their channels get an empty Val.
    for (const Key& key : pendingKeys) {
        ivra::async::Channel<Val> channel = findChannel(key);
        channel.send(Val());
    }

    if (notifyOtherInstances) {
        if (auto provider = multiwindowsProvider.get()) {
            provider->settingsReset();
        }
    }
}

ivra::async::Channel<Val> Settings::valueChanged(const Key& key) const
{
    // operator[] on the mutable map creates the channel on first use, which is what lets
    // setLocalValue and findChannel find it later.
    return m_channels[key];
}

ivra::async::Channel<Val> Settings::findChannel(const Key& key) const
{
    auto it = m_channels.find(key);
    return it != m_channels.end() ? it->second : nullChannel();
}
