#include "rootitem.h"

#include "engraving/rw/compat/dummyelement.h"

#include "score.h"

using namespace tes::engraving;

RootItem::RootItem(Score* score)
    : EngravingItem(ElementType::ROOT_ITEM, score)
{
    m_dummy = new compat::DummyElement(this);
}

RootItem::~RootItem()
{
    // Taken out first: what the dummy's children leave behind as they go is deleted with them,
    // not parked under the dummy that is going.
    compat::DummyElement* dummy = m_dummy;
    m_dummy = nullptr;
    delete dummy;
}

void RootItem::init()
{
    setupAccessible();
    m_dummy->setParent(this);
    m_dummy->init();
}

// Accessibility: the root object of the score
#include "engraving/accessibility/accessibleroot.h"

std::shared_ptr<AccessibleItem> RootItem::createAccessible()
{
    return std::make_shared<AccessibleRoot>(this, AccessibleItem::Role::Group);
}
