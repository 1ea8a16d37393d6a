/*
 * Builds and maintains part scores (excerpts) of a master score. An Excerpt holds its master, its
 * part score, the master parts it shows, and a map from master tracks to part tracks that is
 * rebuilt from the part staves' visible voices. MasterScore::initExcerpt creates the part score,
 * createExcerpt adds part staves linked to the master's, and cloneStaves copies measures,
 * annotations, ties, tuplets and spanners as linked clones through the track map. cloneStaff and
 * cloneStaff2 copy one staff's music into another, within one score or across master and part.
 * cloneSpanner attaches each copied spanner to the copies of its anchors.
 */
#include "excerpt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "global/io/path.h"
#include "global/log.h"

#include "engraving/editing/link.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"
#include "engraving/rw/compat/dummyelement.h"

#include "beam.h"
#include "capo.h"
#include "chord.h"
#include "chordrest.h"
#include "clef.h"
#include "guitarbend.h"
#include "harmony.h"
#include "lyrics.h"
#include "note.h"
#include "ornament.h"
#include "stafftype.h"
#include "stringdata.h"
#include "spannersegment.h"
#include "linkedobjects.h"
#include "tie.h"
#include "tremolotwochord.h"
#include "tuplet.h"
#include "tupletmap.h"
#include "engraving/editing/transpose/transpose.h"
#include "factory.h"
#include "fretdiagram.h"
#include "fbox.h"
#include "hbox.h"
#include "instrument.h"
#include "layoutbreak.h"
#include "masterscore.h"
#include "measure.h"
#include "part.h"
#include "partialtie.h"
#include "rest.h"
#include "rootitem.h"
#include "score.h"
#include "segment.h"
#include "spanner.h"
#include "staff.h"
#include "tbox.h"
#include "text.h"
#include "vbox.h"

using namespace tes::engraving;
using orva::String;

// Each excerpt gets its own name-change notification, which copies never share.
Excerpt::Excerpt(MasterScore* masterScore)
    : m_masterScore(masterScore), m_nameChanged(std::make_shared<ivra::async::Notification>())
{
}

// Name, parts and initial part id are always copied. Only with withScore does the copy also take
// the track map and a clone of the part score, which is then bound to this excerpt.
Excerpt::Excerpt(const Excerpt& other, bool withScore)
    : m_masterScore(other.m_masterScore), m_name(other.m_name),
    m_nameChanged(std::make_shared<ivra::async::Notification>()), m_parts(other.m_parts),
    m_initialPartId(other.m_initialPartId)
{
    if (!withScore) {
        return;
    }
    m_tracksMapping = other.m_tracksMapping;
    if (other.m_excerptScore) {
        if (Score* s = other.m_excerptScore->clone()) {
            setExcerptScore(s);
        }
    }
}

// The excerpt owns its part score. takeExcerptScore hands it out without deleting it.
Excerpt::~Excerpt()
{
    delete m_excerptScore;
}

// Binds the score and the excerpt to each other and updates the score's part-name text and meta
// tag to the current name.
void Excerpt::setExcerptScore(Score* s)
{
    m_excerptScore = s;
    if (s) {
        s->setExcerpt(this);
        writeNameToMetaTags();
    }
}

// Gives up ownership, so the caller receives the score and is responsible for it. The score's back
// pointer is cleared first.
Score* Excerpt::takeExcerptScore()
{
    Score* s = m_excerptScore;
    m_excerptScore = nullptr;
    if (s) {
        s->setExcerpt(nullptr);
    }
    return s;
}

// With notify false only the stored name changes. The part score's text, meta tag and listeners
// keep the old name until a later notifying call or setExcerptScore.
void Excerpt::setName(const String& name, bool notify)
{
    if (m_name == name) {
        return;
    }
    m_name = name;
    if (notify) {
        writeNameToMetaTags();
        m_nameChanged->notify();
    }
}

void Excerpt::writeNameToMetaTags()
{
    if (!m_excerptScore) {
        return;
    }
    // Without a part-name text the tag stays as it is; the writer refreshes it.
    Text* text = m_excerptScore->getText(TextStyleType::INSTRUMENT_EXCERPT);
    if (!text) {
        return;
    }
    // The text gets the XML-escaped name, while the meta tag keeps the name as typed.
    text->setXmlText(m_name.toXmlEscaped());
    m_excerptScore->setMetaTag(u"partName", m_name);
}

const String& Excerpt::fileName()
{
    // An empty file name breaks the precondition; after the assertion the name is built from the
    // current name and position.
    ON_ASSERT_FAILED(!m_fileName.empty()) {
        updateFileName();
    }
    return m_fileName;
}

// Without an index, the excerpt's position in its master's list is used, and an excerpt missing
// from that list gets the bare name. Example: the third excerpt, named Flute, gets 2_Flute.
void Excerpt::updateFileName(size_t index)
{
    if (index == orva::nidx && m_masterScore) {
        const std::vector<Excerpt*>& list = m_masterScore->excerpts();
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) {
            index = size_t(it - list.begin());
        }
    }
    const String base = orva::io::escapeFileName(orva::io::path_t(m_name)).toString();
    m_fileName = index == orva::nidx ? base : String(u"%1_%2").arg(String::number(int(index)), base);
}

bool Excerpt::containsPart(const Part* part) const
{
    return std::find(m_parts.begin(), m_parts.end(), part) != m_parts.end();
}

// The excerpt's part list and the part score's parts are taken to match by position, so the index
// found here picks the score part that is removed through undo.
void Excerpt::removePart(const orva::ID& id)
{
    auto it = std::find_if(m_parts.begin(), m_parts.end(), [&id](const Part* p) { return p->id() == id; });
    if (it == m_parts.end() || !m_excerptScore) {
        return;
    }
    const size_t idx = size_t(it - m_parts.begin());
    const std::vector<Part*>& scoreParts = m_excerptScore->parts();
    // The two lists go position by position; a shorter part list is a broken excerpt.
    ON_ASSERT_FAILED(idx < scoreParts.size()) {
        return;
    }
    m_excerptScore->undoRemovePart(scoreParts[idx], idx);
}

// Counts the staves of the master parts this excerpt shows, not the staves of the part score.
size_t Excerpt::nstaves() const
{
    size_t n = 0;
    for (const Part* p : m_parts) {
        n += p->nstaves();
    }
    return n;
}

// An excerpt with no part score, or with a part score that has no parts, counts as empty.
bool Excerpt::isEmpty() const
{
    return !m_excerptScore || m_excerptScore->parts().empty();
}

// Recomputed on every read, so the map always follows the current voice visibility.
const TracksMap& Excerpt::tracksMapping()
{
    updateTracksMapping();
    return m_tracksMapping;
}

// When the map really changes, each part staff's voice visibility is recomputed from its master
// staff under the new map. Staves without a master are skipped.
void Excerpt::setTracksMapping(const TracksMap& tracks)
{
    if (m_tracksMapping == tracks) {
        return;
    }
    m_tracksMapping = tracks;
    if (!m_excerptScore || !m_masterScore) {
        return;
    }
    for (Staff* staff : m_excerptScore->staves()) {
        if (const Staff* master = m_masterScore->staffById(staff->id())) {
            staff->updateVisibilityVoices(master, m_tracksMapping);
        }
    }
}

// Maps each visible voice of each part staff from its master track to a packed part track.
// Example: part staff 0, taken from master staff 2 and showing voices 1 and 3, maps track 9 to 0
// and track 11 to 1.
void Excerpt::updateTracksMapping()
{
    if (!m_excerptScore || !m_masterScore) {
        return;
    }
    TracksMap tracks;
    const std::vector<Staff*>& staves = m_excerptScore->staves();
    for (staff_idx_t p = 0; p < staves.size(); ++p) {
        const Staff* master = m_masterScore->staffById(staves[p]->id());
        // A part staff that matches no master staff by id adds nothing to the map.
        if (!master) {
            continue;
        }
        const staff_idx_t m = master->idx();
        // The visible voices are packed from voice 0.
        voice_idx_t n = 0;
        for (voice_idx_t v = 0; v < kVoices; ++v) {
            if (staves[p]->isVoiceVisible(v)) {
                tracks.emplace(m * kVoices + v, p * kVoices + n);
                ++n;
            }
        }
    }
    // Goes through setTracksMapping, which returns early when the map has not changed.
    setTracksMapping(tracks);
}

// Replaces the part staff with a new one built with the changed visibility, then refills it from
// the master. Nothing happens when the voice is out of range or already in the requested state.
void Excerpt::setVoiceVisible(Staff* staff, voice_idx_t voice, bool visible)
{
    if (!staff || !m_excerptScore || !m_masterScore || voice >= kVoices) {
        return;
    }
    Staff* masterStaff = m_masterScore->staffById(staff->id());
    if (!masterStaff || staff->isVoiceVisible(voice) == visible) {
        return;
    }
    Part* part = staff->part();
    if (!part || part->staves().empty()) {
        return;
    }
    const bool old = staff->isVoiceVisible(voice);
    // The flag on the old staff is changed only long enough to rebuild the track map and to let
    // init copy it into the new staff.
    staff->setVoiceVisible(voice, visible);
    updateTracksMapping();

    Staff* newStaff = Factory::createStaff(part);
    newStaff->setId(staff->id());
    newStaff->init(staff);
    // The old staff gets its original visibility back before its undoable removal, so undo
    // restores it as it was.
    staff->setVoiceVisible(voice, old);

    // The staff's position within its part, so the new staff takes the same place.
    const staff_idx_t ridx = staff->idx() - part->staves().front()->idx();
    m_excerptScore->undoRemoveStaff(staff);
    m_excerptScore->undoInsertStaff(newStaff, ridx, true);

    const Measure* first = m_masterScore->firstMeasure();
    const Measure* last = m_masterScore->lastMeasure();
    // The new staff is refilled over the master's whole length, from the first measure's tick to
    // the end of the last measure.
    if (first && last) {
        cloneStaff2(masterStaff, newStaff, first->tick(), last->endTick());
    }
    // The new staff is linked to the master staff through undo.
    m_excerptScore->undo(new Link(newStaff, masterStaff));
}

// Compares case-insensitively against names the caller has already lowered. A taken name gets the
// first free numbered suffix. Example: with flute and flute (1) taken, Flute gives Flute (2). The
// loop stops only when it finds a free name.
String tes::engraving::formatUniqueExcerptName(const String& baseName, const std::vector<String>& lowerCaseNames)
{
    auto taken = [&lowerCaseNames](const String& n) {
        const String lower = n.toLower();
        return std::find(lowerCaseNames.begin(), lowerCaseNames.end(), lower) != lowerCaseNames.end();
    };
    if (!taken(baseName)) {
        return baseName;
    }
    for (int i = 1;; ++i) {
        const String candidate = baseName + String(u" (%1)").arg(i);
        if (!taken(candidate)) {
            return candidate;
        }
    }
}

// Makes one excerpt per part, each mapping the part's master tracks to part tracks from 0, but
// creates no part score. Names are checked against the master's excerpts and against those made
// earlier in the same call, so two parts with the same name get different names.
std::vector<Excerpt*> Excerpt::createExcerptsFromParts(const std::vector<Part*>& parts, MasterScore* master)
{
    std::vector<String> names;
    if (master) {
        for (const Excerpt* ex : master->excerpts()) {
            names.push_back(ex->name().toLower());
        }
    }
    std::vector<Excerpt*> result;
    result.reserve(parts.size());
    for (Part* part : parts) {
        Excerpt* ex = new Excerpt(master);
        ex->m_parts.push_back(part);
        if (!part->staves().empty()) {
            const track_idx_t start = part->startTrack();
            const track_idx_t end = part->endTrack();
            // Example: a part on master tracks 8 to 15 maps them to part tracks 0 to 7.
            for (track_idx_t i = 0; start + i < end; ++i) {
                ex->m_tracksMapping.emplace(start + i, i);
            }
        }
        const String name = formatUniqueExcerptName(part->partName(), names);
        // setName notifies, but with no part score yet only the listeners hear it.
        ex->setName(name, true);
        ex->setInitialPartId(part->id());
        names.push_back(name.toLower());
        result.push_back(ex);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Building the part score
// ---------------------------------------------------------------------------

void Excerpt::createExcerpt(Excerpt* ex)
{
    // Fills an empty part score. It creates one part and staff for each master part and staff,
    // each linked to its master, then copies the music through cloneStaves, adds a title frame and
    // the part name, transposes when the concert-pitch setting differs, rescales when the spatium
    // differs, and lays everything out.
    MasterScore* master = ex ? ex->masterScore() : nullptr;
    Score* score = ex ? ex->excerptScore() : nullptr;
    if (!master || !score) {
        LOGD("createExcerpt: no master or part score");
        return;
    }
    score->setPageNumberOffset(master->pageNumberOffset());

    // The master indices of the copied staves, in part-staff order. cloneStaves reads per-staff
    // data such as stemless flags and measure-repeat counts by these indices.
    std::vector<staff_idx_t> sourceStaves;
    for (Part* masterPart : ex->parts()) {
        Part* part = new Part(score);
        part->setId(masterPart->id());
        part->setInstrument(*masterPart->instrument(), Part::MAIN_INSTRUMENT_TICK);
        part->setPartName(masterPart->partName());
        part->setPreferSharpFlat(masterPart->preferSharpFlat());
        for (Staff* masterStaff : masterPart->staves()) {
            Staff* staff = Factory::createStaff(part);
            staff->setPart(part);
            staff->setId(masterStaff->id());
            // The part staff starts as its master staff: staff types, spans, voices, clef.
            staff->init(masterStaff);
            staff->setDefaultClefType(masterStaff->defaultClefType());
            // Linked through undo, so later edits pass between the master staff and the part
            // staff.
            score->undo(new Link(staff, masterStaff));
            score->appendStaff(staff);
            sourceStaves.push_back(masterStaff->idx());
        }
        score->appendPart(part);
    }
    // The track map has to exist before cloneStaves, which routes every track through it.
    ex->updateTracksMapping();
    cloneStaves(master, score, sourceStaves, ex->m_tracksMapping);

    // Title frame: the master's own, or a new one that carries the part's name.
    MeasureBase* masterFirst = master->first();
    MeasureBase* partFirst = score->first();
    // A part frame copies its settings from the master's first frame only when both are vertical
    // frames.
    auto takeFrameSettings = [masterFirst](MeasureBase* frame) {
        if (frame && frame->isVBox() && masterFirst && masterFirst->isVBox()) {
            static_cast<Box*>(frame)->copyValues(static_cast<Box*>(masterFirst));
        }
    };
    // A part that already starts with a vertical frame keeps it. Otherwise a title frame is made,
    // unless the master's first measure base is excluded from parts.
    if (partFirst && partFirst->isVBox()) {
        takeFrameSettings(partFirst);
    } else if (!(masterFirst && masterFirst->getProperty(Pid::EXCLUDE_FROM_PARTS).value<bool>())) {
        // The frame is this part's own and is made with the new part score: no undo step
        // may keep it (undoing the part deletes the score), and the master keeps its frames.
        VBox* frame = Factory::createTitleVBox(score->rootItem()->dummy()->system());
        // The frame goes straight into the measure list ahead of the first copied base, and the
        // tick index is rebuilt so that lookups by tick find it.
        frame->setScore(score);
        frame->setTick(partFirst ? partFirst->tick() : Fraction(0, 1));
        frame->setNext(partFirst);
        frame->setPrev(nullptr);
        score->measures()->add(frame);
        score->measures()->updateTickIndex();
        partFirst = score->first();
        takeFrameSettings(partFirst);
    }
    const bool titleFrame = partFirst && partFirst->isVBox();

    // The name goes into the title frame as text and into the meta tag. An unnamed excerpt gets
    // neither.
    if (!ex->name().empty()) {
        if (titleFrame) {
            Text* name = Factory::createText(partFirst, TextStyleType::INSTRUMENT_EXCERPT);
            name->setXmlText(ex->name().toXmlEscaped());
            name->setParent(partFirst);
            partFirst->add(name);
        }
        score->setMetaTag(u"partName", ex->name());
    }
    score->doLayout();

    // A part score shown at another pitch than the master gets its keys and chord symbols
    // written for its own setting.
    const bool masterConcert = master->style().value(Sid::concertPitch).value<bool>();
    // Keys and chord symbols are rewritten only when the part's concert-pitch setting differs from
    // the master's.
    if (score->style().value(Sid::concertPitch).value<bool>() != masterConcert) {
        const Measure* lastMeasure = score->lastMeasure();
        const Segment* lastSeg = lastMeasure ? lastMeasure->last() : nullptr;
        const Fraction end = lastSeg ? lastSeg->tick() : Fraction(0, 1);
        for (Staff* staff : score->staves()) {
            const StaffType* st = staff->staffType(Fraction(0, 1));
            Part* part = staff->part();
            // Percussion staves, and parts with a single untransposed instrument, need nothing.
            if (!part || (st && st->group() == StaffGroup::PERCUSSION)) {
                continue;
            }
            if (part->instrument(Part::MAIN_INSTRUMENT_TICK)->transpose().isZero() && part->instruments().size() == 1) {
                continue;
            }
            const staff_idx_t idx = staff->idx();
            // Keys are rewritten from tick 0 to the tick of the last segment of the last measure,
            // for the part's own setting.
            Transpose::transposeKeys(score, idx, idx + 1, Fraction(0, 1), end, masterConcert);
            const track_idx_t startTrack = idx * kVoices;
            for (Segment* sg = score->firstSegmentMM(SegmentType::ChordRest); sg; sg = sg->next1MM(SegmentType::ChordRest)) {
                Interval v = staff->transpose(sg->tick());
                if (v.isZero()) {
                    continue;
                }
                // The staff's transposition interval is reversed when the master is at concert
                // pitch.
                if (masterConcert) {
                    v.flip();
                }
                const std::vector<EngravingItem*> annotations = sg->annotations();
                for (EngravingItem* a : annotations) {
                    // Only chord symbols on one of this staff's four tracks are handled.
                    if (a->type() != ElementType::HARMONY || a->track() < startTrack || a->track() >= startTrack + kVoices) {
                        continue;
                    }
                    for (EngravingObject* o : a->linkList()) {
                        Harmony* h = static_cast<Harmony*>(o);
                        // Among the linked copies, only those on this staff are transposed.
                        if (h->staff() == a->staff()) {
                            Transpose::undoTransposeHarmony(score, h, v, true);
                        }
                    }
                }
            }
        }
    }

    // A part score with its own spatium rescales what it copied.
    const double masterSpatium = master->style().spatium();
    const double partSpatium = score->style().spatium();
    // The copies carry the master's sizes. With a different part spatium they are rescaled and the
    // style is applied again.
    if (masterSpatium != partSpatium) {
        score->spatiumChanged(masterSpatium, partSpatium);
        score->styleChanged();
    }

    score->setPlaylistDirty();
    master->rebuildMidiMapping();
    master->updateChannel();
    score->remapBracketsAndBarlines();
    score->setLayoutAll();
    score->doLayout();
}

namespace {
using ExcerptTieMap = std::unordered_map<Tie*, Tie*>;

// Defined with the staff-to-staff copies below.
void excerptCloneTuplets(ChordRest* ocr, ChordRest* ncr, Tuplet* ot, TupletMap& tupletMap, Measure* m, track_idx_t track);
void excerptAddTies(Note* on, Note* nn, ExcerptTieMap& tieMap, Score* score);
void excerptAddTremoloTwoChord(Chord* oc, Chord* nc, TremoloTwoChord*& pending);
void excerptGraceTiesAndBackSpanners(const std::vector<Chord*>& graces, Chord* nc, ExcerptTieMap& tieMap, Score* score);
std::vector<Chord*> excerptGraces(const Chord* c, bool before);
void excerptUpdateJumpPoints(const ExcerptTieMap& tieMap);

bool excerptExcluded(const EngravingItem* e)
{
    return e->getProperty(Pid::EXCLUDE_FROM_PARTS).value<bool>();
}

// An unstyled offset of a copied annotation follows the part's style again.
void excerptRestyleOffset(EngravingItem* e)
{
    // A STYLED or NOSTYLE offset is left as it is.
    if (e->propertyFlags(Pid::OFFSET) == PropertyFlags::UNSTYLED) {
        e->setPropertyFlags(Pid::OFFSET, PropertyFlags::STYLED);
        e->resetProperty(Pid::OFFSET);
    }
}

// Note-anchored spanners are copied once, when the later of their two notes is copied.
void excerptAddNoteSpanners(Note* on, Note* nn, Score* score)
{
    // With both ends known, the end is the later note unless the start lies on a higher track.
    auto endIsLater = [](const Spanner* sp) {
        // A spanner with a missing end also counts as ending later, so it is copied from the back
        // list of the new note.
        return !sp->startElement() || !sp->endElement() || sp->startElement()->track() <= sp->endElement()->track();
    };
    // The other end is looked up among the copies that match the new note. When no note is found
    // there, the spanner is logged and skipped.
    auto copyAt = [nn, score](Spanner* sp, bool atEnd) {
        EngravingItem* other = atEnd ? Spanner::startElementFromSpanner(sp, nn) : Spanner::endElementFromSpanner(sp, nn);
        if (!other || !other->isNote()) {
            LOGD("cloneStaves: cannot find spanner %s note", atEnd ? "start" : "end");
            return;
        }
        // The copy is linked to its source spanner and spans the two copied notes.
        Spanner* copy = static_cast<Spanner*>(sp->linkedClone());
        copy->setScore(score);
        if (atEnd) {
            copy->setNoteSpan(static_cast<Note*>(other), nn);
        } else {
            copy->setNoteSpan(nn, static_cast<Note*>(other));
        }
        score->addElement(copy);
    };
    // The lists are copied before the loop because adding a spanner may change them.
    for (Spanner* sp : std::vector<Spanner*>(on->spannerBack())) {
        if (endIsLater(sp)) {
            copyAt(sp, true);
        }
    }
    // A forward spanner is copied here only when the rule above does not give it to its end note.
    for (Spanner* sp : std::vector<Spanner*>(on->spannerFor())) {
        if (!(endIsLater(sp) && sp->startElement() && sp->endElement())) {
            copyAt(sp, false);
        }
    }
}

// Makes the part's copy of one measure base, with its settings. For measures with a track map, it
// also copies the annotations and chord-rests of each master track through the map and rebuilds
// ties, beams, tuplets, grace notes and tremolos. The copy is then linked to its source and
// receives copies of the base's own elements. Types not listed return null and are skipped by the
// caller.
MeasureBase* excerptCloneMeasure(MeasureBase* mb, Score* score, const Score* master, const std::vector<staff_idx_t>& sources,
                                 const TracksMap& tracks, ExcerptTieMap& tieMap)
{
    // New bases are created under the dummy's system as their parent.
    System* dummySystem = score->rootItem()->dummy()->system();
    MeasureBase* nmb = nullptr;
    switch (mb->type()) {
    case ElementType::MEASURE: {
        const Measure* m = static_cast<const Measure*>(mb);
        Measure* nm = Factory::createMeasure(dummySystem);
        nm->setTick(m->tick());
        nm->setTicks(m->ticks());
        nm->setTimesig(m->timesig());
        nm->setRepeatCount(m->repeatCount());
        nm->setRepeatStart(m->repeatStart());
        nm->setRepeatEnd(m->repeatEnd());
        nm->setRepeatJump(m->repeatJump());
        nm->setIrregular(m->irregular());
        nm->setNo(m->no());
        nm->setNoOffset(m->noOffset());
        nm->setBreakMultiMeasureRest(m->breakMultiMeasureRest());
        // Stemless flags are indexed by part staff and read from the master staff each part staff
        // came from.
        for (staff_idx_t i = 0; i < sources.size(); ++i) {
            nm->setStaffStemless(i, m->stemless(sources[i]));
        }
        nmb = nm;
        break;
    }
    case ElementType::HBOX:
        nmb = Factory::createHBox(dummySystem);
        break;
    case ElementType::FBOX:
        nmb = Factory::createFBox(dummySystem);
        break;
    case ElementType::TBOX: {
        TBox* box = Factory::createTBox(dummySystem);
        const TBox* source = static_cast<const TBox*>(mb);
        if (source->text() && box->text()) {
            // The frame's text follows the master's.
            box->text()->setXmlText(source->text()->xmlText());
            box->text()->linkTo(source->text());
            box->text()->setScore(score);
        }
        nmb = box;
        break;
    }
    case ElementType::VBOX:
        nmb = static_cast<const Box*>(mb)->isTitleFrame() ? Factory::createTitleVBox(dummySystem)
              : Factory::createVBox(dummySystem);
        break;
    default:
        return nullptr;
    }
    // Frames take their tick and length here; measures took theirs above.
    if (!nmb->isMeasure()) {
        nmb->setTick(mb->tick());
        nmb->setTicks(mb->ticks());
    }

    // Music is copied only when a map or a source list is given and the master has staves.
    // cloneMeasures passes neither and gets bases without music.
    if (nmb->isMeasure() && !(tracks.empty() && sources.empty()) && master->nstaves() > 0) {
        Measure* m = static_cast<Measure*>(mb);
        Measure* nm = static_cast<Measure*>(nmb);
        // Every master track is visited, so system annotations on track 0 are copied even when the
        // track has no mapping.
        const track_idx_t ntracks = master->nstaves() * kVoices;
        // Fewer part tracks than the part's staves hold: some voices are hidden.
        const Excerpt* ex = score->excerpt();
        // Example: one part staff showing voices 0 and 2 has two map entries against four slots,
        // so voices count as hidden.
        const bool hiddenVoices = ex && tracks.size() != kVoices * ex->nstaves();
        for (track_idx_t t = 0; t < ntracks; ++t) {
            const auto range = tracks.equal_range(t);
            // d is the first destination of t. A track may map to several destinations, which the
            // loop below handles one by one.
            const track_idx_t d = range.first == range.second ? orva::nidx : range.first->second;
            TupletMap tupletMap;
            TremoloTwoChord* pendingTremolo = nullptr;
            for (Segment* sg = m->first(); sg; sg = sg->next()) {
                Segment* ns = nullptr;
                // The part segment is fetched only when something is added, so segments without
                // copies are never created.
                auto partSegment = [&]() {
                    if (!ns) {
                        ns = nm->getSegment(sg->segmentType(), sg->tick());
                    }
                    return ns;
                };
                for (EngravingItem* a : sg->annotations()) {
                    if (a->generated() || a->track() != t || excerptExcluded(a)) {
                        continue;
                    }
                    const bool system = a->systemFlag();
                    // A staff annotation needs a mapped track. A system annotation is copied once,
                    // from track 0, and lands on track 0 when that track is unmapped.
                    if (!((d != orva::nidx && !system) || (t == 0 && system))) {
                        continue;
                    }
                    EngravingItem* na = a->linkedClone();
                    excerptRestyleOffset(na);
                    na->setTrack(d == orva::nidx ? 0 : d);
                    na->setScore(score);
                    // A fret diagram's chord symbol gets the same offset reset, track and score as
                    // the diagram.
                    if (na->type() == ElementType::FRET_DIAGRAM) {
                        if (Harmony* h = static_cast<FretDiagram*>(na)->harmony()) {
                            excerptRestyleOffset(h);
                            h->setTrack(na->track());
                            h->setScore(score);
                        }
                    }
                    partSegment()->add(na);
                }
                // Unmapped tracks and courtesy signatures get no chord-rests or signatures.
                if (d == orva::nidx || sg->segmentType() == SegmentType::KeySigCourtesy
                    || sg->segmentType() == SegmentType::TimeSigCourtesy) {
                    continue;
                }
                EngravingItem* e = sg->element(t);
                for (auto it = range.first; it != range.second; ++it) {
                    const track_idx_t dt = it->second;
                    if (hiddenVoices) {
                        // A hidden voice 0 must not take the staff's key or time signature along.
                        EngravingItem* sig = sg->element(t - t % kVoices);
                        const track_idx_t dt0 = dt - dt % kVoices;
                        if (sig && !sig->generated() && (sig->isKeySig() || sig->isTimeSig())) {
                            const EngravingItem* present = partSegment()->element(dt0);
                            if (!(present && (present->isKeySig() || present->isTimeSig()))) {
                                EngravingItem* ns0 = sig->linkedClone();
                                ns0->setScore(score);
                                ns0->setTrack(dt0);
                                partSegment()->add(ns0);
                            }
                        }
                    }
                    if (e && !e->generated() && !excerptExcluded(e)) {
                        const bool isSig = e->type() == ElementType::KEYSIG || e->type() == ElementType::TIMESIG;
                        // A signature already placed on this destination track, by the rule above,
                        // is not added twice.
                        if (!(isSig && partSegment()->element(dt))) {
                            EngravingItem* ne = e->linkedClone();
                            ne->setScore(score);
                            ne->setTrack(dt);
                            if (ne->type() == ElementType::REST && dt % kVoices == 0) {
                                // A rest on a part staff's first voice becomes a real rest, not a
                                // gap.
                                static_cast<Rest*>(ne)->setGap(false);
                            }
                            if (ne->isChordRest()) {
                                ChordRest* ocr = static_cast<ChordRest*>(e);
                                ChordRest* ncr = static_cast<ChordRest*>(ne);
                                // The copy's beam and tuplet pointers still lead into the master,
                                // so they are cleared and rebuilt for the part.
                                ncr->setBeam(nullptr);
                                ncr->setTuplet(nullptr);
                                // The beam is copied once, when its first chord-rest is copied.
                                if (const Beam* ob = ocr->beam(); ob && !ob->elements().empty() && ob->elements().front() == ocr) {
                                    ob->cloneStartedBy(ncr, dt, score)->setParent(nm->parentItem());
                                }
                                if (Tuplet* ot = ocr->tuplet()) {
                                    excerptCloneTuplets(ocr, ncr, ot, tupletMap, nm, dt);
                                }
                                if (e->isChord()) {
                                    Chord* och = static_cast<Chord*>(e);
                                    Chord* nch = static_cast<Chord*>(ne);
                                    // Grace notes before the chord come first, so a tie from a
                                    // grace note into the main note is already in tieMap when the
                                    // main note looks up its back tie. Grace notes after the chord
                                    // come last.
                                    excerptGraceTiesAndBackSpanners(excerptGraces(och, true), nch, tieMap, score);
                                    const std::vector<Note*>& on = och->notes();
                                    const std::vector<Note*>& nn = nch->notes();
                                    // Notes are paired by position, up to the shorter of the two
                                    // lists.
                                    for (size_t i = 0; i < std::min(on.size(), nn.size()); ++i) {
                                        excerptAddTies(on[i], nn[i], tieMap, score);
                                        excerptAddNoteSpanners(on[i], nn[i], score);
                                    }
                                    excerptGraceTiesAndBackSpanners(excerptGraces(och, false), nch, tieMap, score);
                                    // pendingTremolo holds the copy of a two-chord tremolo's first
                                    // chord until its second chord is copied on the same track.
                                    excerptAddTremoloTwoChord(och, nch, pendingTremolo);
                                }
                            }
                            partSegment()->add(ne);
                        }
                    }
                }
            }
            // A voice shown as the part's first voice needs a rest when it is silent here;
            // asked once the voice's music is in, so that the rest never lies under it.
            for (auto it = range.first; it != range.second && t % kVoices != 0; ++it) {
                const track_idx_t dt = it->second;
                if (dt % kVoices != 0) {
                    continue;
                }
                // A full-measure rest is added only when no chord-rest starts the measure on that
                // destination track.
                const Segment* firstCR = nm->first(SegmentType::ChordRest);
                if (!firstCR || !firstCR->element(dt)) {
                    Segment* crs = nm->getSegment(SegmentType::ChordRest, nm->tick());
                    Rest* rest = Factory::createRest(crs);
                    rest->setTicks(nm->ticks());
                    rest->setDurationType(TDuration(nm->ticks()));
                    rest->setTrack(dt);
                    crs->add(rest);
                }
            }
        }
    }

    // The base copy is linked to its master base through undo.
    score->undo(new Link(nmb, mb));
    // The copy is always marked as included in parts, whatever the source's flag says.
    nmb->setProperty(Pid::EXCLUDE_FROM_PARTS, false);
    for (EngravingItem* e : mb->el()) {
        // Line and page breaks are not copied; only section breaks are.
        if (e->type() == ElementType::LAYOUT_BREAK && !static_cast<LayoutBreak*>(e)->isSectionBreak()) {
            continue;
        }
        track_idx_t track = orva::nidx;
        if (e->track() != orva::nidx) {
            const auto it = tracks.find(e->track());
            track = it == tracks.end() ? orva::nidx : it->second;
            // Of a system item, only the instance on the top staff is copied.
            if (e->systemFlag() && !e->isTopSystemObject()) {
                continue;
            }
            if (track == orva::nidx) {
                // An unmapped item is still copied when it is a system item on track 0, which goes
                // to track 0, or a fret diagram inside a fret box, which keeps its track.
                if (e->systemFlag() && e->track() == 0) {
                    track = 0;
                } else if (e->type() == ElementType::FRET_DIAGRAM && static_cast<const FretDiagram*>(e)->isInFretBox()) {
                    track = e->track();
                } else {
                    continue;
                }
            }
        }
        // The part-name text is not copied from the master; createExcerpt adds the part's own.
        if (e->isTextBase() && static_cast<const TextBase*>(e)->textStyleType() == TextStyleType::INSTRUMENT_EXCERPT) {
            continue;
        }
        // Texts and section breaks become linked copies with autoplace turned on. Other elements
        // become plain clones.
        const bool linked = e->isTextBase() || e->type() == ElementType::LAYOUT_BREAK;
        EngravingItem* ne = linked ? e->linkedClone() : e->clone();
        if (linked) {
            ne->setAutoplace(true);
        }
        ne->setScore(score);
        ne->setTrack(track);
        nmb->add(ne);
    }
    return nmb;
}
}

// Copies the master's measure list into the part score, where an excluded base contributes only
// its section break. Then it copies per-staff measure-repeat counts and spanners, and finally
// rebuilds tie jump points once every tie copy exists.
void Excerpt::cloneStaves(Score* master, Score* score, const std::vector<staff_idx_t>& sourceStavesIndexes, const TracksMap& tracks)
{
    if (!master || !score) {
        return;
    }
    MeasureBaseList* list = score->measures();
    ExcerptTieMap tieMap;
    for (MeasureBase* mb = master->first(); mb; mb = mb->next()) {
        if (excerptExcluded(mb)) {
            // Only its section break reaches the part, on the part's last measure base.
            LayoutBreak* sb = mb->sectionBreakElement();
            // The break goes onto the last part base copied so far, and is dropped when there is
            // none yet.
            if (sb && list->last()) {
                EngravingItem* copy = sb->linkedClone();
                copy->setScore(score);
                copy->setParent(list->last());
                score->doUndoAddElement(copy);
            }
            continue;
        }
        if (MeasureBase* nmb = excerptCloneMeasure(mb, score, master, sourceStavesIndexes, tracks, tieMap)) {
            list->append(nmb);
        }
    }
    // The tick index is rebuilt once, after all appends.
    list->updateTickIndex();

    for (size_t i = 0; i < sourceStavesIndexes.size(); ++i) {
        Measure* pm = score->firstMeasure();
        // Master and part measures are walked in step, and the walk ends at the shorter list.
        for (Measure* m = master->firstMeasure(); m && pm; m = m->nextMeasure(), pm = pm->nextMeasure()) {
            pm->setMeasureRepeatCount(m->measureRepeatCount(sourceStavesIndexes[i]), i);
        }
    }

    if (score->nstaves() == 0) {
        return;
    }
    // The spanners are collected first, so adding copies does not disturb the map being walked.
    std::vector<Spanner*> spanners;
    for (const auto& [tick, sp] : master->spannerMap().map()) {
        (void)tick;
        spanners.push_back(sp);
    }
    for (Spanner* s : spanners) {
        if (excerptExcluded(s)) {
            continue;
        }
        // A system spanner goes to track 0 of the part.
        if (s->systemFlag()) {
            cloneSpanner(s, score, 0, 0);
            continue;
        }
        const auto r1 = tracks.equal_range(s->track());
        const auto r2 = tracks.equal_range(s->effectiveTrack2());
        if (r1.first == r1.second || r2.first == r2.second) {
            continue;
        }
        // A spanner is copied once per destination pair, and only when both of its ends map to the
        // same number of tracks. Otherwise it is left out.
        if (std::distance(r1.first, r1.second) != std::distance(r2.first, r2.second)) {
            continue;
        }
        for (auto a = r1.first, b = r2.first; a != r1.second; ++a, ++b) {
            cloneSpanner(s, score, a->second, b->second);
        }
    }
    excerptUpdateJumpPoints(tieMap);
}

// With empty maps, excerptCloneMeasure copies only the measure bases and their own elements, with
// no staff music.
void Excerpt::cloneMeasures(Score* master, Score* score)
{
    if (!master || !score) {
        return;
    }
    ExcerptTieMap tieMap;
    for (MeasureBase* mb = master->first(); mb; mb = mb->next()) {
        if (MeasureBase* nmb = excerptCloneMeasure(mb, score, master, {}, {}, tieMap)) {
            score->measures()->append(nmb);
        }
    }
    score->measures()->updateTickIndex();
    excerptUpdateJumpPoints(tieMap);
}

// Makes a linked copy on the given tracks, parks it on the dummy, finds its start and end anchors
// in the target score, and adds it through undo. A copy that lacks either anchor is deleted.
void Excerpt::cloneSpanner(Spanner* s, Score* score, track_idx_t track, track_idx_t track2)
{
    // A system line is copied from the top staff's instance only.
    if (!s || !score || (s->systemFlag() && s->track() != 0)) {
        return;
    }
    Spanner* ns = static_cast<Spanner*>(s->linkedClone());
    ns->setScore(score);
    ns->moveToDummy();
    ns->setTrack(track);
    // A source spanner without a second track gives a copy without one.
    ns->setTrack2(s->track2() == orva::nidx ? orva::nidx : track2);

    const ElementType t = s->type();
    // A slur-like spanner needs the target-score copies of its own chord-rests as anchors.
    if (t == ElementType::SLUR || t == ElementType::HAMMER_ON_PULL_OFF || t == ElementType::TAPPING_HALF_SLUR) {
        // A slur hangs on the copies of its own chord-rests in the target score.
        auto copyIn = [score](ChordRest* source, const Fraction& tick, track_idx_t tr) -> EngravingItem* {
            // Searches the source chord-rest's linked copies for one in the target score at the
            // copy's tick and track.
            if (!source) {
                return nullptr;
            }
            for (EngravingObject* o : source->linkList()) {
                if (o == source || o->score() != score) {
                    continue;
                }
                ChordRest* cr = static_cast<ChordRest*>(o);
                if (cr->tick() == tick && cr->track() == tr) {
                    return cr;
                }
            }
            return nullptr;
        };
        ns->setStartElement(copyIn(s->startCR(), ns->tick(), track));
        ns->setEndElement(copyIn(s->endCR(), ns->tick2(), track2));
        if (!ns->startElement()) {
            LOGD("clone Slur: no start element");
        }
        if (!ns->endElement()) {
            LOGD("clone Slur: no end element");
        }
    } else if (t == ElementType::TRILL) {
        // A trill always computes its start again; its end is kept.
        ns->computeStartElement();
    } else {
        // Other spanners keep anchors that are already in the target score and compute the rest.
        if (!ns->startElement() || ns->startElement()->score() != score) {
            ns->computeStartElement();
        }
        if (!ns->endElement() || ns->endElement()->score() != score) {
            ns->computeEndElement();
        }
    }
    if (!ns->startElement() || !ns->endElement()) {
        // Nothing to hang on: the copy goes.
        if (EngravingItem* se = ns->startElement(); se && se->isChord()) {
            static_cast<Chord*>(se)->startingSpanners().erase(ns);
        }
        if (EngravingItem* ee = ns->endElement(); ee && ee->isChord()) {
            static_cast<Chord*>(ee)->endingSpanners().erase(ns);
        }
        LOGD() << "No start or end element, can't add spanner: " << ns->tick().toString();
        delete ns;
        return;
    }
    score->doUndoAddElement(ns);
    // The copy takes its styled values from the part's style once it has been added.
    ns->styleChanged();
}

// ---------------------------------------------------------------------------
// Excerpts of a master score
// ---------------------------------------------------------------------------

void MasterScore::initExcerpt(Excerpt* ex)
{
    // An excerpt that is already set up is only laid out again. Otherwise a new part score with
    // multimeasure rests turned on is bound to it, initParts and createExcerpt run in that order,
    // and the excerpt is marked as set up.
    if (!ex) {
        return;
    }
    if (ex->inited()) {
        if (Score* s = ex->excerptScore()) {
            s->doLayout();
        }
        return;
    }
    Score* score = new Score(this, true);
    ex->setExcerptScore(score);
    score->style().set(Sid::createMultiMeasureRests, true);
    initParts(ex);
    Excerpt::createExcerpt(ex);
    ex->setInited(true);
    // Parts place time signatures in the staves whatever the master does.
    if (score->style().value(Sid::timeSigPlacement) != DefaultStyle::defaultStyle().value(Sid::timeSigPlacement)) {
        score->resetStyleValue(Sid::timeSigPlacement);
    }
}

void MasterScore::initAndAddExcerpt(Excerpt* ex, bool direct)
{
    initExcerpt(ex);
    // Notation layer: an addition through undo unless asked to be made directly
    if (direct) {
        addExcerpt(ex);
    } else {
        undo(new AddExcerpt(ex));
    }
}

// Binds each part staff to an unused linked master staff: the staff and its part take the master's
// ids, and the master part joins the excerpt's list. counter walks through a part's staves so each
// master part is read once, at its first matched staff. Example: with master parts of 2 and 1
// staves, the first and third part staves add parts.
void MasterScore::initParts(Excerpt* ex)
{
    Score* partScore = ex ? ex->excerptScore() : nullptr;
    if (!partScore) {
        return;
    }
    std::set<orva::ID> assigned;
    size_t counter = 1;
    for (Staff* staff : partScore->staves()) {
        const LinkedObjects* links = staff->links();
        if (!links) {
            continue;
        }
        Staff* masterStaff = nullptr;
        for (EngravingObject* o : *links) {
            Staff* ls = static_cast<Staff*>(o);
            // Takes the first linked master staff whose id is not yet taken, so two part staves
            // never claim the same master staff.
            if (ls != staff && ls->score() == this && !assigned.count(ls->id())) {
                masterStaff = ls;
                break;
            }
        }
        if (!masterStaff) {
            continue;
        }
        staff->setId(masterStaff->id());
        Part* masterPart = masterStaff->part();
        if (staff->part() && masterPart) {
            staff->part()->setId(masterPart->id());
        }
        assigned.insert(masterStaff->id());
        if (--counter == 0 && masterPart) {
            std::vector<Part*>& parts = ex->parts();
            if (std::find(parts.begin(), parts.end(), masterPart) == parts.end()) {
                parts.push_back(masterPart);
            }
            counter = std::max<size_t>(masterPart->nstaves(), 1);
        }
    }
    // The track map is rebuilt from the staves as they are now bound.
    ex->updateTracksMapping();
}

// Gives each single-staff part whose first staff is not a drum staff a second, tablature staff,
// linked to the first and filled from it. Then it moves spanners to their staves' new indices and
// copies the spanners of tabbed staves onto the tablature staves.
void Excerpt::createLinkedTabs(MasterScore* score)
{
    if (!score) {
        return;
    }
    // Spanners by the staff index they had before any tablature staff went in.
    std::map<staff_idx_t, std::vector<Spanner*>> spannersByStaff;
    for (const auto& [tick, sp] : score->spannerMap().map()) {
        (void)tick;
        spannersByStaff[sp->staffIdx()].push_back(sp);
    }
    std::map<staff_idx_t, staff_idx_t> newIndex;
    std::set<staff_idx_t> tabbed;
    staff_idx_t oldIdx = 0;
    staff_idx_t newIdx = 0;
    const std::vector<Part*> parts = score->parts();
    for (Part* part : parts) {
        const size_t n = part->nstaves();
        // Parts that already have several staves, or whose first staff is a drum staff, get no
        // tablature but are still renumbered.
        if (n == 1 && !part->staff(0)->isDrumStaff(Fraction(0, 1))) {
            part->setStaves(2);
            Staff* first = part->staff(0);
            Staff* second = part->staff(1);
            if (!first || !second) {
                continue;
            }
            // Spanners are not copied here; they are handled below, once all the new indices are
            // known.
            Excerpt::cloneStaff(first, second, false);
            const int strings = part->instrument()->stringData()->strings();
            // The six-string preset is the default for any string count other than those listed.
            StaffTypes preset = StaffTypes::TAB_6SIMPLE;
            switch (strings) {
            case 4: preset = StaffTypes::TAB_4SIMPLE;
                break;
            case 5: preset = StaffTypes::TAB_5SIMPLE;
                break;
            case 7: preset = StaffTypes::TAB_7SIMPLE;
                break;
            case 8: preset = StaffTypes::TAB_8SIMPLE;
                break;
            case 9: preset = StaffTypes::TAB_9SIMPLE;
                break;
            case 10: preset = StaffTypes::TAB_10SIMPLE;
                break;
            default:
                break;
            }
            if (const StaffType* st = StaffType::preset(preset)) {
                second->setStaffType(Fraction(0, 1), *st);
            }
            second->setLines(Fraction(0, 1), strings);
            tabbed.insert(oldIdx);
            // Example: parts of 1, 2 and 1 staves, with the first and last tabbed, move old staves
            // 0, 1, 2, 3 to 0, 2, 3, 4, and the tablature staves take 1 and 5.
            newIndex[oldIdx] = newIdx;
            oldIdx += 1;
            newIdx += 2;
        } else {
            for (size_t i = 0; i < n; ++i) {
                newIndex[oldIdx + i] = newIdx + i;
            }
            oldIdx += n;
            newIdx += n;
        }
    }
    for (const auto& [s, list] : spannersByStaff) {
        const auto it = newIndex.find(s);
        if (it == newIndex.end()) {
            continue;
        }
        const staff_idx_t t = it->second;
        for (Spanner* sp : list) {
            // A spanner keeps its voices and changes only its staff.
            const voice_idx_t v1 = sp->track() % kVoices;
            const voice_idx_t v2 = sp->track2() % kVoices;
            sp->setTrack(t * kVoices + v1);
            sp->setTrack2(t * kVoices + v2);
            for (SpannerSegment* ss : sp->spannerSegments()) {
                ss->setTrack(t * kVoices + v1);
            }
            if (tabbed.count(s)) {
                // The tablature copy goes on the staff directly below.
                Excerpt::cloneSpanner(sp, score, (t + 1) * kVoices + v1, (t + 1) * kVoices + v2);
            }
        }
    }
}

void MasterScore::initEmptyExcerpt(Excerpt* ex)
{
    // Gives an excerpt that is not yet set up a part score containing copies of the master's
    // measure bases, with no staves or music.
    if (!ex || ex->inited()) {
        return;
    }
    if (!ex->excerptScore()) {
        ex->setExcerptScore(new Score(this, true));
    }
    Excerpt::cloneMeasures(this, ex->excerptScore());
    ex->setInited(true);
}

// ---------------------------------------------------------------------------
// Copying a staff's content into another staff, chord by chord
// ---------------------------------------------------------------------------

namespace {
// A copy put into a new context takes the source's sizes to its own spatium.
void excerptRescale(EngravingItem* copy, const EngravingItem* source)
{
    // Each element of the copy whose spatium differs from the source's is rescaled from the source
    // spatium to its own. Spatiums equal to within one part in a billion count as the same.
    const double sourceSpatium = source->spatium();
    copy->scanElements([sourceSpatium](EngravingItem* e) {
        const double own = e->spatium();
        const bool equal = std::abs(sourceSpatium - own) * 1e9 <= std::min(std::abs(sourceSpatium), std::abs(own));
        if (!equal) {
            e->spatiumChanged(sourceSpatium, own);
        }
    });
}

Tuplet* excerptMakeTupletClone(Tuplet* source, track_idx_t track, Measure* m, TupletMap& tupletMap)
{
    // Each tuplet copy is linked, put on the track and measure, restyled, rescaled and recorded in
    // tupletMap, so later chord-rests of the same tuplet reuse it.
    Tuplet* clone = static_cast<Tuplet*>(source->linkedClone());
    clone->setTrack(track);
    clone->setParent(m);
    clone->styleChanged();
    excerptRescale(clone, source);
    tupletMap.add(source, clone);
    return clone;
}

void excerptCloneTuplets(ChordRest* ocr, ChordRest* ncr, Tuplet* ot, TupletMap& tupletMap, Measure* m,
                         track_idx_t track)
{
    ot->setTrack(ocr->track());
    Tuplet* nt = tupletMap.findNew(ot);
    if (!nt) {
        nt = excerptMakeTupletClone(ot, track, m, tupletMap);
        // Outward: stop at the first outer clone that exists already, which is attached to its
        // own outer clone since it was made.
        Tuplet* source = ot;
        Tuplet* clone = nt;
        // Example: a triplet inside a quintuplet, reached for the first time, creates the triplet
        // copy and then the quintuplet copy, which takes it in. A later triplet in the same
        // quintuplet finds the quintuplet copy and stops there.
        while (source->tuplet()) {
            Tuplet* outerSource = source->tuplet();
            Tuplet* outerClone = tupletMap.findNew(outerSource);
            const bool existed = outerClone != nullptr;
            if (!outerClone) {
                outerClone = excerptMakeTupletClone(outerSource, track, m, tupletMap);
            }
            outerClone->add(clone);
            clone->setTuplet(outerClone);
            if (existed) {
                break;
            }
            source = outerSource;
            clone = outerClone;
        }
    }
    nt->add(ncr);
    ncr->setTuplet(nt);
}

// A forward tie is copied at its start note and recorded in tieMap. A back tie finds its copy
// there and is closed at the new note, so start notes must be copied before end notes. Partial
// ties are only paired, not copied.
void excerptAddTies(Note* on, Note* nn, ExcerptTieMap& tieMap, Score* score)
{
    Tie* forward = on->tieFor();
    if (forward && forward->type() == ElementType::TIE) {
        Tie* copy = static_cast<Tie*>(forward->linkedClone());
        copy->setScore(score);
        nn->setTieFor(copy);
        copy->setStartNote(nn);
        copy->setTrack(nn->track());
        tieMap[forward] = copy;
    }
    Tie* back = on->tieBack();
    if (back && back->type() == ElementType::TIE) {
        auto it = tieMap.find(back);
        if (it != tieMap.end()) {
            Tie* copy = it->second;
            nn->setTieBack(copy);
            copy->setEndNote(nn);
            copy->setTrack2(nn->track());
        } else {
            // A back tie whose forward copy was never made is logged and left open.
            LOGD("addTiesToMap: cannot find tie");
        }
    }
    // The copied note already carries its own copy of an outgoing partial tie: pair the two so
    // that the jump points of the copy are rebuilt with the others.
    if (forward && forward->type() == ElementType::PARTIAL_TIE && static_cast<PartialTie*>(forward)->isOutgoing()) {
        Tie* nf = nn->tieFor();
        if (nf && nf->type() == ElementType::PARTIAL_TIE) {
            tieMap[forward] = nf;
        }
    }
}

// Copies each spanner that ends at the source note, starting it at the copy of its start note;
// spanners without a start note are logged.
void excerptAddBackSpanners(Note* on, Note* nn, Score* score, const char* who)
{
    // A copy: adding the copies may touch the lists of linked notes.
    const std::vector<Spanner*> back = on->spannerBack();
    for (Spanner* sp : back) {
        EngravingItem* start = Spanner::startElementFromSpanner(sp, nn);
        if (start && start->isNote()) {
            Spanner* copy = static_cast<Spanner*>(sp->linkedClone());
            copy->setNoteSpan(static_cast<Note*>(start), nn);
            score->addElement(copy);
        } else {
            LOGD("%s: cannot find spanner start note", who);
        }
    }
}

// The notes of the source chord and of its copy, pair by pair (bounds-checked).
template<typename F>
void excerptForNotePairs(Chord* oc, Chord* nc, F&& f)
{
    const std::vector<Note*>& on = oc->notes();
    const std::vector<Note*>& nn = nc->notes();
    // The assertion only logs. The loop below still runs up to the shorter list.
    ON_ASSERT_FAILED(on.size() == nn.size()) {
        // Copies have the same notes by construction; go as far as both reach.
    }
    for (size_t i = 0; i < std::min(on.size(), nn.size()); ++i) {
        f(on[i], nn[i]);
    }
}

void excerptGraceTiesAndBackSpanners(const std::vector<Chord*>& graces, Chord* nc, ExcerptTieMap& tieMap, Score* score)
{
    // Each grace chord is matched in the copy by its grace index, and missing or empty ones are
    // skipped.
    for (Chord* gc : graces) {
        Chord* ngc = nc->graceNoteAt(gc->graceIndex());
        if (!ngc || gc->notes().empty()) {
            continue;
        }
        excerptForNotePairs(gc, ngc, [&](Note* o, Note* n) {
            excerptAddTies(o, n, tieMap, score);
            excerptAddBackSpanners(o, n, score, "cloneStaff2");
        });
    }
}

std::vector<Chord*> excerptGraces(const Chord* c, bool before)
{
    std::vector<Chord*> out;
    for (Chord* g : c->graceNotes()) {
        if (g->isGraceBefore() == before) {
            out.push_back(g);
        }
    }
    return out;
}

// The first chord stores its copy's tremolo as pending, and the second chord joins it. A second
// chord with nothing pending, or a chord that is neither end, is only logged.
void excerptAddTremoloTwoChord(Chord* oc, Chord* nc, TremoloTwoChord*& pending)
{
    if (!oc || !nc || !nc->tremoloTwoChord() || !oc->tremoloTwoChord()) {
        return;
    }
    TremoloTwoChord* ot = oc->tremoloTwoChord();
    if (ot->chord1() == oc) {
        pending = nc->tremoloTwoChord();
    } else if (ot->chord2() == oc) {
        if (!pending) {
            LOGD("first note for two note tremolo missing");
            return;
        }
        pending->setChord2(nc);
        nc->setTremoloTwoChord(pending, true);
    } else {
        LOGD("inconsistent two note tremolo");
    }
}

// Run after every tie copy exists. Null entries are skipped.
void excerptUpdateJumpPoints(const ExcerptTieMap& tieMap)
{
    for (const auto& [source, copy] : tieMap) {
        (void)source;
        if (copy) {
            copy->updatePossibleJumpPoints();
        }
    }
}

// Annotation types that cloneStaff leaves out of a staff copy. Fermatas and capos are handled by
// their own branches there.
bool excerptIsSkippedAnnotation(const EngravingItem* a)
{
    switch (a->type()) {
    case ElementType::DYNAMIC:
    case ElementType::LYRICS:
    case ElementType::FIGURED_BASS:
    case ElementType::STAFF_TEXT:
    case ElementType::SYSTEM_TEXT:
    case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::STRING_TUNINGS:
    case ElementType::TRIPLET_FEEL:
    case ElementType::INSTRUMENT_CHANGE:
    case ElementType::FRET_DIAGRAM:
    case ElementType::HARMONY:
        return true;
    default:
        return false;
    }
}
}

// Turns gap rests on the staff's four tracks into real rests, in chord-rest segments only.
void Excerpt::promoteGapRestsToRealRests(const Measure* m, staff_idx_t staffIdx)
{
    if (!m) {
        return;
    }
    const track_idx_t start = staffIdx * kVoices;
    for (Segment* s = m->first(); s; s = s->next()) {
        if (s->segmentType() != SegmentType::ChordRest) {
            continue;
        }
        for (track_idx_t t = start; t < start + kVoices; ++t) {
            EngravingItem* e = s->element(t);
            if (e && e->type() == ElementType::REST && static_cast<Rest*>(e)->isGap()) {
                static_cast<Rest*>(e)->setGap(false);
            }
        }
    }
}

// Copies one staff's content into another staff of the same score and links the two staves. For
// each measure and voice it copies chord-rests with their tuplets, ties, back spanners, grace
// notes and tremolos, plus the staff's annotations. It can also copy the staff's spanners.
void Excerpt::cloneStaff(Staff* src, Staff* dst, bool cloneSpanners)
{
    Score* score = src ? src->score() : nullptr;
    if (!score || !dst || dst->score() != score) {
        LOGD("cloneStaff: the staves are not of one score");
        return;
    }
    const staff_idx_t s = src->idx();
    const staff_idx_t t = dst->idx();
    if (s == orva::nidx || t == orva::nidx) {
        return;
    }
    score->undo(new Link(dst, src));

    ExcerptTieMap tieMap;
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        m->setMeasureRepeatCount(m->measureRepeatCount(s), t);
        for (voice_idx_t v = 0; v < kVoices; ++v) {
            const track_idx_t srcTrack = s * kVoices + v;
            const track_idx_t dstTrack = t * kVoices + v;
            TupletMap tupletMap;
            TremoloTwoChord* pending = nullptr;
            for (Segment* sg = m->first(); sg; sg = sg->next()) {
                EngravingItem* oe = sg->element(srcTrack);
                // Generated elements and time signatures are not copied.
                if (!oe || oe->generated() || oe->type() == ElementType::TIMESIG) {
                    continue;
                }
                EngravingItem* ne = nullptr;
                if (oe->type() == ElementType::CLEF) {
                    const Clef* clef = static_cast<const Clef*>(oe);
                    const StaffType* dstType = dst->staffType(Fraction(0, 1));
                    const bool sameGroup = dstType && ClefInfo::staffGroup(clef->concertClef()) == dstType->group();
                    // A clef is copied, unlinked, only when the target's staff group matches the
                    // clef and the target does not already have that clef at this tick.
                    if (sameGroup && dst->clefType(sg->tick()) != clef->clefTypeList()) {
                        ne = oe->clone();
                    }
                } else {
                    ne = oe->linkedClone();
                }
                if (!ne) {
                    continue;
                }
                ne->setTrack(dstTrack);
                ne->setParent(sg);
                ne->setScore(score);
                if (ne->isChordRest()) {
                    static_cast<ChordRest*>(ne)->setTuplet(nullptr);
                }
                score->undoAddElement(ne);
                if (!oe->isChordRest()) {
                    continue;
                }
                ChordRest* ocr = static_cast<ChordRest*>(oe);
                ChordRest* ncr = static_cast<ChordRest*>(ne);
                if (Tuplet* ot = ocr->tuplet()) {
                    excerptCloneTuplets(ocr, ncr, ot, tupletMap, m, dstTrack);
                }
                // Lyrics come along with the linked clone but are removed from the copy.
                for (Lyrics* l : ncr->lyrics()) {
                    l->unlink();
                    delete l;
                }
                ncr->lyrics().clear();
                ncr->checkStaffMoveValidity();

                const std::vector<EngravingItem*> annotations = sg->annotations();
                for (EngravingItem* a : annotations) {
                    if (!a) {
                        LOGD("cloneStaff: corrupted annotation found.");
                        continue;
                    }
                    // System, generated and skipped annotations, and annotations on other tracks,
                    // stay behind.
                    if (a->generated() || a->systemFlag() || a->track() != srcTrack || excerptIsSkippedAnnotation(a)) {
                        continue;
                    }
                    // Fermatas are linked copies, a capo only sets the target staff's capo
                    // settings, and other annotations are plain clones.
                    if (a->type() == ElementType::FERMATA) {
                        EngravingItem* na = a->linkedClone();
                        na->setTrack(dstTrack);
                        na->setParent(sg);
                        score->doUndoAddElement(na);
                    } else if (a->type() == ElementType::CAPO) {
                        dst->insertCapoParams(a->tick(), static_cast<const Capo*>(a)->params(), true);
                    } else {
                        EngravingItem* na = a->clone();
                        na->setTrack(dstTrack);
                        na->setParent(sg);
                        score->undoAddElement(na);
                    }
                }

                if (oe->type() != ElementType::CHORD) {
                    continue;
                }
                Chord* och = static_cast<Chord*>(oe);
                Chord* nch = static_cast<Chord*>(ne);
                auto graces = [&](bool before) {
                    for (Chord* gc : excerptGraces(och, before)) {
                        Chord* ngc = nch->graceNoteAt(gc->graceIndex());
                        if (!ngc) {
                            continue;
                        }
                        excerptForNotePairs(gc, ngc, [&](Note* o, Note* n) {
                            excerptAddTies(o, n, tieMap, score);
                            excerptAddBackSpanners(o, n, score, "cloneStaff");
                        });
                    }
                };
                // Grace notes before the chord, the chord, then grace notes after it, so each back
                // tie finds its forward copy in tieMap.
                graces(true);
                excerptForNotePairs(och, nch, [&](Note* o, Note* n) {
                    excerptAddTies(o, n, tieMap, score);
                    excerptAddBackSpanners(o, n, score, "cloneStaff");
                });
                graces(false);
                excerptAddTremoloTwoChord(och, nch, pending);
                for (Chord* g : nch->graceNotes()) {
                    g->checkStaffMoveValidity();
                }
                if (Ornament* orn = nch->findOrnament(); orn && orn->cueNoteChord()) {
                    orn->cueNoteChord()->checkStaffMoveValidity();
                }
            }
        }
    }

    if (cloneSpanners) {
        std::vector<Spanner*> spanners;
        for (const auto& [tick, sp] : score->spannerMap().map()) {
            (void)tick;
            spanners.push_back(sp);
        }
        for (Spanner* sp : spanners) {
            if (sp->systemFlag() || sp->staffIdx() != s) {
                continue;
            }
            // Example: target staff 3 and spanner voice 1 give track 13.
            const track_idx_t track = t * kVoices + sp->voice();
            const track_idx_t track2 = t * kVoices + (sp->track2() == orva::nidx ? sp->voice() : sp->track2() % kVoices);
            cloneSpanner(sp, score, track, track2);
        }
    }
    excerptUpdateJumpPoints(tieMap);
}

namespace {
// One destination track per source track of src: see cloneStaff2.
std::map<track_idx_t, track_idx_t> excerptTrackList(Staff* src, Staff* dst)
{
    // Maps each source voice track to a track on the destination staff, passing through master
    // tracks. A part track becomes a master track by reverse lookup in the source excerpt's map,
    // and a master track becomes a part track through the destination map, limited to the
    // destination staff. Between two master staves, voices map one to one. When nothing maps at
    // all, voices map one to one too.
    Score* oscore = src->score();
    Score* score = dst->score();
    const staff_idx_t s = src->idx();
    const staff_idx_t t = dst->idx();
    Excerpt* oex = oscore->isMaster() ? nullptr : oscore->excerpt();
    Excerpt* ex = score->isMaster() ? nullptr : score->excerpt();
    TracksMap otracks;
    TracksMap tracks;
    if (oex) {
        otracks = oex->tracksMapping();
    }
    if (ex) {
        tracks = ex->tracksMapping();
    }
    // Reverse lookup: the first master track whose entry points to partTrack.
    auto toMaster = [&otracks](track_idx_t partTrack) -> track_idx_t {
        for (const auto& [master, part] : otracks) {
            if (part == partTrack) {
                return master;
            }
        }
        return orva::nidx;
    };
    auto fromMaster = [&tracks, t](track_idx_t masterTrack) -> track_idx_t {
        const auto range = tracks.equal_range(masterTrack);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second >= t * kVoices && it->second < t * kVoices + kVoices) {
                return it->second;
            }
        }
        return orva::nidx;
    };

    std::map<track_idx_t, track_idx_t> list;
    for (voice_idx_t v = 0; v < kVoices; ++v) {
        const track_idx_t st = s * kVoices + v;
        track_idx_t d = orva::nidx;
        if (!oex && !ex) {
            d = t * kVoices + v;
        } else if (!oex) {
            d = fromMaster(st);
        } else if (!ex) {
            d = toMaster(st);
        } else {
            const track_idx_t m = toMaster(st);
            d = m == orva::nidx ? orva::nidx : fromMaster(m);
        }
        if (d != orva::nidx) {
            list.emplace(st, d);
        }
    }
    if (list.empty()) {
        for (voice_idx_t v = 0; v < kVoices; ++v) {
            list.emplace(s * kVoices + v, t * kVoices + v);
        }
    }
    return list;
}

void excerptAddOnce(std::vector<Spanner*>& list, Spanner* sp)
{
    if (std::find(list.begin(), list.end(), sp) == list.end()) {
        list.push_back(sp);
    }
}

// Makes a linked copy on the given track and parent, restyles it for the target score, and
// rescales it when asked.
EngravingItem* excerptLinkedCopyInto(EngravingItem* e, Score* score, track_idx_t track, EngravingItem* parent,
                                     bool rescale)
{
    EngravingItem* ne = e->linkedClone();
    ne->setTrack(track);
    ne->setParent(parent);
    ne->setScore(score);
    ne->styleChanged();
    if (rescale) {
        excerptRescale(ne, e);
    }
    return ne;
}
}

// Copies one staff's music from startTick up to endTick into another staff, which may be in
// another score. Measures are matched by tick, measure elements and annotations are linked at most
// once, and the music is routed through excerptTrackList. Empty segments are then removed,
// spanners inside the range are copied, and keys are transposed when the concert-pitch settings
// differ.
void Excerpt::cloneStaff2(Staff* src, Staff* dst, const Fraction& startTick, const Fraction& endTick)
{
    Score* oscore = src ? src->score() : nullptr;
    Score* score = dst ? dst->score() : nullptr;
    if (!oscore || !score) {
        return;
    }
    const staff_idx_t s = src->idx();
    const staff_idx_t t = dst->idx();
    if (s == orva::nidx || t == orva::nidx) {
        return;
    }
    const std::map<track_idx_t, track_idx_t> trackList = excerptTrackList(src, dst);

    const bool firstVisible = dst->isVoiceVisible(0);
    // A range selection is saved by tick, because segments may be removed, and is restored at the
    // end.
    Fraction selStart(0, 1);
    Fraction selEnd(0, 1);
    if (score->selection().isRange()) {
        selStart = score->selection().tickStart();
        selEnd = score->selection().tickEnd();
    }

    Measure* m1 = oscore->tick2measure(startTick);
    Measure* m2 = oscore->tick2measure(endTick);
    // When endTick is not the start of a measure, the walk runs to the end of the score.
    if (m2 && m2->tick() != endTick) {
        m2 = nullptr;
    }
    ExcerptTieMap tieMap;
    for (Measure* m = m1; m && m != m2; m = m->nextMeasure()) {
        Measure* nm = score->tick2measure(m->tick());
        if (!nm || nm->tick() != m->tick()) {
            LOGD("cloneStaff2: no measure at tick %d in the destination", m->tick().ticks());
            continue;
        }
        nm->setMeasureRepeatCount(m->measureRepeatCount(s), t);

        for (EngravingItem* e : m->el()) {
            if (e->type() == ElementType::LAYOUT_BREAK) {
                continue;
            }
            // A system element is copied only onto staff 0 and only when the target has no linked
            // copy of it. A staff element is copied only from the source staff.
            if (e->systemFlag() && t != 0) {
                continue;
            }
            if (!e->systemFlag() && e->staffIdx() != s) {
                continue;
            }
            if (e->systemFlag() && e->findLinkedInScore(score)) {
                continue;
            }
            if (!e->elementAppliesToTrack(t * kVoices)) {
                continue;
            }
            EngravingItem* ne = excerptLinkedCopyInto(e, score, e->systemFlag() ? 0 : t * kVoices, nm, false);
            score->undoAddElement(ne, false);
        }

        TremoloTwoChord* pending = nullptr;
        for (const auto& [a, b] : trackList) {
            TupletMap tupletMap;
            for (Segment* sg = m->first(); sg; sg = sg->next()) {
                Segment* ns = nm->getSegmentR(sg->segmentType(), sg->rtick());
                if (!firstVisible) {
                    // Voice 0 of the source staff holds the signatures even when no shown voice
                    // comes from it; every destination staff gets them once.
                    EngravingItem* sig = sg->element(a - a % kVoices);
                    if (sig && !sig->generated() && (sig->type() == ElementType::KEYSIG || sig->type() == ElementType::TIMESIG)) {
                        const track_idx_t vt = b - b % kVoices;
                        if (!ns->element(vt)) {
                            score->undoAddElement(excerptLinkedCopyInto(sig, score, vt, ns, true), false);
                        }
                    }
                }
                const std::vector<EngravingItem*> annotations = sg->annotations();
                for (EngravingItem* an : annotations) {
                    if (!an || an->generated() || an->excludeFromOtherParts()) {
                        continue;
                    }
                    // An annotation already has a copy here when a linked copy in the target score
                    // sits in this segment, or in another chord-rest or time-tick segment at the
                    // same tick.
                    bool present = false;
                    for (EngravingObject* lo : an->linkList()) {
                        const EngravingItem* li = static_cast<const EngravingItem*>(lo);
                        if (li == an || li->score() != score) {
                            continue;
                        }
                        const EngravingObject* lp = li->explicitParent();
                        if (lp == ns) {
                            present = true;
                        } else if (lp && lp->isSegment()) {
                            const Segment* ls = static_cast<const Segment*>(lp);
                            const SegmentType crt = SegmentType::ChordRest | SegmentType::TimeTick;
                            if (ls->tick() == ns->tick() && bool(ls->segmentType() & crt) && bool(ns->segmentType() & crt)) {
                                present = true;
                            }
                        }
                    }
                    if (present) {
                        continue;
                    }
                    // Copied when it applies to the source track, or when it is a system
                    // annotation on track 0.
                    if (an->elementAppliesToTrack(a) || (an->systemFlag() && an->track() == 0)) {
                        score->undoAddElement(excerptLinkedCopyInto(an, score, b, ns, false), false);
                    }
                }

                EngravingItem* oe = sg->element(a);
                if (!oe || oe->generated() || oe->excludeFromOtherParts()) {
                    continue;
                }
                if ((oe->isKeySig() || oe->isTimeSig()) && ns->element(b)) {
                    // Placed already by the rule for a hidden voice 0.
                    continue;
                }
                EngravingItem* ne = excerptLinkedCopyInto(oe, score, b, ns, true);
                if (ne->isChordRest()) {
                    static_cast<ChordRest*>(ne)->setTuplet(nullptr);
                }
                score->undoAddElement(ne, false);
                if (oe->isChordRest()) {
                    ChordRest* ocr = static_cast<ChordRest*>(oe);
                    if (Tuplet* ot = ocr->tuplet()) {
                        excerptCloneTuplets(ocr, static_cast<ChordRest*>(ne), ot, tupletMap, nm, b);
                    }
                }
                if (oe->type() != ElementType::CHORD) {
                    continue;
                }
                Chord* och = static_cast<Chord*>(oe);
                Chord* nch = static_cast<Chord*>(ne);
                excerptGraceTiesAndBackSpanners(excerptGraces(och, true), nch, tieMap, score);
                excerptForNotePairs(och, nch, [&](Note* on, Note* nn) {
                    excerptAddTies(on, nn, tieMap, score);
                    excerptAddBackSpanners(on, nn, score, "cloneStaff2");
                    // A bend that ends here is copied only when its start note has a copy on the
                    // destination staff. The copy is attached directly to both note copies, listed
                    // once in each.
                    if (GuitarBend* bend = on->bendBack()) {
                        Note* startNote = bend->startNote();
                        EngravingItem* sc = startNote ? startNote->findLinkedInStaff(dst) : nullptr;
                        if (sc && sc->isNote()) {
                            Note* startCopy = static_cast<Note*>(sc);
                            GuitarBend* nb = static_cast<GuitarBend*>(bend->linkedClone());
                            nb->setScore(score);
                            nb->setParent(startCopy);
                            nb->setTrack(startCopy->track());
                            nb->setTrack2(nn->track());
                            nb->setStartElement(startCopy);
                            nb->setEndElement(nn);
                            excerptAddOnce(startCopy->spannerFor(), nb);
                            excerptAddOnce(nn->spannerBack(), nb);
                        }
                    }
                    // A slight bend starts and ends on the same note.
                    GuitarBend* slight = on->bendFor();
                    if (slight && slight->bendType() == GuitarBendType::SLIGHT_BEND) {
                        GuitarBend* nb = static_cast<GuitarBend*>(slight->linkedClone());
                        nb->setScore(score);
                        nb->setParent(nn);
                        nb->setTrack(nn->track());
                        nb->setTrack2(nn->track());
                        nb->setStartElement(nn);
                        nb->setEndElement(nn);
                        excerptAddOnce(nn->spannerFor(), nb);
                    }
                });
                excerptGraceTiesAndBackSpanners(excerptGraces(och, false), nch, tieMap, score);
                excerptAddTremoloTwoChord(och, nch, pending);
            }
        }

        // Segments left empty are removed. next is read first because the current segment may be
        // deleted.
        for (Segment* seg = nm->first(); seg;) {
            Segment* next = seg->next();
            seg->checkEmpty();
            if (seg->empty()) {
                nm->remove(seg);
                delete seg;
            }
            seg = next;
        }
        // When hasVoices reports nothing on the target staff for the measure, its gap rests become
        // real rests.
        if (!nm->hasVoices(t, nm->tick(), nm->ticks(), false)) {
            promoteGapRestsToRealRests(nm, t);
        }
    }

    std::vector<Spanner*> spanners;
    for (const auto& [tick, sp] : oscore->spannerMap().map()) {
        (void)tick;
        spanners.push_back(sp);
    }
    for (Spanner* sp : spanners) {
        // Only spanners lying wholly inside the range, and not excluded from other parts, are
        // copied.
        if (sp->tick() < startTick || sp->tick2() > endTick || sp->excludeFromOtherParts()) {
            continue;
        }
        if (sp->systemFlag()) {
            // A system spanner is copied once, when the target has no linked copy and the spanner
            // has a track.
            if (sp->findLinkedInScore(score) || sp->track() == orva::nidx) {
                continue;
            }
            cloneSpanner(sp, score, sp->track(), sp->track2());
            continue;
        }
        if (sp->staffIdx() != s) {
            continue;
        }
        const auto it1 = trackList.find(sp->track());
        const auto it2 = trackList.find(sp->track2());
        const track_idx_t dt = it1 == trackList.end() ? orva::nidx : it1->second;
        const track_idx_t dt2 = it2 == trackList.end() ? orva::nidx : it2->second;
        // A staff spanner needs a mapped start track; an unmapped end track is passed on as nidx.
        if (dt != orva::nidx) {
            cloneSpanner(sp, score, dt, dt2);
        }
    }

    const bool oconcert = oscore->style().value(Sid::concertPitch).value<bool>();
    const bool concert = score->style().value(Sid::concertPitch).value<bool>();
    if (oconcert != concert) {
        Part* part = src->part();
        // As in createExcerpt, only parts with a transposing or changing instrument have their
        // keys rewritten.
        if (part && (!part->instrument(Part::MAIN_INSTRUMENT_TICK)->transpose().isZero() || part->instruments().size() > 1)) {
            Transpose::transposeKeys(score, t, t + 1, startTick, endTick, !concert);
        }
    }

    excerptUpdateJumpPoints(tieMap);

    if (score->selection().isRange()) {
        Selection& sel = score->selection();
        // The selection is found again by tick, because the segments it referred to may be gone.
        sel.setRange(score->tick2segment(selStart, true), score->tick2segment(selEnd, true), sel.staffStart(),
                     sel.staffEnd());
    }
}
