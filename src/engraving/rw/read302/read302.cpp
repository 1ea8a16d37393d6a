/*
 * Reads the score files of format 2.08 to 3.99: the root loop comes from the 2.06 reader, which
 * calls readScoreTag here for each "Score" element, and the staves, parts, spanners and audio
 * below it go to the 4.00 item readers with the shared read context. A nested "Score" becomes a
 * part score read by the same readScoreTag on a swapped context score, then linked to the master
 * and stored as an excerpt. After a score's children are read without XML error, r302FinishScore
 * connects ties, settles instrument ids, the tempo map, channels, MIDI mapping and ottavas.
 * Instrument ids written by 3.02 are renamed through two ordered tables.
 */
#include "read302.h"

#include <array>
#include <memory>
#include <string_view>

#include "global/log.h"

#include "engraving/dom/audio.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/engravingerrors.h"
#include "engraving/iengravingfontsprovider.h"
#include "engraving/rw/compat/compatutils.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/compat/readstyle.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/rw/read206/read206.h"
#include "engraving/rw/read400/readcontext.h"
#include "engraving/rw/read400/staffread.h"
#include "engraving/rw/read400/tread.h"
#include "engraving/rw/scoremetatags.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"

using namespace orva;

namespace tes::engraving::read302 {
namespace {
// One rename row: an instrument id, an optional track name it must also have (compared against the
// lowercased track name), and the id it becomes.
struct R302IdFix {
    std::string_view id;
    std::string_view track;   // empty: any track name
    std::string_view newId;
};

// Tried in order; the first row whose id (and track name, when given) matches wins.
constexpr std::array<R302IdFix, 10> kR302IdFixes = { {
    { "Winds", "", "winds" },
    { "harmonica-d12high-g", "", "harmonica-d10high-g" },
    { "harmonica-d12f", "", "harmonica-d10f" },
    { "harmonica-d12d", "", "harmonica-d10d" },
    { "harmonica-d12c", "", "harmonica-d10c" },
    { "harmonica-d12a", "", "harmonica-d10a" },
    { "harmonica-d12-g", "", "harmonica-d10g" },
    { "drumset", "percussion", "percussion" },
    { "cymbal", "cymbals", "marching-cymbals" },
    { "bass-drum", "bass drums", "marching-bass-drums" },
} };

// The marching line instruments were renamed as a family; only ids of that family are looked up.
constexpr std::array<R302IdFix, 14> kR302MdlFixes = { {
    { "mdl-snareline", "", "marching-snare" },
    { "mdl-snareline-a", "", "marching-snare" },
    { "mdl-snaresolo", "", "marching-snare" },
    { "mdl-snaresolo-a", "", "marching-snare" },
    { "mdl-tenorline", "", "marching-tenor-drums" },
    { "mdl-tenorsolo", "", "marching-tenor-drums" },
    { "mdl-flubs", "", "marching-tenor-drums" },
    { "mdl-bassline-10", "", "marching-bass-drums" },
    { "mdl-bassline-5", "", "marching-bass-drums" },
    { "mdl-cymballine", "", "marching-cymbals" },
    { "mdl-showtenorline", "", "drumset" },
    { "mdl-rail", "", "drumset" },
    { "mdl-drumset", "", "drumset" },
    { "mdl-sampler", "", "drumset" },
} };

// An empty track in the row matches any track; for example the row drumset/percussion renames
// "drumset" only when the lowercased track name is "percussion", otherwise the id is left to later
// rows.
bool r302Matches(const R302IdFix& row, std::string_view id, std::string_view track)
{
    return row.id == id && (row.track.empty() || row.track == track);
}

// The spatium in effect before the style is read, so that a load-time override can be put back
// over the file's value.
void r302ReadStyle(Score* score, XmlReader& e, read400::ReadContext& ctx)
{
    const double spatium = score->style().spatium();
    compat::ReadStyleHook::readStyleTag(score, e);
    // With an override, the file's own spatium is kept in the context and the score keeps the
    // spatium it had before this style.
    if (ctx.isSpatiumOverridden()) {
        ctx.setFileSpatium(score->style().spatium());
        score->style().set(Sid::spatium, spatium);
    }
    // An engraving font is set only when a font provider exists and knows the style's symbol font
    // name; otherwise the score's font is left as it was.
    if (const std::shared_ptr<IEngravingFontsProvider> fonts = ctx.engravingFonts()) {
        const String name = score->style().value(Sid::musicalSymbolFont).value<String>();
        if (IEngravingFontPtr font = fonts->fontByName(name.toStdString())) {
            score->setEngravingFont(font);
        }
    }
}

// The track mapping gathered while this part score's staves are read must belong to this excerpt
// alone, so it starts empty.
void r302ReadPartScore(Score* score, XmlReader& e, read400::ReadContext& ctx)
{
    ctx.tracks().clear();
    MasterScore* master = score->masterScore();
    // Without a master score, or once the context refuses a deeper nesting, the whole element is
    // skipped so the reader stays in step.
    if (!master || !ctx.enterNested()) {
        // Part scores nest only as deep as a file can sensibly hold them.
        LOGD() << "part score not read";
        e.skipCurrentElement();
        return;
    }
    Score* partScore = master->createPartScore();
    compat::ReadStyleHook::setupDefaultStyle(partScore);

    Excerpt* ex = new Excerpt(master);
    ex->setExcerptScore(partScore);

    // The last measure is reset so the part score's measures do not chain onto the enclosing
    // score's, and the context's score is swapped for the read and restored after it.
    ctx.setLastMeasure(nullptr);
    Score* outer = ctx.score();
    ctx.setScore(partScore);
    partScore->setIsOpen(true);
    // The result is not checked: the part score is linked and its excerpt added even after an XML
    // error, which the enclosing loop then sees on the reader.
    Read302::readScoreTag(partScore, e, ctx);
    ctx.setScore(outer);

    partScore->linkMeasures(master);
    ex->setTracksMapping(ctx.tracks());
    master->addExcerpt(ex);
    // Pairs with the successful enterNested above; every path that entered also leaves.
    ctx.leaveNested();
}

void r302FinishScore(Score* score)
{
    score->connectTies(false);
    // The division is set to 480 whatever the file wrote.
    score->setFileDivision(480);
    // A part score takes the format version of its master, so its instruments get the same
    // treatment as the master's.
    const int version = score->masterScore() ? score->masterScore()->mscVersion() : score->mscVersion();
    for (Part* p : score->parts()) {
        for (auto& [tick, instr] : p->instruments()) {
            (void)tick;
            // Only 3.02 files rename ids by the tables; every other version derives the id again
            // from the instrument.
            if (version == 302) {
                Read302::fixInstrumentId(instr);
            } else {
                instr->updateInstrumentId();
            }
        }
    }
    score->setUpTempoMap();
    for (Part* p : score->parts()) {
        p->updateHarmonyChannels(false, false);
    }
    if (MasterScore* ms = score->masterScore()) {
        ms->rebuildMidiMapping();
        ms->updateChannel();
    }
    for (Staff* st : score->staves()) {
        st->updateOttava();
    }
    // Only the master holds the excerpts, so the initial parts are assigned once, after the
    // master's own children are done.
    if (score->isMaster()) {
        compat::CompatUtils::assignInitialPartToExcerpts(static_cast<MasterScore*>(score)->excerpts());
    }
}
}

Ret Read302::readScoreFile(Score* score, XmlReader& e, rw::ReadInOutData* data)
{
    read400::ReadContext ctx(score);
    // The context lives only for this call; readRoot hands every top-level "Score" to readScoreTag
    // below.
    return read206::Read206::readRoot(score, e, data, ctx, &Read302::readScoreTag);
}

bool Read302::readScoreTag(Score* score, XmlReader& e, read400::ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        // The track is reset before each child so no child inherits the track of the one before.
        ctx.setTrack(nidx);
        const AsciiStringView tag(e.name());
        // The settings shared by all formats since 3.0 are tried first; any tag they take is not
        // looked at again.
        if (rw::readScoreSettingTag(score, tag, e, ctx, rw::ScoreSettingTags::Format3AndLater)) {
            // one of the settings every generation since 3.0 writes alike
        } else if (tag == "Staff") {
            read400::StaffRead::readStaff(score, e, ctx);
        } else if (tag == "Audio") {
            auto audio = std::make_shared<Audio>();
            read400::TRead::read(audio.get(), e, ctx);
            // Audio read in a part score is not kept: the shared pointer goes out of scope and
            // frees it.
            if (score->isMaster()) {
                static_cast<MasterScore*>(score)->setAudio(audio);
            }
        } else if (tag == "Style") {
            r302ReadStyle(score, e, ctx);
        } else if (rw::readScoreMetaTag(score, tag, e)) {
            // taken into the score's tags
        } else if (tag == "Part") {
            Part* part = new Part(score);
            read400::TRead::read(part, e, ctx);
            score->appendPart(part);
        } else if (tag == "HairPin" || tag == "Ottava" || tag == "TextLine" || tag == "Volta" || tag == "Trill"
                   || tag == "Slur" || tag == "Pedal") {
            // Spanners are created with the root item's dummy as parent; a tag the factory does
            // not make into a spanner is deleted and reported as unknown.
            EngravingItem* item = Factory::createItemByName(tag, score->rootItem()->dummy());
            Spanner* sp = dynamic_cast<Spanner*>(item);
            if (!sp) {
                delete item;
                e.unknown();
                continue;
            }
            read400::TRead::readItem(sp, e, ctx);
            score->addSpanner(sp);
        } else if (tag == "Score") {
            r302ReadPartScore(score, e, ctx);
        } else {
            e.unknown();
        }
    }

    // Broken connectors are rejoined before the error check, so this runs even when the read
    // stopped on an error.
    ctx.reconnectBrokenConnectors();
    if (e.error() != XmlReader::NoError) {
        if (e.error() == XmlReader::CustomError) {
            LOGE() << e.errorString();
        } else {
            LOGE() << "XML read error at byte offset " << e.byteOffset() << ": " << e.name();
        }
        // On error the score is left unfinished: none of the fix-ups in r302FinishScore run.
        return false;
    }

    r302FinishScore(score);
    return true;
}

void Read302::fixInstrumentId(Instrument* instrument)
{
    if (!instrument) {
        return;
    }
    // The track name is lowercased before matching, so "Cymbals" meets the row that asks for
    // "cymbals".
    const std::string id = instrument->id().toStdString();
    const std::string track = instrument->trackName().toLower().toStdString();

    // The general table wins: for example "cymbal" with track "Cymbals" becomes
    // "marching-cymbals", while "cymbal" on any other track matches no row and keeps its id.
    for (const R302IdFix& row : kR302IdFixes) {
        if (r302Matches(row, id, track)) {
            instrument->setId(String::fromUtf8(row.newId));
            return;
        }
    }
    // A prefix test: only ids starting with "mdl-" search the second table, so "mdl-flubs" becomes
    // "marching-tenor-drums"; an id in neither table is left unchanged.
    if (id.rfind("mdl-", 0) == 0) {
        for (const R302IdFix& row : kR302MdlFixes) {
            if (r302Matches(row, id, track)) {
                instrument->setId(String::fromUtf8(row.newId));
                return;
            }
        }
    }
}

// This reader reads items only through the score, so a direct tremolo or item read is marked
// unreachable.
void Read302::readTremoloCompat(compat::TremoloCompat*, XmlReader&)
{
    UNREACHABLE;
}

void Read302::doReadItem(EngravingItem*, XmlReader&)
{
    UNREACHABLE;
}
}
