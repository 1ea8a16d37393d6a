// Accidental stacking: columns, order and the guarded cases, on chords built in code with the
// music font loaded (the stacking measures real glyph shapes).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engraving/dom/accidental.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/rendering/score/accidentalslayout.h"
#include "engraving/rendering/score/layoutcontext.h"

#include "layout_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using namespace tes::engraving::layouttests;

namespace {
// line counts staff positions of half a space each. addChord places a head at line * sp / 2.
struct NoteSpec {
    int line;
    AccidentalType type;
    //! Heads of a second pushed to the other side of the stem.
    bool displaced = false;
};

class AccidentalsLayoutTests : public LayoutTestScore
{
protected:
    // One measure of a piano score with no title frame and no chords, so the first chord-rest
    // segment starts empty for each test.
    void SetUp() override
    {
        PianoScoreSpec spec;
        spec.measures = 1;
        spec.titleFrame = false;
        spec.chords = false;
        score = makeScore(spec);
        segment = score->firstMeasure()->first(SegmentType::ChordRest);
        sp = score->style().spatium();
    }

    //! A chord in the voice with one note per NoteSpec, heads placed as the chord pass leaves them.
    Chord* addChord(const std::vector<NoteSpec>& notes, voice_idx_t voice = 0)
    {
        const track_idx_t track = voice;
        // Any element already in the track is removed and deleted, so each call replaces that
        // voice's chord.
        if (EngravingItem* old = segment->element(track)) {
            segment->remove(old);
            delete old;
        }
        Chord* chord = Factory::createChord(segment);
        chord->setTrack(track);
        chord->setTicks(Fraction(1, 4));
        chord->setDurationType(TDuration(Fraction(1, 4)));
        // Pitches fall from 80 in spec order. Specs are therefore expected from the top note down,
        // with the smallest line first.
        int pitch = 80;
        for (const NoteSpec& ns : notes) {
            Note* n = Factory::createNote(chord);
            n->setPitch(pitch--);
            chord->add(n);
            if (ns.type != AccidentalType::NONE) {
                Accidental* a = Factory::createAccidental(n);
                a->setAccidentalType(ns.type);
                n->add(a);
            }
        }
        segment->add(chord);
        // Lines and heads as laid out: the notes are sorted by pitch, so assign after adding.
        for (size_t i = 0; i < notes.size(); ++i) {
            // Spec i maps to the i-th note counted from the end of notes(). For example, with
            // three specs, spec 0 (pitch 80) is notes()[2].
            Note* n = chord->notes()[notes.size() - 1 - i];
            n->setLine(notes[i].line);
            // A displaced head is moved right by one head width, which leaves accidentals to be
            // measured against both head columns.
            n->mutldata()->setPos(notes[i].displaced ? headWidth() : 0.0, notes[i].line * sp / 2.0);
        }
        return chord;
    }

    // The glyph width is measured at the font's default spatium, then rescaled to the score's
    // spatium.
    double headWidth() const { return score->engravingFont()->width(SymId::noteheadBlack, 1.0) * sp / MStyle::defaultSpatium(); }

    void layout(const std::vector<Chord*>& chords)
    {
        LayoutContext ctx(score.get());
        AccidentalsLayout::layoutAccidentals(chords, ctx);
    }

    static std::vector<Accidental*> accidentalsOf(const Chord* chord)
    {
        std::vector<Accidental*> result;
        for (const Note* n : chord->notes()) {
            if (n->accidental()) {
                result.push_back(n->accidental());
            }
        }
        return result;
    }

    //! The accidental's box in segment coordinates.
    static orva::RectF boxInSegment(const Accidental* a)
    {
        const orva::RectF bb = a->ldata()->bbox();
        // x comes from the layout's position relative to the segment, and y from the note's
        // vertical position.
        return bb.translated(AccidentalsLayout::xPosRelativeToSegment(a), a->note()->y());
    }

    //! The accidental's outline (glyph cut-outs included) in segment coordinates.
    static Shape shapeInSegment(const Accidental* a)
    {
        return a->ldata()->shape().translated(orva::PointF(AccidentalsLayout::xPosRelativeToSegment(a), a->note()->y()));
    }

    std::unique_ptr<MasterScore> score;
    Segment* segment = nullptr;
    double sp = 0.0;
};
}

TEST_F(AccidentalsLayoutTests, stacked_accidentals_never_overlap_and_stand_left_of_the_heads)
{
    using T = AccidentalType;
    struct Case {
        const char* label;
        std::vector<NoteSpec> notes;
        int expectedMaxColumn;
    };
    const Case cases[] = {
        { "second of sharps", { { 4, T::SHARP }, { 5, T::SHARP, true } }, 1 },
        { "octave of sharps", { { 1, T::SHARP }, { 8, T::SHARP } }, 0 },
        { "third of flats", { { 3, T::FLAT }, { 5, T::FLAT } }, 1 },
        { "cluster of seven", { { 2, T::SHARP }, { 3, T::FLAT, true }, { 4, T::NATURAL }, { 5, T::SHARP, true },
              { 6, T::FLAT }, { 7, T::NATURAL, true }, { 8, T::SHARP } }, -1 },
        { "wide chord in two sub-chords", { { -2, T::FLAT }, { 0, T::SHARP }, { 9, T::NATURAL }, { 11, T::FLAT } },
          -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Chord* chord = addChord(c.notes);
        layout({ chord });
        const std::vector<Accidental*> accs = accidentalsOf(chord);
        ASSERT_EQ(accs.size(), c.notes.size());
        // An expectedMaxColumn of -1 skips the column check, so only overlap and placement are
        // tested for those cases.
        int maxColumn = 0;
        for (size_t i = 0; i < accs.size(); ++i) {
            const orva::RectF bi = boxInSegment(accs[i]);
            EXPECT_GT(bi.width(), 0.0);
            // Heads sit at x 0 or to its right, so every accidental must end at or left of 0,
            // within a 1e-6 tolerance.
            EXPECT_LE(bi.right(), 1e-6) << "accidental reaches into the heads";
            maxColumn = std::max(maxColumn, accs[i]->ldata()->column);
            for (size_t j = i + 1; j < accs.size(); ++j) {
                // A flat a fourth below another flat tucks in under it by design.
                if (AccidentalsLayout::isExceptionOfFourth(accs[i], accs[j])
                    || AccidentalsLayout::isExceptionOfFourth(accs[j], accs[i])) {
                    continue;
                }
                EXPECT_FALSE(shapeInSegment(accs[i]).intersects(shapeInSegment(accs[j])))
                    << "accidentals on lines " << accs[i]->line() << " and " << accs[j]->line() << " overlap";
            }
        }
        if (c.expectedMaxColumn >= 0) {
            EXPECT_EQ(maxColumn, c.expectedMaxColumn);
        }
    }
}

TEST_F(AccidentalsLayoutTests, octave_accidentals_share_a_column_and_their_right_edge)
{
    Chord* chord = addChord({ { 1, AccidentalType::SHARP }, { 4, AccidentalType::FLAT }, { 8, AccidentalType::SHARP } });
    layout({ chord });
    const Accidental* top = chord->upNote()->accidental();
    const Accidental* bottom = chord->downNote()->accidental();
    EXPECT_EQ(top->ldata()->column, bottom->ldata()->column);
    EXPECT_NEAR(boxInSegment(top).right(), boxInSegment(bottom).right(), 1e-9);
    // The top accidental lists exactly one octave partner, and that partner is the bottom
    // accidental.
    ASSERT_EQ(top->ldata()->octaves.size(), 1u);
    EXPECT_EQ(top->ldata()->octaves.front(), bottom);
}

TEST_F(AccidentalsLayoutTests, small_groups_are_ordered_top_bottom_middle_and_pull_octaves_in)
{
    using T = AccidentalType;
    struct Case {
        const char* label;
        std::vector<NoteSpec> notes;
        //! Stacking order of each note's accidental, in the order of the specs.
        std::vector<int> order;
    };
    const Case cases[] = {
        { "three sharps in seconds", { { 2, T::SHARP }, { 3, T::SHARP, true }, { 4, T::SHARP } }, { 0, 2, 1 } },
        { "an octave follows its partner", { { 1, T::SHARP }, { 3, T::FLAT }, { 8, T::SHARP } }, { 0, 2, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Chord* chord = addChord(c.notes);
        layout({ chord });
        for (size_t i = 0; i < c.notes.size(); ++i) {
            const Note* n = chord->notes()[c.notes.size() - 1 - i];
            EXPECT_EQ(n->accidental()->ldata()->stackingOrder, c.order[i]) << "note on line " << c.notes[i].line;
        }
    }
}

TEST_F(AccidentalsLayoutTests, stacking_order_offset_past_either_end_is_clamped_and_written_back)
{
    struct Case {
        const char* label;
        std::vector<int> offsets;
        std::vector<int> storedAfter;
        //! Index (into the input) of the accidental stacked first, second, third.
        std::vector<int> order;
    };
    // An offset that would move an accidental past either end is clamped, and the clamped value is
    // stored back. For example, the last of three at +5 stays last and its stored offset becomes
    // 0. An offset of -2 from the end reaches the front exactly, so it is kept.
    const Case cases[] = {
        { "last moved far down", { 0, 0, 5 }, { 0, 0, 0 }, { 0, 1, 2 } },
        { "first moved far up", { -4, 0, 0 }, { 0, 0, 0 }, { 0, 1, 2 } },
        { "last moved to the front takes the slot first", { 0, 0, -2 }, { 0, 0, -2 }, { 2, 0, 1 } },
        { "middle moved one on", { 0, 1, 0 }, { 0, 1, 0 }, { 0, 2, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::unique_ptr<Accidental> > owned;
        std::vector<Accidental*> accs;
        for (int off : c.offsets) {
            // Each accidental hangs from the root item's dummy note and is owned here, outside any
            // chord.
            owned.push_back(std::make_unique<Accidental>(score->rootItem()->dummy()->note()));
            owned.back()->setStackingOrderOffset(off);
            accs.push_back(owned.back().get());
        }
        const std::vector<Accidental*> input = accs;
        AccidentalsLayout::applyOrderingOffsets(accs);
        for (size_t i = 0; i < input.size(); ++i) {
            EXPECT_EQ(input[i]->stackingOrderOffset(), c.storedAfter[i]);
            EXPECT_EQ(accs[i], input[size_t(c.order[i])]);
        }
    }
}

TEST_F(AccidentalsLayoutTests, unison_of_two_voices_is_stacked_once)
{
    Chord* upper = addChord({ { 4, AccidentalType::SHARP } }, 0);
    Chord* lower = addChord({ { 4, AccidentalType::SHARP } }, 1);
    // The same line in two voices: only the first accidental gets a box. The second keeps an empty
    // bbox at the origin.
    layout({ upper, lower });
    const Accidental* first = upper->upNote()->accidental();
    const Accidental* second = lower->upNote()->accidental();
    EXPECT_GT(first->ldata()->bbox().width(), 0.0);
    EXPECT_TRUE(second->ldata()->bbox().isEmpty());
    EXPECT_EQ(second->ldata()->pos(), orva::PointF(0.0, 0.0));
}

TEST_F(AccidentalsLayoutTests, invisible_accidental_keeps_no_place_in_the_stack)
{
    Chord* chord = addChord({ { 4, AccidentalType::SHARP }, { 5, AccidentalType::FLAT } });
    Accidental* hidden = chord->upNote()->accidental();
    hidden->setVisible(false);
    layout({ chord });
    // Its right edge touches the chord's reference x, and the other one is not pushed by it.
    const orva::RectF box = boxInSegment(hidden);
    EXPECT_NEAR(box.right() - hidden->ldata()->bbox().x(), 0.0, 1e-9);
    // The remaining flat stays in column 0, as though the hidden sharp above it took no place.
    EXPECT_EQ(chord->downNote()->accidental()->ldata()->column, 0);
}

TEST_F(AccidentalsLayoutTests, empty_shapes_give_no_distance_instead_of_the_lowest_double)
{
    Chord* chord = addChord({ { 4, AccidentalType::SHARP } });
    std::vector<Accidental*> accs = accidentalsOf(chord);
    std::vector<Chord*> chords { chord };
    AccidentalsLayoutContext ctx(std::move(accs), std::move(chords));
    AccidentalsLayout::createChordsShape(ctx);
    const Accidental* acc = ctx.accidentals.front();
    // With chord shapes built, an empty accidental shape gives a distance of 0. Clearing
    // chordsShape while giving a non-empty shape also gives 0.
    EXPECT_EQ(AccidentalsLayout::minAccidentalToChordDistance(acc, Shape(), ctx), 0.0);
    ctx.chordsShape.clear();
    EXPECT_EQ(AccidentalsLayout::minAccidentalToChordDistance(acc, Shape(orva::RectF(0, 0, 10, 10), acc), ctx), 0.0);
}

TEST_F(AccidentalsLayoutTests, a_flat_a_fourth_below_tucks_in_except_beside_full_size_brackets)
{
    using T = AccidentalType;
    using B = AccidentalBracket;
    struct Case {
        const char* label;
        T lowerType;
        T upperType;
        int lineDiff;
        B bracket;
        bool small;
        bool exception;
    };
    // lineDiff 3 is a fourth. The exception holds for a flat or double flat under a flat or
    // natural, and a full-size bracket cancels it. At magnification 0.7, a bracket keeps the
    // exception.
    const Case cases[] = {
        { "flat under flat", T::FLAT, T::FLAT, 3, B::NONE, false, true },
        { "double flat under natural", T::FLAT2, T::NATURAL, 3, B::NONE, false, true },
        { "flat under sharp", T::FLAT, T::SHARP, 3, B::NONE, false, false },
        { "sharp under flat", T::SHARP, T::FLAT, 3, B::NONE, false, false },
        { "a fifth apart", T::FLAT, T::FLAT, 4, B::NONE, false, false },
        { "bracketed at full size", T::FLAT, T::FLAT, 3, B::BRACKET, false, false },
        { "bracketed but scaled", T::FLAT, T::FLAT, 3, B::BRACKET, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Chord* chord = addChord({ { 2, c.upperType }, { 2 + c.lineDiff, c.lowerType } });
        Accidental* upper = chord->upNote()->accidental();
        Accidental* lower = chord->downNote()->accidental();
        lower->setBracket(c.bracket);
        lower->mutldata()->setMag(c.small ? 0.7 : 1.0);
        upper->mutldata()->setMag(1.0);
        EXPECT_EQ(AccidentalsLayout::isExceptionOfFourth(lower, upper), c.exception);
    }
}
