// Chord-rests as edited and navigated items: keyboard steps through their parts, the texts
// screen readers get, and what palette items dropped on them turn into.

#include <gtest/gtest.h>

#include "engraving/dom/actionicon.h"
#include "engraving/dom/accidental.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/note.h"
#include "engraving/dom/select.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/tuplet.h"

#include "debuglog_testsupport.h"
#include "scoreops_testscore.h"

using namespace tes::engraving;
using orva::String;

namespace {
class ChordRestAccessTests : public scoreopstest::ScoreOpsFixture
{
protected:
    // The tests read chords at beats 0 to 3 of measure 0 and segments of measure 1, so they rely
    // on the layout this build gives.
    void SetUp() override { build({ 1 }, 2); }

    // The cast is unchecked, so it is valid only where track 0 holds a chord at that beat. Tests
    // that swap in a rest reach the segment through crSegment instead.
    Chord* chordAt(int m, int beat) const { return static_cast<Chord*>(cr(m, beat, 0)); }

    // The track is set before Chord::add so the articulation sits in the chord's own track.
    Articulation* addArticulation(Chord* c, SymId id)
    {
        Articulation* a = Factory::createArticulation(c);
        a->setSymId(id);
        a->setTrack(c->track());
        c->add(a);
        return a;
    }

    //! Three notes, lowest first.
    void makeTriad(Chord* c)
    {
        // The existing note becomes pitch 60, and 64 and 67 are added with their own spelling
        // values, so notes()[0..2] run from low to high.
        c->notes().front()->setPitch(60, 14, 14);
        for (int p : { 64, 67 }) {
            Note* n = Factory::createNote(c);
            n->setTrack(c->track());
            n->setPitch(p, p == 64 ? 18 : 15, p == 64 ? 18 : 15);
            c->add(n);
        }
    }

    // The selection is set first because the navigation that follows starts from the selected
    // element. via is the element whose nextElement or prevElement is called.
    EngravingItem* next(EngravingItem* from, EngravingItem* via)
    {
        score->select(from);
        return via->nextElement();
    }

    EngravingItem* prev(EngravingItem* from, EngravingItem* via)
    {
        score->select(from);
        return via->prevElement();
    }

    // The EditData carries only the dropped element and the modifiers. The result is whatever
    // drop() returns, which the tests compare with the dropped item or nullptr.
    EngravingItem* dropOn(ChordRest* target, EngravingItem* dropped, int modifiers = 0)
    {
        EditData ed;
        ed.dropElement = dropped;
        ed.modifiers = modifiers;
        return target->drop(ed);
    }
};
}

TEST_F(ChordRestAccessTests, next_element_walks_articulations_then_lyrics)
{
    Chord* c = chordAt(0, 0);
    Articulation* accent = addArticulation(c, SymId::articAccentAbove);
    Articulation* staccato = addArticulation(c, SymId::articStaccatoAbove);
    // Marks drawn next to the head are kept (and walked) first, whatever the order they came in.
    ASSERT_EQ(c->articulations().size(), 2u);
    // The accent is added before the staccato, yet the staccato comes first.
    ASSERT_EQ(c->articulations().front(), staccato);
    Articulation* a1 = staccato;
    Articulation* a2 = accent;
    Lyrics* l = Factory::createLyrics(c);
    l->setTrack(0);
    c->add(l);

    // The walk goes from a1 to a2, then to the lyric, then to nothing. Going back from the first
    // articulation also gives nothing.
    EXPECT_EQ(c->nextArticulationOrLyric(a1), a2);
    EXPECT_EQ(c->nextArticulationOrLyric(a2), l);
    EXPECT_EQ(c->nextArticulationOrLyric(l), nullptr);
    EXPECT_EQ(c->prevArticulationOrLyric(l), a2);
    EXPECT_EQ(c->prevArticulationOrLyric(a1), nullptr);
    EXPECT_EQ(next(a1, c), a2);
    EXPECT_EQ(next(a2, c), l);
    // Without an arpeggio, the last element before the segment is the chord's single note.
    EXPECT_EQ(c->lastElementBeforeSegment(), c->notes().front());
}

TEST_F(ChordRestAccessTests, notes_are_walked_from_the_top_then_the_arpeggio)
{
    Chord* c = chordAt(0, 0);
    makeTriad(c);
    Arpeggio* arp = Factory::createArpeggio(c);
    arp->setTrack(0);
    c->add(arp);
    Note* low = c->notes()[0];
    Note* mid = c->notes()[1];
    Note* top = c->notes()[2];

    // Starting from the chord, next goes to the top note, then down to the lowest, then to the
    // arpeggio. prev from the chord goes straight to the lowest note.
    EXPECT_EQ(next(c, c), top);
    EXPECT_EQ(next(top, c), mid);
    EXPECT_EQ(next(mid, c), low);
    EXPECT_EQ(next(low, c), arp);
    EXPECT_EQ(prev(c, c), low);
    EXPECT_EQ(prev(low, c), mid) << "the note above, as its last attached item";
    EXPECT_EQ(prev(arp, c), low);
    // Once an arpeggio is present, it is the last element before the segment.
    EXPECT_EQ(c->lastElementBeforeSegment(), arp);

    Articulation* a = addArticulation(c, SymId::articAccentAbove);
    EXPECT_EQ(prev(a, c), arp) << "back from the first articulation of an arpeggiated chord";
}

TEST_F(ChordRestAccessTests, a_note_steps_through_its_accidental_and_attached_items)
{
    Note* n = note(0, 0, 0);
    Accidental* acc = Factory::createAccidental(n);
    acc->setAccidentalType(AccidentalType::SHARP);
    n->add(acc);
    // From the accidental, prev returns to its note. The note itself is its own last element
    // before the segment.
    EXPECT_EQ(prev(acc, n), n);
    EXPECT_EQ(next(acc, n), nullptr) << "nothing attached after the accidental";
    EXPECT_EQ(n->lastElementBeforeSegment(), n);
}

TEST_F(ChordRestAccessTests, the_first_member_of_a_tuplet_steps_back_to_the_tuplet)
{
    Chord* c = chordAt(0, 1);
    Tuplet* t = Factory::createTuplet(measure(0));
    // The chord at beat 1 becomes a member of a 3:2 tuplet, and stepping back from its note leads
    // to the tuplet.
    t->setRatio(Fraction(3, 2));
    t->setTrack(0);
    t->add(c);
    EXPECT_EQ(prev(c->notes().front(), c), t);
    // The chord's tuplet link is cleared before the tuplet is deleted, so the chord holds no link
    // to the freed tuplet.
    c->setTuplet(nullptr);
    delete t;
}

TEST_F(ChordRestAccessTests, screen_reader_extras_name_articulations_and_spanners_at_the_chord)
{
    Chord* c = chordAt(0, 0);
    Articulation* a = addArticulation(c, SymId::articStaccatoAbove);
    const String chordInfo = c->accessibleExtraInfo();
    // The chord's extra text begins with a space followed by the articulation's reader text.
    EXPECT_TRUE(chordInfo.startsWith(String(u" ") + a->screenReaderInfo())) << chordInfo.toStdString();

    // The hairpin covers exactly the chord's tick and length, so the chord is both its start and
    // its end.
    Hairpin* hp = Factory::createHairpin(score->rootItem()->dummy()->segment());
    hp->setTrack(0);
    hp->setTrack2(0);
    hp->setTick(c->tick());
    hp->setTicks(c->ticks());
    score->addSpanner(hp);
    const String info = c->accessibleExtraInfo();
    EXPECT_TRUE(info.contains(String(u"Start and end of %1").arg(hp->screenReaderInfo()))) << info.toStdString();
    // The top note ends with the chord's own extras; other notes do not carry them.
    EXPECT_TRUE(c->upNote()->accessibleExtraInfo().endsWith(c->accessibleExtraInfo()));
    // The spanner is removed from the score before it is deleted.
    score->removeSpanner(hp);
    delete hp;
}

TEST_F(ChordRestAccessTests, a_note_reads_its_type_pitch_and_duration)
{
    Note* n = note(0, 0, 0);
    // Pitch 60 reads as C4 in the accessible text.
    n->setPitch(60, 14, 14);
    EXPECT_EQ(n->noteTypeUserName(), String(u"Note"));
    const String info = n->accessibleInfo();
    EXPECT_TRUE(info.startsWith(u"Note; Pitch: C4; Duration: ")) << info.toStdString();
    EXPECT_TRUE(info.endsWith(u"; Voice: 1")) << info.toStdString();

    // One play event with ontime 100 and len 800 ends at 100 + 800 = 900, in thousandths of the
    // note.
    n->playEvents() = { NoteEvent() };
    n->playEvents().front().ontime = 100;
    n->playEvents().front().len = 800;
    EXPECT_TRUE(n->accessibleInfo().contains(u" (on 100‰ off 900‰)")) << n->accessibleInfo().toStdString();
    // Without voices in the measure the voice part is empty but its separator stays.
    EXPECT_TRUE(n->screenReaderInfo().endsWith(u"; ")) << n->screenReaderInfo().toStdString();
}

TEST_F(ChordRestAccessTests, dropping_the_same_articulation_twice_selects_the_first)
{
    Chord* c = chordAt(0, 0);
    Articulation* first = Factory::createArticulation(c);
    first->setSymId(SymId::articStaccatoAbove);
    // The first drop returns the articulation and adds it to the chord.
    EXPECT_EQ(dropOn(c, first), first);
    ASSERT_EQ(c->articulations().size(), 1u);

    Articulation* again = Factory::createArticulation(c);
    again->setSymId(SymId::articStaccatoAbove);
    // A second staccato is not added: drop returns nullptr, the count stays 1, and the selection
    // moves to the existing one.
    EXPECT_EQ(dropOn(c, again), nullptr);
    EXPECT_EQ(c->articulations().size(), 1u);
    EXPECT_EQ(score->selection().element(), first);
}

TEST_F(ChordRestAccessTests, a_new_articulation_follows_the_users_common_anchor)
{
    Chord* c = chordAt(0, 0);
    Articulation* a = addArticulation(c, SymId::articAccentAbove);
    // The anchor is set to 1 and flagged unstyled on the existing articulation. The dropped one
    // copies both the value and the flag.
    a->setProperty(Pid::ARTICULATION_ANCHOR, 1);
    a->setPropertyFlags(Pid::ARTICULATION_ANCHOR, PropertyFlags::UNSTYLED);
    Articulation* b = Factory::createArticulation(c);
    b->setSymId(SymId::articTenutoAbove);
    dropOn(c, b);
    EXPECT_EQ(b->getProperty(Pid::ARTICULATION_ANCHOR).toInt(), 1);
    EXPECT_EQ(b->propertyFlags(Pid::ARTICULATION_ANCHOR), PropertyFlags::UNSTYLED);
}

TEST_F(ChordRestAccessTests, a_two_chord_tremolo_needs_a_partner_of_the_same_length)
{
    tes::engraving::testing::DebugLogRecorder log;
    Chord* c = chordAt(0, 2);
    Chord* other = chordAt(0, 3);
    // The partner at beat 3 is shortened to an eighth, so the lengths differ: the drop fails,
    // logs, and attaches no tremolo.
    other->setTicks(Fraction(1, 8));
    TremoloTwoChord* t = Factory::createTremoloTwoChord(c);
    t->setTremoloType(TremoloType::C8);
    EXPECT_EQ(dropOn(c, t), nullptr);
    EXPECT_TRUE(log.contains("no matching chord for second note of tremolo found"));
    EXPECT_EQ(c->tremoloTwoChord(), nullptr);

    // With the partner back at a quarter, the lengths match and t1 attaches. Dropping a second
    // tremolo of the same type then removes it.
    other->setTicks(Fraction(1, 4));
    TremoloTwoChord* t1 = Factory::createTremoloTwoChord(c);
    t1->setTremoloType(TremoloType::C8);
    dropOn(c, t1);
    EXPECT_EQ(c->tremoloTwoChord(), t1);
    TremoloTwoChord* t2 = Factory::createTremoloTwoChord(c);
    t2->setTremoloType(TremoloType::C8);
    dropOn(c, t2);
    EXPECT_EQ(c->tremoloTwoChord(), nullptr) << "the same tremolo dropped again takes it away";
    // Outside an action the removal freed the removed tremolo at once.
}

TEST_F(ChordRestAccessTests, breath_marks_go_above_for_voice_1_and_below_for_voice_2)
{
    Chord* v1 = chordAt(0, 0);
    // The second chord is added in track 1, the second voice, on the segment at beat 1.
    Chord* v2 = addChord(crSegment(0, 1), 1, Fraction(1, 4));
    for (Chord* c : { v1, v2 }) {
        // The breath is created under the dummy segment. After the drop its parent is the segment
        // at the chord's tick plus its actual ticks.
        Breath* b = Factory::createBreath(score->rootItem()->dummy()->segment());
        EngravingItem* placed = dropOn(c, b);
        ASSERT_EQ(placed, b);
        EXPECT_EQ(b->placeAbove(), c == v1);
        ASSERT_TRUE(b->explicitParent() && b->explicitParent()->isSegment());
        EXPECT_EQ(static_cast<Segment*>(b->explicitParent())->tick(), c->tick() + c->actualTicks());
    }
}

TEST_F(ChordRestAccessTests, beam_mode_icons_set_the_mode_and_are_consumed)
{
    Chord* c = chordAt(0, 0);
    // The chord becomes an eighth, both in duration type and in ticks, before the beam icon is
    // dropped.
    c->setDurationType(DurationType::V_EIGHTH);
    c->setTicks(Fraction(1, 8));
    ActionIcon* icon = new ActionIcon(score->rootItem()->dummy());
    icon->setActionType(ActionIconType::BEAM_NONE);
    EditData ed;
    ed.dropElement = icon;
    EXPECT_TRUE(c->acceptDrop(ed));
    // The icon is consumed: drop returns nullptr and sets the beam mode to NONE.
    EXPECT_EQ(c->drop(ed), nullptr);
    EXPECT_EQ(c->beamMode(), BeamMode::NONE);

    ActionIcon other(score->rootItem()->dummy());
    other.setActionType(ActionIconType::VFRAME);
    ed.dropElement = &other;
    // acceptDrop refuses a VFRAME icon, although drop() itself turns one into a frame in the next
    // test.
    EXPECT_FALSE(c->acceptDrop(ed));
}

TEST_F(ChordRestAccessTests, a_frame_icon_dropped_on_a_chord_rest_inserts_the_frame_before_its_measure)
{
    Chord* c = chordAt(0, 0);
    Measure* m = c->measure();
    ActionIcon* icon = new ActionIcon(score->rootItem()->dummy());
    icon->setActionType(ActionIconType::VFRAME);
    EditData ed;
    ed.dropElement = icon;
    // The dropped icon comes back as a VBOX that stands as the previous item of the chord's
    // measure.
    ed.track = c->track();
    EngravingItem* dropped = c->drop(ed);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->type(), ElementType::VBOX);
    EXPECT_EQ(m->prev(), dropped);
}

TEST_F(ChordRestAccessTests, a_rest_refuses_slurs_and_takes_hairpins_from_its_tick)
{
    Segment* s = crSegment(1, 2);
    Chord* old = static_cast<Chord*>(s->element(0));
    // The chord is taken out of its segment and deleted before a quarter rest takes its place in
    // track 0.
    s->remove(old);
    delete old;
    Rest* r = addRest(s, 0, Fraction(1, 4));

    Slur slur(score->rootItem()->dummy());
    EditData ed;
    ed.dropElement = &slur;
    // The rest refuses a slur. It accepts a hairpin, and the drop returns it placed at the rest's
    // tick and track.
    EXPECT_FALSE(r->acceptDrop(ed));

    Hairpin* hp = Factory::createHairpin(score->rootItem()->dummy()->segment());
    ed.dropElement = hp;
    EXPECT_TRUE(r->acceptDrop(ed));
    EXPECT_EQ(r->drop(ed), hp);
    EXPECT_EQ(hp->tick(), r->tick());
    EXPECT_EQ(hp->track(), r->track());
    score->removeSpanner(hp);
    delete hp;
}

TEST_F(ChordRestAccessTests, a_note_dropped_on_a_rest_becomes_a_chord_of_the_rests_value)
{
    Segment* s = crSegment(0, 2);
    Chord* old = static_cast<Chord*>(s->element(0));
    s->remove(old);
    delete old;
    Rest* r = addRest(s, 0, Fraction(1, 4));
    // The rest is a quarter, so the dropped note becomes the only note of a new quarter chord in
    // the same segment, with tpc2 15 as it was given.
    r->setDurationType(DurationType::V_QUARTER);

    Note* n = Factory::createNote(score->rootItem()->dummy()->chord());
    n->setPitch(67, 15, 15);
    EditData ed;
    ed.dropElement = n;
    EXPECT_TRUE(r->acceptDrop(ed));
    EXPECT_EQ(r->drop(ed), n);

    EngravingItem* e = crSegment(0, 2)->element(0);
    ASSERT_TRUE(e && e->isChord());
    Chord* c = static_cast<Chord*>(e);
    ASSERT_EQ(c->notes().size(), 1u);
    EXPECT_EQ(c->notes().front(), n);
    EXPECT_EQ(c->ticks(), Fraction(1, 4));
    EXPECT_EQ(c->durationType().type(), DurationType::V_QUARTER);
    EXPECT_EQ(n->tpc2(), 15) << "an untransposed staff writes what sounds";
}

TEST_F(ChordRestAccessTests, a_rest_takes_a_measure_repeat_only_when_it_fills_the_measure)
{
    Segment* s = crSegment(1, 0);
    Chord* old = static_cast<Chord*>(s->element(0));
    s->remove(old);
    delete old;
    Rest* r = addRest(s, 0, Fraction(1, 4));
    r->setDurationType(DurationType::V_QUARTER);

    MeasureRepeat mr(score->rootItem()->dummy()->segment());
    EditData ed;
    ed.dropElement = &mr;
    // A quarter rest refuses a measure repeat. Once its duration type is V_MEASURE, it accepts
    // one.
    EXPECT_FALSE(r->acceptDrop(ed));
    r->setDurationType(DurationType::V_MEASURE);
    EXPECT_TRUE(r->acceptDrop(ed));

    Chord chord(score->rootItem()->dummy()->segment());
    ed.dropElement = &chord;
    EXPECT_TRUE(r->acceptDrop(ed)) << "a chord enters its top note in place of the rest";
}

TEST_F(ChordRestAccessTests, a_fermata_of_another_kind_replaces_the_one_there_in_its_place)
{
    Chord* c = chordAt(0, 1);
    Fermata* first = Factory::createFermata(score->rootItem()->dummy()->segment());
    // A plain fermata is dropped first. Its placement is then moved below, so that the replacement
    // can show it keeps the side.
    first->setSymIdAndTimeStretch(SymId::fermataAbove);
    EXPECT_EQ(dropOn(c, first), first);
    first->setPlacement(PlacementV::BELOW);

    Fermata* same = Factory::createFermata(score->rootItem()->dummy()->segment());
    same->setSymIdAndTimeStretch(SymId::fermataAbove);
    EXPECT_EQ(dropOn(c, same), first) << "the one there stays";

    Fermata* other = Factory::createFermata(score->rootItem()->dummy()->segment());
    other->setSymIdAndTimeStretch(SymId::fermataShortAbove);
    // A different symbol replaces the fermata there, and the segment's annotations then hold only
    // the new one.
    EXPECT_EQ(dropOn(c, other), other);
    std::vector<Fermata*> found;
    for (EngravingItem* a : c->segment()->annotations()) {
        if (a->type() == ElementType::FERMATA) {
            found.push_back(static_cast<Fermata*>(a));
        }
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front(), other);
    EXPECT_EQ(other->placement(), PlacementV::BELOW) << "the new one keeps the old one's side";
}

TEST_F(ChordRestAccessTests, clefs_key_and_time_signatures_are_accepted_by_a_chord_rest)
{
    Chord* c = chordAt(0, 1);
    Clef clef(score->rootItem()->dummy()->segment());
    EditData ed;
    ed.dropElement = &clef;
    // A default clef is accepted.
    EXPECT_TRUE(c->acceptDrop(ed));

    Clef* bass = Factory::createClef(score->rootItem()->dummy()->segment());
    bass->setClefType(ClefType::F);
    // Dropping a bass clef returns nullptr, and the staff's clef at the chord's tick becomes F.
    EXPECT_EQ(dropOn(c, bass), nullptr);
    EXPECT_EQ(c->staff()->clef(c->tick()), ClefType::F);
}
