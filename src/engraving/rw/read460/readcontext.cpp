/*
 * Holds the state of one read: the reached position, kept both as an exact fraction and as a
 * saturating integer mirror, the translation between file locations and score positions, and the
 * spanner pieces (connectors) whose ends arrive separately. A piece is first queued as pending.
 * checkConnectors takes the pending pieces in, and addConnectorInfo joins each one to a matching
 * piece and adds a finished chain to the score. reconnectBrokenConnectors pairs the leftovers by
 * distance, and clearOrphanedConnectors deletes what still remains. When items are deleted, the
 * link lists they held alone go to forgetLinks, so derived contexts can drop them.
 */
#include "readcontext.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "global/log.h"
#include "global/modularity/inject.h"
#include "global/modularity/ioc.h"

#include "engraving/dom/engravingitem.h"
#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measurebase.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/trill.h"
#include "engraving/iengravingfontsprovider.h"
#include "engraving/infrastructure/eidregister.h"
#include "engraving/style/style.h"

#include "connectorinforeader.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// A fraction in ticks, with -1 for the no-tick value -1/1.
int rcTicksOf(const Fraction& f)
{
    // The no-tick value is caught before the conversion, so it stays -1 in the integer mirror.
    if (f.numerator() == -1 && f.denominator() == 1) {
        return -1;
    }
    return f.ticks();
}

// The int position moved by a number of ticks. Positions beyond the score's are refused by the
// voice reader after the move; until then the sum must not overflow.
int rcMovedTicks(int from, int by)
{
    // Widened to 64 bits and clamped: from INT_MAX - 10 by 20 gives INT_MAX instead of wrapping to
    // a negative position.
    return static_cast<int>(std::clamp<int64_t>(int64_t(from) + by, INT_MIN, INT_MAX));
}

// Deletes a released connector item; its element id leaves the master's register first.
// A tuplet is never deleted here: it belongs to the measure that holds it.
void rcDeleteConnectorItem(EngravingItem* item, bool keepTuplets)
{
    if (!item) {
        return;
    }
    if (keepTuplets && item->type() == ElementType::TUPLET) {
        return;
    }
    // The item leaves the register before the delete, so the register does not point at freed
    // memory.
    if (item->eid().isValid()) {
        if (MasterScore* ms = item->masterScore()) {
            ms->getEIDRegister()->removeItem(item);
        }
    }
    delete item;
}
}

ReadContext::ReadContext(Score* score)
    : m_score(score)
{
    m_propertiesToSkip.max_load_factor(1.0f);
}

ReadContext::~ReadContext()
{
    // Pieces still held when the context ends are deleted here instead of being added to the
    // score.
    deleteLeftovers();
}

void ReadContext::deleteLeftovers()
{
    // No link lists are forgotten here: this runs from the destructor, where the virtual
    // forgetLinks cannot reach a derived context.
    if (m_connectors.empty() && m_pendingConnectors.empty()) {
        return;
    }
    // Music the file meant and that is not kept: a tie or line whose other end never came.
    LOGW() << (m_connectors.size() + m_pendingConnectors.size())
           << " ties, slurs or lines without their other end are dropped";
    for (auto& c : m_connectors) {
        rcDeleteConnectorItem(c->releaseConnector(), true);
    }
    for (auto& c : m_pendingConnectors) {
        rcDeleteConnectorItem(c->releaseConnector(), true);
    }
    m_connectors.clear();
    m_pendingConnectors.clear();
}

const MStyle& ReadContext::style() const
{
    return m_score->style();
}

MStyle& ReadContext::style()
{
    return m_score->style();
}

std::shared_ptr<IEngravingFontsProvider> ReadContext::engravingFonts() const
{
    const ivra::modularity::GlobalInject<IEngravingFontsProvider> fonts;
    return fonts.get();
}

String ReadContext::quenorVersion() const
{
    // A context without a score gives empty text here and 0 from the version and division getters.
    return m_score ? m_score->quenorVersion() : String();
}

int ReadContext::tvxVersion() const
{
    return m_score ? m_score->mscVersion() : 0;
}

int ReadContext::fileDivision() const
{
    return m_score ? m_score->fileDivision() : 0;
}

int64_t ReadContext::fileDivision(int t) const
{
    const int d = fileDivision();
    if (d == 0) {
        return 0;
    }
    // Scaled to 480 ticks per quarter and rounded to nearest: with division 960, t = 1 gives (480
    // + 480) / 960 = 1.
    return (int64_t(t) * 480 + d / 2) / d;
}

double ReadContext::spatium() const
{
    if (!m_score) {
        return 0.0;
    }
    const PropertyValue v = m_score->style().value(Sid::spatium);
    // Only the numeric kinds are read as a double; any other kind of value gives 0.
    switch (v.type()) {
    case P_TYPE::REAL:
    case P_TYPE::SPATIUM:
    case P_TYPE::MILLIMETRE:
        return v.value<double>();
    default:
        return 0.0;
    }
}

void ReadContext::setSpatium(double v)
{
    m_score->style().set(Sid::spatium, v);
}

compat::DummyElement* ReadContext::dummy() const
{
    return m_score->rootItem()->dummy();
}

Staff* ReadContext::staff(int idx) const
{
    if (!m_score || idx < 0) {
        return nullptr;
    }
    return m_score->staff(size_t(idx));
}

bool ReadContext::isSameScore(const EngravingObject* obj) const
{
    return obj && obj->score() == m_score;
}

// ---------------------------------------------------------------------------------------------
// Position

Fraction ReadContext::tick() const
{
    // The offset is added on each read and never stored in m_tick.
    return m_tick + m_tickOffset;
}

Fraction ReadContext::rtick() const
{
    // Uses the stored tick without the tick offset.
    return m_curMeasure ? m_tick - m_curMeasure->tick() : m_tick;
}

void ReadContext::setTick(const Fraction& f)
{
    // Reduced so that equal positions compare equal; the integer mirror is set in the same step.
    m_tick = f.reduced();
    m_intTick = rcTicksOf(f);
}

bool ReadContext::markStaffMusicRead(size_t staffIdx)
{
    // Each score read in this context, such as a nested part score, has its own row, found by a
    // linear search.
    auto it = std::find_if(m_staffMusicRead.begin(), m_staffMusicRead.end(),
                           [this](const auto& entry) { return entry.first == m_score; });
    if (it == m_staffMusicRead.end()) {
        it = m_staffMusicRead.insert(m_staffMusicRead.end(), { m_score, {} });
    }
    std::vector<bool>& read = it->second;
    // Grown on demand, so any staff index can be marked; new entries start unread.
    if (staffIdx >= read.size()) {
        read.resize(staffIdx + 1, false);
    }
    // Marking staff 3 twice gives true, then false.
    const bool first = !read[staffIdx];
    read[staffIdx] = true;
    return first;
}

void ReadContext::incTick(const Fraction& f)
{
    m_tick = (m_tick + f).reduced();
    // The mirror moves by the same amount, saturating instead of overflowing.
    m_intTick = rcMovedTicks(m_intTick, rcTicksOf(f));
}

size_t ReadContext::track() const
{
    // nidx is returned unchanged: adding the offset would turn "no track" into a wrong track.
    if (m_track == nidx) {
        return nidx;
    }
    // Track 4 with offset -4 gives 0; the sum is formed in 64 bits.
    return size_t(int64_t(m_track) + m_trackOffset);
}

void ReadContext::applyLoadSettings(const rw::ReadInOutData* data)
{
    if (!data) {
        return;
    }
    if (data->spatiumOverride) {
        setSpatium(*data->spatiumOverride);
    }
    setPropertiesToSkip(data->propertyIds);
    setIgnoreFileLayoutMode(data->ignoreFileLayoutMode);
}

void ReadContext::handBackAudioSettings(rw::ReadInOutData* data) const
{
    if (data) {
        // The caller receives a copy of the whole map.
        data->partAudioSettings = m_partAudioSettings;
    }
}

void ReadContext::setPropertiesToSkip(const std::unordered_set<Pid, rw::PidHash>& pids)
{
    m_propertiesToSkip = pids;
    m_propertiesToSkip.max_load_factor(1.0f);
}

void ReadContext::addPartAudioSettingCompat(const PartAudioSettingsCompat& settings)
{
    // emplace leaves an existing entry alone, so a second record for the same part is ignored.
    m_partAudioSettings.emplace(settings.instrumentId.partId, settings);
}

// ---------------------------------------------------------------------------------------------
// Locations

Location ReadContext::location(bool forceAbsFrac) const
{
    Location l = Location::absolute();
    fillLocation(l, forceAbsFrac);
    return l;
}

void ReadContext::fillLocation(Location& l, bool forceAbsFrac) const
{
    if (l.track() == Location::kAbsent) {
        l.setTrack(int(track()));
    }
    // Example outside paste mode: a measure at tick 1920 and m_tick 2400 give frac 480 and the
    // current measure index; in paste mode the frac is tick() and the measure is 0.
    const bool relative = !forceAbsFrac && !m_pasteMode;
    if (l.frac() == Fraction(Location::kAbsent, 1)) {
        l.setFrac(relative ? rtick() : tick());
    }
    if (l.measure() == Location::kAbsent) {
        l.setMeasure(relative ? m_curMeasureIdx : 0);
    }
}

void ReadContext::setLocation(const Location& l)
{
    // A relative location is made absolute against the current position before anything moves.
    if (l.isRelative()) {
        Location n = l;
        n.toAbsolute(location(false));
        // The move in whole ticks (-1/1 counts as -1, as everywhere in the integer mirror).
        const int k = rcMovedTicks(m_intTick, rcTicksOf(l.frac()));
        const Fraction atK = Fraction::fromTicks(k);
        if (m_tick == atK) {
            // Exact agreement: only the track moves; the drift-free tick stays.
            m_intTick = k;
            m_track = size_t(n.track() - m_trackOffset);
            return;
        }
        setLocation(n);
        return;
    }
    // Stored without the offset, because track() adds it back: location track 5 with offset 4
    // stores 1.
    m_track = size_t(l.track() - m_trackOffset);
    // The tick offset is taken off for the same reason, since tick() adds it back.
    setTick(l.frac() - m_tickOffset);
    if (!m_pasteMode && m_curMeasure) {
        // Outside paste mode the fraction of an absolute location counts from the measure start.
        incTick(m_curMeasure->tick());
    }
}

// ---------------------------------------------------------------------------------------------
// Spanner pieces

void ReadContext::addConnectorInfoLater(std::shared_ptr<ConnectorInfoReader> c)
{
    // Queued pieces are not joined until checkConnectors runs.
    m_pendingConnectors.push_back(std::move(c));
}

void ReadContext::collectLoneLinks(const EngravingObject* item, std::vector<const LinkedObjects*>& out) const
{
    // An explicit stack instead of recursion, so deep item trees cost no call depth.
    std::vector<const EngravingObject*> todo { item };
    while (!todo.empty()) {
        const EngravingObject* o = todo.back();
        todo.pop_back();
        if (!o) {
            continue;
        }
        // Only single-member lists are collected: the item is their only holder, so they lose it
        // with the item.
        if (o->links() && o->links()->size() == 1) {
            out.push_back(o->links());
        }
        todo.insert(todo.end(), o->children().begin(), o->children().end());
        if (o->type() == ElementType::TRILL) {
            // Owned by its trill without being one of its children.
            todo.push_back(static_cast<const Trill*>(o)->ornament());
        }
    }
}

void ReadContext::forgetLinksOf(const EngravingObject* item)
{
    std::vector<const LinkedObjects*> gone;
    collectLoneLinks(item, gone);
    if (!gone.empty()) {
        forgetLinks(gone);
    }
}

void ReadContext::dropPendingConnectorsOf(const EngravingObject* receiver)
{
    // Partitioned, not removed: the dropped entries are still needed below.
    auto it = std::stable_partition(m_pendingConnectors.begin(), m_pendingConnectors.end(),
                                    [receiver](const std::shared_ptr<ConnectorInfoReader>& c) {
        return c->connectorReceiver() != receiver;
    });
    std::vector<const LinkedObjects*> gone;
    for (auto i = it; i != m_pendingConnectors.end(); ++i) {
        EngravingItem* item = (*i)->releaseConnector();
        // Tuplets are not walked, because rcDeleteConnectorItem keeps them.
        if (item && item->type() != ElementType::TUPLET) {
            collectLoneLinks(item, gone);
        }
        rcDeleteConnectorItem(item, true);
    }
    m_pendingConnectors.erase(it, m_pendingConnectors.end());
    if (!gone.empty()) {
        // Read with the item: a later item linked to one of them must not find it.
        forgetLinks(gone);
    }
}

void ReadContext::checkConnectors()
{
    std::vector<std::shared_ptr<ConnectorInfoReader> > pending;
    // Swapped out first, so the pending list is empty while the pieces are taken in; pieces queued
    // meanwhile wait for the next call.
    pending.swap(m_pendingConnectors);
    for (auto& c : pending) {
        addConnectorInfo(c);
    }
}

void ReadContext::addConnectorInfo(std::shared_ptr<ConnectorInfoReader> c)
{
    ConnectorInfoReader* added = c.get();
    m_connectors.push_back(std::move(c));
    added->update();
    for (size_t i = 0; i < m_connectors.size(); ++i) {
        ConnectorInfoReader* x = m_connectors[i].get();
        if (!x->connect(added)) {
            continue;
        }
        if (x->finished()) {
            // Keep the chain alive while it is taken out of the list.
            const std::shared_ptr<ConnectorInfoReader> keep = m_connectors[i];
            x->addToScore(m_pasteMode);
            removeConnector(x);
        }
        // At most one join per added piece: the loop stops at the first piece that accepts it,
        // whether or not its chain is finished.
        break;
    }
}

void ReadContext::removeConnector(const ConnectorInfoReader* c)
{
    if (!c) {
        return;
    }
    // Walks back to the chain's first piece so that the whole chain is removed, not just the part
    // after c.
    const ConnectorInfo* first = c;
    // The walk stops if the chain forms a ring.
    for (size_t guard = 0; first->prev() && first->prev() != c && guard <= m_connectors.size(); ++guard) {
        first = first->prev();
    }
    std::vector<const ConnectorInfo*> chain;
    for (const ConnectorInfo* p = first; p; p = p->next()) {
        // The forward walk stops at a piece already seen, so a ring is listed only once.
        if (std::find(chain.begin(), chain.end(), p) != chain.end()) {
            break;
        }
        chain.push_back(p);
    }
    // Every piece of the chain leaves the list; a caller that still needs a piece must hold its
    // own shared pointer.
    m_connectors.erase(std::remove_if(m_connectors.begin(), m_connectors.end(),
                                      [&chain](const std::shared_ptr<ConnectorInfoReader>& r) {
        return std::find(chain.begin(), chain.end(), r.get()) != chain.end();
    }), m_connectors.end());
}

void ReadContext::reconnectBrokenConnectors()
{
    if (m_connectors.empty()) {
        return;
    }
    LOGD() << "Reconnecting broken connectors (" << m_connectors.size() << " nodes)";

    struct Pair {
        int distance;
        size_t first;
        size_t second;
    };
    std::vector<Pair> pairs;
    // One entry per unordered pair: 4 pieces give 6. The early return above keeps size() - 1 from
    // wrapping.
    pairs.reserve(m_connectors.size() * (m_connectors.size() - 1) / 2);
    for (size_t i = 1; i < m_connectors.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            // A non-negative distance joins i to j. A negative one means j leads to i, so the pair
            // is stored reversed with the distance made positive.
            const int d = m_connectors[i]->connectionDistance(*m_connectors[j]);
            if (d >= 0) {
                pairs.push_back({ d, i, j });
            } else {
                // Negation saturates: the distance of records that cannot follow each other stays the largest.
                pairs.push_back({ d == INT_MIN ? ConnectorInfo::kNoConnection : -d, j, i });
            }
        }
    }
    // Equal distances keep their order of insertion, so the outcome does not depend on the sort.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.distance < b.distance; });

    std::vector<bool> joined(m_connectors.size(), false);
    for (const Pair& p : pairs) {
        // Pairs that cannot follow each other are skipped, even though they were sorted in with
        // the others.
        if (p.distance == ConnectorInfo::kNoConnection) {
            continue;
        }
        if (isFormat400()) {
            // Format 4.00 joins whenever both ends are still free, so longer chains can form.
            if (m_connectors[p.first]->next() || m_connectors[p.second]->prev()) {
                continue;
            }
            m_connectors[p.first]->forceConnect(m_connectors[p.second].get());
            continue;
        }
        // In the current formats a piece already joined once takes part in no further pair.
        if (joined[p.first] || joined[p.second]) {
            continue;
        }
        m_connectors[p.first]->forceConnect(m_connectors[p.second].get());
        joined[p.first] = true;
        joined[p.second] = true;
    }

    // Each finished chain is added once, through its start, however many of its pieces are listed.
    std::vector<ConnectorInfoReader*> starts;
    for (auto& c : m_connectors) {
        if (!c->finished()) {
            continue;
        }
        ConnectorInfoReader* s = c->start();
        if (s && std::find(starts.begin(), starts.end(), s) == starts.end()) {
            starts.push_back(s);
        }
    }
    // Hold the chains while they leave the list.
    const std::vector<std::shared_ptr<ConnectorInfoReader> > keep = m_connectors;
    for (ConnectorInfoReader* s : starts) {
        s->addToScore(m_pasteMode);
        removeConnector(s);
    }
    LOGD() << "reconnected broken connectors: " << starts.size();
}

void ReadContext::clearOrphanedConnectors()
{
    if (m_connectors.empty() && m_pendingConnectors.empty()) {
        return;
    }
    // Music the file meant and that is not kept: a tie or line whose other end never came.
    LOGW() << (m_connectors.size() + m_pendingConnectors.size())
           << " ties, slurs or lines without their other end are dropped";
    // Link lists left without an item must not be found by later part scores.
    std::vector<const LinkedObjects*> deletedLinks;
    const bool trackLinks = linksByLocation();
    // Both the joined and the still-pending pieces are released and deleted.
    for (auto* list : { &m_connectors, &m_pendingConnectors }) {
        for (auto& c : *list) {
            EngravingItem* item = c->releaseConnector();
            // Lone links are collected only for formats that join links by location; tuplets are
            // skipped because they are kept.
            if (trackLinks && item && item->type() != ElementType::TUPLET) {
                collectLoneLinks(item, deletedLinks);
            }
            rcDeleteConnectorItem(item, true);
        }
    }
    m_connectors.clear();
    m_pendingConnectors.clear();
    if (!deletedLinks.empty()) {
        forgetLinks(deletedLinks);
    }
}
}
