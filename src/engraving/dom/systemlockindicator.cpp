/*
 * Implements the icon that marks a system lock; it keeps a pointer to the lock it shows, and
 * copies share that pointer.
 */
#include "systemlockindicator.h"

#include "global/modularity/inject.h"
#include "global/translation.h"

#include "engraving/rendering/iscorerenderer.h"

#include "measurebase.h"
#include "page.h"
#include "score.h"
#include "system.h"
#include "systemlock.h"

using namespace tes::engraving;

SystemLockIndicator::SystemLockIndicator(System* parent, const SystemLock* lock)
    : IndicatorIcon(ElementType::SYSTEM_LOCK_INDICATOR, parent), m_systemLock(lock)
{
}

SystemLockIndicator::SystemLockIndicator(const SystemLockIndicator& other)
    : IndicatorIcon(other), m_systemLock(other.m_systemLock)
{
}

SystemLockIndicator* SystemLockIndicator::clone() const
{
    return new SystemLockIndicator(*this);
}

void SystemLockIndicator::setSelected(bool v)
{
    EngravingItem::setSelected(v);
    if (Score* s = score()) {
        // The renderer is fetched through the score's injection context; if none is bound, the
        // layout step is skipped.
        const ivra::modularity::InjectBase<rendering::IScoreRenderer> renderer(s->iocContext());
        if (const auto& r = renderer.get()) {
            r->doLayoutItem(this);
        }
    }
    const EngravingItem* p = parentItem();
    if (p && p->isSystem()) {
        if (Page* page = static_cast<const System*>(p)->page()) {
            // Only an indicator whose parent is a system placed on a page has a hit-test tree to
            // reset.
            page->invalidateBspTree();
        }
    }
}

orva::String SystemLockIndicator::formatBarsAndBeats() const
{
    // A missing lock or end yields 0; otherwise no() is shifted by 1, so measures with no() 0 and
    // 3 read as start 1 and end 4.
    const int start = m_systemLock && m_systemLock->startMB() ? m_systemLock->startMB()->no() + 1 : 0;
    const int end = m_systemLock && m_systemLock->endMB() ? m_systemLock->endMB()->no() + 1 : 0;
    return orva::mtrc("engraving", "Start measure: %1; End measure: %2")
           .arg(orva::String::number(start), orva::String::number(end));
}
