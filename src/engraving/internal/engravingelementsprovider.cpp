/*
 * Keeps the live-object register. reg and unreg only append a tagged address to the journal and
 * bump a per-type counter, both under the one mutex. foldJournal merges the journal into the
 * sorted live list, either when the journal gets long or just before elements() and isLive read
 * it. The counters are gathered by type name for statistic and statisticText, while selection is a
 * separate set whose changes are sent on a channel once the lock is released.
 */
#include "engravingelementsprovider.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "global/log.h"
#include "global/stringutils.h"

#include "engraving/dom/engravingitem.h"
#include "engraving/dom/engravingobject.h"
#include "engraving/types/typesconv.h"

using namespace orva;

namespace tes::engraving {
namespace {
// The journal is folded when it is longer than this and than the live list: each entry is
// then sorted once and merged a bounded number of times.
constexpr size_t kElementsProviderMinFold = 1 << 16;
// The unreg tag is the lowest address bit, so the masking relies on every object address having
// bit zero clear.
constexpr uintptr_t kElementsProviderUnregBit = 1;
constexpr size_t kElementsProviderCellWidth = 20;

void elementsProviderCell(std::stringstream& ss, const std::string& text)
{
    ss << orva::strings::leftJustified(text, kElementsProviderCellWidth);
}

// The type's name in the score file format; empty for a type without one
std::string elementsProviderTypeName(size_t idx)
{
    // A null name becomes an empty string, so all nameless types gather under the empty name.
    const char* name = TConv::toXml(static_cast<ElementType>(idx)).ascii();
    return name ? std::string(name) : std::string();
}

size_t elementsProviderTypeIdx(const EngravingObject* e)
{
    const size_t idx = static_cast<size_t>(e->type());
    // An out-of-range type is counted in the last slot rather than past the end of the array,
    // which has MAXTYPE + 1 entries.
    ON_ASSERT_FAILED(idx <= static_cast<size_t>(ElementType::MAXTYPE)) {
        return static_cast<size_t>(ElementType::MAXTYPE);
    }
    return idx;
}
}

EngravingElementsProvider::EngravingElementsProvider()
{
    // The journal does not reallocate before its first fold unless the live list has grown past
    // the minimum.
    m_journal.reserve(kElementsProviderMinFold);
}

void EngravingElementsProvider::clearStatistic()
{
    std::lock_guard lock(m_mutex);
    m_statistics.fill(ObjectStatistic());
}

void EngravingElementsProvider::reg(const EngravingObject* e)
{
    std::lock_guard lock(m_mutex);
    // The threshold grows with the live list: with 100000 live objects the fold waits for 100000
    // journal entries, so the linear merge over the live list is paid once per that many calls.
    if (m_journal.size() >= std::max(kElementsProviderMinFold, m_live.size())) {
        foldJournal();
    }
    m_journal.push_back(reinterpret_cast<uintptr_t>(e));
    // Each call counts, so a repeated reg of one object is counted twice though it stays live
    // once.
    ++m_statistics[elementsProviderTypeIdx(e)].regCount;
}

void EngravingElementsProvider::unreg(const EngravingObject* e)
{
    std::lock_guard lock(m_mutex);
    if (m_journal.size() >= std::max(kElementsProviderMinFold, m_live.size())) {
        foldJournal();
    }
    m_journal.push_back(reinterpret_cast<uintptr_t>(e) | kElementsProviderUnregBit);
    ++m_statistics[elementsProviderTypeIdx(e)].unregCount;
}

void EngravingElementsProvider::foldJournal() const
{
    if (m_journal.empty()) {
        return;
    }
    // The last call for an address decides whether it is live (reg inserts, unreg removes,
    // both whatever came before): sort by address keeping call order, keep each address's
    // last entry.
    std::stable_sort(m_journal.begin(), m_journal.end(), [](uintptr_t a, uintptr_t b) {
        return (a & ~kElementsProviderUnregBit) < (b & ~kElementsProviderUnregBit);
    });
    std::vector<uintptr_t> live;
    live.reserve(m_live.size() + m_journal.size());
    auto kept = m_live.begin();
    for (size_t i = 0; i < m_journal.size(); ++i) {
        const uintptr_t address = m_journal[i] & ~kElementsProviderUnregBit;
        // Only the last entry of each address is used: journal [A reg, B reg, A unreg] sorts to [A
        // reg, A unreg, B reg], so A is dropped and B is added.
        if (i + 1 < m_journal.size() && (m_journal[i + 1] & ~kElementsProviderUnregBit) == address) {
            continue;
        }
        // Both lists are ascending, so copying the smaller live addresses first keeps the result
        // sorted.
        for (; kept != m_live.end() && *kept < address; ++kept) {
            live.push_back(*kept);
        }
        // The old entry for this address is always dropped and re-added only when the last call
        // was reg, so a repeated reg never yields two entries.
        if (kept != m_live.end() && *kept == address) {
            ++kept;
        }
        if (!(m_journal[i] & kElementsProviderUnregBit)) {
            live.push_back(address);
        }
    }
    // Live addresses above the last journal address are kept unchanged.
    live.insert(live.end(), kept, m_live.end());
    m_live.swap(live);
    m_journal.clear();
}

const IEngravingElementsProvider::ElementSet& EngravingElementsProvider::elements() const
{
    std::lock_guard lock(m_mutex);
    // The set is rebuilt from the folded list on every call, so it reflects every reg and unreg
    // made so far.
    foldJournal();
    m_elements.clear();
    m_elements.reserve(m_live.size());
    for (uintptr_t address : m_live) {
        m_elements.insert(reinterpret_cast<const EngravingObject*>(address));
    }
    return m_elements;
}

bool EngravingElementsProvider::isLive(const EngravingObject* e) const
{
    std::lock_guard lock(m_mutex);
    foldJournal();
    // The search is valid only because the fold just left m_live sorted.
    return std::binary_search(m_live.begin(), m_live.end(), reinterpret_cast<uintptr_t>(e));
}

void EngravingElementsProvider::select(const EngravingObject* e, bool arg)
{
    {
        std::lock_guard lock(m_mutex);
        if (arg) {
            m_selected.insert(e);
        } else {
            m_selected.erase(e);
        }
    }
    // Sending after the lock is released lets a receiver call isSelected or select without
    // blocking on the non-recursive mutex.
    m_selectChanged.send(e, arg);
}

bool EngravingElementsProvider::isSelected(const EngravingObject* e) const
{
    std::lock_guard lock(m_mutex);
    return m_selected.count(e) > 0;
}

ivra::async::Channel<const EngravingObject*, bool> EngravingElementsProvider::selectChanged() const
{
    return m_selectChanged;
}

EngravingElementsProvider::ObjectStatistic EngravingElementsProvider::statistic(const std::string& typeName) const
{
    ObjectStatistic sum;
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < m_statistics.size(); ++i) {
        const ObjectStatistic& st = m_statistics[i];
        // Types never seen are skipped before their name is looked up; types sharing the name are
        // summed, and an empty typeName matches the nameless ones.
        if ((st.regCount != 0 || st.unregCount != 0) && typeName == elementsProviderTypeName(i)) {
            sum.regCount += m_statistics[i].regCount;
            sum.unregCount += m_statistics[i].unregCount;
        }
    }
    return sum;
}

std::string EngravingElementsProvider::statisticText(const std::string& title) const
{
    // Rows by type name in byte order; types that share a name share a row
    std::map<std::string, ObjectStatistic> byName;
    {
        std::lock_guard lock(m_mutex);
        for (size_t i = 0; i < m_statistics.size(); ++i) {
            const ObjectStatistic& st = m_statistics[i];
            if (st.regCount == 0 && st.unregCount == 0) {
                continue;
            }
            ObjectStatistic& row = byName[elementsProviderTypeName(i)];
            row.regCount += st.regCount;
            row.unregCount += st.unregCount;
        }
    }

    std::stringstream ss;
    ss << "\n\n" << title << "\n";
    elementsProviderCell(ss, "Object");
    elementsProviderCell(ss, "created");
    elementsProviderCell(ss, "deleted");
    ss << "\n";
    int32_t totalCreated = 0;
    int32_t totalDeleted = 0;
    for (const auto& [name, st] : byName) {
        elementsProviderCell(ss, name);
        elementsProviderCell(ss, std::to_string(st.regCount));
        elementsProviderCell(ss, std::to_string(st.unregCount));
        ss << "\n";
        totalCreated += st.regCount;
        totalDeleted += st.unregCount;
    }
    ss << std::string(53, '-') << "\n";
    elementsProviderCell(ss, "Total");
    elementsProviderCell(ss, std::to_string(totalCreated));
    elementsProviderCell(ss, std::to_string(totalDeleted));
    return ss.str();
}

void EngravingElementsProvider::printStatistic(const std::string& title)
{
    LOGD() << statisticText(title) << "\n";
}

void EngravingElementsProvider::dumpTree(const EngravingItem* item, int& level) const
{
    // The level is raised before printing, so the top item gets one space, and lowered again on
    // the way out.
    ++level;
    const std::string gap(static_cast<size_t>(level), ' ');
    LOGD() << gap << item->typeName();
    for (const EngravingObject* ch : item->children()) {
        if (ch->isEngravingItem()) {
            dumpTree(static_cast<const EngravingItem*>(ch), level);
        } else {
            // A child that is not an item is logged with its parent's type name and not descended
            // into.
            LOGD() << "[" << item->typeName() << ": not item ch: " << ch->typeName();
        }
    }
    --level;
}
}
