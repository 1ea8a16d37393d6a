/*
 * Builds and links the records that a file reader uses to put connectors back together piece by
 * piece. Each record holds its own location and the locations where it expects its previous and
 * next pieces. connect() links two records only when these expectations match both ways, and
 * connectionDistance() scores near misses so that the closest candidate can be chosen. The chain
 * walks, and the finished and start/end tests built on them, return null for a ring instead of
 * looping forever.
 */
#include "connector.h"

#include <cstdint>
#include <cstdlib>

#include "global/log.h"

#include "engravingitem.h"

using namespace tes::engraving;

ConnectorInfo::ConnectorInfo(const EngravingItem* current, int track, Fraction frac)
    : m_current(current)
{
    ON_ASSERT_FAILED(current) {
        return;
    }
    m_score = current->score();
    if (track >= 0) {
        m_currentLoc.setTrack(track);
    }
    // A negative track or numerator leaves that field of the location as the default Location
    // gives it.
    if (frac.numerator() >= 0) {
        m_currentLoc.setFrac(frac);
    }
}

ConnectorInfo::ConnectorInfo(const Score* score, const Location& currentLocation)
    : m_currentLoc(currentLocation), m_score(score)
{
}

void ConnectorInfo::updateLocation(const EngravingItem* e, Location& l, bool clipboardmode)
{
    l.fillForElement(e, clipboardmode);
}

void ConnectorInfo::updateCurrentInfo(bool clipboardmode)
{
    // The flag is set even when there is no item, so a later call never fills the location.
    if (!m_currentUpdated && m_current) {
        updateLocation(m_current, m_currentLoc, clipboardmode);
    }
    m_currentUpdated = true;
}

// ---------------------------------------------------------------------------------------------
// Linking

bool ConnectorInfo::prevLinkOk(const ConnectorInfo* other) const
{
    // Both sides must expect each other, and neither may already be linked on that side.
    return hasPrevious() && !m_prev && other->hasNext() && !other->m_next
           && m_prevLoc == other->m_currentLoc && m_currentLoc == other->m_nextLoc;
}

bool ConnectorInfo::nextLinkOk(const ConnectorInfo* other) const
{
    return hasNext() && !m_next && other->hasPrevious() && !other->m_prev
           && m_nextLoc == other->m_currentLoc && m_currentLoc == other->m_prevLoc;
}

bool ConnectorInfo::connect(ConnectorInfo* other)
{
    // Records of different element types or from different scores are never linked.
    if (!other || other == this || m_type != other->m_type || m_score != other->m_score) {
        return false;
    }
    if (prevLinkOk(other)) {
        m_prev = other;
        other->m_next = this;
        return true;
    }
    if (nextLinkOk(other)) {
        m_next = other;
        other->m_prev = this;
        return true;
    }
    return false;
}

void ConnectorInfo::forceConnect(ConnectorInfo* other)
{
    if (!other || other == this) {
        return;
    }
    m_next = other;
    other->m_prev = this;
}

namespace {
int64_t connAbsDiff(int a, int b)
{
    // The difference is taken in 64 bits, so a missing field against a large value cannot
    // overflow.
    return std::llabs(int64_t(a) - int64_t(b));
}

int64_t connSaturated(int64_t v)
{
    return v > ConnectorInfo::kNoConnection ? ConnectorInfo::kNoConnection : v;
}
}

int ConnectorInfo::orderedConnectionDistance(const ConnectorInfo& c1, const ConnectorInfo& c2)
{
    // Both relations are made relative: c1's expected next location against c1's own, and c2's own
    // location against c2's expected previous one. Only pieces with the same relative step can be
    // neighbours.
    Location c1Next = c1.m_nextLoc;
    c1Next.toRelative(c1.m_currentLoc);
    Location c2Prev = c2.m_currentLoc; // inversed to match the relation of c1's next location
    c2Prev.toRelative(c2.m_prevLoc);
    if (c1Next != c2Prev) {
        return kNoConnection;
    }

    // Missing fields hold the smallest int and positions come from files, so every term is
    // taken in 64 bits and the result saturates instead of wrapping into a small distance.
    const Location& a = c2.m_currentLoc;
    const Location& b = c1.m_nextLoc;
    // This is the absolute difference of the two fractions, a/b minus c/d as (ad - cb)/bd; for 1/4
    // against 0/1 it gives 1/4, so fracTerm is 250.
    const int64_t num = a.frac().numerator() * b.frac().denominator() - b.frac().numerator() * a.frac().denominator();
    const int64_t den = a.frac().denominator() * b.frac().denominator();
    if (den == 0) {
        return kNoConnection;
    }
    const int64_t fracTerm = connSaturated((num < 0 ? -num : num) * 1000 / (den < 0 ? -den : den));

    // The terms are weighted measure, then fraction, then track, note and grace index: one measure
    // more against equal positions gives 10000 * 1000 = 10,000,000, while a track difference of 2
    // adds only 200.
    int64_t dist = connAbsDiff(a.measure(), b.measure()) * 10000 + fracTerm;
    dist = connSaturated(dist) * 1000;
    dist += connAbsDiff(a.track(), b.track()) * 100;
    dist += connAbsDiff(a.note(), b.note()) * 10;
    dist += connAbsDiff(a.graceIndex(), b.graceIndex());
    return int(connSaturated(dist));
}

int ConnectorInfo::connectionDistance(const ConnectorInfo& other) const
{
    if (m_type != other.m_type || m_score != other.m_score) {
        return kNoConnection;
    }
    int distThisOther = kNoConnection;
    // This direction is scored only when this record expects a next piece, other expects a
    // previous one, and neither is already linked there.
    if (hasNext() && !m_next && other.hasPrevious() && !other.m_prev) {
        distThisOther = orderedConnectionDistance(*this, other);
    }
    if (hasPrevious() && !m_prev && other.hasNext() && !other.m_next) {
        const int distOtherThis = orderedConnectionDistance(other, *this);
        // The reverse link wins only when it is strictly shorter; on a tie the forward distance is
        // returned as a positive value.
        if (distOtherThis < distThisOther) {
            return -distOtherThis;
        }
    }
    return distThisOther;
}

// ---------------------------------------------------------------------------------------------
// Chains

namespace {
// Follows one kind of link to the end of the chain. A ring (through this record or further
// along) is found by a second walker moving two links per step, so the walk is bounded by the
// chain's length and needs no memory.
template<typename T, typename Link>
T* connWalk(T* self, Link link, bool& circular)
{
    circular = false;
    T* slow = self;
    T* fast = self;
    while (true) {
        T* f1 = link(fast);
        if (!f1) {
            return fast;
        }
        T* f2 = link(f1);
        if (!f2) {
            return f1;
        }
        fast = f2;
        // The slow walker cannot reach a null link here, since the fast one has already passed
        // that point.
        slow = link(slow);
        // The two walkers can only meet when the links form a ring.
        if (slow == fast) {
            circular = true;
            return nullptr;
        }
    }
}
}

ConnectorInfo* ConnectorInfo::findFirst()
{
    // The non-const overload reuses the const walk and only casts away const from the result.
    return const_cast<ConnectorInfo*>(static_cast<const ConnectorInfo*>(this)->findFirst());
}

const ConnectorInfo* ConnectorInfo::findFirst() const
{
    bool circular = false;
    const ConnectorInfo* i = connWalk(this, [](const ConnectorInfo* c) { return c->m_prev; }, circular);
    if (circular) {
        LOGW("ConnectorInfo::findFirst: circular connector %p", static_cast<const void*>(this));
    }
    return i;
}

ConnectorInfo* ConnectorInfo::findLast()
{
    return const_cast<ConnectorInfo*>(static_cast<const ConnectorInfo*>(this)->findLast());
}

const ConnectorInfo* ConnectorInfo::findLast() const
{
    bool circular = false;
    const ConnectorInfo* i = connWalk(this, [](const ConnectorInfo* c) { return c->m_next; }, circular);
    if (circular) {
        LOGW("ConnectorInfo::findLast: circular connector %p", static_cast<const void*>(this));
    }
    return i;
}

bool ConnectorInfo::finishedLeft() const
{
    const ConnectorInfo* i = findFirst();
    // A ring gives null and so counts as unfinished.
    return i && !i->hasPrevious();
}

bool ConnectorInfo::finishedRight() const
{
    const ConnectorInfo* i = findLast();
    return i && !i->hasNext();
}

ConnectorInfo* ConnectorInfo::start()
{
    ConnectorInfo* i = findFirst();
    // Null unless the chain reaches a record that expects no previous piece.
    return i && !i->hasPrevious() ? i : nullptr;
}

ConnectorInfo* ConnectorInfo::end()
{
    ConnectorInfo* i = findLast();
    return i && !i->hasNext() ? i : nullptr;
}
