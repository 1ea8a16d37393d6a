/*
 * Undo commands for fret diagrams and harp pedal diagrams. Each fret command's redo first
 * snapshots the diagram into a FretUndoData and then applies its one change. The shared
 * FretUndoCommand::undo writes that snapshot back and lays the diagram out again. The harp
 * commands hold the pedal setting to apply next: flip writes it and keeps the setting it replaced,
 * so the same step serves both directions. Their objectItems report the diagram together with the
 * next harp diagram of its part, or the score's last element when none follows.
 */
#include "diagramcommands.h"

#include "global/log.h"

#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"

using namespace orva;

namespace tes::engraving {
FretUndoData::FretUndoData(FretDiagram* fd)
    : m_diagram(fd)
{
    // With no diagram the snapshot keeps its default field values, and calling updateDiagram on it
    // trips the assertion there.
    if (!fd) {
        return;
    }
    // The fields are read straight from the diagram's members; the per-string fingering list is
    // not copied.
    m_barres = fd->m_barres;
    m_markers = fd->m_markers;
    m_dots = fd->m_dots;
    m_strings = fd->m_strings;
    m_frets = fd->m_frets;
    m_fretOffset = fd->m_fretOffset;
    m_maxFrets = fd->m_maxFrets;
    m_showNut = fd->m_showNut;
    m_orientation = fd->m_orientation;
    m_userMag = fd->m_userMag;
    m_showFingering = fd->m_showFingering;
}

void FretUndoData::updateDiagram()
{
    ON_ASSERT_FAILED(m_diagram && "Tried to undo fret diagram change without ever setting diagram!") {
        return;
    }
    FretDiagram* fd = m_diagram;
    fd->m_barres = m_barres;
    fd->m_markers = m_markers;
    fd->m_dots = m_dots;
    // The string counts are compared before m_strings is written back, because afterwards they
    // would be equal. Going from 6 to 7 strings appends one 0 fingering, and going back to 6 drops
    // the last entry again.
    if (fd->m_strings != m_strings) {
        // The fingering list follows the string count.
        fd->m_fingering.resize(static_cast<size_t>(m_strings), 0);
    }
    fd->m_strings = m_strings;
    fd->m_frets = m_frets;
    fd->m_fretOffset = m_fretOffset;
    fd->m_maxFrets = m_maxFrets;
    fd->m_showNut = m_showNut;
    fd->m_orientation = m_orientation;
    fd->m_userMag = m_userMag;
    fd->m_showFingering = m_showFingering;
}

void FretUndoCommand::undo(EditData*)
{
    m_undoData.updateDiagram();
    if (m_diagram) {
        m_diagram->triggerLayout();
    }
}

void FretDot::redo(EditData*)
{
    // The snapshot is retaken on every redo, so after an undo and a redo it holds the state from
    // just before the latest application.
    m_undoData = FretUndoData(m_diagram);
    m_diagram->setDot(m_string, m_fret, m_add, m_dtype);
    m_diagram->triggerLayout();
}

void FretMarker::redo(EditData*)
{
    m_undoData = FretUndoData(m_diagram);
    m_diagram->setMarker(m_string, m_mtype);
    m_diagram->triggerLayout();
}

void FretBarre::redo(EditData*)
{
    m_undoData = FretUndoData(m_diagram);
    m_diagram->setBarre(m_string, m_fret, m_add);
    m_diagram->triggerLayout();
}

void FretClear::redo(EditData*)
{
    m_undoData = FretUndoData(m_diagram);
    m_diagram->clear();
    m_diagram->triggerLayout();
}

void FretDataChange::redo(EditData*)
{
    m_undoData = FretUndoData(m_diagram);
    // The diagram is filled from the chord name by FretDiagram's own updateDiagram, not by the
    // snapshot's method of the same name.
    m_diagram->updateDiagram(m_harmonyName);
}

void ChangeHarpPedalState::flip(EditData*)
{
    const std::array<PedalPosition, kHarpStringNo> current = m_diagram->getPedalState();
    // Equal states change nothing and skip the layout.
    if (current == m_pedalState) {
        return;
    }
    m_diagram->setPedalState(m_pedalState);
    // Keeping the replaced state makes the next flip restore it: writing state B over A leaves A
    // stored, and flipping again puts A back and stores B.
    m_pedalState = current;
    m_diagram->triggerLayout();
}

std::vector<EngravingObject*> ChangeHarpPedalState::objectItems() const
{
    Part* part = m_diagram->part();
    std::vector<EngravingObject*> objs { m_diagram };
    if (!part) {
        return objs;
    }
    // The next diagram of the part after this tick closes the reported stretch.
    HarpPedalDiagram* next = part->nextHarpDiagram(m_diagram->tick());
    if (next) {
        objs.push_back(next);
    } else if (Score* s = m_diagram->score()) {
        // Up to the end of the score, frames included.
        if (EngravingItem* last = s->lastElement(true)) {
            objs.push_back(last);
        }
    }
    return objs;
}
}

namespace tes::engraving {
void ChangeSingleHarpPedal::flip(EditData*)
{
    if (!m_diagram) {
        return;
    }
    const size_t idx = static_cast<size_t>(m_string);
    const std::array<PedalPosition, kHarpStringNo> state = m_diagram->getPedalState();
    // The string type is used as an index into the pedal array, and a value outside it is refused
    // before any change is made.
    ON_ASSERT_FAILED(idx < state.size()) {
        return;
    }
    const PedalPosition current = state[idx];
    if (current == m_pos) {
        return;
    }
    m_diagram->setPedal(m_string, m_pos);
    m_pos = current;
    m_diagram->triggerLayout();
}

std::vector<EngravingObject*> ChangeSingleHarpPedal::objectItems() const
{
    std::vector<EngravingObject*> objs { m_diagram };
    // A null diagram, or one without a part, yields a list holding only that diagram entry.
    Part* part = m_diagram ? m_diagram->part() : nullptr;
    if (!part) {
        return objs;
    }
    if (HarpPedalDiagram* next = part->nextHarpDiagram(m_diagram->tick())) {
        objs.push_back(next);
    } else if (Score* s = m_diagram->score()) {
        if (EngravingItem* last = s->lastElement(true)) {
            objs.push_back(last);
        }
    }
    return objs;
}
}
