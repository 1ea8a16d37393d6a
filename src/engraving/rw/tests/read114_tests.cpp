// Reading documents of format 1.14: the old codes and names, the old page layout and style,
// parts with their staves inline, measures in the old vocabulary, and the fix-ups after the
// read (bar-line spans, clefs and keys held by the staves, the tempo list).

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engraving/dom/accidental.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/box.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/jump.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/text.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tuplet.h"
#include "engraving/engravingerrors.h"
#include "engraving/rw/compat/pageformat.h"
#include "engraving/rw/compat/readchordlisthook.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/rw/read114/read114.h"
#include "engraving/rw/read400/readcontext.h"
#include "engraving/rw/rwregister.h"
#include "engraving/rw/tvxloader.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

using namespace tes::engraving;
using tes::engraving::read114::Read114;
using orva::String;

namespace {
orva::ByteArray r114Bytes(const std::string& text)
{
    return orva::ByteArray(text.data(), text.size());
}

std::string r114File(const char* name)
{
    std::ifstream in(std::string(TES_RW_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

//! A 1.14 document: a piano part of two staves (the staff children given), then the root children.
std::string r114Doc(const std::string& rootChildren, const std::string& staff1 = "", const std::string& staff2 = "",
                    const std::string& instrument = "<midiProgram>0</midiProgram>")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"1.14\"><Division>480</Division>"
           "<siglist><sig tick=\"0\"><nom>4</nom><denom>4</denom></sig></siglist>"
           "<Part><Staff>" + staff1 + "</Staff><Staff>" + staff2 + "</Staff><trackName>Piano</trackName>"
           "<Instrument>" + instrument + "</Instrument></Part>" + rootChildren + "</tessiva>";
}

//! One measure on staff 1 with the given content, and a resting staff 2.
std::string r114OneMeasure(const std::string& content, const std::string& attrs = "")
{
    return "<Staff id=\"1\"><Measure" + attrs + ">" + content + "</Measure></Staff>"
           "<Staff id=\"2\"><Measure" + attrs + "><Rest><durationType>measure</durationType></Rest></Measure></Staff>";
}

//! What a model comparison looks at: parts, staves, clefs, keys, time signatures, chords with
//! their pitches and spellings, ties, rests and texts, measure by measure.
std::string r114Dump(const Score* score)
{
    std::ostringstream o;
    for (const Part* p : score->parts()) {
        o << "part " << p->partName().toStdString() << " staves " << p->nstaves() << "\n";
    }
    for (const Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        o << "measure " << m->tick().ticks() << " len " << m->ticks().ticks() << "\n";
        for (const Segment* s = m->first(); s; s = s->next()) {
            for (size_t track = 0; track < score->ntracks(); ++track) {
                const EngravingItem* e = s->element(track);
                if (!e || e->generated()) {
                    continue;
                }
                o << " t" << track << " @" << s->tick().ticks() << " ";
                switch (e->type()) {
                case ElementType::CLEF:
                    o << "clef " << TConv::toXml(static_cast<const Clef*>(e)->clefType()).ascii();
                    break;
                case ElementType::KEYSIG:
                    o << "key " << int(static_cast<const KeySig*>(e)->key());
                    break;
                case ElementType::TIMESIG:
                    o << "time " << static_cast<const TimeSig*>(e)->sig().toString().toStdString();
                    break;
                case ElementType::CHORD: {
                    const Chord* c = static_cast<const Chord*>(e);
                    o << "chord " << c->ticks().ticks();
                    for (const Note* n : c->notes()) {
                        o << " " << n->pitch() << "/" << n->tpc1() << "/" << n->tpc2();
                        if (n->tieFor() && n->tieFor()->endNote()) {
                            o << " tie->" << n->tieFor()->endNote()->chord()->tick().ticks();
                        }
                    }
                    break;
                }
                case ElementType::REST:
                    o << "rest " << static_cast<const Rest*>(e)->ticks().ticks();
                    break;
                case ElementType::BAR_LINE:
                    o << "barline " << int(static_cast<const BarLine*>(e)->barLineType());
                    break;
                default:
                    o << e->typeName();
                }
                o << "\n";
            }
            for (const EngravingItem* a : s->annotations()) {
                if (a->isTextBase()) {
                    o << " text @" << s->tick().ticks() << " " << static_cast<const TextBase*>(a)->plainText().toStdString()
                      << "\n";
                }
            }
        }
    }
    return o.str();
}
}

class Read114Doc : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }

    orva::Ret load(const std::string& doc, rw::ReadInOutData* data = nullptr)
    {
        XmlReader xml(r114Bytes(doc));
        return TvxLoader().readMasterScore(score.get(), xml, false, data, nullptr);
    }

    //! The first item on the track in the measure's segments of the type.
    template<typename T>
    static T* itemIn(const Measure* m, SegmentType st, size_t track = 0)
    {
        for (const Segment* s = m->first(st); s; s = s->next(st)) {
            if (EngravingItem* e = s->element(track)) {
                return static_cast<T*>(e);
            }
        }
        return nullptr;
    }

    std::unique_ptr<MasterScore> score = std::make_unique<MasterScore>();
};

// ---------------------------------------------------------------------------------------------
// Whole files

TEST_F(Read114Doc, the_register_hands_versions_up_to_114_to_this_reader)
{
    for (int v : { 100, 114 }) {
        EXPECT_NE(dynamic_cast<Read114*>(rw::RWRegister::reader(v).get()), nullptr) << v;
    }
    EXPECT_EQ(dynamic_cast<Read114*>(rw::RWRegister::reader(115).get()), nullptr);
}

TEST_F(Read114Doc, the_piano_file_reads_as_the_same_music_in_format_400)
{
    const orva::Ret ret = load(r114File("piano114.tvx"));
    ASSERT_TRUE(ret.success()) << ret.text();
    EXPECT_EQ(ret.code(), 0);

    std::unique_ptr<MasterScore> reference = std::make_unique<MasterScore>();
    {
        XmlReader xml(r114Bytes(r114File("piano400.tvx")));
        ASSERT_TRUE(TvxLoader().readMasterScore(reference.get(), xml, false, nullptr, nullptr).success());
    }
    EXPECT_EQ(r114Dump(score.get()), r114Dump(reference.get()));
    EXPECT_EQ(score->metaTag(u"workTitle"), u"Piano in 1.14");
    EXPECT_EQ(score->quenorRevision(), 5702);   // decimal in this format
    EXPECT_TRUE(score->staff(0)->barLineSpan());
    EXPECT_FALSE(score->staff(1)->barLineSpan());
    EXPECT_EQ(score->staff(0)->bracketType(0), BracketType::BRACE);
    EXPECT_EQ(score->parts().front()->longName(), u"Piano");
}
