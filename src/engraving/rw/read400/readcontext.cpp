#include "readcontext.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/dom/barline.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/score.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tuplet.h"
#include "engraving/editing/undo.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read400 {
ReadContext::ReadContext(Score* score)
    : read410::ReadContext(score)
{
    // The version tells the shared readers which older rules of this format to apply.
    m_formatVersion = 400;
}

ReadContext::~ReadContext()
{
    // Nothing refers to a beam that took no chord or rest, nor to a stand-in whose line
    // never came.
    for (const auto& [id, b] : m_beams) {
        // Only beams that never took a chord or rest are deleted here; beams with elements are
        // left alone.
        if (b && b->elements().empty()) {
            delete b;
        }
    }
    for (Spanner* s : m_standIns) {
        delete s;
    }
}

void ReadContext::applyLoadSettings(const rw::ReadInOutData* data)
{
    read410::ReadContext::applyLoadSettings(data);
    // The flag is only ever set here: a null data or no override leaves it as it was.
    if (data && data->spatiumOverride) {
        m_spatiumOverridden = true;
    }
}

void ReadContext::appendStaff(Staff* staff)
{
    if (score() && staff) {
        score()->appendStaff(staff);
    }
}

void ReadContext::addSpanner(Spanner* s)
{
    if (score() && s) {
        score()->addSpanner(s, true);
    }
}

bool ReadContext::undoStackActive() const
{
    const UndoStack* stack = score() ? score()->undoStack() : nullptr;
    return stack && stack->isOpen();
}

unsigned ReadContext::getStaffBarLineSpan(int staffIdx) const
{
    const auto it = m_staffBarLineSpans.find(staffIdx);
    return it == m_staffBarLineSpans.end() ? 0u : it->second;
}

void ReadContext::setStaffBarLineSpan(int staffIdx, unsigned span)
{
    // emplace never overwrites, so a second span for the same staff keeps the first and fails the
    // assertion.
    const bool didInsert = m_staffBarLineSpans.emplace(staffIdx, span).second;
    ON_ASSERT_FAILED(didInsert) {
    }
}

std::optional<unsigned> ReadContext::getBarLineSpan(const BarLine* bl) const
{
    const auto it = m_barLineSpans.find(bl);
    if (it == m_barLineSpans.end()) {
        return std::nullopt;
    }
    return it->second;
}

void ReadContext::setBarLineSpan(const BarLine* bl, unsigned span)
{
    const bool didInsert = m_barLineSpans.emplace(bl, span).second;
    ON_ASSERT_FAILED(didInsert) {
    }
}

void ReadContext::addBeam(Beam* b)
{
    if (!b) {
        return;
    }
    Beam*& slot = m_beams[b->id()];
    // A beam already under this id is replaced; it is deleted only if it is a different beam with
    // no elements, otherwise it merely leaves the table.
    if (slot && slot != b && slot->elements().empty()) {
        delete slot;
    }
    slot = b;
}

Beam* ReadContext::findBeam(int id) const
{
    const auto it = m_beams.find(id);
    return it == m_beams.end() ? nullptr : it->second;
}

void ReadContext::addTuplet(Tuplet* t)
{
    if (!t) {
        return;
    }
    // A tuplet with an id already known replaces the stored pointer; the earlier tuplet is not
    // deleted.
    for (auto& entry : m_tuplets) {
        if (entry.first == t->id()) {
            entry.second = t;
            return;
        }
    }
    m_tuplets.emplace_back(t->id(), t);
}

void ReadContext::checkTuplets()
{
    std::vector<Tuplet*> kept;
    kept.reserve(m_tuplets.size());
    // The binding is by reference, so setting t to null marks the entry for the erase below.
    for (auto& [id, t] : m_tuplets) {
        if (!t) {
            continue;
        }
        if (t->elements().empty()) {
            LOGD() << "Measure:read(): empty tuplet id " << id << " (" << static_cast<const void*>(t)
                   << "), input file corrupted?";
            delete t;
            t = nullptr;
            continue;
        }
        t->sortElements();
        t->sanitizeTuplet();
        kept.push_back(t);
    }
    m_tuplets.erase(std::remove_if(m_tuplets.begin(), m_tuplets.end(),
                                   [](const auto& e) { return e.second == nullptr; }), m_tuplets.end());
    // Missing elements are added only after every remaining tuplet has been sorted and sanitized.
    for (Tuplet* t : kept) {
        t->addMissingElements();
    }
}

void ReadContext::addSpanner(int id, Spanner* s)
{
    // One spanner may carry several ids and one id several spanners; findSpanner and spannerId
    // both answer with the first one added.
    m_spannersById[id].push_back(s);
    m_idsBySpanner[s].push_back(id);
}

void ReadContext::forgetElement(const EngravingItem* item)
{
    const auto release = [item](Spanner* s) {
        if (s->startElement() == item) {
            s->setStartElement(nullptr);
        }
        if (s->endElement() == item) {
            s->setEndElement(nullptr);
        }
    };
    for (auto& [id, spanners] : m_spannersById) {
        for (Spanner* s : spanners) {
            release(s);
        }
    }
    for (Spanner* s : m_standIns) {
        release(s);
    }
    if (Score* sc = score()) {
        for (auto& [tick, s] : sc->spannerMap().map()) {
            release(s);
        }
    }
}

void ReadContext::removeSpanner(const Spanner* s)
{
    const auto it = m_idsBySpanner.find(s);
    if (it == m_idsBySpanner.end()) {
        return;
    }
    for (int id : it->second) {
        const auto sit = m_spannersById.find(id);
        if (sit == m_spannersById.end()) {
            continue;
        }
        // The spanner leaves every id list it was in, and an id left with no spanners is removed
        // altogether.
        std::erase(sit->second, s);
        if (sit->second.empty()) {
            m_spannersById.erase(sit);
        }
    }
    m_idsBySpanner.erase(it);
}

Spanner* ReadContext::findSpanner(int id) const
{
    const auto it = m_spannersById.find(id);
    return it == m_spannersById.end() || it->second.empty() ? nullptr : it->second.front();
}

int ReadContext::spannerId(const Spanner* s) const
{
    const auto it = m_idsBySpanner.find(s);
    if (it == m_idsBySpanner.end() || it->second.empty()) {
        LOGD() << "spannerId not found";
        // An unknown spanner, or one with no ids, gives -1.
        return -1;
    }
    return it->second.front();
}

void ReadContext::addStandIn(int id, Spanner* s)
{
    if (!s) {
        return;
    }
    addSpanner(id, s);
    m_standIns.push_back(s);
}

bool ReadContext::isStandIn(const Spanner* s) const
{
    return std::find(m_standIns.begin(), m_standIns.end(), s) != m_standIns.end();
}

void ReadContext::dropStandIn(Spanner* s)
{
    const auto it = std::find(m_standIns.begin(), m_standIns.end(), s);
    if (it == m_standIns.end()) {
        return;
    }
    m_standIns.erase(it);
    removeSpanner(s);
    delete s;
}

void ReadContext::addSpannerValues(const SpannerValues& sv)
{
    // emplace keeps the first values given for a spanner id.
    m_spannerValues.emplace(sv.spannerId, sv);
}

const SpannerValues* ReadContext::spannerValues(int id) const
{
    const auto it = m_spannerValues.find(id);
    return it == m_spannerValues.end() ? nullptr : &it->second;
}

TextStyleType ReadContext::addUserTextStyle(const String& name)
{
    LOGD() << name;
    if (m_userTextStyles.size() >= kMaxUserStyles) {
        LOGD() << "too many user defined textstyles";
        return kNoUserStyle;
    }
    // Types are handed out in order of addition: with two user styles already held, the next name
    // gets USER1 plus 2. A name is not checked against those held, so a repeated name gets a new
    // type while lookup returns the first.
    const TextStyleType type = TextStyleType(int(TextStyleType::USER1) + int(m_userTextStyles.size()));
    m_userTextStyles.emplace_back(name, type);
    return type;
}

TextStyleType ReadContext::lookupUserTextStyle(const String& name) const
{
    for (const auto& [n, type] : m_userTextStyles) {
        if (n == name) {
            return type;
        }
    }
    return kNoUserStyle;
}
}
