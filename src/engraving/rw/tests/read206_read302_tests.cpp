// Reading documents of formats 2.06 and 3.02: whole files through the load road compared with
// the same music in the current format, the error codes, and the conversions of the old
// vocabulary (text styles, articulations, heads, spans, ids).

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "global/io/buffer.h"
#include "global/serialization/zipwriter.h"

#include "engraving/dom/articulation.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/box.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/text.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/volta.h"
#include "engraving/engravingerrors.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/compat/readstyle.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/rw/read206/read206.h"
#include "engraving/rw/read302/read302.h"
#include "engraving/rw/read400/readcontext.h"
#include "engraving/rw/rwregister.h"
#include "engraving/rw/tvxloader.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"
#include "engraving/types/symnames.h"
#include "engraving/types/typesconv.h"

using namespace tes::engraving;
using orva::String;

namespace {
std::string rlFile(const char* name)
{
    std::ifstream in(std::string(TES_RW_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

orva::ByteArray rlBytes(const std::string& text)
{
    return orva::ByteArray(text.data(), text.size());
}

std::string rlText(const String& s)
{
    return s.toStdString();
}

// What a reader made of the music, in a form that two formats of the same music share.
std::string rlDump(const Score* score)
{
    std::ostringstream out;
    for (const Part* p : score->parts()) {
        out << "part " << rlText(p->partName()) << " id=" << rlText(p->instrument()->id()) << " long="
            << rlText(p->instrument()->longNames().empty() ? String() : p->instrument()->longNames().front().name()) << "\n";
    }
    for (size_t i = 0; i < score->nstaves(); ++i) {
        const Staff* st = score->staff(i);
        out << "staff " << i << " clef=" << int(st->clef(Fraction(0, 1))) << " key=" << int(st->key(Fraction(0, 1)))
            << " span=" << st->barLineSpan() << "\n";
    }
    for (const MeasureBase* mb = score->first(); mb; mb = mb->next()) {
        if (mb->isBox()) {
            for (const EngravingItem* e : static_cast<const Box*>(mb)->el()) {
                if (e->type() == ElementType::TEXT) {
                    const Text* t = static_cast<const Text*>(e);
                    out << "frame text " << rlText(t->plainText()) << " style=" << int(t->textStyleType()) << "\n";
                }
            }
            continue;
        }
        const Measure* m = static_cast<const Measure*>(mb);
        out << "measure " << m->tick().toString().toStdString() << " len=" << m->ticks().toString().toStdString()
            << "\n";
        for (const Segment* s = m->first(); s; s = s->next()) {
            for (const EngravingItem* a : s->annotations()) {
                out << "  annotation " << a->typeName();
                if (a->type() == ElementType::DYNAMIC) {
                    out << " " << TConv::toXml(static_cast<const Dynamic*>(a)->dynamicType()).ascii();
                } else if (a->isTextBase()) {
                    out << " " << rlText(static_cast<const TextBase*>(a)->plainText());
                }
                out << "\n";
            }
            if (!s->isChordRestType()) {
                continue;
            }
            for (size_t track = 0; track < score->ntracks(); ++track) {
                const EngravingItem* e = s->element(track);
                if (!e) {
                    continue;
                }
                const ChordRest* cr = static_cast<const ChordRest*>(e);
                out << "  t" << track << " " << s->tick().toString().toStdString() << " "
                    << cr->actualTicks().toString().toStdString();
                if (cr->tuplet()) {
                    out << " tuplet " << cr->tuplet()->ratio().toString().toStdString();
                }
                if (e->isChord()) {
                    const Chord* c = static_cast<const Chord*>(e);
                    for (const Note* n : c->notes()) {
                        out << " [" << n->pitch() << " " << n->tpc1() << "/" << n->tpc2()
                            << (n->tieFor() && n->tieFor()->endNote() ? " tie>" : "") << (n->tieBack() ? " <tie" : "")
                            << "]";
                    }
                    for (const Articulation* a : c->articulations()) {
                        out << " " << SymNames::nameForSymId(a->symId()).ascii();
                    }
                } else {
                    out << " rest";
                }
                out << "\n";
            }
        }
    }
    for (const auto& [tick, sp] : score->spannerMap().map()) {
        (void)tick;
        out << "spanner " << sp->typeName() << " " << sp->tick().toString().toStdString() << "-"
            << sp->tick2().toString().toStdString() << " t" << sp->track() << "\n";
    }
    return out.str();
}

//! Files through the whole load road (container, version gate, default style, reader), then laid out.
class ReadLegacyFiles : public layouttests::LayoutTestScore
{
protected:
    orva::Ret loadFile(MasterScore* score, const std::string& file)
    {
        orva::ByteArray bytes;
        {
            orva::io::Buffer buf(&bytes);
            buf.open(orva::io::IODevice::WriteOnly);
            orva::ZipWriter zip(&buf);
            zip.addFile("Legacy.tvxx", rlBytes(file));
            zip.close();
        }
        orva::io::Buffer rbuf(&bytes);
        TvxReader::Params params;
        params.device = &rbuf;
        params.filePath = "Legacy.tvxz";
        TvxReader reader(params);
        EXPECT_TRUE(reader.open().success());
        prepare(score);
        rw::ReadInOutData data;
        return TvxLoader().loadTvxz(score, reader, &data);
    }
};

TEST_F(ReadLegacyFiles, the_piano_files_of_formats_206_and_302_read_as_the_same_music_in_the_current_format)
{
    auto ref = std::make_unique<MasterScore>();
    const orva::Ret refRet = loadFile(ref.get(), rlFile("legacy470.tvx"));
    ASSERT_TRUE(refRet.success()) << refRet.text();
    const std::string expected = rlDump(ref.get());
    ASSERT_NE(expected.find("tie>"), std::string::npos);
    ASSERT_NE(expected.find("tuplet 3/2"), std::string::npos);

    for (const char* file : { "legacy206.tvx", "legacy302.tvx" }) {
        SCOPED_TRACE(file);
        auto score = std::make_unique<MasterScore>();
        const orva::Ret ret = loadFile(score.get(), rlFile(file));
        ASSERT_EQ(ret.code(), 0) << ret.text();
        EXPECT_EQ(rlDump(score.get()), expected);
        EXPECT_EQ(score->metaTag(u"workTitle"), u"Legacy Piece");

        layoutScore(score.get());
        EXPECT_FALSE(score->pages().empty());
        EXPECT_FALSE(score->systems().empty());
    }
}
}
