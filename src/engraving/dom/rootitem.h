#pragma once

#include "engravingitem.h"

namespace tes::engraving {
namespace compat {
class DummyElement;
}

//! The invisible item under a score that owns the score's dummy element.
class RootItem : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, RootItem)

public:
    explicit RootItem(Score* score);
    ~RootItem() override;

    void init();
    compat::DummyElement* dummy() const { return m_dummy; }

    EngravingItem* clone() const override { return nullptr; }
    PropertyValue getProperty(Pid) const override { return PropertyValue(); }
    bool setProperty(Pid, const PropertyValue&) override { return false; }

    // Accessibility: the root object of the score
    std::shared_ptr<AccessibleItem> createAccessible() override;

private:
    compat::DummyElement* m_dummy = nullptr;
};
}
