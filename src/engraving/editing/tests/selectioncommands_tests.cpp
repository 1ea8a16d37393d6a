// Commands on the selection and the whole score: texts, spanners, slurs, hairpins, flips, beam
// modes, ottavas, layout breaks, score toggles and style changes, on a piano with a part score.

#include <algorithm>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "engraving/dom/barline.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/select.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/volta.h"
#include "engraving/style/style.h"

#include "pianoparts_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
class SelectionCommandsTests : public PianoPartsFixture
{
protected:
    //! What the commands here change: annotations, spanners, measure breaks, stems, beam modes
    //! and the toggled style values, on top of the chord-rests.
    static std::string items(const Score* s)
    {
        std::ostringstream os;
        os << snapshot(s);
        for (const Segment* seg = s->firstSegment(SegmentType::ChordRest); seg; seg = seg->next1(SegmentType::ChordRest)) {
            for (const EngravingItem* e : seg->annotations()) {
                os << " A" << int(e->type()) << "@" << seg->tick().ticks() << "/" << e->track();
                if (e->isTextBase()) {
                    os << "'" << static_cast<const TextBase*>(e)->xmlText().toStdString() << "'";
                }
            }
            for (track_idx_t t = 0; t < s->ntracks(); ++t) {
                const EngravingItem* e = seg->element(t);
                if (e && e->isChordRest()) {
                    os << " b" << int(static_cast<const ChordRest*>(e)->beamMode());
                }
                if (e && e->isChord()) {
                    const Chord* c = static_cast<const Chord*>(e);
                    os << " s" << int(c->stemDirection()) << "l" << c->lyrics().size();
                    for (const Note* n : c->notes()) {
                        os << "f" << n->el().size();
                    }
                }
            }
        }
        for (const auto& [tick, sp] : s->spannerMap().map()) {
            os << " S" << int(sp->type()) << "@" << tick << "-" << sp->tick2().ticks() << "/" << sp->track()
               << "p" << sp->getProperty(Pid::PLACEMENT).toInt();
            if (sp->type() == ElementType::HAIRPIN) {
                os << "h" << int(static_cast<const Hairpin*>(sp)->hairpinType());
            }
        }
        for (const MeasureBase* mb = s->first(); mb; mb = mb->next()) {
            os << " M" << mb->lineBreak() << mb->pageBreak() << mb->sectionBreak() << mb->noBreak();
        }
        os << " style" << s->style().value(Sid::createMultiMeasureRests).value<bool>()
           << s->style().value(Sid::hideEmptyStaves).value<bool>() << s->style().value(Sid::autoplaceEnabled).value<bool>()
           << " page" << s->pageNumberOffset();
        return os.str();
    }

    void selectRange(int m1, int m2, staff_idx_t s1, staff_idx_t s2)
    {
        score->selection().setRangeTicks(measure(m1)->tick(), measure(m2)->endTick(), s1, s2);
        score->selection().updateSelectedElements();
    }

    Chord* chordAt(int beat) { return static_cast<Chord*>(cr(0, beat, 0)); }

    Hairpin* addCrescendo()
    {
        score->startCmd();
        Hairpin* h = score->addHairpin(HairpinType::CRESC_HAIRPIN, cr(0, 0, 0), cr(0, 1, 0));
        score->endCmd();
        return h;
    }
};
}

// Each command, run inside one command step: the score and its part change, one undo brings back
// both, redo makes the same change again.
TEST_F(SelectionCommandsTests, every_command_undoes_and_redoes_in_the_score_and_its_part)
{
    struct Case {
        const char* name;
        bool reachesPart;
        std::function<void()> prepare;
        std::function<void()> run;
    };
    const auto none = [] {};
    const Case cases[] = {
        { "addText staff", true, none, [this] { score->addText(TextStyleType::STAFF, cr(0, 1, 0)); } },
        { "addText tempo", true, none, [this] { score->addText(TextStyleType::TEMPO, cr(0, 0, 0)); } },
        { "addText dynamics", true, none, [this] { score->addText(TextStyleType::DYNAMICS, cr(0, 2, 0)); } },
        { "addText lyrics", true, none, [this] { score->addText(TextStyleType::LYRICS_ODD, note(0, 0, 0)); } },
        { "addText fingering", true, none, [this] { score->addText(TextStyleType::FINGERING, note(0, 1, 0)); } },
        { "addText chord symbol", true, none, [this] { score->addText(TextStyleType::HARMONY_A, cr(0, 3, 0)); } },
        { "cmdAddSpanner", true, none, [this] {
              TextLine* line = Factory::createTextLine(score->rootItem()->dummy());
              score->cmdAddSpanner(line, 0, crSegment(0, 1), crSegment(1, 2));
          } },
        { "addSlur", true, none, [this] { score->addSlur(cr(0, 0, 0), cr(0, 2, 0), nullptr); } },
        { "addHairpins", true, [this] { score->select(note(0, 1, 0), SelectType::SINGLE, 0); },
          [this] { score->addHairpins(HairpinType::DIM_LINE); } },
        { "addHairpin ticks", true, none, [this] {
              score->addHairpin(HairpinType::CRESC_HAIRPIN, Fraction(1, 1), Fraction(2, 1), 4);
          } },
        { "cmdFlip", true, [this] { score->select(note(0, 2, 0), SelectType::SINGLE, 0); },
          [this] { score->cmdFlip(); } },
        { "cmdFlipHorizontally", true, [this] { score->select(addCrescendo(), SelectType::SINGLE, 0); },
          [this] { score->cmdFlipHorizontally(); } },
        // A quarter chord cannot take a beam mode; a rest can.
        { "cmdSetBeamMode", true, [this] { score->select(cr(1, 0, 0), SelectType::SINGLE, 0); },
          [this] { score->cmdSetBeamMode(BeamMode::BEGIN); } },
        { "cmdAddOttava", true, [this] { score->select(note(0, 1, 0), SelectType::SINGLE, 0); },
          [this] { score->cmdAddOttava(OttavaType::OTTAVA_8VB); } },
        { "cmdToggleLayoutBreak", false, [this] { selectRange(0, 1, 0, 1); },
          [this] { score->cmdToggleLayoutBreak(LayoutBreakType::LINE); } },
        { "cmdToggleMmrest", false, none, [this] { score->cmdToggleMmrest(); } },
        { "cmdToggleHideEmpty", false, none, [this] { score->cmdToggleHideEmpty(); } },
        { "cmdToggleAutoplace", false, none, [this] { score->cmdToggleAutoplace(true); } },
        { "undoChangeStyleValues", false, none, [this] {
              score->undoChangeStyleValues({ { Sid::createMultiMeasureRests, true }, { Sid::hideEmptyStaves, true } });
          } },
        { "undoChangePageNumberOffset", false, none, [this] { score->undoChangePageNumberOffset(4); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildPiano(3);
        c.prepare();
        const std::string original = items(score.get());
        const std::string originalPart = items(part);
        score->startCmd();
        c.run();
        score->endCmd();
        const std::string changed = items(score.get());
        const std::string changedPart = items(part);
        EXPECT_NE(changed, original);
        if (c.reachesPart) {
            EXPECT_NE(changedPart, originalPart) << "the part score follows";
        }
        undo();
        EXPECT_EQ(items(score.get()), original);
        EXPECT_EQ(items(part), originalPart);
        redo();
        EXPECT_EQ(items(score.get()), changed);
        EXPECT_EQ(items(part), changedPart);
        part = nullptr;
    }
}

// A new tempo text counts the beat of the signature in force: dotted in compound time.
TEST_F(SelectionCommandsTests, a_new_tempo_text_names_the_beat_of_the_time_signature)
{
    struct Case {
        Fraction sig;
        const char16_t* text;
    };
    const Case cases[] = {
        { Fraction(6, 8), u"<sym>metNoteQuarterUp</sym><sym>space</sym><sym>metAugmentationDot</sym> = 80" },
        { Fraction(3, 4), u"<sym>metNoteQuarterUp</sym> = 80" },
        { Fraction(2, 2), u"<sym>metNoteHalfUp</sym> = 80" },
        { Fraction(5, 8), u"<sym>metNote8thUp</sym> = 80" },
        { Fraction(9, 16), u"<sym>metNote8thUp</sym><sym>space</sym><sym>metAugmentationDot</sym> = 80" },
        { Fraction(3, 1), u"<sym>metNoteWhole</sym> = 80" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sig.toString().toStdString());
        build({ 1 }, 1);
        measure(0)->setTimesig(c.sig);
        measure(0)->setTicks(c.sig);
        score->sigmap()->add(0, SigEvent(c.sig));
        score->startCmd();
        TextBase* t = score->addText(TextStyleType::TEMPO, cr(0, 0, 0));
        score->endCmd();
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->type(), ElementType::TEMPO_TEXT);
        EXPECT_EQ(t->xmlText(), orva::String(c.text));
        EXPECT_EQ(t->track(), 0u);
        EXPECT_TRUE(static_cast<TempoText*>(t)->followText());
    }
}

// Texts go to the item of their kind and nowhere else; a lyric takes the next free verse, also
// past a partial line of a later verse starting at the chord.
TEST_F(SelectionCommandsTests, texts_find_their_place_or_are_refused)
{
    buildPiano(2);
    score->startCmd();
    EXPECT_EQ(score->addText(TextStyleType::FINGERING, cr(0, 0, 0)), nullptr) << "fingering needs a note";
    EXPECT_EQ(score->addText(TextStyleType::STAFF, nullptr), nullptr);
    EXPECT_EQ(score->addText(TextStyleType::HARMONY_B, cr(0, 0, 0)), nullptr);
    EXPECT_EQ(score->addText(TextStyleType::HEADER, cr(0, 0, 0)), nullptr);

    Quenor::_error = TsError::TS_NO_ERROR;
    score->selection().deselectAll();
    EXPECT_EQ(score->addText(TextStyleType::HARP_PEDAL_DIAGRAM, cr(0, 0, 0)), nullptr);
    EXPECT_EQ(Quenor::_error, TsError::NO_NOTE_REST_SELECTED);
    Quenor::_error = TsError::TS_NO_ERROR;

    TextBase* l0 = score->addText(TextStyleType::LYRICS_ODD, note(0, 0, 0));
    TextBase* l1 = score->addText(TextStyleType::LYRICS_ODD, l0);
    ASSERT_TRUE(l0 && l1);
    EXPECT_EQ(static_cast<Lyrics*>(l0)->verse(), 0);
    EXPECT_EQ(static_cast<Lyrics*>(l1)->verse(), 1);
    EXPECT_EQ(static_cast<Lyrics*>(l1)->chordRest(), cr(0, 0, 0));

    // A note stands for its chord: the annotation goes to the chord's segment.
    const TextStyleType onNote[] = { TextStyleType::TEMPO, TextStyleType::STAFF, TextStyleType::SYSTEM,
                                     TextStyleType::EXPRESSION, TextStyleType::DYNAMICS, TextStyleType::REHEARSAL_MARK };
    for (TextStyleType type : onNote) {
        SCOPED_TRACE(int(type));
        TextBase* t = score->addText(type, note(0, 1, 0));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->explicitParent(), cr(0, 1, 0)->segment());
    }

    // A title goes into a new frame before the first measure, the next one into that frame.
    TextBase* title = score->addText(TextStyleType::TITLE, nullptr);
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(score->first()->isVBox());
    EXPECT_EQ(title->explicitParent(), score->first());
    TextBase* composer = score->addText(TextStyleType::COMPOSER, cr(0, 0, 0));
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->explicitParent(), score->first());
    score->endCmd();
}

// Without an end, a slur goes to the next chord, or past a chord tied all through to the end of
// the tie chain; a slur on one chord gets a visible length.
TEST_F(SelectionCommandsTests, a_slur_finds_its_end)
{
    buildPiano(2);
    auto tie = [this](int from) {
        Note* a = note(0, from, 0);
        Note* b = note(0, from + 1, 0);
        b->setPitch(a->pitch());
        Tie* t = Factory::createTie(a);
        t->setStartNote(a);
        t->setEndNote(b);
        t->setTrack(0);
        a->setTieFor(t);
        b->setTieBack(t);
    };
    score->startCmd();
    Slur* plain = score->addSlur(cr(0, 0, 0), nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->endElement(), cr(0, 1, 0));
    EXPECT_EQ(plain->tick2(), cr(0, 1, 0)->tick());
    score->endCmd();

    tie(1);   // beats 2 and 3 tied
    score->startCmd();
    Slur* overTie = score->addSlur(cr(0, 1, 0), nullptr, nullptr);
    EXPECT_EQ(overTie->endElement(), cr(0, 3, 0)) << "past the chain to the chord after it";
    Slur* intoTie = score->addSlur(cr(0, 0, 0), nullptr, nullptr);
    EXPECT_EQ(intoTie->endElement(), cr(0, 2, 0)) << "to the end of the chain that follows";
    Slur* single = score->addSlur(cr(0, 3, 0), cr(0, 3, 0), nullptr);
    ASSERT_FALSE(single->spannerSegments().empty());
    const auto* seg = static_cast<const SlurTieSegment*>(single->spannerSegments().front());
    EXPECT_GT(seg->ups(SlurTieGrip::END).off.x(), 0.0);
    score->endCmd();
}

// Hairpins: texts of the line kinds, the end at the tie chain's end, a dynamic on the way, one
// per staff of a range (placed by ticks where a staff has nothing).
TEST_F(SelectionCommandsTests, hairpins_end_where_the_music_says)
{
    buildPiano(2);
    score->startCmd();
    Hairpin* line = score->addHairpin(HairpinType::CRESC_LINE, cr(0, 0, 0), nullptr);
    EXPECT_EQ(line->beginText(), u"cresc.");
    EXPECT_EQ(line->continueText(), u"(cresc.)");
    EXPECT_EQ(line->tick2(), Fraction(1, 4)) << "to the end of the chord";
    Hairpin* dim = score->addHairpin(HairpinType::DIM_HAIRPIN, cr(0, 1, 0), nullptr);
    EXPECT_TRUE(dim->beginText().empty());

    Dynamic* dyn = Factory::createDynamic(crSegment(0, 2));
    dyn->setTrack(0);
    dyn->setParent(crSegment(0, 2));
    score->undoAddElement(dyn);
    Hairpin* cut = score->addHairpin(HairpinType::CRESC_HAIRPIN, cr(0, 0, 0), cr(0, 3, 0));
    EXPECT_EQ(cut->tick2(), Fraction(2, 4)) << "the dynamic on beat 3 ends it";
    score->endCmd();

    // The lower piano staff holds only rests in measure 2; a range there still gets a hairpin.
    score->startCmd();
    selectRange(0, 0, 0, 2);
    const std::vector<Hairpin*> added = score->addHairpins(HairpinType::CRESC_HAIRPIN);
    score->endCmd();
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0]->track(), 0u);
    EXPECT_EQ(added[1]->track(), 4u);
    for (const Hairpin* h : added) {
        EXPECT_EQ(h->tick(), Fraction(0, 1));
        EXPECT_EQ(h->tick2(), Fraction(1, 1));
    }

    Quenor::_error = TsError::TS_NO_ERROR;
    score->selection().deselectAll();
    score->startCmd();
    EXPECT_TRUE(score->addHairpins(HairpinType::CRESC_HAIRPIN).empty());
    score->endCmd();
    EXPECT_EQ(Quenor::_error, TsError::NO_NOTE_REST_SELECTED);
    Quenor::_error = TsError::TS_NO_ERROR;
}

// Flipping: a beam once for several of its notes, horizontal flips of hairpins both ways, and an
// empty selection refused.
TEST_F(SelectionCommandsTests, flips_turn_each_target_once)
{
    buildPiano(2);
    Hairpin* h = addCrescendo();
    struct Case {
        HairpinType from;
        HairpinType to;
    };
    const Case cases[] = {
        { HairpinType::CRESC_HAIRPIN, HairpinType::DIM_HAIRPIN },
        { HairpinType::DIM_HAIRPIN, HairpinType::CRESC_HAIRPIN },
        { HairpinType::CRESC_LINE, HairpinType::DIM_LINE },
        { HairpinType::DIM_LINE, HairpinType::CRESC_LINE },
    };
    for (const Case& c : cases) {
        h->setHairpinType(c.from);
        score->select(h, SelectType::SINGLE, 0);
        score->startCmd();
        score->cmdFlipHorizontally();
        score->endCmd();
        EXPECT_EQ(h->hairpinType(), c.to);
    }

    // Two notes of one chord: the chord's stem flips once, not back again.
    Chord* c = chordAt(0);
    Note* extra = Factory::createNote(c);
    extra->setTrack(0);
    extra->setPitch(64);
    c->add(extra);
    score->select(c->notes()[0], SelectType::SINGLE, 0);
    score->select(extra, SelectType::ADD, 0);
    score->startCmd();
    score->cmdFlip();
    score->endCmd();
    EXPECT_NE(c->stemDirection(), DirectionV::AUTO);

    score->selection().deselectAll();
    Quenor::_error = TsError::TS_NO_ERROR;
    score->startCmd();
    score->cmdFlip();
    score->endCmd();
    EXPECT_EQ(Quenor::_error, TsError::NO_FLIPPABLE_SELECTED);
    Quenor::_error = TsError::TS_NO_ERROR;
}

// An 8va bassa lies below the staff; a range over two staves gets one ottava per staff.
TEST_F(SelectionCommandsTests, ottavas_cover_the_selection)
{
    buildPiano(2);
    score->select(note(0, 1, 0), SelectType::SINGLE, 0);
    score->startCmd();
    score->cmdAddOttava(OttavaType::OTTAVA_8VB);
    score->endCmd();
    ASSERT_EQ(score->selection().elements().size(), 1u);
    const EngravingItem* e = score->selection().element();
    ASSERT_TRUE(e && e->type() == ElementType::OTTAVA);
    const Ottava* o = static_cast<const Ottava*>(e);
    EXPECT_EQ(o->placement(), PlacementV::BELOW);
    EXPECT_EQ(o->tick(), Fraction(1, 4));
    EXPECT_EQ(o->tick2(), Fraction(2, 4));

    selectRange(1, 1, 0, 2);
    score->startCmd();
    score->cmdAddOttava(OttavaType::OTTAVA_8VA);
    score->endCmd();
    // The piano's two staves; the linked tablature staff gets its copy of the upper one.
    std::vector<track_idx_t> tracks;
    for (const auto& [tick, sp] : score->spannerMap().map()) {
        if (sp->type() == ElementType::OTTAVA && sp->tick() == measure(1)->tick()) {
            tracks.push_back(sp->track());
        }
    }
    std::sort(tracks.begin(), tracks.end());
    EXPECT_EQ(tracks, (std::vector<track_idx_t> { 0, 4, 8 }));
}

// Line breaks over a range go to its last measure and the measure before it; a line break
// replaces a page break; no-breaks on every measure but the last are all taken away.
TEST_F(SelectionCommandsTests, layout_breaks_toggle_on_the_measures_the_selection_names)
{
    buildPiano(6, false);
    selectRange(2, 4, 0, 1);
    score->startCmd();
    score->cmdToggleLayoutBreak(LayoutBreakType::LINE);
    score->endCmd();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(measure(i)->lineBreak(), i == 1 || i == 4) << i;
    }

    score->startCmd();
    measure(5)->undoSetBreak(true, LayoutBreakType::PAGE);
    score->endCmd();
    score->select(cr(5, 0, 0), SelectType::SINGLE, 0);
    score->startCmd();
    score->cmdToggleLayoutBreak(LayoutBreakType::LINE);
    score->endCmd();
    EXPECT_TRUE(measure(5)->lineBreak());
    EXPECT_FALSE(measure(5)->pageBreak());

    score->startCmd();
    for (int i = 0; i < 3; ++i) {
        measure(i)->undoSetBreak(true, LayoutBreakType::NOBREAK);
    }
    score->endCmd();
    selectRange(0, 3, 0, 1);
    score->startCmd();
    score->cmdToggleLayoutBreak(LayoutBreakType::NOBREAK);
    score->endCmd();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(measure(i)->noBreak()) << i;
    }
}

// Empty measures at the end go; a score that ends with music keeps its measures.
TEST_F(SelectionCommandsTests, empty_trailing_measures_are_removed)
{
    build({ 1 }, 2);
    score->startCmd();
    score->cmdRemoveEmptyTrailingMeasures();
    score->endCmd();
    EXPECT_EQ(score->nmeasures(), 2);

    for (int i = 0; i < 2; ++i) {
        Measure* m = appendMeasure(false);
        Rest* r = addRest(m->findSegmentR(SegmentType::ChordRest, Fraction(0, 1)), 0, Fraction(4, 4));
        r->setDurationType(TDuration(DurationType::V_MEASURE));
    }
    score->setUpTempoMap();
    score->startCmd();
    score->cmdRemoveEmptyTrailingMeasures();
    score->endCmd();
    EXPECT_EQ(score->nmeasures(), 2);
    undo();
    EXPECT_EQ(score->nmeasures(), 4);
}

// A changed end bar line gets partners on the staves linked to it (the tablature staff, the
// part score): they are recorded, so undo takes them away again.
TEST_F(SelectionCommandsTests, bar_lines_added_by_a_type_change_go_with_undo)
{
    buildPiano(2);
    auto barLines = [](const Score* s) {
        const Measure* m = s->firstMeasure();
        const Segment* seg = m->findSegmentR(SegmentType::EndBarLine, m->ticks());
        int n = 0;
        for (const EngravingItem* e : seg ? seg->elist() : std::vector<EngravingItem*> {}) {
            n += e && e->isBarLine() ? 1 : 0;
        }
        return n;
    };
    Segment* seg = measure(0)->findSegmentR(SegmentType::EndBarLine, measure(0)->ticks());
    ASSERT_NE(seg, nullptr);
    BarLine* bl = Factory::createBarLine(seg);
    bl->setTrack(0);
    seg->add(bl);
    const int masterBefore = barLines(score.get());
    const int partBefore = barLines(part);

    score->startCmd();
    score->undoChangeBarLineType(bl, BarLineType::DOUBLE, true, false);
    score->endCmd();
    EXPECT_EQ(bl->barLineType(), BarLineType::DOUBLE);
    EXPECT_GT(barLines(score.get()), masterBefore) << "the linked tablature staff";
    EXPECT_GT(barLines(part), partBefore);

    undo();
    EXPECT_EQ(bl->barLineType(), BarLineType::NORMAL);
    EXPECT_EQ(barLines(score.get()), masterBefore);
    EXPECT_EQ(barLines(part), partBefore);
}

// An end repeat played more than twice shows its count; undo and redo bring the one text back
// and forth; played twice it shows none.
TEST_F(SelectionCommandsTests, the_play_count_text_follows_the_repeat_count)
{
    buildPiano(2, false);
    Measure* m = measure(0);
    Segment* seg = m->findSegmentR(SegmentType::EndBarLine, m->ticks());
    BarLine* bl = Factory::createBarLine(seg);
    bl->setTrack(0);
    seg->add(bl);
    auto texts = [seg] {
        int n = 0;
        for (const EngravingItem* a : seg->annotations()) {
            n += a->type() == ElementType::PLAY_COUNT_TEXT && a->track() == 0 ? 1 : 0;
        }
        return n;
    };

    score->startCmd();
    m->undoChangeProperty(Pid::REPEAT_END, true);
    m->undoChangeProperty(Pid::REPEAT_COUNT, 3);
    score->endCmd();
    EXPECT_EQ(texts(), 1);
    undo();
    EXPECT_EQ(texts(), 0);
    redo();
    EXPECT_EQ(texts(), 1) << "redo does not make a second one";

    score->startCmd();
    m->undoChangeProperty(Pid::REPEAT_COUNT, 2);
    score->endCmd();
    EXPECT_EQ(texts(), 0);

    score->style().set(Sid::repeatPlayCountShowSingleRepeats, true);
    score->startCmd();
    score->undoUpdatePlayCountText(m);
    score->endCmd();
    EXPECT_EQ(texts(), 1);
}
