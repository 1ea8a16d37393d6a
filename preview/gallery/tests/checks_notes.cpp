// The gallery's rules for notes: flags, written pitches, small notes, arpeggios, drum notes and
// beams between the staves.

#include "gallery.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/tabdurationsymbol.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

namespace gallery {
// Every unbeamed chord whose value has flags paints the flag glyph of its value and stem
// direction, its stem is painted, and the flag's stem anchor touches the stem's end.
int checkFlags(Score* score, const Recording& rec)
{
    int seen = 0;
    const bool straight = score->style().value(Sid::useStraightNoteFlags).value<bool>();
    forEachFlaggedChord(score, [&](Measure* m, const Chord* chord) {
        const Stem* stem = chord->stem();
        ++seen;
        const size_t page = pageOf(m);
        const double sp = chord->spatium();
        const bool up = chord->ldata()->up;
        const int hooks = chord->actualDurationType().hooks();
        const SymId expected = Hook::symIdForHookIndex(up ? hooks : -hooks, straight);

        const orva::LineF line(stem->pagePos() + stem->ldata()->line.p1(), stem->pagePos() + stem->ldata()->line.p2());
        const bool stemPainted = std::any_of(rec.lines.begin(), rec.lines.end(), [&](const PaintedLine& l) {
            return l.page == page && std::fabs(l.p1.x() - line.p1().x()) < 1.0 && std::fabs(l.p2.x() - line.p2().x()) < 1.0
                   && std::fabs(l.p1.y() - line.p1().y()) < 1.0 && std::fabs(l.p2.y() - line.p2().y()) < 1.0;
        });
        EXPECT_TRUE(stemPainted) << "a flagged chord paints its stem: " << where(chord);

        // The flag nearest the stem's end.
        const PointF stemEnd = line.p2();
        const PaintedGlyph* flag = nullptr;
        double best = 1e300;
        for (const PaintedGlyph* g : glyphsIn(rec, page, RectF(stemEnd.x() - 3 * sp, stemEnd.y() - 4 * sp, 6 * sp, 8 * sp), "flag")) {
            const PointF anchor = g->pos + g->font->smuflAnchor(g->sym, up ? SmuflAnchorId::stemUpNW : SmuflAnchorId::stemDownSW, g->mag);
            const double d = std::hypot(anchor.x() - stemEnd.x(), anchor.y() - stemEnd.y());
            if (d < best) {
                best = d;
                flag = g;
            }
        }
        ASSERT_TRUE(flag) << "every flagged, unbeamed chord paints a flag at its stem: " << where(chord);
        EXPECT_EQ(symName(flag->sym), symName(expected))
            << "the flag is the glyph of the chord's value and stem direction: " << where(chord);
        EXPECT_LT(best, 0.15 * sp) << "the flag touches its stem's end: " << where(chord);
    });
    return seen;
}

// The tonal pitch class as a letter (C = 0 ... B = 6) and an alteration in semitones.
int tpcStep(int tpc)
{
    return (((tpc - 14) * 4) % 7 + 7) % 7;
}

int tpcAlter(int tpc)
{
    return int(std::floor((tpc + 1) / 7.0)) - 2;
}

// The diatonic step of the top line of a staff under a clef (C0 = 0), or -1 for clefs the
// gallery does not use.
int topLineStep(ClefType clef)
{
    switch (clef) {
    case ClefType::G: return 5 * 7 + 3;   // F5
    case ClefType::F: return 3 * 7 + 5;   // A3
    case ClefType::C3: return 4 * 7 + 4;  // G4
    case ClefType::C4: return 4 * 7 + 2;  // E4
    default: return -1;
    }
}

// Every note head of a pitched staff sits on the line or space of its written pitch under the
// clef in force: a transposing instrument shows its written pitch (the sounding pitch moved by
// its transposition) when the score is not in concert pitch. Returns how many notes of
// transposing staves it saw.
int checkWrittenPitches(Score* score, const Recording& rec)
{
    int seen = 0;
    const bool concert = score->style().value(Sid::concertPitch).value<bool>();
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || !onStandardStaff(cr) || cr->staffMove() != 0) {
            return;
        }
        const Chord* chord = static_cast<const Chord*>(cr);
        const int top = topLineStep(cr->staff()->clef(cr->tick()));
        if (top < 0) {
            return;
        }
        const Interval transpose = cr->part()->instrument(cr->tick())->transpose();
        const bool transposing = !concert && !transpose.isZero();
        const size_t page = pageOf(m);
        const StaffGeometry staff = staffGeometry(m, cr->staffIdx());
        for (const Note* note : chord->notes()) {
            // Written = sounding moved down by the transposition: 7 fifths a semitone, 12 a step.
            const int tpc = transposing ? note->tpc1() - (7 * transpose.chromatic - 12 * transpose.diatonic) : note->tpc1();
            const int pitch = transposing ? note->pitch() - transpose.chromatic : note->pitch();
            const int octave = (pitch - tpcAlter(tpc)) / 12 - 1;
            const int step = octave * 7 + tpcStep(tpc);
            const double expectedY = staff.top + (top - step) * staff.lineDistance / 2;
            const PaintedGlyph* head = glyphAt(rec, page, note->pagePos(), "notehead");
            ASSERT_TRUE(head) << "every note paints its head: " << where(note);
            EXPECT_NEAR(head->pos.y(), expectedY, 0.1 * staff.lineDistance)
                << (transposing ? "a transposing instrument's note stands at its written pitch: "
                                : "a note stands on the line or space of its pitch under its clef: ") << where(note);
            seen += transposing ? 1 : 0;
        }
    });
    return seen;
}

// Small notes: a cue-size chord paints smaller heads than the full-size notes of its staff; a
// grace note after a note stands right of the note it follows and left of the next one, and a
// grace note before stands left of its note. Returns how many small chords it saw.
int checkSmallNotes(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || !onStandardStaff(cr)) {
            return;
        }
        const Chord* chord = static_cast<const Chord*>(cr);
        const size_t page = pageOf(m);
        const double sp = chord->spatium();
        // A score of another staff size draws all its notes at that size.
        const double staffMag = chord->staff()->staffMag(chord->tick()) * score->style().spatium()
                                / DefaultStyle::baseStyle().spatium();
        double mag = 0.0;
        const RectF heads = headsInk(chord, rec, page, nullptr, &mag);
        if (heads.isNull()) {
            return;
        }
        if (chord->isSmall() || chord->isGrace()) {
            ++seen;
            EXPECT_LT(mag, 0.8 * staffMag) << (chord->isGrace() ? "a grace note is smaller than a full-size note: "
                                                                : "a cue-size note is smaller than a full-size note: ")
                                           << where(chord);
        } else {
            EXPECT_NEAR(mag, staffMag, 0.01) << "a full-size note keeps the size of its staff: " << where(chord);
        }
        if (!chord->isGrace()) {
            return;
        }
        const Chord* main = static_cast<const Chord*>(chord->explicitParent());
        const RectF mainHeads = headsInk(main, rec, page);
        if (chord->isGraceAfter()) {
            EXPECT_GE(heads.left(), mainHeads.right() - 0.05 * sp) << "a grace note after stands right of its note: "
                                                                   << where(chord);
            const Segment* next = main->segment()->next1(SegmentType::ChordRest);
            const EngravingItem* after = next && next->system() == main->measure()->system() ? next->element(main->track()) : nullptr;
            if (after && after->isChord()) {
                EXPECT_LE(heads.right(), headsAndAccidentalsInk(static_cast<const Chord*>(after), rec, page).left() + 0.05 * sp)
                    << "a grace note after stands before the next note: " << where(chord);
            }
        } else {
            EXPECT_LE(heads.right(), mainHeads.left() + 0.05 * sp) << "a grace note before stands left of its note: "
                                                                   << where(chord);
        }
    });
    return seen;
}

// An arpeggio stands left of its chord (heads and accidentals), and its line reaches from the
// top note to the bottom note of every chord it spans, across staves too. Returns how many
// arpeggios it saw.
int checkArpeggios(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || !static_cast<Chord*>(cr)->arpeggio() || !onStandardStaff(cr)) {
            return;
        }
        const Chord* chord = static_cast<const Chord*>(cr);
        const Arpeggio* arp = chord->arpeggio();
        const size_t page = pageOf(m);
        const double sp = chord->spatium();
        ++seen;
        // The chords it spans, and their notes' extent.
        RectF notes;
        double topNote = 1e300;
        double bottomNote = -1e300;
        for (track_idx_t t = arp->track(); t < arp->track() + std::max(1, arp->span()); ++t) {
            const EngravingItem* e = chord->segment()->element(t);
            if (!e || !e->isChord()) {
                continue;
            }
            const Chord* c = static_cast<const Chord*>(e);
            const RectF ink = headsAndAccidentalsInk(c, rec, page);
            notes = notes.isNull() ? ink : notes.united(ink);
            for (const Note* n : c->notes()) {
                topNote = std::min(topNote, n->pagePos().y());
                bottomNote = std::max(bottomNote, n->pagePos().y());
            }
        }
        // Its glyphs run up the page, turned: their origins lie along the line.
        const RectF area = arp->ldata()->bbox().translated(arp->pagePos()).adjusted(-sp, -sp, sp, sp);
        double left = 1e300;
        double right = -1e300;
        double top = 1e300;
        double bottom = -1e300;
        int glyphs = 0;
        for (const PaintedGlyph& g : rec.glyphs) {
            if (g.page == page && area.contains(g.pos) && (symStarts(g.sym, "wiggleArpeggiato") || symStarts(g.sym, "arrowhead"))) {
                ++glyphs;
                left = std::min(left, g.pos.x() - sp);
                right = std::max(right, g.pos.x());
                const double reach = g.font->advance(g.sym, g.mag);
                top = std::min(top, g.pos.y() - reach);
                bottom = std::max(bottom, g.pos.y() + reach);
            }
        }
        EXPECT_GT(glyphs, 0) << "an arpeggio paints its wavy line: " << where(chord);
        if (glyphs == 0) {
            return;
        }
        EXPECT_LE(right, notes.left()) << "an arpeggio stands left of its chord: " << where(chord);
        EXPECT_LE(top, topNote + 0.5 * sp) << "an arpeggio reaches up to the chord's top note: " << where(chord);
        EXPECT_GE(bottom, bottomNote - 0.5 * sp) << "an arpeggio reaches down to the chord's bottom note: " << where(chord);
    });
    return seen;
}

// Drum notes: each head is the drum's own (a cross for cymbals), on the drum's line, and in two
// voices the upper voice's stems go up and the lower voice's down. Returns how many drum notes it
// saw.
int checkDrumNotes(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || !cr->staff()->isDrumStaff(cr->tick())) {
            return;
        }
        const Chord* chord = static_cast<const Chord*>(cr);
        const Drumset* drums = cr->part()->instrument(cr->tick())->drumset();
        if (!drums) {
            return;
        }
        const size_t page = pageOf(m);
        const StaffGeometry staff = staffGeometry(m, cr->staffIdx());
        for (const Note* note : chord->notes()) {
            if (!drums->isValid(note->pitch())) {
                continue;
            }
            ++seen;
            const PaintedGlyph* head = glyphAt(rec, page, note->pagePos(), "notehead");
            ASSERT_TRUE(head) << "every drum note paints its head: " << where(note);
            const bool cross = drums->noteHead(note->pitch()) == NoteHeadGroup::HEAD_CROSS;
            EXPECT_EQ(symStarts(head->sym, "noteheadX"), cross) << "a drum note shows its drum's head ("
                                                                << symName(head->sym) << "): " << where(note);
            EXPECT_NEAR(head->pos.y(), staff.top + drums->line(note->pitch()) * staff.lineDistance / 2, 0.1 * staff.lineDistance)
                << "a drum note stands on its drum's line: " << where(note);
        }
        if (m->hasVoices(cr->staffIdx(), cr->tick(), cr->actualTicks()) && chord->stem()) {
            EXPECT_EQ(chord->ldata()->up, cr->voice() == 0) << "in two voices the upper voice's stems go up, the lower's down: "
                                                     << where(chord);
        }
    });
    return seen;
}
// A beam between the staves follows the line of the music: when the notes pass once from one
// staff to the other and the notes on both staves move the same way as that passage (falling
// from the upper staff into the lower one, rising from the lower into the upper), the beam
// slants with them, as the stem ends of each staff's notes show. Returns how many such beams it
// saw.
int checkCrossStaffBeamsFollowTheLine(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        const Beam* beam = cr->beam();
        if (!beam || !beam->cross() || beam->elements().front() != cr || !onStandardStaff(cr)) {
            return;
        }
        // The chords of each staff, in order; the notes must pass between the staves once.
        std::vector<const Chord*> sides[2];
        staff_idx_t firstStaff = 0;
        int passages = 0;
        for (const ChordRest* e : beam->elements()) {
            if (!e->isChord()) {
                return;
            }
            const Chord* c = static_cast<const Chord*>(e);
            const staff_idx_t st = c->vStaffIdx();
            if (e == beam->elements().front()) {
                firstStaff = st;
            } else if (st != (passages == 0 ? firstStaff : sides[1].front()->vStaffIdx())) {
                ++passages;
            }
            if (passages > 1) {
                return;
            }
            sides[passages].push_back(c);
        }
        if (passages != 1 || sides[0].size() < 2 || sides[1].size() < 2) {
            return;
        }
        const bool falling = sides[1].front()->vStaffIdx() > firstStaff;
        // The notes nearest the beam, on each staff, must move the way of the passage.
        for (const std::vector<const Chord*>& side : sides) {
            for (size_t i = 1; i < side.size(); ++i) {
                const double y0 = (side[i - 1]->ldata()->up ? side[i - 1]->upNote() : side[i - 1]->downNote())->pagePos().y();
                const double y1 = (side[i]->ldata()->up ? side[i]->upNote() : side[i]->downNote())->pagePos().y();
                if (falling ? y1 <= y0 : y1 >= y0) {
                    return;
                }
            }
        }
        ++seen;
        const size_t page = pageOf(m);
        const double sp = cr->spatium();
        for (const std::vector<const Chord*>& side : sides) {
            const RectF first = stemInk(side.front(), rec, page);
            const RectF last = stemInk(side.back(), rec, page);
            EXPECT_FALSE(first.isNull() || last.isNull()) << "the stems of a beam between the staves are painted: " << where(cr);
            if (first.isNull() || last.isNull()) {
                return;
            }
            // A stem pointing up ends at the beam with its top, one pointing down with its bottom.
            const bool up = side.front()->ldata()->up;
            const double drop = up ? last.top() - first.top() : last.bottom() - first.bottom();
            if (falling) {
                EXPECT_GT(drop, 0.05 * sp) << "a beam between the staves falls with notes that fall on both staves: "
                                           << where(cr);
            } else {
                EXPECT_LT(drop, -0.05 * sp) << "a beam between the staves rises with notes that rise on both staves: "
                                            << where(cr);
            }
        }
    });
    return seen;
}
}

namespace gallery {
// On tablature that writes its rhythm, a rest is written by its duration sign alone, on the
// staff where its notes would stand: the sign is painted, below the staff's top line by at
// least half a space and above its bottom line, lower than the rhythm signs of the notes.
int checkTabRestDurations(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        const StaffType* st = cr->staff()->staffType(cr->tick());
        if (!cr->isRest() || !st || !st->isTabStaff() || !st->genDurations() || !st->showRests()) {
            return;
        }
        ++seen;
        const size_t page = pageOf(m);
        const double sp = cr->spatium();
        const StaffGeometry g = staffGeometry(m, cr->staffIdx());
        const TabDurationSymbol* sign = cr->tabDur();
        ASSERT_TRUE(sign) << "a rest on rhythm tablature has a duration sign: " << where(cr);
        // A painted text keeps its origin, on its baseline.
        const std::string text = sign->text().toStdString();
        const PointF at = sign->pagePos();
        const auto painted = std::find_if(rec.shapes.begin(), rec.shapes.end(), [&](const PaintedShape& s) {
            return s.page == page && s.text == text && std::fabs(s.box.left() - at.x()) < 0.5 * sp;
        });
        ASSERT_NE(painted, rec.shapes.end()) << "a rest on rhythm tablature shows its duration sign: " << where(cr);
        const double y = painted->box.top();
        EXPECT_GT(y, g.top + 0.5 * sp) << "a rest's duration sign stands on the staff, not on or above its top line: "
                                       << where(cr) << " (" << (y - g.top) / sp << " sp below the top line)";
        EXPECT_LT(y, g.bottom()) << "a rest's duration sign stands on the staff, above its bottom line: " << where(cr);
    });
    return seen;
}

// Stems an octave long: an unbeamed, unflagged note of a five-line staff on the middle line, or one whose
// stem runs back across it (an up stem from below the middle, a down stem from above it), has a
// stem of three and a half spaces from the centre of its far head, however far past the staff
// the stem reaches. Shortening belongs to stems pointing away from the middle. Returns how many
// such stems it measured.
int checkStemsAnOctaveLong(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || cr->beam() || !onStandardStaff(cr)) {
            return;
        }
        const Chord* c = static_cast<const Chord*>(cr);
        const Staff* staff = c->staff();
        if (c->isGrace() || c->isSmall() || c->hook() || c->staffMove() != 0 || c->tremoloSingleChord() || !staff
            || staff->lines(c->tick()) != 5 || !orva::RealIsEqual(staff->lineDistance(c->tick()), 1.0)
            || !orva::RealIsEqual(c->mag(), 1.0)) {
            return;
        }
        const bool up = c->ldata()->up;
        const Note* far = up ? c->upNote() : c->downNote();
        const int line = far->line();
        const bool across = up ? (line >= 4 && line <= 8) : (line <= 4 && line >= 0);
        if (!across) {
            return;
        }
        const RectF stem = stemInk(c, rec, pageOf(m));
        if (stem.isNull()) {
            return;
        }
        ++seen;
        const double sp = c->spatium();
        const double headY = far->pagePos().y();
        const double length = up ? headY - stem.top() : stem.bottom() - headY;
        // the painted stroke ends half its width short of the stem's end
        EXPECT_GE(length, 3.4 * sp) << "a stem from the middle of the staff is an octave long: " << where(c)
                                                << " has " << length / sp << " sp";
    });
    return seen;
}
}
