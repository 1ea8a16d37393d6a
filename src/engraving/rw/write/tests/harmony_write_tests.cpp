/*
 * Tests for how Harmony items are written alone. The fixture builds a small score and switches
 * Quenor::testMode on for each test, saving the old value and restoring it in TearDown. It makes
 * chord symbols on the first chord-rest segment and writes one item into a string through
 * TWrite::writeItem. The tests check which chord parts and degrees reach the text, that an empty
 * symbol writes nothing, that a read through TRead returns the same chords, and the order inside a
 * fret diagram.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "global/io/buffer.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/hchord.h"
#include "engraving/dom/quenor.h"
#include "engraving/rw/read460/readcontext.h"
#include "engraving/rw/read460/tread.h"
#include "engraving/rw/write/twrite.h"
#include "engraving/rw/write/writecontext.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"

#include "../../../dom/tests/scoreops_testscore.h"

using namespace tes::engraving;

namespace {
class HarmonyWriteTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override
    {
        build({ 1 }, 1);
        // The old value is kept so TearDown hands the global back unchanged to later tests.
        m_testMode = Quenor::testMode;
        Quenor::testMode = true;
    }
    void TearDown() override { Quenor::testMode = m_testMode; }

    Harmony* newHarmony()
    {
        Harmony* h = Factory::createHarmony(crSegment(0, 0));
        h->setTrack(0);
        // m_owned deletes each item made here when the fixture goes away.
        m_owned.emplace_back(h);
        return h;
    }

    static HarmonyInfo* chord(Score* s, int root, int bass, const char16_t* name, int id = 0)
    {
        HarmonyInfo* info = new HarmonyInfo(s);
        info->setRootTpc(root);
        info->setBassTpc(bass);
        info->setTextName(name);
        info->setId(id);
        return info;
    }

    // Each call writes into a fresh in-memory buffer with a new WriteContext. flush runs before
    // the bytes are copied, so all buffered text is in data.
    std::string write(const EngravingItem* item)
    {
        orva::ByteArray data;
        orva::io::Buffer buf(&data);
        buf.open(orva::io::IODevice::WriteOnly);
        XmlWriter xml(&buf);
        write::WriteContext ctx(score.get());
        write::TWrite::writeItem(item, xml, ctx);
        xml.flush();
        return std::string(reinterpret_cast<const char*>(data.constData()), data.size());
    }

    std::vector<std::unique_ptr<EngravingItem> > m_owned;
    bool m_testMode = false;
};
}

TEST_F(HarmonyWriteTests, chord_parts_and_degrees_write_only_what_they_hold)
{
    struct Case {
        const char* what;
        int root;
        int bass;
        const char16_t* name;
        int id;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // Root and bass of -9 stand for neither being set. The second case shows that with no root and
    // no bass even id 5 writes no extension and an empty name still writes its tag. The third
    // shows that a root with an empty name and id 0 writes the root alone.
    const Case cases[] = {
        { "root, bass, name and id", 14, 18, u"m7", 5,
          { "<extension>5</extension>", "<name>m7</name>", "<root>14</root>", "<bass>18</bass>" }, {} },
        { "no root and no bass: only the name, also an empty one", -9, -9, u"", 5,
          { "<name></name>" }, { "<extension>", "<root>", "<bass>" } },
        { "a root without a name", 14, -9, u"", 0,
          { "<root>14</root>" }, { "<name>", "<bass>", "<extension>" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harmony* h = newHarmony();
        h->appendChord(chord(score.get(), c.root, c.bass, c.name, c.id));
        // Every case gets the same two degrees: the added ninth must be written and the undefined
        // fifth must not.
        h->addDegree(HDegree(9, 0, HDegreeType::ADD));
        h->addDegree(HDegree(5, 1, HDegreeType::UNDEF));
        const std::string out = write(h);
        for (const std::string& p : c.present) {
            EXPECT_NE(out.find(p), std::string::npos) << p << "\n" << out;
        }
        for (const std::string& a : c.absent) {
            EXPECT_EQ(out.find(a), std::string::npos) << a << "\n" << out;
        }
        // The added ninth is written, the undefined degree is not; the text itself never is.
        EXPECT_NE(out.find("<degree-value>9</degree-value>"), std::string::npos);
        EXPECT_NE(out.find("<degree-type>add</degree-type>"), std::string::npos);
        EXPECT_EQ(out.find("<degree-value>5</degree-value>"), std::string::npos);
        EXPECT_EQ(out.find("<text>"), std::string::npos);
    }
}

TEST_F(HarmonyWriteTests, a_chord_symbol_without_chords_writes_nothing)
{
    // No chords means not even an empty element is written.
    EXPECT_EQ(write(newHarmony()), "");
}

TEST_F(HarmonyWriteTests, a_written_chord_symbol_reads_back_with_the_same_chords)
{
    Harmony* h = newHarmony();
    h->appendChord(chord(score.get(), 16, 14, u"7"));
    h->setRootCase(NoteCaseType::LOWER);
    h->addDegree(HDegree(11, 1, HDegreeType::ALTER));
    const std::string out = write(h);

    Harmony* back = newHarmony();
    XmlReader e(orva::ByteArray(out.data(), out.size()));
    // The reader must stand on the written root element before TRead::read fills the fresh
    // harmony.
    ASSERT_TRUE(e.readNextStartElement());
    read460::ReadContext ctx(score.get());
    read460::TRead::read(back, e, ctx);
    ASSERT_EQ(back->chords().size(), 1u);
    EXPECT_EQ(back->chords()[0]->rootTpc(), 16);
    EXPECT_EQ(back->chords()[0]->bassTpc(), 14);
    EXPECT_EQ(back->chords()[0]->textName(), u"7");
    EXPECT_EQ(back->rootCase(), NoteCaseType::LOWER);
    ASSERT_EQ(back->degreeList().size(), 1u);
    EXPECT_EQ(back->degreeList()[0].value(), 11);
    EXPECT_EQ(back->degreeList()[0].type(), HDegreeType::ALTER);
}

TEST_F(HarmonyWriteTests, a_fret_diagram_writes_its_chord_symbol_before_its_strings)
{
    FretDiagram* fd = Factory::createFretDiagram(crSegment(0, 0));
    fd->setTrack(0);
    m_owned.emplace_back(fd);
    Harmony* h = Factory::createHarmony(crSegment(0, 0));
    h->appendChord(chord(score.get(), 14, -9, u""));
    fd->add(h);
    const std::string out = write(fd);
    const size_t harmony = out.find("<Harmony");
    ASSERT_NE(harmony, std::string::npos) << out;
    // The chord symbol added to the diagram must be written inside the diagram's element, with its
    // start tag before the "fretDiagram" strings element.
    EXPECT_LT(harmony, out.find("<fretDiagram"));
}
