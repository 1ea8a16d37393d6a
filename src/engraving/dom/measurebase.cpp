#include "measurebase.h"
#include "measure.h"
#include "system.h"

using namespace tes::engraving;

MeasureBase::MeasureBase(const ElementType& type, System* parent)
    : EngravingItem(type, parent)
{
}

MeasureBase::MeasureBase(const MeasureBase& other)
    : EngravingItem(other)
{
}

const MeasureBase* MeasureBase::top() const
{
    const MeasureBase* mb = this;
    for (EngravingObject* p = mb->explicitParent(); p && p->isMeasureBase(); p = p->explicitParent()) {
        mb = static_cast<const MeasureBase*>(p);
    }
    return mb;
}

bool MeasureBase::isBefore(const EngravingItem* other) const
{
    if (!other || !other->isMeasureBase()) {
        return EngravingItem::isBefore(other);
    }
    const MeasureBase* m = static_cast<const MeasureBase*>(other);
    if (tick() != m->tick()) {
        return tick() < m->tick();
    }
    // At one tick a multimeasure rest stands before the measures it replaces.
    return isMeasure() && static_cast<const Measure*>(static_cast<const EngravingItem*>(this))->isMMRest()
           && !(m->isMeasure() && static_cast<const Measure*>(static_cast<const EngravingItem*>(m))->isMMRest());
}
