/*
 * Checks the fret diagram element: its default shape, how dots, markers and barres affect each
 * other as they are set, how changes of string count and bad property values move or are refused,
 * the text pattern written from a diagram and applied to one, undoable edits, stock chord shapes,
 * naming of an attached chord symbol, the XML round trip, screen-reader text and the dot and
 * marker name tables. Each fixture test builds its diagram with make(), which keeps it in fd so
 * TearDown frees it. Any other diagram a test creates is deleted by that test. In a pattern each
 * string is one character or bracket group, left to right from string 0, with frets written after
 * adding the fret offset.
 */
#include <gtest/gtest.h>

#include "engraving/dom/factory.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/editing/diagramcommands.h"
#include "engraving/editing/undo.h"
#include "engraving/rw/read460/tread.h"
#include "engraving/rw/write/twrite.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"
#include "global/io/buffer.h"

#include "item_testscore.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
// fd stays null until make() runs, so every test calls make() before touching fd; deleting a null
// fd in TearDown is harmless.
class FretDiagramTests : public ItemTestScoreFixture
{
protected:
    // Creates the diagram on the fixture's segment and records it in fd, which TearDown deletes.
    FretDiagram* make()
    {
        fd = Factory::createFretDiagram(segment);
        return fd;
    }
    void TearDown() override { delete fd; }

    // A diagram of the shape XO[2-O][2-O][2-O]O.
    void aMajor()
    {
        fd->setMarker(0, FretMarkerType::CROSS);
        fd->setMarker(1, FretMarkerType::CIRCLE);
        // Strings 2, 3 and 4 each get one dot at fret 2, matching the three bracket groups in the
        // shape.
        for (int s = 2; s <= 4; ++s) {
            fd->setDot(s, 2);
        }
        fd->setMarker(5, FretMarkerType::CIRCLE);
    }

    // The diagram under test, owned by the fixture and deleted in TearDown.
    FretDiagram* fd = nullptr;
};
}

TEST_F(FretDiagramTests, new_diagram_has_the_default_shape)
{
    make();
    EXPECT_EQ(fd->strings(), 6);
    EXPECT_EQ(fd->frets(), 4);
    EXPECT_TRUE(fd->isClear());
    // Fingering holds one entry per string, so its size follows strings().
    EXPECT_EQ(fd->fingering().size(), 6u);
}

TEST_F(FretDiagramTests, dots_toggle_replace_and_clear)
{
    make();
    fd->setDot(1, 3, true);
    fd->setDot(1, 5, true);
    EXPECT_EQ(fd->dot(1).size(), 2u);
    // Adding an existing dot again toggles it off; dot(1, 3) then yields an entry whose fret is 0,
    // meaning no dot at that fret.
    fd->setDot(1, 3, true);
    EXPECT_EQ(fd->dot(1, 3).front().fret, 0);
    EXPECT_EQ(fd->marker(1).mtype, FretMarkerType::NONE);
    EXPECT_EQ(fd->markers().count(1), 0u);

    // Without the add flag the string keeps only the new dot, and the test expects string 1 to
    // have an entry in the marker map afterwards.
    fd->setDot(1, 2, false);
    EXPECT_EQ(fd->dot(1).size(), 1u);
    EXPECT_EQ(fd->markers().count(1), 1u);

    // Fret 0 leaves no dot behind, and string 6 is out of range on a six-string diagram, so
    // neither call adds content.
    fd->setDot(1, 0, true);
    EXPECT_TRUE(fd->dots().empty());
    fd->setDot(6, 1, true);
    EXPECT_TRUE(fd->dots().empty());
    // A fret offset does not count as content, but the marker-map entry for string 1 must be
    // removed before isClear() holds.
    fd->setFretOffset(3);
    fd->removeMarker(1);
    EXPECT_TRUE(fd->isClear());
}

TEST_F(FretDiagramTests, markers_clear_dots_and_covering_barres)
{
    make();
    fd->setDot(2, 3);
    fd->setBarre(0, -1, 1);
    fd->setBarre(3, 4, 2);
    // An open-string marker removes the dot on its string and any barre covering it, but leaves
    // the fret 2 barre that does not reach string 2.
    fd->setMarker(2, FretMarkerType::CIRCLE);
    EXPECT_TRUE(fd->dots().empty());
    EXPECT_FALSE(fd->barre(1).exists());
    EXPECT_TRUE(fd->barre(2).exists());
    fd->setDot(3, 1);
    // Setting the NONE marker does not clear the string's dot.
    fd->setMarker(3, FretMarkerType::NONE);
    EXPECT_EQ(fd->dot(3).front().fret, 1);
}

TEST_F(FretDiagramTests, barre_toggle_cuts_then_removes)
{
    make();
    // A barre starting on the last string is refused, so nothing is stored at fret 1.
    fd->setBarre(5, 1, true);
    EXPECT_FALSE(fd->barre(1).exists());
    fd->setBarre(0, 1, true);
    EXPECT_EQ(fd->barre(1), FretItem::Barre(0, -1));
    // Toggling at string 3 on an existing barre cuts it to end there: (0, -1) becomes (0, 3).
    fd->setBarre(3, 1, true);
    EXPECT_EQ(fd->barre(1), FretItem::Barre(0, 3));
    fd->setDot(2, 1, true);
    fd->setDot(5, 1, true);
    fd->setMarker(4, FretMarkerType::CIRCLE);
    // Toggling at a string the barre begins after removes it; the dot on string 2, inside the 0 to
    // 3 span, is expected absent, while the dot on string 5 and the marker survive.
    fd->setBarre(1, 1, true);
    EXPECT_FALSE(fd->barre(1).exists());
    EXPECT_EQ(fd->dot(2, 1).front().fret, 0);
    EXPECT_EQ(fd->dot(5, 1).front().fret, 1);
    EXPECT_EQ(fd->marker(4).mtype, FretMarkerType::CIRCLE);
}

TEST_F(FretDiagramTests, string_count_changes_move_the_content)
{
    make();
    fd->setDot(0, 2);
    fd->setBarre(0, -1, 1);
    fd->setBarre(0, 4, 3);
    // Going from six to seven strings shifts content up one string: the dot on 0 moves to 1, barre
    // (0, -1) becomes (1, -1) and (0, 4) becomes (1, 5).
    fd->setStrings(7);
    EXPECT_EQ(fd->dot(1).front().fret, 2);
    EXPECT_EQ(fd->barre(1), FretItem::Barre(1, -1));
    EXPECT_EQ(fd->barre(3), FretItem::Barre(1, 5));
    EXPECT_EQ(fd->fingering().size(), 7u);

    FretDiagram* other = Factory::createFretDiagram(segment);
    other->setDot(0, 2);
    other->setBarre(1, -1, 1);
    // Going down to five strings drops the dot on string 0 and the barre from string 1, and
    // shrinks fingering to five entries.
    other->setStrings(5);
    EXPECT_TRUE(other->dots().empty());
    EXPECT_FALSE(other->barre(1).exists());
    EXPECT_EQ(other->fingering().size(), 5u);
    delete other;

    // Counts 0, -1 and 65 are refused and the diagram keeps seven strings.
    for (int bad : { 0, -1, 65 }) {
        fd->setStrings(bad);
        EXPECT_EQ(fd->strings(), 7);
    }
    // Zero frets and a fingering whose length differs from the string count are both ignored.
    fd->setProperty(Pid::FRETS, 0);
    EXPECT_EQ(fd->frets(), 4);
    fd->setProperty(Pid::FRET_FINGERING, std::vector<int> { 1, 2 });
    EXPECT_EQ(fd->fingering().size(), 7u);
}

TEST_F(FretDiagramTests, patterns_written_and_applied_agree)
{
    make();
    aMajor();
    // The A major shape written back gives the same string the aMajor comment describes.
    EXPECT_EQ(fd->patternFromDiagram(), u"XO[2-O][2-O][2-O]O");

    FretDiagram* applied = Factory::createFretDiagram(segment);
    FretDiagram::applyDiagramPattern(applied, fd->patternFromDiagram());
    EXPECT_EQ(applied->patternFromDiagram(), fd->patternFromDiagram());
    EXPECT_EQ(applied->fretOffset(), 0);

    fd->clear();
    fd->setFretOffset(1);
    fd->setMarker(0, FretMarkerType::CROSS);
    fd->setMarker(1, FretMarkerType::CIRCLE);
    fd->setDot(2, 4);
    fd->setDot(3, 2);
    fd->setBarre(4, -1, 1);
    // Offset 1 is added to each fret: dots at 4 and 2 become [5-O] and [3-O], and the fret 1 barre
    // from string 4 to the end becomes B2[4-5].
    EXPECT_EQ(fd->patternFromDiagram(), u"XO[5-O][3-O]--;B2[4-5]");
    FretDiagram::applyDiagramPattern(applied, fd->patternFromDiagram());
    EXPECT_EQ(applied->patternFromDiagram(), fd->patternFromDiagram());

    // A one-group pattern gives a one-string diagram; the lowest fret 5 sets offset 4, so frets 5
    // and 7 are stored as 1 and 3, and X gives a cross dot.
    FretDiagram::applyDiagramPattern(applied, String(u"[5-O,7-X]"));
    EXPECT_EQ(applied->strings(), 1);
    EXPECT_EQ(applied->fretOffset(), 4);
    EXPECT_EQ(applied->dot(0, 1).front().dtype, FretDotType::NORMAL);
    EXPECT_EQ(applied->dot(0, 3).front().dtype, FretDotType::CROSS);

    // A barre reaching string 9 on six strings and a barre at fret 0 are both dropped.
    FretDiagram::applyDiagramPattern(applied, String(u"------;B1[0-9];B0[0-5]"));
    EXPECT_TRUE(applied->barres().empty());
    delete applied;

    fd->clear();
    fd->setMarker(0, FretMarkerType::CROSS);
    // A dot added for a dot-style barre is not written as an ordinary dot, so string 1 stays '-'.
    fd->addDotForDotStyleBarre(1, 2);
    EXPECT_EQ(fd->patternFromDiagram().left(2), u"X-");
}

TEST_F(FretDiagramTests, undoable_edits_restore_the_snapshot)
{
    make();
    score->startCmd();
    fd->undoSetFretDot(1, 2, true);
    fd->undoSetFretMarker(0, FretMarkerType::CROSS);
    fd->undoSetFretBarre(2, 3, true);
    score->endCmd();
    EXPECT_EQ(fd->dot(1, 2).front().fret, 2);
    EXPECT_TRUE(fd->barre(3).exists());

    score->startCmd();
    fd->undoFretClear();
    score->endCmd();
    EXPECT_TRUE(fd->isClear());

    // The first undo restores the pre-clear snapshot, the second undoes the first command, and
    // redo reapplies it.
    score->undoStack()->undo(nullptr);
    EXPECT_EQ(fd->marker(0).mtype, FretMarkerType::CROSS);
    score->undoStack()->undo(nullptr);
    EXPECT_TRUE(fd->isClear());
    score->undoStack()->redo(nullptr);
    EXPECT_TRUE(fd->barre(3).exists());

    // A default undo data with no diagram is updated only to check the call returns.
    FretUndoData empty;
    empty.updateDiagram();
}

TEST_F(FretDiagramTests, stock_diagrams_fill_and_name_diagrams)
{
    make();
    // The stock shape for A matches aMajor, so the diagram is not custom for A, and its pattern
    // maps back to the name "a".
    fd->updateDiagram(String(u"A"));
    EXPECT_EQ(fd->patternFromDiagram(), u"XO[2-O][2-O][2-O]O");
    EXPECT_FALSE(fd->isCustom(String(u"A")));
    EXPECT_TRUE(fd->harmoniesFromPattern(String(u"XO[2-O][2-O][2-O]O")).contains(String(u"a")));

    fd->updateDiagram(String(u"Bb"));
    EXPECT_EQ(fd->patternFromDiagram(), u"X-[3-O][3-O][3-O]-;B1[1-5]");

    const String before = fd->patternFromDiagram();
    // An unknown chord name leaves the current pattern unchanged.
    fd->updateDiagram(String(u"Cxyz13"));
    EXPECT_EQ(fd->patternFromDiagram(), before);

    // Hiding the nut makes the diagram differ from the stock Bb one; an empty name is never
    // treated as custom.
    fd->setProperty(Pid::SHOW_NUT, false);
    EXPECT_TRUE(fd->isCustom(String(u"Bb")));
    EXPECT_FALSE(fd->isCustom(String()));

    const HarmonyMapKey six = createHarmonyMapKey(String(u"c6/9"), NoteSpellingType::STANDARD, score->chordList());
    EXPECT_EQ(six.bassTpc, -9);
    // keys has one bit per semitone above the root: 0, 2, 4, 7 and 9 for the notes of c6/9.
    EXPECT_EQ(six.keys, (1 << 0) | (1 << 2) | (1 << 4) | (1 << 7) | (1 << 9));
    const HarmonyMapKey slash = createHarmonyMapKey(String(u"c/e"), NoteSpellingType::STANDARD, score->chordList());
    EXPECT_EQ(slash.bassTpc, 18);
}

TEST_F(FretDiagramTests, unnamed_chord_symbol_takes_a_name_from_the_pattern)
{
    make();
    aMajor();
    Harmony* h = Factory::createHarmony(segment);
    // Adding an unnamed chord symbol attaches it and gives it a name from the diagram's pattern;
    // after remove the test owns and deletes it.
    fd->add(h);
    EXPECT_EQ(fd->harmony(), h);
    EXPECT_FALSE(h->harmonyName().empty());
    fd->remove(h);
    EXPECT_EQ(fd->harmony(), nullptr);
    delete h;
}

TEST_F(FretDiagramTests, written_diagram_reads_back)
{
    make();
    fd->setFretOffset(2);
    fd->setDot(1, 2, true, FretDotType::TRIANGLE);
    fd->setMarker(0, FretMarkerType::CROSS);
    fd->setBarre(2, -1, 1);
    fd->addDotForDotStyleBarre(3, 1);

    ByteArray out;
    io::Buffer buf(&out);
    buf.open(io::IODevice::WriteOnly);
    XmlWriter xml(&buf);
    write::TWrite::write(fd, xml);
    xml.flush();
    // The serialized XML must hold no fret="1" attribute, though the barre and the dot-style barre
    // dot both sit at fret 1.
    EXPECT_EQ(std::string(out.constChar()).find("fret=\"1\""), std::string::npos);

    FretDiagram* back = Factory::createFretDiagram(segment);
    XmlReader reader(out);
    ASSERT_TRUE(reader.readNextStartElement());
    read460::TRead::read(back, reader);
    EXPECT_EQ(back->fretOffset(), 2);
    // With offset 2, the triangle dot at fret 2 reads back as [4-T] and the fret 1 barre from
    // string 2 as B3[2-5]; the dot-style barre dot is not written as a dot.
    EXPECT_EQ(back->patternFromDiagram(), u"X[4-T]--" u"--;B3[2-5]");
    delete back;
}

TEST_F(FretDiagramTests, screen_reader_text_names_frets_and_barres)
{
    make();
    const String empty = fd->screenReaderInfo();
    EXPECT_TRUE(empty.endsWith(String(u"no content"))) << empty;
    EXPECT_TRUE(empty.contains(String(u"without chord symbol")));

    fd->setFretOffset(2);
    fd->setDot(0, 1);
    fd->setBarre(1, -1, 1);
    const String info = fd->screenReaderInfo();
    // The spoken fret adds the offset: dot fret 1 plus offset 2 gives fret 3, while a barre not
    // starting at string 0 is called partial at its stored fret 1.
    EXPECT_TRUE(info.contains(String(u"fret(s) 3"))) << info;
    EXPECT_TRUE(info.contains(String(u"partial barré fret 1"))) << info;
}

TEST(FretItemTests, names_round_trip_and_unknown_names_fall_back)
{
    // Every entry in both name tables must survive a type-to-name-to-type round trip.
    for (const auto& i : FretItem::dotTypeNameMap) {
        EXPECT_EQ(FretItem::nameToDotType(FretItem::dotTypeToName(i.dtype)), i.dtype);
    }
    for (const auto& i : FretItem::markerTypeNameMap) {
        EXPECT_EQ(FretItem::nameToMarkerType(FretItem::markerTypeToName(i.mtype)), i.mtype);
    }
    // Names not found in the tables, such as "Normal" and "x", fall back to the normal dot and no
    // marker; NONE has no marker character.
    EXPECT_EQ(FretItem::nameToDotType(String(u"Normal")), FretDotType::NORMAL);
    EXPECT_EQ(FretItem::nameToMarkerType(String(u"x")), FretMarkerType::NONE);
    EXPECT_EQ(FretItem::markerToChar(FretMarkerType::CROSS), Char(u'X'));
    EXPECT_EQ(FretItem::markerToChar(FretMarkerType::NONE), Char());
}
