// Chords, rests, notes and what hangs on them.

#include "twrite.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "global/log.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/text.h"
#include "engraving/dom/stemslash.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/tuplet.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/style/style.h"
#include "engraving/types/symnames.h"
#include "engraving/types/typesconv.h"

#include "writecontext.h"

using namespace orva;

namespace tes::engraving::write {
namespace {
// Returns an empty string_view when the view has no characters, instead of building one from a
// null pointer, so xml.tag always gets a valid view.
std::string_view twcView(const AsciiStringView& v)
{
    return v.ascii() ? std::string_view(v.ascii(), v.size()) : std::string_view();
}

// A dot counts as changed by the user when it moved, is hidden, is coloured or differs in
// visibility from its owner; then all dots are written.
bool twcDotsModified(const std::vector<NoteDot*>& dots, const EngravingItem* owner)
{
    // Without a configuration, black is the colour a dot must differ from to count as coloured.
    const IEngravingConfiguration* conf = owner->configuration();
    const Color defColor = conf ? conf->defaultColor() : Color::BLACK;
    for (const NoteDot* d : dots) {
        // Null entries are skipped and never count as a change.
        if (!d) {
            continue;
        }
        // Offsets within 1e-7 of zero count as unmoved, so layout rounding alone does not mark a
        // dot as changed. Any hidden dot counts, whatever its owner's visibility.
        if (std::fabs(d->offset().x()) > 1e-7 || std::fabs(d->offset().y()) > 1e-7 || !d->visible()
            || d->color() != defColor || d->visible() != owner->visible()) {
            return true;
        }
    }
    return false;
}

void twcWriteDots(const std::vector<NoteDot*>& dots, const EngravingItem* owner, XmlWriter& xml, WriteContext& ctx)
{
    // All or nothing: when no dot is changed, none is written; one changed dot writes every
    // non-null dot in list order, the unchanged ones too.
    if (!twcDotsModified(dots, owner)) {
        return;
    }
    for (const NoteDot* d : dots) {
        if (d) {
            TWrite::write(d, xml, ctx);
        }
    }
}

// The grace type of a chord's note type, or null for a normal chord.
const char* twcGraceTag(NoteType t)
{
    // Each grace type maps to the name of an empty element; a normal chord and any type not listed
    // give null, and the chord writes no grace tag.
    switch (t) {
    case NoteType::ACCIACCATURA: return "acciaccatura";
    case NoteType::APPOGGIATURA: return "appoggiatura";
    case NoteType::GRACE4: return "grace4";
    case NoteType::GRACE16: return "grace16";
    case NoteType::GRACE32: return "grace32";
    case NoteType::GRACE8_AFTER: return "grace8after";
    case NoteType::GRACE16_AFTER: return "grace16after";
    case NoteType::GRACE32_AFTER: return "grace32after";
    default: break;
    }
    return nullptr;
}

bool twcIsSlurLike(ElementType t)
{
    // The three types whose start and end markers writeProperties(ChordRest) finds through the
    // score's spanner map and writes at the chord-rest.
    return t == ElementType::SLUR || t == ElementType::HAMMER_ON_PULL_OFF || t == ElementType::TAPPING_HALF_SLUR;
}

// The segment through which a write of the score comes to the item: a chord or rest held by
// its segment, a grace chord by its chord, a note by its chord. A chord another one has pushed
// out of its segment (a damaged file) is written nowhere.
const Segment* twcReachedThrough(const EngravingItem* e)
{
    // Each step moves one level up, and the chain from a note in a grace chord to its segment
    // needs three steps: note to grace chord, grace chord to main chord, main chord to segment.
    // Four bounds the walk; a chain that reaches no segment by then gives null.
    for (int depth = 0; e && depth < 4; ++depth) {
        const EngravingItem* p = e->parentItem(false);
        if (!p) {
            return nullptr;
        }
        // A note counts only if its parent chord lists it, because the chord writes only the notes
        // in its list.
        if (e->isNote()) {
            if (!p->isChord()) {
                return nullptr;
            }
            const std::vector<Note*>& notes = static_cast<const Chord*>(p)->notes();
            if (std::find(notes.begin(), notes.end(), e) == notes.end()) {
                return nullptr;
            }
            e = p;
            continue;
        }
        // Beyond notes, only chord-rests have a path to a segment here; any other item gives null.
        if (!e->isChordRest()) {
            return nullptr;
        }
        // A grace chord counts only if its parent chord lists it among its grace notes, because
        // write(Chord) writes only that list.
        if (e->isChord() && static_cast<const Chord*>(e)->isGrace()) {
            if (!p->isChord()) {
                return nullptr;
            }
            const std::vector<Chord*>& graces = static_cast<const Chord*>(p)->graceNotes();
            if (std::find(graces.begin(), graces.end(), e) == graces.end()) {
                return nullptr;
            }
            e = p;
            continue;
        }
        // A chord-rest that is not a grace chord must be the element its segment holds on the
        // chord-rest's own track. If the slot holds another element, this is the pushed-out chord
        // described above.
        if (!p->isSegment() || static_cast<const Segment*>(p)->element(e->track()) != e) {
            return nullptr;
        }
        return static_cast<const Segment*>(p);
    }
    return nullptr;
}

// A tie, slur or line between notes or chords is written at both of its ends or at neither: the
// reader drops one whose other end it does not find, so a second save would differ. Both ends
// stand in the spanner's own score; a slur is found at its chords by its ticks, so they must
// hold the chords' places.
bool twcBothEndsWritten(const Spanner* s)
{
    // Both ends must be reached through a segment; an end that is null or cannot be reached gives
    // null here and fails the check.
    const Segment* a = twcReachedThrough(s->startElement());
    const Segment* b = twcReachedThrough(s->endElement());
    // Each end's segment must also belong to the spanner's own score; an end held in another score
    // fails.
    bool ok = a && b && a->score() == s->score() && b->score() == s->score();
    // Each end note writes what it holds: a tie as its note's tie, a line in its note's lists.
    if (ok && s->type() == ElementType::TIE) {
        const Tie* tie = static_cast<const Tie*>(s);
        // write(Note) writes tie markers only from tieFor and tieBack, so both notes must point
        // back at this very tie.
        ok = tie->startNote() && tie->endNote() && tie->startNote()->tieFor() == tie && tie->endNote()->tieBack() == tie;
    } else if (ok && s->startElement()->isNote() && s->endElement()->isNote()) {
        const std::vector<Spanner*>& fromStart = static_cast<const Note*>(s->startElement())->spannerFor();
        const std::vector<Spanner*>& toEnd = static_cast<const Note*>(s->endElement())->spannerBack();
        ok = std::find(fromStart.begin(), fromStart.end(), s) != fromStart.end()
             && std::find(toEnd.begin(), toEnd.end(), s) != toEnd.end();
    }
    // Each end segment must lie within one tick of the slur's span. Example: for a slur from 480
    // to 960, a segment at 480 passes (480 <= 481 and 960 >= 479); a segment at 1200 fails (960 >=
    // 1199 is false). The 64-bit sums cannot overflow at the int limits.
    if (ok && twcIsSlurLike(s->type())) {
        const int t1 = s->tick().ticks();
        const int t2 = s->tick2().ticks();
        for (const Segment* seg : { a, b }) {
            const int t = seg->tick().ticks();
            ok = ok && int64_t(t1) <= int64_t(t) + 1 && int64_t(t2) >= int64_t(t) - 1;
        }
    }
    if (!ok) {
        // Callers skip both markers when this is false, so a spanner that fails is left out
        // entirely.
        LOGW() << s->typeName() << " at " << s->tick().toString() << " with an end the score does not hold: not written";
    }
    return ok;
}
}

// ---------------------------------------------------------------------------------------------
// Chord-rest properties

void TWrite::writeProperties(const ChordRest* item, XmlWriter& xml, WriteContext& ctx)
{
    // The common item properties come first, before anything specific to chords and rests.
    writeItemProperties(item, xml, ctx);

    const BeamMode bm = item->beamMode();
    // The beam mode is written only when it differs from the default for its kind: AUTO for
    // chords, NONE for plain rests. Measure rests never write it.
    if ((item->isChord() && bm != BeamMode::AUTO) || (item->isRest() && !item->isMMRest() && bm != BeamMode::NONE)) {
        xml.tag("BeamMode", twcView(TConv::toXml(bm)));
    }
    writeProperty(item, xml, Pid::SMALL);
    // The dot count is written only when it is nonzero.
    if (item->durationType().dots()) {
        xml.tag("dots", item->durationType().dots());
    }
    writeProperty(item, xml, Pid::STAFF_MOVE);

    // An invalid duration type writes no durationType tag.
    if (item->durationType().isValid()) {
        xml.tag("durationType", twcView(TConv::toXml(item->durationType().type())));
    }
    // A zero length writes no duration at all.
    const Fraction len = item->ticks();
    if (len.numerator() != 0) {
        const Fraction typeLen = item->durationType().fraction();
        // The actual length is written only when it differs from what the duration type implies.
        // The two fractions are compared by cross-multiplying in 64 bits, so no reduction is
        // needed and nothing overflows. Example: if a quarter's fraction is 1/4 and the chord
        // lasts 1/4, then 1*4 == 1*4 and nothing is written; a quarter lasting 3/8 writes duration
        // 3/8. A type fraction with a zero denominator always writes.
        if (typeLen.denominator() == 0
            || int64_t(typeLen.numerator()) * len.denominator() != int64_t(len.numerator()) * typeLen.denominator()) {
            xml.tagFraction("duration", len, Fraction(0, 1));
        }
    }

    // Lyrics are written inside the chord-rest's own element, after its duration.
    for (const Lyrics* l : item->lyrics()) {
        writeItem(l, xml, ctx);
    }

    // The tick is read before it moves on. The slur search below uses it, with -1 when the context
    // holds no tick.
    const Fraction cur = ctx.curTick();
    const int tick = cur == Fraction(-1, 1) ? -1 : cur.ticks();
    // Grace chords take no time in the measure, so only the others advance the context's tick.
    if (!item->isGrace()) {
        Fraction t = item->globalTicks();
        if (const Staff* st = item->staff()) {
            // The length is divided by the staff's time stretch at this tick. Example: a global
            // length of 1/4 with a stretch of 1/2 advances the tick by 1/2. A stretch with a zero
            // numerator leaves the length as it is, which avoids a division by zero.
            const Fraction stretch = st->timeStretch(cur);
            if (stretch.numerator() != 0) {
                t = (t / stretch).reduced();
            }
        }
        ctx.incCurTick(t);
    }

    Score* score = const_cast<Score*>(item->score());
    // Without a score there is no spanner map, so no slur markers are written.
    if (!score) {
        return;
    }
    // The map's order follows the order the spanners were added in, which a read gives by
    // where their ends lie; written in that order, slurs sharing a chord would come back
    // reordered, and the reader, pairing each end with the first open start at its place,
    // would give one slur's start to another's end. Shorter slurs first, so each end finds
    // its own start; slurs alike in both ends keep the map's order, which a read restores.
    thread_local std::vector<const Spanner*> slurs;
    // The buffer is reused by every call on the same thread, so it is cleared first; an earlier
    // chord-rest's slurs never carry over.
    slurs.clear();
    // The window runs one tick to each side, matching the tolerance in twcBothEndsWritten; with no
    // tick (-1) it searches -2 to 0.
    for (const auto& interval : score->spannerMap().findOverlapping(tick - 1, tick + 1)) {
        const Spanner* s = interval.value;
        // Generated, broken and filtered spanners are skipped, and so is any type other than the
        // slur-like ones; ties and note lines are written by write(Note).
        if (!s || s->generated() || !twcIsSlurLike(s->type()) || s->broken() || !ctx.canWrite(s)) {
            continue;
        }
        // Only slurs with an end at this chord-rest are kept; others overlapping the tick belong
        // to other chord-rests.
        if (s->startElement() == item || s->endElement() == item) {
            slurs.push_back(s);
        }
    }
    // Sorted by start tick, then end tick, then tracks. Example: two slurs starting at 0 and
    // ending at 480 and at 960 are written with the 480 one first.
    std::stable_sort(slurs.begin(), slurs.end(), [](const Spanner* a, const Spanner* b) {
        return std::make_tuple(a->tick(), a->tick2(), a->track(), a->track2())
               < std::make_tuple(b->tick(), b->tick2(), b->track(), b->track2());
    });
    for (const Spanner* s : slurs) {
        const bool full = s->getProperty(Pid::PARTIAL_SPANNER_DIRECTION).toInt() == 0;
        // A full slur from a chord-rest to itself writes both markers: the reader joins them.
        if (!twcBothEndsWritten(s)) {
            continue;
        }
        // A slur starting and ending at this chord-rest gets both markers, start first.
        if (s->startElement() == item) {
            writeSpannerStart(s, xml, ctx, item, item->track());
        }
        if (s->endElement() == item) {
            writeSpannerEnd(s, xml, ctx, item, item->track());
        }
        (void)full;
    }
}

void TWrite::writeChordRestBeam(const ChordRest* item, XmlWriter& xml, WriteContext& ctx)
{
    const Beam* b = item->beam();
    // A beam is written once, before the element of its first chord-rest. A generated beam is
    // written only in test mode.
    if (b && !b->elements().empty() && b->elements().front() == item && (Quenor::testMode || !b->generated())) {
        write(b, xml, ctx);
    }
}

// ---------------------------------------------------------------------------------------------
// Chord

void TWrite::write(const Chord* item, XmlWriter& xml, WriteContext& ctx)
{
    const size_t nn = item->notes().size();
    bool anyNote = false;
    // The context decides note by note, by index; the loop stops at the first note it allows. A
    // chord with no notes leaves anyNote false.
    for (size_t i = 0; i < nn && !anyNote; ++i) {
        anyNote = ctx.canWriteNoteIdx(i, nn);
    }
    if (!anyNote) {
        // What the filter leaves of the chord is a rest of its length.
        Rest* r = Factory::createRest(const_cast<Chord*>(item)->segment());
        r->setDurationType(item->crossMeasure() == CrossMeasure::FIRST ? item->crossMeasureDurationType()
                           : item->durationType());
        r->setTuplet(item->tuplet());
        r->setTicks(item->ticks());
        r->setTrack(item->track());
        write(r, xml, ctx);
        // The tuplet link is cleared before the temporary rest is deleted.
        r->setTuplet(nullptr);
        delete r;
        return;
    }

    // Each grace chord becomes a chord element of its own, written through this same function
    // before the main chord.
    for (const Chord* g : item->graceNotes()) {
        write(g, xml, ctx);
    }
    writeChordRestBeam(item, xml, ctx);

    xml.startElement(item);
    // This call advances the context's tick, and it comes before the notes, so the notes' tie and
    // spanner markers are written with the tick already past this chord.
    writeProperties(static_cast<const ChordRest*>(item), xml, ctx);
    for (const Articulation* a : item->articulations()) {
        writeItem(a, xml, ctx);
    }
    if (const char* grace = twcGraceTag(item->noteType())) {
        xml.tag(grace, XmlWriter::Attributes());
    }
    // noStem replaces any stem data. Otherwise the stem is written only when it is user-modified
    // or has a nonzero user length.
    if (item->noStem()) {
        xml.tag("noStem", 1);
    } else if (const Stem* st = item->stem()) {
        if (st->isUserModified() || std::fabs(st->userLength().val()) > 1e-9) {
            write(st, xml, ctx);
        }
    }
    if (const Hook* h = item->hook(); h && h->isUserModified()) {
        write(h, xml, ctx);
    }
    // The slash is shown by default only on an acciaccatura. Example: an appoggiatura with a slash
    // writes 1; an acciaccatura without one writes 0.
    const bool slashDefault = item->noteType() == NoteType::ACCIACCATURA;
    if (item->showStemSlash() != slashDefault) {
        xml.tag("showStemSlash", item->showStemSlash() ? 1 : 0);
    }
    if (const StemSlash* ss = item->stemSlash(); ss && ss->isUserModified()) {
        write(ss, xml, ctx);
    }
    writeProperty(item, xml, Pid::STEM_DIRECTION);
    // The same index filter as above decides which notes are written.
    for (size_t i = 0; i < nn; ++i) {
        if (ctx.canWriteNoteIdx(i, nn)) {
            write(item->notes()[i], xml, ctx);
        }
    }
    for (const NoteParenthesisInfo* group : item->noteParenthesisInfos()) {
        // Null groups are skipped. A parenthesis is written only when the user has modified it.
        if (!group) {
            continue;
        }
        xml.startElement("NoteParenGroup");
        if (group->leftParen && group->leftParen->isUserModified()) {
            write(group->leftParen, xml, ctx);
        }
        if (group->rightParen && group->rightParen->isUserModified()) {
            write(group->rightParen, xml, ctx);
        }
        xml.startElement("Notes");
        for (const Note* n : group->notes) {
            const auto it = std::find(item->notes().begin(), item->notes().end(), n);
            // A note that is not in the chord has no index to give; writing the list's length
            // would point a reader past the end.
            if (it == item->notes().end()) {
                LOGD() << "parenthesised note not in its chord: no index written";
                continue;
            }
            // The index counts positions in the chord's full note list, whether or not the filter
            // wrote each note.
            xml.tag("NoteIdx", static_cast<unsigned long long>(it - item->notes().begin()));
        }
        xml.endElement();
        xml.endElement();
    }
    if (const Arpeggio* a = item->arpeggio()) {
        writeItem(a, xml, ctx);
    }
    // A single-chord tremolo, if there is one, is written; the two-chord tremolo is then not
    // looked at.
    if (const TremoloSingleChord* t = item->tremoloSingleChord()) {
        write(t, xml, ctx);
    } else if (const TremoloTwoChord* t2 = item->tremoloTwoChord(); t2 && int(item->tremoloChordType()) != 3) {
        write(t2, xml, ctx);
    }
    writeProperty(item, xml, Pid::COMBINE_VOICE);
    for (const EngravingItem* e : item->el()) {
        // A chord line tied to a note is skipped here; write(Note) writes it inside that note's
        // element.
        if (e->type() == ElementType::CHORDLINE && static_cast<const ChordLine*>(e)->note()) {
            continue;
        }
        writeItem(e, xml, ctx);
    }
    xml.endElement();
}

// ---------------------------------------------------------------------------------------------
// Rests

void TWrite::write(const Rest* item, XmlWriter& xml, WriteContext& ctx)
{
    // A gap rest writes nothing at all: no beam and no element.
    if (item->isGap()) {
        return;
    }
    writeChordRestBeam(item, xml, ctx);
    xml.startElement(item);
    // Styled properties and rest alignment come before the chord-rest properties.
    writeStyledProperties(item, xml);
    writeProperty(item, xml, Pid::ALIGN_WITH_OTHER_RESTS);
    writeProperties(static_cast<const ChordRest*>(item), xml, ctx);
    writeItems(item->el(), xml, ctx);
    twcWriteDots(item->dotList(), item, xml, ctx);
    xml.endElement();
}

void TWrite::write(const MMRest* item, XmlWriter& xml, WriteContext& ctx)
{
    // A measure rest is written under the element name Rest. The chord-rest rule leaves out its
    // beam mode, and no beam or styled properties are written for it.
    xml.startElement("Rest");
    writeProperties(static_cast<const ChordRest*>(item), xml, ctx);
    writeProperty(item, xml, Pid::MM_REST_NUMBER_OFFSET);
    writeProperty(item, xml, Pid::MM_REST_NUMBER_VISIBLE);
    writeItems(item->el(), xml, ctx);
    xml.endElement();
}

void TWrite::write(const MeasureRepeat* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    // The subtype comes first, before the styled and chord-rest properties.
    writeProperty(item, xml, Pid::SUBTYPE);
    // Its style list (the place of the repeat count) as a rest writes its own.
    writeStyledProperties(item, xml);
    writeProperties(static_cast<const ChordRest*>(item), xml, ctx);
    writeItems(item->el(), xml, ctx);
    xml.endElement();
}

// ---------------------------------------------------------------------------------------------
// Stem, hook, ledger line

void TWrite::write(const Stem* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    writeItemProperties(item, xml, ctx);
    // The user length and line width follow the common properties.
    writeProperty(item, xml, Pid::USER_LEN);
    writeProperty(item, xml, Pid::LINE_WIDTH);
    xml.endElement();
}

void TWrite::write(const StemSlash* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}

void TWrite::write(const Hook* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    // The hook's symbol is written by name, and its leaf items come before the common properties.
    xml.tag("name", twcView(SymNames::nameForSymId(item->sym())));
    for (const EngravingItem* e : item->leafs()) {
        writeItem(e, xml, ctx);
    }
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}

void TWrite::write(const LedgerLine* item, XmlWriter& xml, WriteContext&)
{
    xml.startElement(item);
    const double sp = item->spatium();
    // Width and length are stored in spatium units; the width comes from the laid-out bounding
    // box. A zero spatium writes 0.
    xml.tag("lineWidth", sp != 0.0 ? item->ldata()->bbox().width() / sp : 0.0);
    xml.tag("lineLen", sp != 0.0 ? item->len() / sp : 0.0);
    // The vertical flag is written only when it is false.
    if (!item->vertical()) {
        xml.tag("vertical", 0);
    }
    xml.endElement();
}

// ---------------------------------------------------------------------------------------------
// Beam and tuplet

void TWrite::write(const Beam* item, XmlWriter& xml, WriteContext& ctx)
{
    // A beam without chord-rests writes nothing.
    if (item->elements().empty()) {
        return;
    }
    xml.startElement(item);
    writeItemProperties(item, xml, ctx);
    writeProperty(item, xml, Pid::STEM_DIRECTION);
    writeProperty(item, xml, Pid::NO_SLOPE);
    writeProperty(item, xml, Pid::GROW_LEFT);
    writeProperty(item, xml, Pid::GROW_RIGHT);
    writeProperty(item, xml, Pid::CROSS_STAFF_MOVE);

    // Each fragment holds two sets of positions. The beam's direction picks which set is written:
    // index 1 when the beam is up, otherwise 0.
    const int idx = item->direction() == DirectionV::UP ? 1 : 0;
    const double sp = item->spatium();
    // Fragment heights are written only for a user-modified beam, in spatium units; a zero spatium
    // writes none.
    if (item->userModified() && sp != 0.0) {
        for (const BeamFragment* f : item->beamFragments()) {
            xml.startElement("Fragment");
            xml.tag("y1", f->py1[idx] / sp);
            xml.tag("y2", f->py2[idx] / sp);
            xml.endElement();
        }
    }
    // Test mode adds the heights as whole eighths of a spatium. Example: py1 at 2.3 spatium gives
    // 2.3 / 0.125 = 18.4, written as 18.
    if (Quenor::testMode && sp != 0.0) {
        const double q = sp * 0.125;
        for (const BeamFragment* f : item->beamFragments()) {
            xml.tag("l1", static_cast<int>(std::nearbyint(f->py1[idx] / q)));
            xml.tag("l2", static_cast<int>(std::nearbyint(f->py2[idx] / q)));
        }
    }
    xml.endElement();
}

void TWrite::write(const Tuplet* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    writeItemProperties(item, xml, ctx);
    writeProperty(item, xml, Pid::NORMAL_NOTES);
    writeProperty(item, xml, Pid::ACTUAL_NOTES);
    writeProperty(item, xml, Pid::P1);
    writeProperty(item, xml, Pid::P2);
    // The base note and its dots are written whatever their values; the dots only when nonzero.
    xml.tag("baseNote", twcView(TConv::toXml(item->baseLen().type())));
    if (item->baseLen().dots()) {
        xml.tag("baseDots", item->baseLen().dots());
    }
    if (const Text* number = item->number()) {
        xml.startElement("Number", number, {});
        // Written also when it is a text's default: the reader gives a number the tuplet style
        // unless the file names another.
        writeProperty(number, xml, Pid::STYLE, number->textStyleType() != TextStyleType::TUPLET);
        writeProperty(number, xml, Pid::TEXT);
        xml.endElement();
    }
    // These look properties are written only where the tuplet overrides its style.
    for (Pid pid : { Pid::DIRECTION, Pid::NUMBER_TYPE, Pid::BRACKET_TYPE, Pid::LINE_WIDTH, Pid::FAMILY, Pid::FONT_SIZE,
                     Pid::FONT_STYLE, Pid::ALIGN, Pid::POSITION, Pid::MIN_DISTANCE, Pid::SIZE_IS_SPATIUM_DEPENDENT }) {
        if (!item->isStyled(pid)) {
            writeProperty(item, xml, pid);
        }
    }
    xml.endElement();
}

// ---------------------------------------------------------------------------------------------
// Tremolos, arpeggios, chord lines

void TWrite::write(const TremoloSingleChord* item, XmlWriter& xml, WriteContext& ctx)
{
    // The context's filter may leave out the tremolo altogether.
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    writeProperty(item, xml, Pid::TREMOLO_TYPE);
    writeProperty(item, xml, Pid::PLAY);
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}

void TWrite::write(const TremoloTwoChord* item, XmlWriter& xml, WriteContext& ctx)
{
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    writeProperty(item, xml, Pid::TREMOLO_TYPE);
    writeProperty(item, xml, Pid::STROKE_STYLE);
    writeProperty(item, xml, Pid::PLAY);
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}

void TWrite::write(const Arpeggio* item, XmlWriter& xml, WriteContext& ctx)
{
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    writeProperty(item, xml, Pid::ARPEGGIO_TYPE);
    writeProperties(item, xml, ctx);
    xml.endElement();
}

void TWrite::writeProperties(const Arpeggio* item, XmlWriter& xml, WriteContext& ctx)
{
    writeItemProperties(item, xml, ctx);
    const double sp = item->spatium();
    // User lengths are written in spatium units, and only when nonzero and the spatium is not
    // zero.
    if (std::fabs(item->userLen1()) > 1e-9 && sp != 0.0) {
        xml.tag("userLen1", item->userLen1() / sp);
    }
    if (std::fabs(item->userLen2()) > 1e-9 && sp != 0.0) {
        xml.tag("userLen2", item->userLen2() / sp);
    }
    // A span of 1 is the default and is not written.
    if (item->span() != 1) {
        xml.tag("span", item->span());
    }
    writeProperty(item, xml, Pid::PLAY);
    writeProperty(item, xml, Pid::TIME_STRETCH);
}

void TWrite::write(const ChordLine* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    writeProperty(item, xml, Pid::CHORD_LINE_TYPE);
    writeProperty(item, xml, Pid::STRAIGHT);
    writeProperty(item, xml, Pid::WAVY);
    writeProperty(item, xml, Pid::PLAY);
    // The lengths are written as stored, without dividing by the spatium, and only when nonzero.
    if (item->lengthX() != 0.0) {
        xml.tag("lengthX", item->lengthX());
    }
    if (item->lengthY() != 0.0) {
        xml.tag("lengthY", item->lengthY());
    }
    writeItemProperties(item, xml, ctx);
    // A path the user shaped with grips is kept; otherwise layout computes it again.
    if (item->modified()) {
        const double sp = item->spatium();
        const draw::PainterPath& path = item->ldata()->path;
        xml.startElement("Path");
        for (size_t i = 0; i < path.elementCount(); ++i) {
            const draw::PainterPath::Element& el = path.elementAt(i);
            // Each path point is stored in spatium units with its element type. A spatium of zero
            // or less, or a result that is not finite, writes 0.
            const double x = sp > 0 && std::isfinite(el.x / sp) ? el.x / sp : 0.0;
            const double y = sp > 0 && std::isfinite(el.y / sp) ? el.y / sp : 0.0;
            xml.tag("Element", { { "type", static_cast<int>(el.type) }, { "x", x }, { "y", y } });
        }
        xml.endElement();
    }
    xml.endElement();
}

// ---------------------------------------------------------------------------------------------
// Notes

void TWrite::write(const Note* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    writeItemProperties(item, xml, ctx);
    // The accidental, attached items and dots come before the ties.
    if (const Accidental* acc = item->accidental()) {
        write(acc, xml, ctx);
    }
    writeItems(item->el(), xml, ctx);
    twcWriteDots(item->dots(), item, xml, ctx);

    const Tie* tieFor = item->tieFor();
    const Tie* tieBack = item->tieBack();
    // Tie items go in this order: a laissez vibrer, then an incoming partial tie, then an outgoing
    // one; after them come the full tie markers, written only when both ends pass the check.
    if (tieFor && tieFor->type() == ElementType::LAISSEZ_VIB) {
        writeItem(tieFor, xml, ctx);
    }
    if (tieBack && tieBack->type() == ElementType::PARTIAL_TIE) {
        writeItem(tieBack, xml, ctx);
    }
    if (tieFor && tieFor->type() == ElementType::PARTIAL_TIE) {
        writeItem(tieFor, xml, ctx);
    }
    if (tieFor && tieFor->type() == ElementType::TIE && twcBothEndsWritten(tieFor)) {
        writeSpannerStart(tieFor, xml, ctx, item, item->track());
    }
    if (tieBack && tieBack->type() == ElementType::TIE && twcBothEndsWritten(tieBack)) {
        writeSpannerEnd(tieBack, xml, ctx, item, item->track());
    }

    const Chord* ch = item->chord();
    // Play events are written when the chord's play event type is not Auto, or when the note has
    // no chord.
    if (!item->playEvents().empty() && (!ch || ch->playEventType() != PlayEventType::Auto)) {
        xml.startElement("Events");
        for (const NoteEvent& ev : item->playEvents()) {
            write(&ev, xml);
        }
        xml.endElement();
    }

    for (Pid pid : { Pid::PITCH, Pid::CENT_OFFSET, Pid::TPC, Pid::TPC2, Pid::SMALL, Pid::MIRROR, Pid::DOT_POSITION,
                     Pid::HEAD_SCHEME, Pid::HEAD, Pid::USER_VELOCITY, Pid::PLAY, Pid::TUNING, Pid::FRET, Pid::STRING,
                     Pid::GHOST, Pid::DEAD, Pid::HEAD_TYPE, Pid::FIXED, Pid::FIXED_LINE }) {
        writeProperty(item, xml, pid);
    }
    // How the velocity counts (as a value or as an offset) belongs with it: the reader takes
    // it, and the property form has no text for its type.
    if (item->veloType() != VeloType::USER_VAL) {
        xml.tag("veloType", twcView(TConv::toXml(item->veloType())));
    }

    // Every note-to-note spanner is checked on its own; one that fails writes neither marker here.
    for (const Spanner* s : item->spannerFor()) {
        if (twcBothEndsWritten(s)) {
            writeSpannerStart(s, xml, ctx, item, item->track());
        }
    }
    for (const Spanner* s : item->spannerBack()) {
        if (twcBothEndsWritten(s)) {
            writeSpannerEnd(s, xml, ctx, item, item->track());
        }
    }
    if (ch) {
        for (const EngravingItem* e : ch->el()) {
            // The chord lines the chord skipped are written here, inside the note they belong to.
            if (e->type() == ElementType::CHORDLINE && static_cast<const ChordLine*>(e)->note() == item) {
                write(static_cast<const ChordLine*>(e), xml, ctx);
            }
        }
    }
    if (item->overrideBendVisibilityRules()) {
        xml.tag("overrideBendVisibilityRules", 1);
    }
    writeProperty(item, xml, Pid::HIDE_GENERATED_PARENTHESES);
    xml.endElement();
}

void TWrite::write(const NoteEvent* item, XmlWriter& xml)
{
    // An event with pitch 0, ontime 0 and length 1000 is written as an empty Event tag.
    if (item->pitch == 0 && item->ontime == 0 && item->len == 1000) {
        xml.tag("Event", XmlWriter::Attributes());
        return;
    }
    xml.startElement("Event");
    // Otherwise only the fields that differ from those values are written. Example: pitch 2 with
    // ontime 0 and length 1000 writes only the pitch.
    if (item->pitch != 0) {
        xml.tag("pitch", item->pitch);
    }
    if (item->ontime != 0) {
        xml.tag("ontime", item->ontime);
    }
    if (item->len != 1000) {
        xml.tag("len", item->len);
    }
    xml.endElement();
}

void TWrite::write(const NoteDot* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}

void TWrite::write(const Accidental* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    // The accidental's own properties come before the common ones.
    writeProperty(item, xml, Pid::BRACKET);
    writeProperty(item, xml, Pid::ROLE);
    writeProperty(item, xml, Pid::SMALL);
    writeProperty(item, xml, Pid::ACCIDENTAL_TYPE);
    writeProperty(item, xml, Pid::STACKING_ORDER_OFFSET);
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}

void TWrite::write(const Parenthesis* item, XmlWriter& xml, WriteContext& ctx)
{
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    writeProperty(item, xml, Pid::HORIZONTAL_DIRECTION);
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}

// ---------------------------------------------------------------------------------------------
// Articulations, fermatas, breaths

void TWrite::write(const Articulation* item, XmlWriter& xml, WriteContext& ctx)
{
    if (!ctx.canWrite(item)) {
        return;
    }
    // An ornament has its own writer. The filter above has already run for it.
    if (item->type() == ElementType::ORNAMENT) {
        write(static_cast<const Ornament*>(item), xml, ctx);
        return;
    }
    xml.startElement(item);
    writeProperties(item, xml, ctx);
    xml.endElement();
}

void TWrite::writeProperties(const Articulation* item, XmlWriter& xml, WriteContext& ctx)
{
    // A channel element, with the channel's name as its attribute, is written only when a name is
    // set.
    if (!item->channelName().empty()) {
        xml.tag("channel", XmlWriter::Attributes { { "name", item->channelName() } });
    }
    writeProperty(item, xml, Pid::DIRECTION);
    // For the subtype, a text articulation writes its text type, any other articulation writes its
    // symbol's name, and a tapping writes none.
    if (item->isTextArticulation()) {
        xml.tag("subtype", twcView(TConv::toXml(item->textType())));
    } else if (item->type() != ElementType::TAPPING) {
        xml.tag("subtype", twcView(SymNames::nameForSymId(item->symId())));
    }
    writeProperty(item, xml, Pid::PLAY);
    writeProperty(item, xml, Pid::ORNAMENT_STYLE);
    // The minimum distance and anchor are written only where the articulation overrides its style.
    for (Pid pid : { Pid::MIN_DISTANCE, Pid::ARTICULATION_ANCHOR }) {
        if (!item->isStyled(pid)) {
            writeProperty(item, xml, pid);
        }
    }
    writeItemProperties(item, xml, ctx);
}

void TWrite::write(const Fermata* item, XmlWriter& xml, WriteContext& ctx)
{
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    // The subtype is the fermata symbol's name.
    xml.tag("subtype", twcView(SymNames::nameForSymId(item->symId())));
    writeProperty(item, xml, Pid::TIME_STRETCH);
    writeProperty(item, xml, Pid::PLAY);
    writeProperty(item, xml, Pid::MIN_DISTANCE);
    writeProperty(item, xml, Pid::OFFSET);
    // The offset stands above; the common properties do not repeat it.
    writeItemProperties(item, xml, ctx, SkipOffset);
    xml.endElement();
}

void TWrite::write(const Breath* item, XmlWriter& xml, WriteContext& ctx)
{
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    // The symbol and pause come before the common properties.
    writeProperty(item, xml, Pid::SYMBOL);
    writeProperty(item, xml, Pid::PAUSE);
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}
}
