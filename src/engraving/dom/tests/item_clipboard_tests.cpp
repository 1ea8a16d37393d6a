/*
 * Tests copying a single item to clipboard data and reading it back. `mimeData` writes an XML
 * document whose `EngravingItem` element may hold a duration and a drag offset ahead of the item's
 * own element. `readMimeData` turns such data into a new item and returns the grab point and
 * length through pointers. `readType` reads only up to the item's element and reports its type.
 */
#include <gtest/gtest.h>

#include <string>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/xmlreader.h"

#include "item_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using orva::PointF;

class ItemClipboardTests : public ItemTestScoreFixture
{
protected:
    // Copies exactly size() bytes from the array, so the result does not depend on a terminating
    // zero.
    std::string text(const orva::ByteArray& ba) { return std::string(ba.constChar(), ba.size()); }
};

TEST_F(ItemClipboardTests, rest_without_grab_point_is_its_element_alone)
{
    std::unique_ptr<Rest> rest(Factory::createRest(dummy->segment()));
    const std::string doc = text(rest->mimeData(PointF()));
    EXPECT_NE(doc.find("<EngravingItem>"), std::string::npos);
    EXPECT_NE(doc.find("Rest"), std::string::npos);
    // A rest made on its own writes no duration element; only the note case below gets one.
    EXPECT_EQ(doc.find("duration"), std::string::npos);
    EXPECT_EQ(doc.find("dragOffset"), std::string::npos);
    // A grab point within the tolerance of 0 counts as none.
    EXPECT_EQ(text(rest->mimeData(PointF(1e-8, 0.0))).find("dragOffset"), std::string::npos);
}

TEST_F(ItemClipboardTests, note_carries_duration_and_grab_point)
{
    Chord* chord = Factory::createChord(dummy->segment());
    chord->setTicks(Fraction(1, 4));
    Note* note = Factory::createNote(chord);
    chord->add(note);
    const orva::ByteArray data = note->mimeData(PointF(3.5, -2.0));
    const std::string doc = text(data);
    // The document must hold duration, then dragOffset, then the item's element, in that order; a
    // y of -2.0 is written as "-2".
    const size_t duration = doc.find("<duration>1/4</duration>");
    const size_t offset = doc.find("<dragOffset x=\"3.5\" y=\"-2\"");
    const size_t element = doc.find("<Note");
    ASSERT_NE(duration, std::string::npos);
    ASSERT_NE(offset, std::string::npos);
    ASSERT_NE(element, std::string::npos);
    EXPECT_LT(duration, offset);
    EXPECT_LT(offset, element);

    PointF grab;
    Fraction len(0, 1);
    // The grab point and length come back through the pointers, overwriting their starting values.
    std::unique_ptr<EngravingItem> copy(EngravingItem::readMimeData(score.get(), data, &grab, &len));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->type(), ElementType::NOTE);
    // The copy is hung under the dummy's chord, not under the chord the note was copied from.
    EXPECT_EQ(copy->parent(), dummy->chord());
    EXPECT_FALSE(copy->accessibleEnabled());
    EXPECT_EQ(grab, PointF(3.5, -2.0));
    EXPECT_EQ(len, Fraction(1, 4));
    delete chord;
}

TEST_F(ItemClipboardTests, read_type_stops_on_the_item_element)
{
    const orva::ByteArray data("<EngravingItem><dragOffset x=\"1\" y=\"2\"/><Symbol><name>x</name></Symbol></EngravingItem>");
    XmlReader xml(data);
    PointF grab;
    // Starts at 7/8 to show that readType leaves the length alone when the data has no duration
    // element.
    Fraction len(7, 8);
    EXPECT_EQ(EngravingItem::readType(xml, &grab, &len), ElementType::SYMBOL);
    EXPECT_EQ(grab, PointF(1, 2));
    EXPECT_EQ(len, Fraction(7, 8));
    // The reader is left on the item's own element, so the caller can go on to read its body.
    EXPECT_EQ(xml.name(), "Symbol");
}

TEST_F(ItemClipboardTests, unknown_content_gives_nothing)
{
    struct Case {
        const char* doc;
        const char* label;
    };
    const Case cases[] = {
        { "<EngravingItem><NoSuchThing/></EngravingItem>", "a tag that names no element type" },
        { "<Other><Note/></Other>", "no EngravingItem element" },
        { "", "empty data" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PointF grab;
        Fraction len;
        // Each malformed document yields a null item rather than a partly built one.
        EXPECT_EQ(EngravingItem::readMimeData(score.get(), orva::ByteArray(c.doc), &grab, &len), nullptr);
    }
}
