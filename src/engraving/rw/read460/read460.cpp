/*
 * Reads a score file of this format into a Score. readScoreFile walks the root-level elements,
 * keeps the program version and revision only for a master score, and hands each "Score" element
 * to readScoreTag. readScoreTag sends each child tag to its reader, and sends a nested "Score" to
 * r460ReadPartScore, which recurses into readScoreTag for an excerpt. Once the children are read,
 * connectors are repaired, key signatures saved with only their concert key get a written key, and
 * the score is finished. One ReadContext carries the current score, track, excerpt track mapping,
 * links and nesting depth through all of these steps.
 */
#include "read460.h"

#include "global/log.h"
#include "global/modularity/ioc.h"

#include "engraving/dom/audio.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/engravingerrors.h"
#include "engraving/infrastructure/eid.h"
#include "engraving/iengravingfontsprovider.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/compat/readstyle.h"
#include "engraving/rw/compat/tremolocompat.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/rw/scoremetatags.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"

#include "engraving/rw/read410/readcontext.h"

#include "readcontext.h"
#include "staffread.h"
#include "tread.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// The lyrics item of a dash line, or null (a partial lyrics line has none of its own).
Lyrics* r460LineLyrics(Spanner* sp)
{
    // The type check is exact, so a PARTIAL_LYRICSLINE that connectDashLines casts to LyricsLine
    // takes the null path here.
    if (sp->type() != ElementType::LYRICSLINE) {
        return nullptr;
    }
    return static_cast<LyricsLine*>(sp)->lyrics();
}

// Collects zero-based staff indices from each Instance's staffId, so staffId="3" gives 2; an id
// that does not parse, or is 1 or less, is dropped. Staves are attached later in r460FinishScore,
// once all staves exist.
void r460ReadSystemObjects(Score* score, XmlReader& e, std::vector<size_t>& staffList)
{
    score->clearSystemObjectStaves();
    while (e.readNextStartElement()) {
        if (e.name() == "Instance") {
            bool ok = false;
            const int id = e.attribute("staffId").toInt(&ok);
            if (ok && id > 1) {
                staffList.push_back(size_t(id - 1));
            }
        }
        // Called for every child, Instance included, because only the attribute is used and the
        // element's contents are discarded.
        e.skipCurrentElement();
    }
}

// A key signature saved with its concert key alone shows on a transposing staff the concert key
// transposed by the instrument in force there, as it would had the key been entered there; a
// score shown at concert pitch, and a staff that does not transpose, show the concert key.
void r460WriteKeysOfConcertKeys(Score* score, ReadContext& ctx)
{
    // Nothing to do unless the context recorded such signatures while reading.
    if (!ctx.hasKeySigsWithoutWrittenKey()) {
        return;
    }
    const bool concertPitch = score->style().value(Sid::concertPitch).value<bool>();
    const SegmentType types = SegmentType::KeySig | SegmentType::KeySigCourtesy;
    // next1 walks both segment types across the whole score, not just one measure.
    for (Segment* s = score->firstSegment(types); s; s = s->next1(types)) {
        for (EngravingItem* e : s->elist()) {
            if (!e || !e->isKeySig()) {
                continue;
            }
            KeySig* ks = static_cast<KeySig*>(e);
            // Taken in every case, so that the part scores read later start from their own.
            if (!ctx.takeKeySigWithoutWrittenKey(ks) || concertPitch) {
                continue;
            }
            KeySigEvent ev = ks->keySigEvent();
            Part* part = ks->part();
            const Instrument* instr = part ? part->instrument(s->tick()) : nullptr;
            Interval v = instr ? instr->transpose() : Interval();
            // An atonal signature, or an instrument with no transposition, keeps the concert key
            // as read.
            if (ev.isAtonal() || v.isZero()) {
                continue;
            }
            // The instrument's interval is reversed so that transposing the concert key by it
            // gives the key shown on the staff.
            v.flip();
            ev.setKey(Transpose::transposeKey(ev.concertKey(), v, part->preferSharpFlat()));
            // A signature that already shows the computed key is left alone, and its staff's key
            // list is not touched.
            if (ev.key() == ks->key()) {
                continue;
            }
            ks->setKeySigEvent(ev);
            // A courtesy signature stands outside the staff's key list.
            if (s->isType(SegmentType::KeySig) && !ks->generated() && ks->staff()) {
                // Keeps the staff's key list at this tick in step with the signature shown.
                ks->staff()->setKey(s->tick(), ev);
            }
        }
    }
}

// Ties are connected before dash lines are linked, and harmony channels are updated before the
// master rebuilds its MIDI mapping. Saved system-object staff indices that name no staff are
// passed over.
void r460FinishScore(Score* score, const std::vector<size_t>& systemObjectStaves, const ReadContext& ctx)
{
    score->connectTies(false);
    if (!ctx.linksByLocation()) {
        // Only current-format dash lines search their next syllable; the older formats' lines
        // keep what their reader gave them.
        Read460::connectDashLines(score);
    }
    score->setFileDivision(480);
    for (Part* p : score->parts()) {
        for (auto& [tick, instr] : p->instruments()) {
            (void)tick;
            instr->updateInstrumentId();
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
    for (size_t idx : systemObjectStaves) {
        if (Staff* st = score->staff(idx)) {
            score->addSystemObjectStaff(st);
        }
    }
}

void r460ReadPartScore(Score* score, XmlReader& e, ReadContext& ctx)
{
    // Cleared so the mapping built while reading belongs only to this part score.
    ctx.tracks().clear();
    MasterScore* master = score->masterScore();
    // When there is no master, enterNested is never called, and leaveNested is reached only on the
    // success path, so the depth stays balanced.
    if (!master || !ctx.enterNested()) {
        // Part scores nest only as deep as a file can sensibly hold them.
        LOGD() << "part score not read";
        e.skipCurrentElement();
        return;
    }
    Score* partScore = master->createPartScore();
    // The default style goes in first, so a Style element inside the part score overrides it.
    compat::ReadStyleHook::setupDefaultStyle(partScore);

    Excerpt* ex = new Excerpt(master);
    ex->setExcerptScore(partScore);

    // Reset so the part's first measure does not chain onto the outer score's last one.
    ctx.setLastMeasure(nullptr);
    Score* outer = ctx.score();
    // Readers use ctx.score() as the target, so it points at the part score only while its element
    // is read and is then restored.
    ctx.setScore(partScore);
    Read460::readScoreTag(partScore, e, ctx);
    ctx.setScore(outer);

    // Measures are linked to the master only after the part's own measures all exist.
    partScore->linkMeasures(master);
    ex->setTracksMapping(ctx.tracks());
    master->addExcerpt(ex);
    ctx.leaveNested();
}
}

// For every lyrics line that is not an end melisma and has its own syllable, nextLyrics finds the
// following syllable. track2 takes that syllable's track, or the line's own track when none is
// found, so the line never points at a stale track.
void Read460::connectDashLines(Score* score)
{
    for (auto& [tick, sp] : score->spannerMap().map()) {
        (void)tick;
        if (sp->type() != ElementType::LYRICSLINE && sp->type() != ElementType::PARTIAL_LYRICSLINE) {
            continue;
        }
        LyricsLine* line = static_cast<LyricsLine*>(sp);
        if (line->isEndMelisma()) {
            continue;
        }
        Lyrics* lyrics = r460LineLyrics(sp);
        if (!lyrics) {
            // A partial line has no syllable of its own to start the search from.
            continue;
        }
        Lyrics* next = nextLyrics(lyrics);
        line->setNextLyrics(next);
        line->setTrack2(next ? next->track() : line->track());
    }
}

// The single place where the entry points below get their context, each owning it for one read
// only.
std::unique_ptr<ReadContext> Read460::makeContext(Score* score) const
{
    return std::make_unique<ReadContext>(score);
}

Ret Read460::readScoreFile(Score* score, XmlReader& e, rw::ReadInOutData* data)
{
    const std::unique_ptr<ReadContext> ctx = makeContext(score);
    return readScoreFile(score, e, data, *ctx);
}

Ret Read460::readScoreFile(Score* score, XmlReader& e, rw::ReadInOutData* data, ReadContext& ctx)
{
    // data may be null; the settings step is called regardless.
    ctx.applyLoadSettings(data);
    if (data) {
        if (!score->isMaster() && ctx.linksByLocation()) {
            // A part score read from a file of its own finds its main copies in the master's table.
            static_cast<read410::ReadContext&>(ctx).initLinks(data->links);
        }
    }

    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "tessiva") {
            // The root's children are read as if they stood at this level.
            continue;
        } else if (tag == "programVersion") {
            const String v = e.readText();
            if (score->isMaster()) {
                score->setQuenorVersion(v);
            }
        } else if (tag == "programRevision") {
            // The revision is stored in hexadecimal.
            const int rev = e.readInt(nullptr, 16);
            if (score->isMaster()) {
                score->setQuenorRevision(rev);
            }
        } else if (tag == "Score") {
            // An error the reader raised itself counts as critical corruption; any other parse
            // error counts as a bad format.
            if (!readScoreTag(score, e, ctx)) {
                const bool raised = e.error() == XmlReader::CustomError;
                return make_ret(raised ? Err::ErrCriticallyCorrupted : Err::ErrBadFormat, e.errorString());
            }
        } else {
            e.skipCurrentElement();
        }
    }

    if (e.error() != XmlReader::NoError) {
        // A parse error outside the "Score" element (or before it) is no success either.
        LOGE() << "XML read error at byte offset " << e.byteOffset() << ": " << e.errorString();
        return make_ret(e.error() == XmlReader::CustomError ? Err::ErrCriticallyCorrupted : Err::ErrBadFormat,
                        e.errorString());
    }
    // A part score read on its own takes the track mapping built while reading its Score element.
    if (!score->isMaster() && score->excerpt()) {
        score->excerpt()->setTracksMapping(ctx.tracks());
    }
    ctx.clearOrphanedConnectors();
    if (data) {
        // The link table is handed back so a part score read later from its own file can find its
        // main copies.
        if (ctx.linksByLocation()) {
            data->links = static_cast<read410::ReadContext&>(ctx).takeLinks();
        }
    }
    ctx.handBackAudioSettings(data);
    return make_ret(Err::NoError);
}

bool Read460::readScoreTag(Score* score, XmlReader& e, ReadContext& ctx)
{
    std::vector<size_t> systemObjectStaves;

    while (e.readNextStartElement()) {
        // Reset for each tag so no element inherits the track left by the previous one.
        ctx.setTrack(nidx);
        const AsciiStringView tag(e.name());
        // With links by location, a 4.10 id is parsed from text here, while other formats use the
        // item reader.
        if (tag == "eid" && !ctx.linksByLocation()) {
            TRead::readItemEID(score, e);
        } else if (tag == "eid" && !ctx.isFormat400()) {
            // An id of a 4.10 file that does not parse leaves the score without one, silently.
            const AsciiStringView text = e.readAsciiText();
            const EID eid = EID::fromStdString(std::string_view(text.ascii(), text.size()));
            if (eid.isValid()) {
                score->setEID(eid);
            }
        } else if (rw::readScoreSettingTag(score, tag, e, ctx, rw::ScoreSettingTags::Format3AndLater)) {
            // one of the settings every generation since 3.0 writes alike
        } else if (tag == "Staff") {
            StaffRead::readStaff(score, e, ctx);
        } else if (tag == "Audio") {
            auto audio = std::make_shared<Audio>();
            TRead::read(audio.get(), e, ctx);
            if (score->isMaster()) {
                static_cast<MasterScore*>(score)->setAudio(audio);
            }
        } else if (tag == "open") {
            score->setIsOpen(e.readInt() != 0);
        } else if (tag == "showSoundFlags" && !ctx.isFormat400()) {
            // Plain value: no relayout is asked while reading.
            const bool v = e.readInt() != 0;
            if (v != score->showSoundFlags()) {
                score->setShowSoundFlags(v);
            }
        } else if (tag == "Style") {
            // The engraving font is changed only when a provider exists and knows the style's
            // music font name.
            compat::ReadStyleHook::readStyleTag(score, e);
            if (const std::shared_ptr<IEngravingFontsProvider> fonts = ctx.engravingFonts()) {
                const String name = score->style().value(Sid::musicalSymbolFont).value<String>();
                if (IEngravingFontPtr font = fonts->fontByName(name.toStdString())) {
                    score->setEngravingFont(font);
                }
            }
        } else if (rw::readScoreMetaTag(score, tag, e)) {
            // taken into the score's tags
        } else if (tag == "SystemObjects") {
            r460ReadSystemObjects(score, e, systemObjectStaves);
        } else if (tag == "SystemDividers" && !ctx.linksByLocation()) {
            TRead::readSystemDividers(score, e, ctx);
        } else if (tag == "SystemLocks" && !ctx.isFormat400()) {
            TRead::readSystemLocks(score, e);
        } else if (tag == "Part") {
            Part* part = new Part(score);
            TRead::read(part, e, ctx);
            score->appendPart(part);
        } else if (tag == "HairPin" || tag == "Ottava" || tag == "TextLine" || tag == "Volta" || tag == "Trill"
                   || tag == "Slur" || tag == "Pedal") {
            // The dummy root item serves as parent while reading; a name that yields no spanner is
            // deleted and reported as unknown.
            EngravingItem* item = Factory::createItemByName(tag, score->rootItem()->dummy());
            Spanner* sp = dynamic_cast<Spanner*>(item);
            if (!sp) {
                delete item;
                e.unknown();
                continue;
            }
            TRead::readItem(sp, e, ctx);
            score->addSpanner(sp);
        } else if (tag == "initialPartId") {
            // Only an excerpt has an initial part id; in a master score the element is skipped.
            if (score->excerpt()) {
                score->excerpt()->setInitialPartId(ID(e.readInt()));
            } else {
                e.skipCurrentElement();
            }
        } else if (tag == "Score") {
            r460ReadPartScore(score, e, ctx);
        } else {
            e.unknown();
        }
    }

    // Runs before the error check, so connectors are repaired even when reading stopped early.
    ctx.reconnectBrokenConnectors();
    if (e.error() != XmlReader::NoError) {
        if (e.error() == XmlReader::CustomError) {
            LOGE() << e.errorString();
        } else {
            LOGE() << "XML read error at byte offset " << e.byteOffset() << ": " << e.name();
        }
        return false;
    }

    // Written keys are fixed before the staves' ottavas and MIDI mapping are rebuilt in
    // r460FinishScore.
    r460WriteKeysOfConcertKeys(score, ctx);
    r460FinishScore(score, systemObjectStaves, ctx);
    return true;
}

void Read460::readTremoloCompat(compat::TremoloCompat* tc, XmlReader& e)
{
    // Skipping keeps the reader positioned after this element when there is nothing to read into.
    if (!tc) {
        e.skipCurrentElement();
        return;
    }
    // The context is built from the parent's score, so a tremolo with no parent cannot be read.
    ON_ASSERT_FAILED(tc->parent) {
        e.skipCurrentElement();
        return;
    }
    const std::unique_ptr<ReadContext> ctx = makeContext(tc->parent->score());
    // Paste mode marks this as a single-item read outside a whole score file, with its own
    // context.
    ctx->setPasteMode(true);
    TRead::read(tc, e, *ctx);
}

void Read460::doReadItem(EngravingItem* item, XmlReader& e)
{
    // A null item has its element skipped, so the reader still moves past it.
    if (!item) {
        e.skipCurrentElement();
        return;
    }
    const std::unique_ptr<ReadContext> ctx = makeContext(item->score());
    ctx->setPasteMode(true);
    TRead::readItem(item, e, *ctx);
}
}
