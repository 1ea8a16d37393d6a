#include "dummyelement.h"

#include "engraving/dom/bracketitem.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/page.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/system.h"

using namespace tes::engraving;
using namespace tes::engraving::compat;

DummyElement::DummyElement(EngravingObject* parent)
    : EngravingItem(ElementType::DUMMY, parent)
{
}

DummyElement::~DummyElement()
{
    // Spanners parked here look at their segments as they go, and those segments may be
    // parked here or on the dummy system too: the spanners go first, while all of them exist.
    for (size_t i = 0; i < children().size();) {
        EngravingObject* o = children()[i];
        if (o && o->isSpanner()) {
            delete o;   // leaves this list: the next child takes its place
            continue;
        }
        ++i;
    }
    // Owned parts go in reverse order of making; each takes its own children along.
    delete m_bracketItem;
    delete m_note;
    delete m_chord;
    delete m_segment;
    delete m_measure;
    delete m_system;
    delete m_page;
    delete m_root;
}

void DummyElement::init()
{
    setupAccessible();

    // The dummy's own root item is not initialised: it owns no dummy of its own
    // that is used, and it must not recurse.
    m_root = new RootItem(score());
    m_root->setParent(this);

    m_page = Factory::createPage(m_root, true);
    m_page->setParent(m_root);

    m_system = Factory::createSystem(m_page, true);
    m_system->setParent(m_page);

    m_measure = Factory::createMeasure(m_system, true);
    m_measure->setParent(m_system);

    m_segment = Factory::createSegment(m_measure, true);
    m_segment->setParent(m_measure);

    m_chord = Factory::createChord(m_segment, true);
    m_chord->setParent(m_segment);

    m_note = Factory::createNote(m_chord, true);
    m_note->setParent(m_chord);

    m_bracketItem = Factory::createBracketItem(m_system);
    m_bracketItem->setParent(m_system);
}
