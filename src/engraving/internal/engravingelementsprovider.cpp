#include "engravingelementsprovider.h"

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
// Enough buckets for a large score: the set does not rehash while one loads
constexpr size_t ELEMENTS_PROVIDER_INITIAL_BUCKETS = 1 << 16;
constexpr size_t ELEMENTS_PROVIDER_CELL_WIDTH = 20;

void elementsProviderCell(std::stringstream& ss, const std::string& text)
{
    ss << orva::strings::leftJustified(text, ELEMENTS_PROVIDER_CELL_WIDTH);
}

size_t elementsProviderTypeIdx(const EngravingObject* e)
{
    const size_t idx = static_cast<size_t>(e->type());
    ON_ASSERT_FAILED(idx <= static_cast<size_t>(ElementType::MAXTYPE)) {
        return static_cast<size_t>(ElementType::MAXTYPE);
    }
    return idx;
}
}

EngravingElementsProvider::EngravingElementsProvider()
{
    m_elements.reserve(ELEMENTS_PROVIDER_INITIAL_BUCKETS);
}

void EngravingElementsProvider::clearStatistic()
{
    std::lock_guard lock(m_mutex);
    m_statistics.fill(ObjectStatistic());
}

void EngravingElementsProvider::reg(const EngravingObject* e)
{
    std::lock_guard lock(m_mutex);
    m_elements.insert(e);
    ++m_statistics[elementsProviderTypeIdx(e)].regCount;
}

void EngravingElementsProvider::unreg(const EngravingObject* e)
{
    std::lock_guard lock(m_mutex);
    m_elements.erase(e);
    ++m_statistics[elementsProviderTypeIdx(e)].unregCount;
}

const IEngravingElementsProvider::ElementSet& EngravingElementsProvider::elements() const
{
    return m_elements;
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
        if (typeName == TConv::toXml(static_cast<ElementType>(i)).ascii()) {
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
            ObjectStatistic& row = byName[TConv::toXml(static_cast<ElementType>(i)).ascii()];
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
    ++level;
    const std::string gap(static_cast<size_t>(level), ' ');
    LOGD() << gap << item->typeName();
    for (const EngravingObject* ch : item->children()) {
        if (ch->isEngravingItem()) {
            dumpTree(static_cast<const EngravingItem*>(ch), level);
        } else {
            LOGD() << "[" << item->typeName() << ": not item ch: " << ch->typeName();
        }
    }
    --level;
}
}
