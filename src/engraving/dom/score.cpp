#include "score.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/editing/changeproperty.h"
#include "engraving/editing/undo.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"

#include "engravingitem.h"
#include "masterscore.h"
#include "rootitem.h"

using namespace tes::engraving;

Score::Score(MasterScore* master)
    : EngravingObject(ElementType::SCORE, nullptr), m_masterScore(master), m_style(std::make_unique<MStyle>())
{
    doSetScore(this);
    m_style->precomputeValues();
    m_rootItem = new RootItem(this);
    m_rootItem->init();
}

Score::~Score()
{
    // Items are told of the score's end while its members are still there. The
    // score's own parts and staves go with it, palette or not.
    m_paletteMode = false;
    delete m_rootItem;
    m_rootItem = nullptr;
    const EngravingObjectList children = this->children();
    for (EngravingObject* child : children) {
        delete child;
    }
    m_elementsProvider = nullptr;
}

void Score::setStyle(const MStyle& s)
{
    *m_style = s;
}

UndoStack* Score::undoStack() const
{
    return m_masterScore ? m_masterScore->undoStack() : nullptr;
}

void Score::onElementDestruction(EngravingItem* e)
{
    std::erase(m_selection, e);
}

void Score::undo(UndoCommand* cmd, EditData* ed) const
{
    UndoStack* stack = undoStack();
    if (!stack) {
        // A score without history performs the change unrecorded.
        cmd->redo(ed);
        delete cmd;
        return;
    }
    stack->pushAndPerform(cmd, ed);
}

void Score::select(EngravingItem* e)
{
    if (std::find(m_selection.begin(), m_selection.end(), e) == m_selection.end()) {
        m_selection.push_back(e);
    }
    e->setSelected(true);
}

void Score::deselect(EngravingItem* e)
{
    std::erase(m_selection, e);
    e->setSelected(false);
}

void Score::setLayout(const Fraction& tick, staff_idx_t staffIdx, const EngravingItem* e)
{
    setLayout(tick, tick, staffIdx, staffIdx, e);
}

void Score::setLayout(const Fraction& tick1, const Fraction& tick2, staff_idx_t, staff_idx_t, const EngravingItem*)
{
    if (m_layoutStart == Fraction(-1, 1) || tick1 < m_layoutStart) {
        m_layoutStart = tick1;
    }
    if (m_layoutEnd == Fraction(-1, 1) || tick2 > m_layoutEnd) {
        m_layoutEnd = tick2;
    }
}

void Score::setLayoutAll(staff_idx_t, const EngravingItem*)
{
    m_layoutAll = true;
}

EngravingItem* Score::firstElement(bool)
{
    // The score's measure list comes with the score structure; until a score
    // holds measures there is no first element to go to.
    return nullptr;
}

void Score::undoAddElement(EngravingItem* element, bool, bool, EngravingItem*)
{
    // Adding is performed through the parent, which keeps the item as content.
    EngravingObject* p = element->parent();
    if (p && p->isEngravingItem()) {
        static_cast<EngravingItem*>(p)->add(element);
    }
}

void Score::undoRemoveElement(EngravingItem* element, bool)
{
    EngravingObject* p = element->parent();
    if (p && p->isEngravingItem()) {
        static_cast<EngravingItem*>(p)->remove(element);
    }
}

bool Score::undoPropertyChanged(EngravingObject* e, Pid t, const PropertyValue& st, PropertyFlags ps)
{
    bool changed = false;
    if (e->getProperty(t) != st || e->propertyFlags(t) != ps) {
        e->setPropertyFlags(t, ps);
        if (UndoStack* stack = undoStack()) {
            stack->pushWithoutPerforming(new ChangeProperty(e, t, st, ps));
        }
        changed = true;
    }
    // The new value travels to the linked copies that share the property.
    const PropertyValue v = e->getProperty(t);
    const PropertyFlags f = e->propertyFlags(t);
    for (EngravingObject* l : e->linkListForPropertyPropagation()) {
        if (l == e || !e->isEngravingItem() || !l->isEngravingItem()) {
            continue;
        }
        const EngravingItem* ei = static_cast<const EngravingItem*>(e);
        if (ei->propertyPropagation(static_cast<EngravingItem*>(l), t) == PropertyPropagation::PROPAGATE
            && (l->getProperty(t) != v || l->propertyFlags(t) != f)) {
            changeProperty(l, t, v, f);
            changed = true;
        }
    }
    return changed;
}
