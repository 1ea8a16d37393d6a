#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "global/types/string.h"
#include "global/types/val.h"

namespace tes::engraving {
class EngravingItem;

//! The accessibility side of an item. The accessibility service is not part of this
//! build: the object only passes changed properties to whoever listens.
class AccessibleItem
{
public:
    //! Text items are elements on the score (5).
    enum class Role : uint8_t {
        NoRole = 0,
        Panel = 3,
        ElementOnScore = 5,
    };

    //! The properties an item announces; the text items use 5 to 7.
    enum class Property : uint8_t {
        Undefined = 0,
        Parent,
        Name,
        Description,
        Value,
        TextCursor = 5,
        TextInsert = 6,
        TextRemove = 7,
    };

    using PropertyChanged = std::function<void(Property, const orva::Val&)>;

    AccessibleItem(EngravingItem* e, Role role)
        : m_element(e), m_role(role) {}
    virtual ~AccessibleItem() = default;

    EngravingItem* element() const { return m_element; }
    Role role() const { return m_role; }

    //! The channel of changed properties: set the listener; each announcement calls it.
    void setPropertyChangedListener(PropertyChanged f) { m_listener = std::move(f); }
    void accessiblePropertyChanged(Property p, const orva::Val& value) const
    {
        if (m_listener) {
            m_listener(p, value);
        }
    }

private:
    EngravingItem* m_element = nullptr;
    Role m_role = Role::NoRole;
    PropertyChanged m_listener;
};
}
