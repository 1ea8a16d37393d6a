/*
 * Declares a placeholder item that owns a ready-made chain of root item, page, system, measure,
 * segment, chord and note, plus a bracket item on the system. The constructor leaves every pointer
 * null. init() builds the chain, with each link parented to the one before it, and the getters
 * hand the links out. The item cannot be cloned and has no properties: reads give an empty value
 * and writes report false.
 */
#pragma once

#include "engraving/dom/engravingitem.h"

namespace tes::engraving {
class BracketItem;
class Chord;
class Measure;
class Note;
class Page;
class RootItem;
class Segment;
class System;
}

namespace tes::engraving::compat {
//! The parking place of a score's object tree: a ready-made chain of page,
//! system, measure, segment, chord and note that serve as fallback parents.
class DummyElement : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, DummyElement)

public:
    explicit DummyElement(EngravingObject* parent);
    ~DummyElement() override;

    // Getters return null until this has run; it builds the whole chain in one call.
    void init();

    RootItem* rootItem() const { return m_root; }
    Page* page() const { return m_page; }
    System* system() const { return m_system; }
    Measure* measure() const { return m_measure; }
    Segment* segment() const { return m_segment; }
    Chord* chord() const { return m_chord; }
    Note* note() const { return m_note; }
    BracketItem* bracketItem() const { return m_bracketItem; }

    EngravingItem* clone() const override { return nullptr; }
    PropertyValue getProperty(Pid) const override { return PropertyValue(); }
    bool setProperty(Pid, const PropertyValue&) override { return false; }

private:
    // Each link is owned here and deleted by the destructor in reverse order of making, after any
    // spanner parked among this item's children.
    RootItem* m_root = nullptr;
    Page* m_page = nullptr;
    System* m_system = nullptr;
    Measure* m_measure = nullptr;
    Segment* m_segment = nullptr;
    Chord* m_chord = nullptr;
    Note* m_note = nullptr;
    BracketItem* m_bracketItem = nullptr;
};
}
