// Score-wide edits that the notation layer asks for: time signatures, layout resets,
// the selected position, style values and style files, and the note filter.

#include <unordered_set>

#include "global/io/file.h"
#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/score.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/system.h"
#include "engraving/dom/timesig.h"
#include "engraving/editing/undo.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

using namespace tes::engraving;

void Score::cmdAddTimeSig(Measure* measure, staff_idx_t staffIdx, TimeSig* timeSig, bool local)
{
    ON_ASSERT_FAILED(measure && timeSig) {
        delete timeSig;
        return;
    }
    const Fraction tick = measure->tick();
    Segment* seg = measure->undoGetSegment(SegmentType::TimeSig, tick);
    ON_ASSERT_FAILED(seg) {
        delete timeSig;
        return;
    }

    std::vector<staff_idx_t> staves;
    if (local) {
        staves.push_back(staffIdx);
    } else {
        for (staff_idx_t i = 0; i < nstaves(); ++i) {
            staves.push_back(i);
        }
    }

    bool used = false;
    for (staff_idx_t idx : staves) {
        if (idx >= nstaves()) {
            continue;
        }
        const track_idx_t track = idx * VOICES;
        if (EngravingItem* old = seg->element(track)) {
            undoRemoveElement(old, false);
        }
        TimeSig* ts = used ? static_cast<TimeSig*>(timeSig->clone()) : timeSig;
        used = true;
        ts->setTrack(track);
        ts->setParent(seg);
        undoAddElement(ts, false);
    }
    if (!used) {
        delete timeSig;
        return;
    }
    if (!local) {
        // The first staff took the item itself: it is in the score now.
        if (TimeSigMap* sm = sigmap()) {
            sm->add(tick.ticks(), timeSig->sig());
        }
    }
    setLayoutAll();
}

void Score::resetAutoplace()
{
    setResetAutoplace(true);
    setLayoutAll();
}

void Score::resetCrossBeams()
{
    setResetCrossBeams(true);
    setLayoutAll();
}

Fraction Score::pos() const
{
    const ChordRest* cr = m_selection.activeCR();
    if (!cr) {
        cr = m_selection.cr();
    }
    if (!cr) {
        if (const EngravingItem* e = m_selection.element()) {
            if (e->isNote()) {
                cr = static_cast<const Note*>(e)->chord();
            } else if (e->isChordRest()) {
                cr = static_cast<const ChordRest*>(e);
            }
        }
    }
    return cr ? cr->tick() : Fraction(0, 1);
}

void Score::resetStyleValue(Sid styleToReset)
{
    undoChangeStyleVal(styleToReset, DefaultStyle::defaultStyle().value(styleToReset));
}

void Score::cmdConcertPitchChanged(bool concertPitch)
{
    if (style().value(Sid::concertPitch).value<bool>() == concertPitch) {
        return;
    }
    // Score/parts: the style value with the key signatures and chord symbols of transposing staves
    Transpose::concertPitchChanged(this, concertPitch);
    setLayoutAll();
    update(true, false);
}

void Score::cmdResetAllStyles(const std::unordered_set<Sid>& exceptTheseOnes)
{
    const MStyle& defaults = DefaultStyle::defaultStyle();
    for (size_t i = 0; i < STYLE_COUNT; ++i) {
        const Sid sid = static_cast<Sid>(i);
        if (exceptTheseOnes.count(sid)) {
            continue;
        }
        if (style().value(sid) != defaults.value(sid)) {
            undoChangeStyleVal(sid, defaults.value(sid));
        }
    }
}

bool Score::loadStyle(orva::io::IODevice& dev, bool ign, bool overlap)
{
    // Any format version of a style file is read; the flag only matters to older readers.
    (void)ign;
    if (!dev.isOpen() && !dev.open(orva::io::IODevice::ReadOnly)) {
        LOGE() << "The style data is not available.";
        return false;
    }
    MStyle st = style();
    if (!st.read(&dev)) {
        LOGE() << "The style file is not compatible with this version of the program.";
        return false;
    }
    undo(new ChangeStyle(this, st, overlap));
    setLayoutAll();
    return true;
}

bool Score::saveStyle(const orva::String& path) const
{
    orva::io::File f { orva::io::path_t(path) };
    if (!f.open(orva::io::IODevice::WriteOnly)) {
        LOGE() << "cannot open the style file for writing: " << path;
        return false;
    }
    const bool ok = style().write(&f);
    f.close();
    return ok;
}

void Score::collectNoteMatch(NotePattern* p, EngravingItem* e)
{
    if (!p || !e || !e->isNote()) {
        return;
    }
    Note* n = static_cast<Note*>(e);
    if (p->pitch != -1 && n->pitch() != p->pitch) {
        return;
    }
    if (p->string != -1 && n->string() != p->string) {
        return;
    }
    if (p->tpc != -1 && n->tpc() != p->tpc) {
        return;
    }
    if (p->notehead != -1 && static_cast<int>(n->headGroup()) != p->notehead) {
        return;
    }
    const Chord* chord = n->chord();
    if (p->type != -1 && static_cast<int>(n->noteType()) != p->type) {
        return;
    }
    if (p->durationType != -1 && (!chord || static_cast<int>(chord->actualDurationType().type()) != p->durationType)) {
        return;
    }
    const bool anyDuration = p->durationTicks.numerator() + p->durationTicks.denominator() == 0
                             || p->durationTicks == Fraction(-1, 1);
    if (!anyDuration && (!chord || chord->actualTicks() != p->durationTicks)) {
        return;
    }
    if (p->staffStart != orva::nidx && (n->staffIdx() < p->staffStart || n->staffIdx() >= p->staffEnd)) {
        return;
    }
    if (p->voice != orva::nidx && n->voice() != p->voice) {
        return;
    }
    if (p->system) {
        const Measure* m = chord ? chord->measure() : nullptr;
        if (!m || m->system() != p->system) {
            return;
        }
    }
    if (p->measure) {
        const Measure* m = chord ? chord->measure() : nullptr;
        if (m != p->measure) {
            return;
        }
    }
    if (p->beat.denominator() != 0 && chord) {
        const Measure* m = chord->measure();
        if (!m || chord->tick() - m->tick() != p->beat) {
            return;
        }
    }
    p->el.push_back(n);
}

void MasterScore::deleteExcerpt(Excerpt* ex)
{
    ON_ASSERT_FAILED(ex) {
        return;
    }
    undo(new RemoveExcerpt(ex));
}
