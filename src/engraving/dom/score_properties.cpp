// The score's answers to the property protocol, its style, and staff, part and
// divider lookups.

#include <algorithm>

#include "global/log.h"

#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

#include "excerpt.h"
#include "masterscore.h"
#include "measure.h"
#include "page.h"
#include "part.h"
#include "score.h"
#include "staff.h"
#include "system.h"
#include "systemdivider.h"

using namespace tes::engraving;

// No property id is handled here, so each call returns an empty value.
PropertyValue Score::getProperty(Pid) const
{
    LOGD() << "Score::getProperty: unhandled id";
    return PropertyValue();
}

bool Score::setProperty(Pid, const PropertyValue&)
{
    // Nothing is stored; callers rely on the success answer (kept as it is).
    LOGD() << "Score::setProperty: unhandled id";
    // Whatever the id, a full layout of the master score is requested.
    if (MasterScore* ms = masterScore()) {
        ms->setLayoutAll();
    }
    return true;
}

PropertyValue Score::propertyDefault(Pid) const
{
    return PropertyValue();
}

// Without overlap, the whole style is replaced. With overlap, only the values of s that differ
// from the defaults are copied, and all other settings of the score are kept.
void Score::setStyle(const MStyle& s, bool overlap)
{
    if (!overlap) {
        // Value by value: the style owns heap data and must never be copied bytewise.
        *m_style = s;
        return;
    }
    // Reading from a copy keeps the loop's input fixed even when s is the score's own style.
    const MStyle given = s;
    for (size_t i = 0; i < kStyleCount; ++i) {
        const Sid sid = static_cast<Sid>(i);
        if (!given.isDefault(sid)) {
            m_style->set(sid, given.value(sid));
        }
    }
}

orva::TranslatableString Score::getTextStyleUserName(TextStyleType tid) const
{
    static constexpr Sid kUserNameSids[12] = {
        Sid::user1Name, Sid::user2Name, Sid::user3Name, Sid::user4Name, Sid::user5Name, Sid::user6Name,
        Sid::user7Name, Sid::user8Name, Sid::user9Name, Sid::user10Name, Sid::user11Name, Sid::user12Name,
    };
    const int t = static_cast<int>(tid);
    const int user1 = static_cast<int>(TextStyleType::USER1);
    // USER1 through USER1+11 map in order onto user1Name to user12Name, so USER3 reads index 2,
    // user3Name. An empty name falls back to TConv::userName.
    if (t >= user1 && t < user1 + 12) {
        const orva::String name = style().value(kUserNameSids[t - user1]).value<orva::String>();
        if (!name.empty()) {
            // The user's own name is shown as written, never translated.
            return orva::TranslatableString(nullptr, name);
        }
    }
    return TConv::userName(tid);
}

orva::String Score::name() const
{
    return m_excerpt ? m_excerpt->name() : orva::String();
}

staff_idx_t Score::staffIdx(const Staff* staff) const
{
    const std::vector<Staff*>& all = staves();
    const auto it = std::find(all.begin(), all.end(), staff);
    // A staff not in the list gives staves().size().
    return static_cast<staff_idx_t>(it - all.begin());
}

Part* Score::partById(const orva::ID& id) const
{
    for (Part* p : parts()) {
        if (p->id() == id) {
            return p;
        }
    }
    return nullptr;
}

void Score::removeSystemObjectStaff(Staff* staff)
{
    std::erase(m_systemObjectStaves, staff);
}

std::vector<Staff*> Score::systemObjectStavesWithTopStaff() const
{
    std::vector<Staff*> result;
    result.reserve(m_systemObjectStaves.size() + 1);
    // The top staff comes first, followed by the system-object staves in their stored order.
    if (!staves().empty() && staves().front()) {
        result.push_back(staves().front());
    }
    result.insert(result.end(), m_systemObjectStaves.begin(), m_systemObjectStaves.end());
    return result;
}

size_t Score::visiblePartCount() const
{
    return static_cast<size_t>(std::count_if(parts().begin(), parts().end(), [](const Part* p) { return p->show(); }));
}

size_t Score::visibleStavesCount() const
{
    return static_cast<size_t>(std::count_if(staves().begin(), staves().end(), [](const Staff* s) { return s->show(); }));
}

void Score::scanElements(std::function<void(EngravingItem*)> func)
{
    // Each measure base is visited, along with its multi-measure rest if it has one. Then, page by
    // page, each system is visited and then the page itself.
    for (MeasureBase* mb = first(); mb; mb = mb->next()) {
        mb->scanElements(func);
        if (mb->isMeasure()) {
            if (Measure* mmr = static_cast<Measure*>(mb)->mmRest()) {
                mmr->scanElements(func);
            }
        }
    }
    for (Page* page : pages()) {
        for (System* s : page->systems()) {
            s->scanElements(func);
        }
        func(page);
    }
}

std::set<staff_idx_t> Score::staffIdxSetFromRange(track_idx_t trackFrom, track_idx_t trackTo,
                                                  std::function<bool(const Staff&)> staffAccepted) const
{
    std::set<staff_idx_t> result;
    for (const Part* part : parts()) {
        // A part counts when its track range meets trackFrom..trackTo, where trackTo is inclusive
        // and endTrack is exclusive. All staves of a matching part are taken, even those outside
        // the range.
        if (trackTo < part->startTrack() || trackFrom >= part->endTrack()) {
            continue;
        }
        for (const Staff* st : part->staves()) {
            const staff_idx_t idx = staffIdx(st);
            // With no filter, every staff of a matching part is accepted.
            if (!staffAccepted) {
                result.insert(idx);
            } else if (const Staff* s = staff(idx); s && staffAccepted(*s)) {
                result.insert(idx);
            }
        }
    }
    return result;
}

SystemDivider* Score::systemDivider(staff_idx_t staffIdx, int dividerType) const
{
    const auto it = m_systemDividers.find(staffIdx);
    // Only divider types 0 and 1 exist. Any other type, or a staff without dividers, gives null.
    if (it == m_systemDividers.end() || dividerType < 0 || dividerType > 1) {
        return nullptr;
    }
    return it->second[static_cast<size_t>(dividerType)];
}

void Score::addSystemDivider(staff_idx_t staffIdx, SystemDivider* divider)
{
    if (!divider) {
        return;
    }
    // The first divider added for a staff creates an empty pair of slots. Any type other than 0
    // goes into slot 1, and an earlier divider in that slot is replaced.
    auto& dividers = m_systemDividers.try_emplace(staffIdx, std::array<SystemDivider*, 2> { nullptr, nullptr }).first->second;
    dividers[divider->dividerType() == 0 ? 0 : 1] = divider;
}
