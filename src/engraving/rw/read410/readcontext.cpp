/*
 * Keeps the link table of a 4.10 read. For each staff key (negated for part scores), the table
 * holds a list of main-copy link lists with their locations. Beside it sits an index from each
 * location to its first position in that list, built lazily. addLink appends to the list and to
 * the index. getLink finds a location's first position and steps forward by the number of
 * consecutive lookups at that location plus the file's indexDiff. Every call that replaces or
 * prunes the lists clears the index so it is rebuilt from the lists.
 */
#include "readcontext.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read410 {
ReadContext::ReadContext(Score* score)
    : read460::ReadContext(score)
{
    m_formatVersion = 410;
}

ReadContext::~ReadContext() = default;

// ---------------------------------------------------------------------------------------------
// Links

void ReadContext::updateLastLinked(const Location& location)
{
    // Consecutive calls with the same location count 0, 1, 2 and so on. A new location restarts
    // the count at 0.
    if (location == m_links.lastAddedLinkedLocation) {
        ++m_links.lastLinkedIndex;
    } else {
        m_links.lastLinkedIndex = 0;
        m_links.lastAddedLinkedLocation = location;
    }
}

void ReadContext::forgetLinks(const std::vector<const LinkedObjects*>& links)
{
    // The index is dropped first, because removing entries shifts the positions it stores.
    resetLinkIndex();
    const std::unordered_set<const LinkedObjects*> gone(links.begin(), links.end());
    for (auto& [key, list] : m_links.linksIndexer) {
        (void)key;
        // Removes every entry whose link list is in the set and keeps the order of the rest.
        list.erase(std::remove_if(list.begin(), list.end(), [&gone](const auto& entry) {
            return gone.count(entry.first) != 0;
        }), list.end());
    }
}

void ReadContext::initLinks(const rw::ReadLinks& links)
{
    m_links = links;
    // The index described the old table, so it is cleared.
    resetLinkIndex();
}

rw::ReadLinks ReadContext::takeLinks()
{
    resetLinkIndex();
    return std::move(m_links);
}

size_t ReadContext::LinkKeyHash::operator()(const LinkKey& k) const noexcept
{
    size_t h = std::hash<int64_t>()(k.num) ^ (std::hash<int64_t>()(k.den) << 1);
    for (int v : { k.staff, k.voice, k.measure, k.grace, k.note }) {
        h = h * 1000003u ^ std::hash<int>()(v);
    }
    return h;
}

ReadContext::LinkKey ReadContext::linkKey(const Location& l)
{
    // Positions compare by value: the fraction is reduced first.
    const Fraction f = l.frac().denominator() == 0 ? l.frac() : l.frac().reduced();
    return { l.staff(), l.voice(), l.measure(), int64_t(f.numerator()), int64_t(f.denominator()), l.graceIndex(),
             l.note() };
}

ReadContext::FirstIndex& ReadContext::firstIndex(int key)
{
    auto it = m_linkIndex.find(key);
    if (it != m_linkIndex.end()) {
        return it->second;
    }
    // Built from the list on first use (a table handed over from another read has none).
    FirstIndex& idx = m_linkIndex[key];
    const auto& list = m_links.linksIndexer[key];
    idx.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        // emplace keeps the earliest position when a location appears more than once.
        idx.emplace(linkKey(list[i].second), i);
    }
    return idx;
}

void ReadContext::addLink(Staff* staff, LinkedObjects* link, const Location& location)
{
    if (!staff || !link) {
        return;
    }
    const bool master = staff->score() && staff->score()->isMaster();
    const int idx = int(staff->idx());
    // Part scores use negated staff indices, which keeps their lists apart from the master's.
    const int key = master ? idx : -idx;
    auto& list = m_links.linksIndexer[key];
    if (!master && !list.empty()) {
        // The entries of an earlier part score give way to the part score being read.
        EngravingObject* newMain = link->mainElement();
        EngravingObject* oldMain = list.front().first ? list.front().first->mainElement() : nullptr;
        if (newMain && oldMain && newMain->score() != oldMain->score()) {
            list.clear();
            // The index is dropped along with the list it described.
            m_linkIndex.erase(key);
        }
    }
    updateLastLinked(location);
    FirstIndex& first = firstIndex(key);
    list.emplace_back(link, location);
    // A location already in the index keeps its first position.
    first.emplace(linkKey(location), list.size() - 1);
}

LinkedObjects* ReadContext::getLink(bool masterScore, const Location& location, int indexDiff)
{
    updateLastLinked(location);
    const int n = m_links.lastLinkedIndex;
    const int key = masterScore ? location.staff() : -location.staff();
    auto& list = m_links.linksIndexer[key];
    // The last entry is duplicated when it already has this location, so a repeated lookup can
    // land on an entry.
    if (!list.empty() && list.back().second == location) {
        // Keeps the index walk below in step with a file that repeats the last location.
        list.push_back(list.back());
    }
    // Example: first position 4, third consecutive lookup (n = 2) and indexDiff 0 give position 6,
    // which must still hold this location.
    const int64_t a = int64_t(indexDiff) + n;
    const FirstIndex& first = firstIndex(key);
    const auto it = first.find(linkKey(location));
    if (it == first.end()) {
        return nullptr;
    }
    const int64_t pos = int64_t(it->second) + a;
    // A position out of range, or one that holds another location, gives null.
    if (pos < 0 || pos >= int64_t(list.size()) || list[size_t(pos)].second != location) {
        return nullptr;
    }
    return list[size_t(pos)].first;
}
}
