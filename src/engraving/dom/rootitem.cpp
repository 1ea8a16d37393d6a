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
    delete m_dummy;
    m_dummy = nullptr;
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
