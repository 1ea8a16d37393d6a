#include "excerpt.h"

#include <algorithm>

#include "global/io/path.h"
#include "global/log.h"

#include "engraving/editing/link.h"
#include "engraving/style/style.h"
#include "engraving/rw/compat/dummyelement.h"

#include "chordrest.h"
#include "factory.h"
#include "fbox.h"
#include "hbox.h"
#include "instrument.h"
#include "layoutbreak.h"
#include "masterscore.h"
#include "measure.h"
#include "part.h"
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

Excerpt::Excerpt(MasterScore* masterScore)
    : m_masterScore(masterScore), m_nameChanged(std::make_shared<ivra::async::Notification>())
{
}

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

Excerpt::~Excerpt()
{
    delete m_excerptScore;
}

void Excerpt::setExcerptScore(Score* s)
{
    m_excerptScore = s;
    if (s) {
        s->setExcerpt(this);
        writeNameToMetaTags();
    }
}

Score* Excerpt::takeExcerptScore()
{
    Score* s = m_excerptScore;
    m_excerptScore = nullptr;
    if (s) {
        s->setExcerpt(nullptr);
    }
    return s;
}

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
    if (!m_excerptScore->getText(TextStyleType::INSTRUMENT_EXCERPT)) {
        return;
    }
    m_excerptScore->setMetaTag(u"partName", m_name);
}

const String& Excerpt::fileName()
{
    ON_ASSERT_FAILED(!m_fileName.empty()) {
        updateFileName();
    }
    return m_fileName;
}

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
    m_excerptScore->removePart(scoreParts[idx]);
}

size_t Excerpt::nstaves() const
{
    size_t n = 0;
    for (const Part* p : m_parts) {
        n += p->nstaves();
    }
    return n;
}

bool Excerpt::isEmpty() const
{
    return !m_excerptScore || m_excerptScore->parts().empty();
}

const TracksMap& Excerpt::tracksMapping()
{
    updateTracksMapping();
    return m_tracksMapping;
}

void Excerpt::setTracksMapping(const TracksMap& tracks)
{
    if (m_tracksMapping == tracks) {
        return;
    }
    m_tracksMapping = tracks;
}

void Excerpt::updateTracksMapping()
{
    if (!m_excerptScore || !m_masterScore) {
        return;
    }
    TracksMap tracks;
    const std::vector<Staff*>& staves = m_excerptScore->staves();
    for (staff_idx_t p = 0; p < staves.size(); ++p) {
        const Staff* master = m_masterScore->staffById(staves[p]->id());
        if (!master) {
            continue;
        }
        const staff_idx_t m = master->idx();
        // Every voice of a part staff is shown.
        for (voice_idx_t v = 0; v < VOICES; ++v) {
            tracks.emplace(m * VOICES + v, p * VOICES + v);
        }
    }
    setTracksMapping(tracks);
}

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
            for (track_idx_t i = 0; start + i < end; ++i) {
                ex->m_tracksMapping.emplace(start + i, i);
            }
        }
        const String name = formatUniqueExcerptName(part->partName(), names);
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
    MasterScore* master = ex ? ex->masterScore() : nullptr;
    Score* score = ex ? ex->excerptScore() : nullptr;
    if (!master || !score) {
        LOGD("createExcerpt: no master or part score");
        return;
    }
    score->setPageNumberOffset(master->pageNumberOffset());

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
            staff->setStaffType(Fraction(0, 1), *masterStaff->staffType(Fraction(0, 1)));
            score->undo(new Link(staff, masterStaff));
            score->appendStaff(staff);
            sourceStaves.push_back(masterStaff->idx());
        }
        score->appendPart(part);
    }
    ex->updateTracksMapping();
    cloneStaves(master, score, sourceStaves, ex->m_tracksMapping);

    if (!ex->name().empty()) {
        score->setMetaTag(u"partName", ex->name());
    }
    score->setPlaylistDirty();
    score->setLayoutAll();
}

namespace {
MeasureBase* excerptCloneMeasure(MeasureBase* mb, Score* score, const Score* master, const std::vector<staff_idx_t>& sources,
                                 const TracksMap& tracks)
{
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
    case ElementType::TBOX:
        nmb = Factory::createTBox(dummySystem);
        break;
    case ElementType::VBOX:
        nmb = mb->flag(ElementFlag::SIZE_NOT_SPATIUM_DEPENDENT) ? Factory::createTitleVBox(dummySystem)
              : Factory::createVBox(dummySystem);
        break;
    default:
        return nullptr;
    }
    if (!nmb->isMeasure()) {
        nmb->setTick(mb->tick());
        nmb->setTicks(mb->ticks());
    }

    if (nmb->isMeasure() && !(tracks.empty() && sources.empty()) && master->nstaves() > 0) {
        Measure* m = static_cast<Measure*>(mb);
        Measure* nm = static_cast<Measure*>(nmb);
        const track_idx_t ntracks = master->nstaves() * VOICES;
        for (track_idx_t t = 0; t < ntracks; ++t) {
            const auto range = tracks.equal_range(t);
            const track_idx_t d = range.first == range.second ? orva::nidx : range.first->second;
            for (Segment* sg = m->first(); sg; sg = sg->next()) {
                Segment* ns = nullptr;
                auto partSegment = [&]() {
                    if (!ns) {
                        ns = nm->getSegment(sg->segmentType(), sg->tick());
                    }
                    return ns;
                };
                for (EngravingItem* a : sg->annotations()) {
                    if (a->generated() || a->track() != t) {
                        continue;
                    }
                    const bool system = a->systemFlag();
                    if (!((d != orva::nidx && !system) || (t == 0 && system))) {
                        continue;
                    }
                    EngravingItem* na = a->linkedClone();
                    na->setScore(score);
                    na->setTrack(d == orva::nidx ? 0 : d);
                    partSegment()->add(na);
                }
                if (d == orva::nidx || sg->segmentType() == SegmentType::KeySigCourtesy
                    || sg->segmentType() == SegmentType::TimeSigCourtesy) {
                    continue;
                }
                EngravingItem* e = sg->element(t);
                if (!e || e->generated()) {
                    continue;
                }
                for (auto it = range.first; it != range.second; ++it) {
                    const track_idx_t dt = it->second;
                    const bool isSig = e->type() == ElementType::KEYSIG || e->type() == ElementType::TIMESIG;
                    if (isSig && partSegment()->element(dt)) {
                        continue;
                    }
                    EngravingItem* ne = e->linkedClone();
                    ne->setScore(score);
                    ne->setTrack(dt);
                    if (ne->type() == ElementType::REST && dt % VOICES == 0) {
                        static_cast<Rest*>(ne)->setGap(false);
                    }
                    if (ne->isChordRest()) {
                        // Beams and tuplets are rebuilt by the chord-rest copy once those exist.
                        static_cast<ChordRest*>(ne)->setBeam(nullptr);
                    }
                    partSegment()->add(ne);
                }
            }
        }
    }

    score->undo(new Link(nmb, mb));
    for (EngravingItem* e : mb->el()) {
        if (e->type() == ElementType::LAYOUT_BREAK && !static_cast<LayoutBreak*>(e)->isSectionBreak()) {
            continue;
        }
        track_idx_t track = orva::nidx;
        if (e->track() != orva::nidx) {
            const auto it = tracks.find(e->track());
            track = it == tracks.end() ? orva::nidx : it->second;
            if (e->systemFlag() && !e->isTopSystemObject()) {
                continue;
            }
            if (track == orva::nidx) {
                if (e->systemFlag() && e->track() == 0) {
                    track = 0;
                } else {
                    continue;
                }
            }
        }
        if (e->type() == ElementType::TEXT && static_cast<const TextBase*>(e)->textStyleType() == TextStyleType::INSTRUMENT_EXCERPT) {
            continue;
        }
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

void Excerpt::cloneStaves(Score* master, Score* score, const std::vector<staff_idx_t>& sourceStavesIndexes, const TracksMap& tracks)
{
    if (!master || !score) {
        return;
    }
    MeasureBaseList* list = score->measures();
    for (MeasureBase* mb = master->first(); mb; mb = mb->next()) {
        if (MeasureBase* nmb = excerptCloneMeasure(mb, score, master, sourceStavesIndexes, tracks)) {
            list->append(nmb);
        }
    }
    list->updateTickIndex();

    for (size_t i = 0; i < sourceStavesIndexes.size(); ++i) {
        Measure* pm = score->firstMeasure();
        for (Measure* m = master->firstMeasure(); m && pm; m = m->nextMeasure(), pm = pm->nextMeasure()) {
            pm->setMeasureRepeatCount(m->measureRepeatCount(sourceStavesIndexes[i]), i);
        }
    }

    if (score->nstaves() == 0) {
        return;
    }
    std::vector<Spanner*> spanners;
    for (const auto& [tick, sp] : master->spannerMap().map()) {
        (void)tick;
        spanners.push_back(sp);
    }
    for (Spanner* s : spanners) {
        if (s->systemFlag()) {
            cloneSpanner(s, score, 0, 0);
            continue;
        }
        const auto r1 = tracks.equal_range(s->track());
        const auto r2 = tracks.equal_range(s->effectiveTrack2());
        if (r1.first == r1.second || r2.first == r2.second) {
            continue;
        }
        if (std::distance(r1.first, r1.second) != std::distance(r2.first, r2.second)) {
            continue;
        }
        for (auto a = r1.first, b = r2.first; a != r1.second; ++a, ++b) {
            cloneSpanner(s, score, a->second, b->second);
        }
    }
}

void Excerpt::cloneMeasures(Score* master, Score* score)
{
    if (!master || !score) {
        return;
    }
    for (MeasureBase* mb = master->first(); mb; mb = mb->next()) {
        if (MeasureBase* nmb = excerptCloneMeasure(mb, score, master, {}, {})) {
            score->measures()->append(nmb);
        }
    }
    score->measures()->updateTickIndex();
}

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
    ns->setTrack2(s->track2() == orva::nidx ? orva::nidx : track2);
    score->doUndoAddElement(ns);
}

// ---------------------------------------------------------------------------
// Excerpts of a master score
// ---------------------------------------------------------------------------

void MasterScore::initExcerpt(Excerpt* ex)
{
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
    Excerpt::createExcerpt(ex);
    ex->setInited(true);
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

void MasterScore::initEmptyExcerpt(Excerpt* ex)
{
    if (!ex || ex->inited()) {
        return;
    }
    if (!ex->excerptScore()) {
        ex->setExcerptScore(new Score(this, true));
    }
    Excerpt::cloneMeasures(this, ex->excerptScore());
    ex->setInited(true);
}
