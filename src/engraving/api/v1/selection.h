/*
 * Declares the script object for a score's selection. Its read-only properties report the selected
 * elements, whether the selection is a range, the range's segments and its staves. Its invokable
 * methods change the selection, and each returns whether it did. The object holds a non-owning
 * pointer to the engine selection and never checks it for null, so it relies on selectionWrap
 * making it only for a non-null selection.
 */
#pragma once

#include <QObject>
#include <QQmlListProperty>

namespace tes::engraving {
class Selection;
}

namespace tes::engraving::apiv1 {
class EngravingItem;
class Segment;
// Makes the generated meta-object code include elements.h, so the forward-declared EngravingItem
// and Segment are complete types there for the properties and method arguments.
Q_MOC_INCLUDE("engraving/api/v1/elements.h")

//! Script object of a score's selection. It refers to the live selection, which the score owns.
class Selection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::EngravingItem> elements READ elements)
    Q_PROPERTY(bool isRange READ isRange)
    Q_PROPERTY(tes::engraving::apiv1::Segment* startSegment READ startSegment)
    Q_PROPERTY(tes::engraving::apiv1::Segment* endSegment READ endSegment)
    Q_PROPERTY(int startStaff READ startStaff)
    Q_PROPERTY(int endStaff READ endStaff)

public:
    // Non-owning. Every method dereferences s, so it must be non-null and must outlive this
    // object.
    explicit Selection(tes::engraving::Selection* s)
        : m_selection(s) {}

    tes::engraving::Selection* selection() const { return m_selection; }

    QQmlListProperty<EngravingItem> elements();
    bool isRange() const;
    Segment* startSegment() const;
    Segment* endSegment() const;
    int startStaff() const;
    int endStaff() const;

    // With add false the item replaces the selection; with add true it joins it.
    Q_INVOKABLE bool select(tes::engraving::apiv1::EngravingItem* e, bool add = false);
    // Ticks are converted as in the implementation, where -1 is passed on as a fraction. The staff
    // range is capped to the score's staves.
    Q_INVOKABLE bool selectRange(int startTick, int endTick, int startStaff, int endStaff);
    Q_INVOKABLE bool deselect(tes::engraving::apiv1::EngravingItem* e);
    Q_INVOKABLE bool clear();

private:
    bool checkSelectionIsNotLocked() const;

    tes::engraving::Selection* m_selection = nullptr;
};

//! A new selection object handed to the script engine; null for null.
Selection* selectionWrap(tes::engraving::Selection* s);
}
