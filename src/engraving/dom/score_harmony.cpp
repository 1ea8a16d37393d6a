// Score operations of chord symbols, figured bass and fret diagrams.

#include "score.h"

#include "global/log.h"

#include "chordlist.h"
#include "chordrest.h"
#include "fbox.h"
#include "figuredbass.h"
#include "measurebase.h"
#include "note.h"
#include "quenor.h"
#include "rest.h"
#include "chord.h"
#include "segment.h"

#include "engraving/style/style.h"

using namespace orva;

namespace tes::engraving {
// The list is created on the first call and shared from then on.
ChordList* Score::chordList() const
{
    if (!m_chordList) {
        m_chordList = std::make_shared<ChordList>();
    }
    return m_chordList.get();
}

void Score::checkChordList()
{
    chordList()->checkChordList(style());
}

// Needs a selected note, rest or figured bass. Anything else sets the error and returns null. A
// selected figured bass is selected again and returned.
FiguredBass* Score::addFiguredBass()
{
    EngravingItem* el = selection().element();
    if (!el || (!el->isNote() && !el->isRest() && !(el->type() == ElementType::FIGURED_BASS))) {
        Quenor::_error = TsError::NO_NOTE_FIGUREDBASS_SELECTED;
        return nullptr;
    }
    if ((el->type() == ElementType::FIGURED_BASS)) {
        FiguredBass* fb = static_cast<FiguredBass*>(el);
        select(fb, SelectType::SINGLE, 0);
        return fb;
    }
    ChordRest* cr = el->isNote() ? static_cast<ChordRest*>(static_cast<Note*>(el)->chord()) : static_cast<ChordRest*>(el);
    if (!cr || !cr->segment()) {
        Quenor::_error = TsError::NO_NOTE_FIGUREDBASS_SELECTED;
        return nullptr;
    }
    bool isNew = false;
    // The track is rounded down to the first track of the chord-rest's staff. The item is added
    // through undo only when it was newly made, and it is then selected.
    FiguredBass* fb = FiguredBass::addFiguredBassToSegment(cr->segment(), (cr->track() / kVoices) * kVoices, Fraction(0, 1),
                                                           &isNew);
    if (!fb) {
        return nullptr;
    }
    if (isNew) {
        undoAddElement(fb, true, false, nullptr);
    }
    select(fb, SelectType::SINGLE, 0);
    return fb;
}

// Returns the first fret box in measure-base order, or null if there is none.
FBox* Score::findFretBox() const
{
    for (MeasureBase* mb = first(); mb; mb = mb->next()) {
        if (mb->isFBox()) {
            return static_cast<FBox*>(mb);
        }
    }
    return nullptr;
}

void Score::rebuildFretBox()
{
    // With no fret box, nothing happens.
    if (FBox* fbox = findFretBox()) {
        fbox->setNeedsRebuild(true);
        fbox->triggerLayout();
    }
}
}
