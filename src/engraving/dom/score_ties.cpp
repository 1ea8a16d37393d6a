// Connecting ties after a score is read, and adding guitar bends.

#include "global/log.h"

#include "chord.h"
#include "glissando.h"
#include "measure.h"
#include "note.h"
#include "partialtie.h"
#include "score.h"
#include "segment.h"
#include "tie.h"
#include "utils.h"

using namespace tes::engraving;

namespace {
void scoreTiesConnectNote(Score* score, Note* note, const Segment* seg, track_idx_t track, bool silent)
{
    Tie* tie = note->tieFor();
    if (tie && tie->type() == ElementType::LAISSEZ_VIB) {
        return;
    }
    if (tie && tie->endNote() && tie->endNote()->chord() == note->chord()) {
        // A tie leads to a later note: one ending on its own note or chord (only a damaged
        // file gives one) ties nothing, and is written in a form that does not read back.
        LOGW() << "tie ending in its own chord at " << (seg ? seg->tick().ticks() : -1) << " track " << track
               << ": dropped";
        Note* end = tie->endNote();
        if (end->tieBack() == tie) {
            end->setTieBack(nullptr);
        }
        note->setTieFor(nullptr);
        delete tie;
        tie = nullptr;
    }
    if (tie) {
        tie->updatePossibleJumpPoints();
        if (tie->type() != ElementType::PARTIAL_TIE && !tie->endNote()) {
            if (Note* end = searchTieNote(note, nullptr, true)) {
                tie->setEndNote(end);
                end->setTieBack(tie);
                // Built before the end was known, the following point would read inactive.
                tie->updatePossibleJumpPoints();
            } else if (!silent) {
                LOGD("next note at %d track %zu for tie not found", seg ? seg->tick().ticks() : -1, track);
                note->setTieFor(nullptr);
                delete tie;
            }
        }
    }

    // Glissandos read with only their end note start on the note before.
    std::vector<Spanner*> back = note->spannerBack();
    for (Spanner* sp : back) {
        if (sp->type() != ElementType::GLISSANDO || sp->startElement()) {
            continue;
        }
        Glissando* gliss = static_cast<Glissando*>(sp);
        std::erase(note->spannerBack(), sp);
        Note* start = Glissando::guessInitialNote(note->chord());
        if (!start) {
            delete gliss;
            continue;
        }
        gliss->setStartElement(start);
        gliss->setEndElement(note);
        gliss->setTick(start->chord()->tick());
        gliss->setTicks(note->chord()->tick() - start->chord()->tick());
        gliss->setTrack(note->track());
        gliss->setTrack2(note->track());
        gliss->setParent(start);
        start->add(gliss);
        // Laid out from, and owned by, the score's spanners like any line between notes.
        score->addSpanner(gliss, false);
    }

    // A spanner leaving the note without an end cannot be drawn.
    std::vector<Spanner*> forward = note->spannerFor();
    for (Spanner* sp : forward) {
        if (!sp->endElement()) {
            std::erase(note->spannerFor(), sp);
            delete sp;
        }
    }
}

void scoreTiesConnectChord(Score* score, Chord* chord, const Segment* seg, track_idx_t track, bool silent)
{
    // The list may lose a note's tie but never a note.
    for (Note* n : chord->notes()) {
        scoreTiesConnectNote(score, n, seg, track, silent);
    }
    for (Chord* grace : chord->graceNotes()) {
        for (Note* n : grace->notes()) {
            scoreTiesConnectNote(score, n, seg, track, silent);
        }
    }
}
}

void Score::connectTies(bool silent)
{
    Measure* m = firstMeasure();
    if (!m) {
        return;
    }
    const size_t tracks = ntracks();
    for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
        for (track_idx_t track = 0; track < tracks; ++track) {
            EngravingItem* e = s->element(track);
            if (e && e->isChord()) {
                scoreTiesConnectChord(this, static_cast<Chord*>(e), s, track, silent);
            }
        }
    }
}
