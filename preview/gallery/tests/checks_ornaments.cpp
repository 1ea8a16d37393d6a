// The gallery's rules for the accidentals of ornaments: the note a player alternates with is
// read from the sign and the key, so wherever the two disagree the sign carries the accidental,
// and a trill line keeps its accidental by its first sign.

#include "gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engraving/dom/accidental.h"
#include "engraving/dom/key.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/utils.h"

using namespace tes::engraving;

namespace gallery {
namespace {
// The alteration the key signature alone gives a note's letter.
int keyAlteration(Key key, int tpc)
{
    // The key's own spellings run over seven consecutive places of the line of fifths.
    int t = tpc;
    while (t < int(Tpc::TPC_F) + int(key)) {
        t += 7;
    }
    while (t > int(Tpc::TPC_B) + int(key)) {
        t -= 7;
    }
    return tpc2alter(t);
}

// The alteration a reader has in mind for a note's step at a chord: the key's, unless a note
// earlier in the measure on the same staff and step said otherwise, or an ornament's upper or
// lower note did (a player who just played it carries it on).
int alterationInForce(const Chord* at, int step)
{
    const auto heard = [&](const Chord* c, std::vector<const Note*>& notes) {
        notes.assign(c->notes().begin(), c->notes().end());
        for (const Articulation* a : c->articulations()) {
            if (a->type() == ElementType::ORNAMENT) {
                for (const Note* aux : { static_cast<const Ornament*>(a)->noteAbove(), static_cast<const Ornament*>(a)->noteBelow() }) {
                    if (aux) {
                        notes.push_back(aux);
                    }
                }
            }
        }
    };
    std::vector<const Note*> notes;
    const Staff* staff = at->staff();
    const Measure* m = at->measure();
    int tpc = Tpc::TPC_INVALID;
    Fraction last(-1, 1);
    for (const Segment* s = m->first(SegmentType::ChordRest); s && s->tick() < at->tick(); s = s->next(SegmentType::ChordRest)) {
        for (track_idx_t t = at->staffIdx() * kVoices; t < (at->staffIdx() + 1) * kVoices; ++t) {
            const EngravingItem* e = s->element(t);
            if (!e || !e->isChord()) {
                continue;
            }
            heard(static_cast<const Chord*>(e), notes);
            for (const Note* n : notes) {
                if (tpcIsValid(n->tpc()) && absStep(n->tpc(), n->epitch()) == step && s->tick() >= last) {
                    tpc = n->tpc();
                    last = s->tick();
                }
            }
        }
    }
    if (tpcIsValid(tpc)) {
        return tpc2alter(tpc);
    }
    return keyAlteration(staff->key(at->tick()), step2tpc(step % 7, AccidentalVal::NATURAL));
}

// The symbol an auxiliary note's accidental must show, or noSym when the note reads right
// without one.
SymId wantedAccidental(const Note* aux, const Chord* main)
{
    if (!aux || !tpcIsValid(aux->tpc())) {
        return SymId::noSym;
    }
    const int alter = tpc2alter(aux->tpc());
    if (alter == alterationInForce(main, absStep(aux->tpc(), aux->epitch()))) {
        return SymId::noSym;
    }
    switch (alter) {
    case -2: return SymId::accidentalDoubleFlat;
    case -1: return SymId::accidentalFlat;
    case 1: return SymId::accidentalSharp;
    case 2: return SymId::accidentalDoubleSharp;
    default: return SymId::accidentalNatural;
    }
}

// The accidentals painted centred over (above) or under (below) a sign's ink, within two and a
// half spaces of it.
std::vector<const PaintedGlyph*> accidentalsBy(const Recording& rec, size_t page, const RectF& sign, bool above, double sp)
{
    std::vector<const PaintedGlyph*> found;
    for (const PaintedGlyph& g : rec.glyphs) {
        if (g.page != page || !symStarts(g.sym, "accidental")) {
            continue;
        }
        const double x = g.box.center().x();
        if (x < sign.left() - 0.3 * sp || x > sign.right() + 0.3 * sp) {
            continue;
        }
        const bool near = above ? g.box.bottom() <= sign.top() + 0.1 * sp && g.box.bottom() >= sign.top() - 2.5 * sp
                          : g.box.top() >= sign.bottom() - 0.1 * sp && g.box.top() <= sign.bottom() + 2.5 * sp;
        if (near) {
            found.push_back(&g);
        }
    }
    return found;
}

// The two auxiliary notes, upper first, that the sign itself stands for: a cue note shows the
// upper one on its own.
std::array<const Note*, 2> signedNotes(const Ornament* o)
{
    return { o->hasIntervalAbove() && !o->showCueNote() ? o->noteAbove() : nullptr,
             o->hasIntervalBelow() ? o->noteBelow() : nullptr };
}

// Calls f(chord, ornament, page) for every visible ornament sign of a chord on a standard staff.
template<typename F>
void forEachChordOrnament(Score* score, F f)
{
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || !onStandardStaff(cr)) {
            return;
        }
        const Chord* chord = static_cast<const Chord*>(cr);
        for (const Articulation* a : chord->articulations()) {
            if (a->type() == ElementType::ORNAMENT && a->visible() && !a->isTextArticulation()) {
                f(chord, static_cast<const Ornament*>(a), pageOf(m));
            }
        }
    });
}

// Checks the accidentals by one sign; returns how many auxiliary notes it checked.
int checkSignAccidentals(const Ornament* o, const Chord* main, const RectF& sign, const Recording& rec, size_t page,
                         const std::string& what)
{
    int seen = 0;
    const double sp = main->spatium();
    const std::array<const Note*, 2> notes = signedNotes(o);
    for (size_t i = 0; i < 2; ++i) {
        if (!notes[i]) {
            continue;
        }
        ++seen;
        const bool above = i == 0;
        const SymId want = wantedAccidental(notes[i], main);
        const std::vector<const PaintedGlyph*> by = accidentalsBy(rec, page, sign, above, sp);
        if (want == SymId::noSym) {
            if (o->showAccidental() == OrnamentShowAccidental::DEFAULT) {
                EXPECT_TRUE(by.empty()) << "an ornament whose " << (above ? "upper" : "lower")
                                        << " note follows the key shows no accidental: " << what;
            }
            continue;
        }
        const bool shown = std::any_of(by.begin(), by.end(), [&](const PaintedGlyph* g) { return g->sym == want; });
        EXPECT_TRUE(shown) << "an ornament whose " << (above ? "upper" : "lower") << " note leaves the key shows "
                           << symName(want) << (above ? " above" : " below") << " its sign: " << what;
    }
    return seen;
}
}

// Every ornament accidental drawn, with the right accidental: a turn, trill or mordent whose
// upper or lower note differs from what the key and the measure give that step shows the
// accidental of that note above (upper) or below (lower) its sign; one that follows the key shows
// none. Returns how many auxiliary notes it checked.
int checkOrnamentAccidentals(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordOrnament(score, [&](const Chord* chord, const Ornament* o, size_t page) {
        const double sp = chord->spatium();
        const RectF at = o->ldata()->bbox().translated(o->pagePos()).adjusted(-0.2 * sp, -0.2 * sp, 0.2 * sp, 0.2 * sp);
        const PaintedGlyph* g = paintedSym(rec, page, at, o->symId());
        if (!g) {
            ADD_FAILURE() << "every ornament paints its sign: " << where(chord);
            return;
        }
        seen += checkSignAccidentals(o, chord, g->box, rec, page, where(chord));
    });
    return seen;
}

// A trill's accidental next to its sign: a trill line whose auxiliary note differs from what
// the key and the measure give shows that note's accidental centred over its first sign (under
// it for a downward mordent line), within two and a half spaces. Returns how many trill lines
// with an auxiliary note it checked.
int checkTrillAccidentals(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachPlacedSystem(score, [&](const System* system, size_t page) {
        for (const SpannerSegment* ss : system->spannerSegments()) {
            if (ss->type() != ElementType::TRILL_SEGMENT || !ss->isSingleBeginType() || !ss->visible()) {
                continue;
            }
            const TrillSegment* seg = static_cast<const TrillSegment*>(ss);
            const Trill* trill = seg->trill();
            const Ornament* o = trill ? trill->ornament() : nullptr;
            const Chord* main = trill && trill->startElement() && trill->startElement()->isChord()
                                ? static_cast<const Chord*>(trill->startElement()) : nullptr;
            if (!o || !main || seg->symbols().empty()) {
                continue;
            }
            const double sp = seg->spatium();
            const RectF at = RectF(seg->pagePos(), seg->pagePos()).adjusted(-0.5 * sp, -3.0 * sp, 0.5 * sp, 3.0 * sp);
            const PaintedGlyph* sign = paintedSym(rec, page, at, seg->symbols().front());
            if (!sign) {
                ADD_FAILURE() << "every trill line paints its first sign: " << where(trill);
                continue;
            }
            const bool down = trill->trillType() == TrillType::DOWNPRALL_LINE;
            if (down ? !o->noteBelow() : !o->noteAbove()) {
                ADD_FAILURE() << "a trill line knows the note it alternates with: " << where(trill);
                continue;
            }
            const Note* aux = down ? o->noteBelow() : (o->showCueNote() ? nullptr : o->noteAbove());
            if (!aux) {
                continue;
            }
            ++seen;
            const SymId want = wantedAccidental(aux, main);
            const std::vector<const PaintedGlyph*> by = accidentalsBy(rec, page, sign->box, !down, sp);
            if (want == SymId::noSym) {
                EXPECT_TRUE(by.empty()) << "a trill whose auxiliary note follows the key shows no accidental: " << where(trill);
                continue;
            }
            const bool shown = std::any_of(by.begin(), by.end(), [&](const PaintedGlyph* g) { return g->sym == want; });
            EXPECT_TRUE(shown) << "a trill whose auxiliary note leaves the key shows " << symName(want)
                               << (down ? " under" : " over") << " its first sign: " << where(trill);
        }
    });
    return seen;
}

// An ornament's cue note stands in parentheses: the small note that shows a trill's or turn's
// upper note is painted smaller than its main note, to its right, between a left and a right
// parenthesis, the left one at least 0.4 sp from the main head. Returns how many cue notes it checked.
int checkOrnamentCueNotes(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordOrnament(score, [&](const Chord* chord, const Ornament* o, size_t page) {
        const Chord* cue = o->cueNoteChord();
        const Note* note = cue && !cue->notes().empty() ? cue->notes().front() : nullptr;
        if (!note) {
            return;
        }
        ++seen;
        const double sp = chord->spatium();
        double mainMag = 1.0;
        const RectF mainHeads = headsInk(chord, rec, page, nullptr, &mainMag);
        const PaintedGlyph* head = glyphAt(rec, page, note->pagePos(), "notehead");
        if (!head || mainHeads.isNull()) {
            ADD_FAILURE() << "an ornament's cue note is painted: " << where(chord);
            return;
        }
        EXPECT_LT(head->mag, mainMag) << "an ornament's cue note is smaller than its main note: " << where(chord);
        EXPECT_GE(head->box.left(), mainHeads.right()) << "an ornament's cue note stands after its main note: " << where(chord);
        const NoteParenthesisInfo* info = cue->findNoteParenthesisInfo(note);
        if (!info || !info->leftParen || !info->rightParen) {
            ADD_FAILURE() << "an ornament's cue note stands in parentheses: " << where(chord);
            return;
        }
        const RectF left = inkOf(info->leftParen, rec, page);
        const RectF right = inkOf(info->rightParen, rec, page);
        EXPECT_FALSE(left.isNull() || right.isNull()) << "both parentheses of a cue note are painted: " << where(chord);
        if (!left.isNull() && !right.isNull()) {
            EXPECT_LE(left.right(), head->box.left() + 0.1 * sp) << "a cue note's left parenthesis stands before it: " << where(chord);
            EXPECT_GE(right.left(), head->box.right() - 0.1 * sp) << "a cue note's right parenthesis stands after it: " << where(chord);
            EXPECT_GE(left.left() - mainHeads.right(), 0.4 * sp)
                << "a cue note's left parenthesis keeps at least 0.4 sp from its main note's head: " << where(chord) << " ("
                << (left.left() - mainHeads.right()) / sp << " sp)";
        }
    });
    return seen;
}
}
