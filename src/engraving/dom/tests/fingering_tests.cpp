/*
 * Tests Fingering: where it is placed by default, whether it sits on the side of a cross-staff
 * beam, which layout type each text style picks, its accessibility text, and which keys it refuses
 * while its text is being edited. The fixture score has a two-staff piano and a one-staff flute.
 * In note(0, 0, track), tracks 0 and 4 are the piano staves and 8 is the flute, with 9 the flute's
 * second voice. The finger helper attaches a fingering to a note and copies the note's track,
 * because placement and layout depend on that track. Each test holds its fingerings in unique_ptr.
 */
#include <gtest/gtest.h>

#include "engraving/dom/beam.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/note.h"
#include "engraving/dom/sticking.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;
using orva::String;

namespace {
// A piano (two staves) and a flute (one staff), two measures of quarter chords.
class FingeringTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override { build({ 2, 1 }, 1); }

    // Sets the parent and track explicitly, matching the note.
    Fingering* finger(Note* n, TextStyleType tid = TextStyleType::FINGERING)
    {
        Fingering* f = Factory::createFingering(n, tid);
        f->setParent(n);
        f->setTrack(n->track());
        return f;
    }
};
}

TEST_F(FingeringTests, default_placement_follows_staff_part_and_voices)
{
    std::unique_ptr<Fingering> flute(finger(note(0, 0, 8)));
    std::unique_ptr<Fingering> pianoUpper(finger(note(0, 0, 0)));
    std::unique_ptr<Fingering> pianoLower(finger(note(0, 0, 4)));
    // A one-staff part goes above. A two-staff part goes above on the upper staff and below on the
    // lower one, and the property default matches.
    EXPECT_EQ(flute->calculatePlacement(), PlacementV::ABOVE);
    EXPECT_EQ(pianoUpper->calculatePlacement(), PlacementV::ABOVE);
    EXPECT_EQ(pianoLower->calculatePlacement(), PlacementV::BELOW);
    EXPECT_EQ(pianoLower->propertyDefault(Pid::PLACEMENT).value<PlacementV>(), PlacementV::BELOW);

    // A second voice in the flute's measure: the fingering goes with the stem.
    addChord(crSegment(0, 0), 9, Fraction(1, 4));
    Chord* c = static_cast<Chord*>(cr(0, 0, 8));
    c->mutldata()->up = false;
    EXPECT_EQ(flute->calculatePlacement(), PlacementV::BELOW);
    c->mutldata()->up = true;
    EXPECT_EQ(flute->calculatePlacement(), PlacementV::ABOVE);

    std::unique_ptr<Fingering> orphan(new Fingering(nullptr, TextStyleType::FINGERING));
    // With no parent, the fingering goes above.
    EXPECT_EQ(orphan->calculatePlacement(), PlacementV::ABOVE);
}

TEST_F(FingeringTests, only_chord_fingerings_on_the_stem_side_of_a_cross_staff_beam_are_on_its_side)
{
    Note* n = note(0, 0, 0);
    Chord* c = n->chord();
    std::unique_ptr<Fingering> f(finger(n));
    f->setPlacement(PlacementV::ABOVE);
    c->mutldata()->up = true;
    // Stem up, placed above, so the fingering is on the stem side, yet it is still false with no
    // beam.
    EXPECT_FALSE(f->isOnCrossBeamSide()) << "no beam";

    // A beam made under the dummy system and attached by hand. It only counts once it is
    // cross-staff.
    std::unique_ptr<Beam> beam(Factory::createBeam(score->rootItem()->dummy()->system()));
    c->setBeam(beam.get());
    EXPECT_FALSE(f->isOnCrossBeamSide()) << "a beam on one staff";
    beam->setCross(true);
    EXPECT_TRUE(f->isOnCrossBeamSide());
    f->setPlacement(PlacementV::BELOW);
    // Below with the stem up is away from the stem; flipping the stem down makes it true again.
    EXPECT_FALSE(f->isOnCrossBeamSide()) << "away from the stem";
    c->mutldata()->up = false;
    EXPECT_TRUE(f->isOnCrossBeamSide());

    // A fret number is laid out with its note, whatever the beam.
    std::unique_ptr<Fingering> fret(finger(n, TextStyleType::TAB_FRET_NUMBER));
    fret->setPlacement(PlacementV::BELOW);
    // Fret numbers always answer false.
    EXPECT_FALSE(fret->isOnCrossBeamSide());

    // A chord moved to the other staff counts as crossing too.
    beam->setCross(false);
    EXPECT_FALSE(f->isOnCrossBeamSide());
    // A staff move alone, with a non-cross beam, counts as crossing.
    c->setStaffMove(1);
    EXPECT_TRUE(f->isOnCrossBeamSide());
    c->setStaffMove(0);
    // Detached before the beam's unique_ptr frees it, so the chord never points at a freed beam.
    c->setBeam(nullptr);
}

TEST_F(FingeringTests, fingering_styles_choose_chord_or_note_layout)
{
    struct Case {
        TextStyleType style;
        ElementType layout;
    };
    // Each text style maps to the item whose layout places the text.
    const Case cases[] = {
        { TextStyleType::FINGERING, ElementType::CHORD },
        { TextStyleType::TAB_FRET_NUMBER, ElementType::NOTE },
        { TextStyleType::LH_GUITAR_FINGERING, ElementType::NOTE },
        { TextStyleType::RH_GUITAR_FINGERING, ElementType::CHORD },
        { TextStyleType::HAMMER_ON_PULL_OFF, ElementType::NOTE },
        { TextStyleType::STRING_NUMBER, ElementType::CHORD },
        { TextStyleType::STAFF, ElementType::NOTE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        std::unique_ptr<Fingering> f(finger(note(0, 0, 8), c.style));
        EXPECT_EQ(f->layoutType(), c.layout);
    }
}

TEST_F(FingeringTests, a_string_number_names_itself_for_accessibility)
{
    std::unique_ptr<Fingering> f(finger(note(0, 0, 8), TextStyleType::STRING_NUMBER));
    f->setXmlText(u"2");
    // A string number adds its own label; a plain fingering shows the type name, a colon and the
    // text.
    EXPECT_EQ(f->accessibleInfo(), f->translatedTypeUserName() + String(u" String number: 2"));

    std::unique_ptr<Fingering> plain(finger(note(0, 0, 8)));
    plain->setXmlText(u"3");
    EXPECT_EQ(plain->accessibleInfo(), plain->translatedTypeUserName() + String(u": 3"));
}

TEST_F(FingeringTests, note_texts_leave_tab_space_and_edge_arrows_to_the_caller)
{
    std::unique_ptr<Fingering> f(finger(note(0, 0, 8)));
    std::unique_ptr<Sticking> st(Factory::createSticking(crSegment(0, 0)));
    // Fingering and Sticking must follow the same key rules.
    for (TextBase* t : { static_cast<TextBase*>(f.get()), static_cast<TextBase*>(st.get()) }) {
        SCOPED_TRACE(t->typeName());
        t->setXmlText(u"12");
        EditData ed;
        t->startEdit(ed);
        // The cursor starts at the first column with no selection, so the arrow key tests below
        // run at the edge.
        t->cursor()->setRow(0);
        t->cursor()->setColumn(0);
        t->cursor()->clearSelection();

        ed.key = 0x01000012; // Left at the start
        EXPECT_FALSE(t->isEditAllowed(ed));
        ed.key = 0x01000003; // Backspace at the start is the text's own
        EXPECT_EQ(t->isEditAllowed(ed), t->TextBase::isEditAllowed(ed));
        ed.key = 0x01000001; // Tab
        EXPECT_FALSE(t->isEditAllowed(ed));
        // The space key is refused, but with Alt held the base class decides.
        ed.key = 0x20;
        EXPECT_FALSE(t->isEditAllowed(ed));
        ed.modifiers = EditData::AltModifier;
        EXPECT_EQ(t->isEditAllowed(ed), t->TextBase::isEditAllowed(ed));
        ed.modifiers = 0;

        // Column 2 is the end of "12".
        t->cursor()->setColumn(2);
        t->cursor()->clearSelection();
        ed.key = 0x01000014; // Right at the end
        EXPECT_FALSE(t->isEditAllowed(ed));
        t->endEdit(ed);
    }
}
