#pragma once

#include <map>
#include <string>

#include <QString>

#include "global/async/channel.h"
#include "global/io/path.h"
#include "global/modularity/inject.h"
#include "global/multiwindows/imultiwindowsprovider.h"
#include "global/types/val.h"

class QSettings;

namespace orva {
// The process-wide store of user settings, persisted in Qt's settings storage.
// Configurations register their keys with defaults; every change is told on the
// key's channel. Values read back from the storage take the type of the default
// registered for their key, so a stored "true" or "12" comes back as a bool or an
// int on platforms whose storage keeps only text.
class Settings
{
public:
    struct Key {
        std::string moduleName;
        std::string key;

        Key() = default;
        Key(std::string module, std::string k)
            : moduleName(std::move(module)), key(std::move(k)) {}

        bool isNull() const { return key.empty(); }
        bool operator==(const Key& k) const { return key == k.key; }
        bool operator<(const Key& k) const { return key < k.key; }
    };

    struct Item {
        Key key;
        Val value;
        Val defaultValue;
        std::string description;
        bool canBeManuallyEdited = false;
        Val minValue;
        Val maxValue;

        bool isNull() const { return key.isNull(); }
    };

    using Items = std::map<Key, Item>;

    static Settings* instance();

    io::path_t filePath() const;
    QString dataPath() const;

    //! The pending copy while a transaction is open.
    const Items& items() const;

    void load();
    void reload();

    void reset(bool keepDataFolder = false, bool announceChanges = true, bool notifyOtherInstances = true);

    const Val& value(const Key& key) const;
    const Val& defaultValue(const Key& key) const;

    void setSharedValue(const Key& key, const Val& value);
    void setLocalValue(const Key& key, const Val& value);
    void setDefaultValue(const Key& key, const Val& value);
    void setDescription(const Key& key, const std::string& value);
    void setCanBeManuallyEdited(const Key& key, bool canBeManuallyEdited, const Val& minValue = Val(),
                                const Val& maxValue = Val());

    void beginTransaction(bool notifyToOtherInstances = true);
    void commitTransaction(bool notifyToOtherInstances = true);
    void rollbackTransaction(bool notifyToOtherInstances = true);

    ivra::async::Channel<Val> valueChanged(const Key& key) const;

private:
    Settings();
    ~Settings();

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    Items readItems() const;
    Items& mutableItems();
    Item& findItem(const Key& key) const;
    void writeValue(const Key& key, const Val& value);
    void insertNewItem(const Key& key, const Val& value);
    ivra::async::Channel<Val> findChannel(const Key& key) const;

    ivra::modularity::GlobalInject<mi::IMultiWindowsProvider> multiwindowsProvider;

    QSettings* m_settings = nullptr;
    mutable Items m_items;
    mutable Items m_localSettings;
    bool m_isTransactionStarted = false;
    mutable std::map<Key, ivra::async::Channel<Val> > m_channels;
};
}
