/*
 * MasterScore holds the state shared by the whole score: the undo stack, time signature and tempo
 * maps, an expanded and a non-expanded repeat list, excerpts with their part scores, the MIDI
 * mapping, loop boundaries and picture size allowances. insertMeasure adds one measure to the
 * master and every part score through undo commands. It links each part's measure to the master's
 * and moves header items, clefs and end barlines around the insertion point. clone copies the
 * score by writing it out and reading it back; unrollRepeats builds on such a copy to write the
 * repeats out as plain measures. The destructor frees the owned objects in the order their mutual
 * pointers require.
 */
#include "masterscore.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"
#include "global/types/datetime.h"

#include "engraving/editing/undo.h"
#include "engraving/engravingproject.h"

#include "excerpt.h"
#include "measure.h"
#include "part.h"
#include "quenor.h"
#include "repeatlist.h"
#include "sig.h"
#include "tempo.h"

using namespace tes::engraving;

namespace {
// The information every new score starts with; a tag already there (from a reader) stays.
void masterScoreInitMetaTags(Score* score)
{
    // Fills a tag only if it is missing. The platform tag gets a fixed text, the listed
    // descriptive tags get empty strings, and creationDate gets the current date in ISO format.
    auto fill = [score](const char16_t* tag, const orva::String& value) {
        if (score->metaTags().find(orva::String(tag)) == score->metaTags().end()) {
            score->setMetaTag(orva::String(tag), value);
        }
    };
    fill(u"platform", orva::String(u"Apple Macintosh"));
    for (const char16_t* tag : { u"movementNumber", u"movementTitle", u"workNumber", u"workTitle", u"arranger",
                                 u"composer", u"lyricist", u"translator", u"source", u"copyright" }) {
        fill(tag, orva::String());
    }
    fill(u"creationDate", orva::Date::currentDate().toString(orva::DateFormat::IsoFormat));
}
}

MasterScore::MasterScore()
    : Score(nullptr), m_undoStack(std::make_unique<UndoStack>()), m_sigmap(std::make_unique<TimeSigMap>()),
    m_tempomap(std::make_unique<TempoMap>()), m_expandedRepeatList(std::make_unique<RepeatList>(this)),
    m_nonExpandedRepeatList(std::make_unique<RepeatList>(this))
{
    // The master score is its own master, set before anything else reads masterScore().
    setMasterScore(this);
    masterScoreInitMetaTags(this);
}

MasterScore::~MasterScore()
{
    // A score deleted before its project must not stay behind in it; a project that took
    // another score in its place (an unrolled copy) keeps that one.
    if (const std::shared_ptr<EngravingProject> project = m_project.lock()) {
        if (project->masterScore() == this) {
            project->setMasterScore(nullptr);
        }
    }
    // Undo history first: its commands may own removed part definitions, whose part
    // scores are deleted while the master is still whole.
    m_undoStack.reset();
    // The playback links point at MIDI-mapping channels and at part instruments, so they are
    // dropped before the excerpts and part scores.
    m_playbackSettingsLinks.clear();
    // The repeat lists hold copies of voltas and pointers into the measure list:
    // they go before anything they point at.
    m_expandedRepeatList.reset();
    m_nonExpandedRepeatList.reset();
    // An excerpt owns its part score: such a score leaves the master's list first, so
    // that it is deleted once.
    for (Excerpt* ex : m_excerpts) {
        if (ex) {
            std::erase(m_partScores, ex->excerptScore());
        }
        delete ex;
    }
    m_excerpts.clear();
    // The scores left here are part scores without an excerpt, such as those from createPartScore
    // that no excerpt took.
    for (Score* s : m_partScores) {
        delete s;
    }
    m_partScores.clear();
}

Score* MasterScore::createScore()
{
    return createScore(DefaultStyle::baseStyle());
}

Score* MasterScore::createScore(const MStyle& style)
{
    // The new score is not added to m_partScores, so this master's destructor does not delete it.
    return new Score(this, style);
}

Score* MasterScore::createPartScore()
{
    // Registered in m_partScores, so the master deletes it later unless an excerpt takes it over.
    Score* s = new Score(this);
    m_partScores.push_back(s);
    return s;
}

void MasterScore::setPlaylistDirty()
{
    m_playlistDirty = true;
    // Null only while the score is being destroyed.
    if (m_expandedRepeatList) {
        m_expandedRepeatList->setScoreChanged();
    }
    if (m_nonExpandedRepeatList) {
        m_nonExpandedRepeatList->setScoreChanged();
    }
}

void MasterScore::setTempomap(TempoMap* tm)
{
    m_tempomap.reset(tm);
}

RepeatList* MasterScore::repeatList() const
{
    // Uses the current expand mode and always updates ties.
    return repeatList(m_expandRepeats, true);
}

RepeatList* MasterScore::repeatList(bool expand, bool updateTies) const
{
    RepeatList* rl = expand ? m_expandedRepeatList.get() : m_nonExpandedRepeatList.get();
    if (rl) {
        // Runs on every call. The result is null only after the lists are reset in the destructor.
        rl->update(expand, updateTies);
    }
    return rl;
}

void MasterScore::updateRepeatList()
{
    // Assumes both lists exist, which holds outside destruction.
    m_expandedRepeatList->update(true, true);
    m_nonExpandedRepeatList->update(false, true);
}

void MasterScore::updateRepeatListTempo()
{
    m_expandedRepeatList->updateTempo();
    m_nonExpandedRepeatList->updateTempo();
}

void MasterScore::setExpandRepeats(bool expand)
{
    // Setting the same mode does nothing; a real change marks the playlist dirty.
    if (m_expandRepeats == expand) {
        return;
    }
    m_expandRepeats = expand;
    setPlaylistDirty();
}

Fraction MasterScore::loopBoundaryTick(LoopBoundaryType type) const
{
    ON_ASSERT_FAILED(type != LoopBoundaryType::Unknown) {
        return Fraction(0, 1);
    }
    // The boundary type's enum value indexes m_loopBoundaries.
    return m_loopBoundaries[static_cast<int>(type)];
}

void MasterScore::setLoopBoundaryTick(LoopBoundaryType type, Fraction tick)
{
    ON_ASSERT_FAILED(type != LoopBoundaryType::Unknown) {
        return;
    }
    const Measure* lm = lastMeasure();
    // A score without measures stores nothing.
    if (!lm) {
        return;
    }
    // Clamped to the range from 0 to the end of the last measure. With a last measure at 3/1
    // lasting 1/1, the end is 4/1, so 5/1 becomes 4/1 and a negative tick becomes 0.
    if (tick.numerator() < 0) {
        tick = Fraction(0, 1);
    }
    const Fraction end = lm->tick() + lm->ticks();
    if (tick > end) {
        tick = end;
    }
    m_loopBoundaries[static_cast<int>(type)] = tick;
    // The part scores' playback follows the same boundary.
    for (Score* s : scoreList()) {
        // Each score in the list is told, with the tick converted to an unsigned tick count.
        s->notifyLoopBoundaryTickChanged(type, static_cast<unsigned>(tick.ticks()));
    }
}

void MasterScore::addExcerpt(Excerpt* ex, size_t index)
{
    // An excerpt read from a file learns its parts from its staves' links (excerpt.cpp)
    if (ex && !ex->inited()) {
        initParts(ex);
    }
    // An index past the end appends: index 10 with 3 excerpts inserts at position 3.
    const size_t pos = std::min(index, m_excerpts.size());
    m_excerpts.insert(m_excerpts.begin() + static_cast<std::ptrdiff_t>(pos), ex);
    m_cmdState.excerptsChanged = true;
}

void MasterScore::removeExcerpt(Excerpt* ex)
{
    const size_t before = m_excerpts.size();
    // Removes every occurrence; an excerpt not in the list changes nothing and leaves the flag
    // alone.
    std::erase(m_excerpts, ex);
    if (m_excerpts.size() == before) {
        LOGD("removeExcerpt:: ex not found");
        return;
    }
    m_cmdState.excerptsChanged = true;
}

void MasterScore::addMidiMapping(InstrChannel* channel, Part* part, int midiPort, int midiChannel)
{
    // Ignored for a null channel or part, or for a part that belongs to another score.
    if (!channel || !part || part->score() != this) {
        return;
    }
    auto playback = std::make_unique<InstrChannel>(*channel);
    InstrChannel* copy = playback.get();
    // The new entry's index becomes the channel number of both the original and the playback copy.
    // With 3 entries already present, both get channel 3.
    const int n = int(m_midiMapping.size());
    m_midiMapping.emplace_back(part, std::move(playback), midiPort, midiChannel, channel);
    copy->setChannel(n);
    channel->setChannel(n);
}

void MasterScore::updateMidiMapping(InstrChannel* channel, Part* part, int midiPort, int midiChannel)
{
    if (!channel) {
        return;
    }
    // The channel number is the index of its entry in the mapping; a negative number means it has
    // none.
    const int i = channel->channel();
    if (i < 0) {
        return;
    }
    if (size_t(i) >= m_midiMapping.size()) {
        LOGD() << "Can't set midi channel: midiMapping is empty!";
        return;
    }
    MidiMapping& m = m_midiMapping[size_t(i)];
    // Passing -1 for the channel or the port leaves that value as it is.
    if (midiChannel != -1) {
        m.setChannel(static_cast<signed char>(midiChannel));
    }
    if (midiPort != -1) {
        m.setPort(static_cast<signed char>(midiPort));
    }
    if (part) {
        // The mapping always refers to the master part, even when a part score's part is passed
        // in.
        m.setPart(part->masterPart());
    }
}

void MasterScore::setPlaybackScore(Score* score)
{
    // Setting the same score again keeps the existing links; any other change rebuilds them from
    // nothing.
    if (m_playbackScore == score) {
        return;
    }
    m_playbackScore = score;
    m_playbackSettingsLinks.clear();
    if (!score) {
        return;
    }
    // Links every channel of every instrument of the score to its playback copy in the mapping. A
    // null score leaves no links.
    for (const Part* part : score->parts()) {
        for (const auto& entry : part->instruments()) {
            const Instrument* instr = entry.second;
            if (!instr) {
                continue;
            }
            for (InstrChannel* ch : instr->channels()) {
                // The mapping number comes from a file: one outside the mapping is no entry.
                const int idx = ch->channel();
                InstrChannel* pChannel = idx >= 0 && size_t(idx) < m_midiMapping.size()
                                         ? m_midiMapping[size_t(idx)].playbackChannel() : nullptr;
                ON_ASSERT_FAILED(pChannel) {
                    continue;
                }
                m_playbackSettingsLinks.emplace_back(pChannel, ch, true);
            }
        }
    }
}

// Load and save road
void MasterScore::deletePartScore(Score* s)
{
    // Null and the master itself are ignored. Only scores in m_partScores are deleted.
    if (!s || s == this) {
        return;
    }
    const auto it = std::find(m_partScores.begin(), m_partScores.end(), s);
    ON_ASSERT_FAILED(it != m_partScores.end()) {
        return;
    }
    m_partScores.erase(it);
    delete s;
}

// Engraving project: a master score made for a modularity context
MasterScore::MasterScore(const ivra::modularity::ContextPtr& iocCtx, std::weak_ptr<EngravingProject> project)
    : Score(nullptr, iocCtx), m_undoStack(std::make_unique<UndoStack>()), m_sigmap(std::make_unique<TimeSigMap>()),
    m_tempomap(std::make_unique<TempoMap>()), m_expandedRepeatList(std::make_unique<RepeatList>(this)),
    m_nonExpandedRepeatList(std::make_unique<RepeatList>(this)), m_project(std::move(project))
{
    // Set up like the default constructor, but with the modularity context and the owning project.
    setMasterScore(this);
    masterScoreInitMetaTags(this);
}

MasterScore::MasterScore(const ivra::modularity::ContextPtr& iocCtx, const MStyle& style,
                         std::weak_ptr<EngravingProject> project)
    : MasterScore(iocCtx, std::move(project))
{
    // The style is applied after the delegated construction, so it replaces the base style.
    setStyle(style, false);
}

// ---------------------------------------------------------------------------------------------
// Measure insertion in the master score and its part scores
// ---------------------------------------------------------------------------------------------

#include "engraving/editing/addremoveelement.h"
#include "engraving/editing/link.h"
#include "engraving/editing/measurecommands.h"
#include "engraving/rw/compat/dummyelement.h"

#include "barline.h"
#include "clef.h"
#include "factory.h"
#include "instrumentchange.h"
#include "keysig.h"
#include "rest.h"
#include "rootitem.h"
#include "segment.h"
#include "staff.h"
#include "timesig.h"

namespace {
// The outermost measure base that holds mb (a frame nested in a frame).
tes::engraving::MeasureBase* msOutermost(tes::engraving::MeasureBase* mb)
{
    using namespace tes::engraving;
    MeasureBase* top = mb;
    // Walks up every ancestor and keeps the last measure base it finds, which is the outermost
    // one. A null mb gives null.
    for (EngravingObject* p = mb ? mb->explicitParent() : nullptr; p; p = p->explicitParent()) {
        if (p->isMeasureBase()) {
            top = static_cast<MeasureBase*>(p);
        }
    }
    return top;
}
}

MeasureBase* MasterScore::insertMeasure(MeasureBase* beforeMeasure, const InsertMeasureOptions& options)
{
    Fraction tick;
    if (!beforeMeasure) {
        const MeasureBase* lmb = last();
        // With no measure to insert before, the new measure is appended at the end of the last
        // one, or at 0 in an empty score.
        tick = lmb ? lmb->endTick() : Fraction(0, 1);
    } else {
        if (beforeMeasure->isMeasure() && static_cast<Measure*>(beforeMeasure)->isMMRest()) {
            // A multi-measure rest stands for its measures: insert before the first of them.
            Measure* first = static_cast<Measure*>(beforeMeasure)->mmRestFirst();
            // If the rest has no first measure, insertion falls back to the score's first measure
            // base.
            beforeMeasure = first ? static_cast<MeasureBase*>(first) : this->first();
            selection().deselectAll();
        }
        if (beforeMeasure && beforeMeasure->isMeasure()) {
            const Measure* bm = static_cast<const Measure*>(beforeMeasure);
            // A measure repeat group longer than one measure cannot be split. The error is set and
            // null returned before anything changes.
            for (staff_idx_t si = 0; si < nstaves(); ++si) {
                if (bm->measureRepeatCount(si) > 1) {
                    Quenor::_error = TsError::CANNOT_SPLIT_MEASURE_REPEAT;
                    Quenor::_errorIsWarning = false;
                    return nullptr;
                }
            }
        }
        tick = beforeMeasure ? beforeMeasure->tick() : Fraction(0, 1);
    }

    // Normally a time signature change at the insertion point stays with the measure after it:
    // the new measure continues the signature of the measure in front.
    Fraction t = tick;
    if (!options.moveHeaderItems && tick != Fraction(0, 1) && beforeMeasure) {
        MeasureBase* pm = beforeMeasure->prevMeasure();
        // Reads the time signature at the start of the previous outermost measure base; with none,
        // t is -1.
        t = pm ? msOutermost(pm)->tick() : Fraction(-1, 1);
    }
    Fraction ts = sigmap()->timesig(t.ticks()).nominal();
    // A signature with a non-positive numerator or denominator falls back to 4/4.
    if (ts.numerator() <= 0 || ts.denominator() <= 0) {
        ts = Fraction(4, 4);
    }
    Fraction runningLen(0, 1);
    Measure* masterMeasure = nullptr;

    // A part's new measure is linked only when the master's measure already exists, so the master
    // has to come before its parts in scoreList.
    for (Score* score : scoreList()) {
        MeasureBase* ref = nullptr;
        if (beforeMeasure) {
            // The reference in each score is the same object, a linked frame, or for a measure the
            // measure at the insertion tick.
            if (beforeMeasure->score() == score) {
                ref = beforeMeasure;
            } else if (!beforeMeasure->isMeasure()) {
                for (EngravingObject* l : beforeMeasure->linkList()) {
                    if (l->score() == score && l->isMeasureBase()) {
                        ref = static_cast<MeasureBase*>(l);
                        break;
                    }
                }
            } else {
                ref = score->tick2measure(tick);
            }
            if (!ref) {
                LOGD("measure not found");
            }
        }

        Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
        m->setTick(tick);
        // The new measure goes in front of the reference's outermost measure base, or after the
        // score's last one when there is no reference.
        MeasureBase* next = ref ? msOutermost(ref) : nullptr;
        m->setNext(next);
        m->setPrev(next ? next->prev() : score->last());
        m->setTimesig(ts);
        m->setTicks(ts);
        if (score->nstaves() > 0) {
            m->createStaves(score->nstaves() - 1);
        }
        // The insertion is an undo command, so undo removes the measure again in every score.
        score->undo(new InsertMeasures(m, m, options.moveStaffTypeChanges));

        // All scores use the same signature, so each pass gives the same length, which is later
        // used to shift time.
        runningLen = m->ticks();
        if (ref && !ref->isMeasure()) {
            // A frame reference is replaced by the measure at its tick, so header items come from
            // a measure.
            ref = score->tick2measure(ref->tick());
        }
        if (score->isMaster()) {
            masterMeasure = m;
        } else if (masterMeasure) {
            // A part score's measure is a linked copy of the master's.
            score->undo(new Link(m, masterMeasure));
        }
        Measure* pm = m->prevMeasure();
        Measure* refMeasure = ref && ref->isMeasure() ? static_cast<Measure*>(ref) : nullptr;

        std::vector<TimeSig*> tsList;
        std::vector<KeySig*> ksList;
        std::vector<Clef*> headerClefs;
        std::vector<Clef*> afterBarClefs;
        std::vector<Clef*> startClefs;
        std::vector<Clef*> endClefs;
        std::vector<BarLine*> barLines;
        bool ksHeader = false;

        if (!refMeasure) {
            if (tick == Fraction(0, 1)) {
                // Appending to an empty score restores the initial key and time signatures.
                score->restoreInitialKeySigAndTimeSig();
            }
        } else {
            // A clef change in front of the insertion point goes to the new measure's end.
            if (pm && !options.moveHeaderItems && tick != Fraction(0, 1)) {
                // Only the first voice track of each staff is looked at. The emptied clef segment
                // is removed too.
                Segment* cs = pm->findSegment(SegmentType::Clef, tick);
                if (cs && cs->enabled()) {
                    for (staff_idx_t si = 0; si < score->nstaves(); ++si) {
                        EngravingItem* e = cs->element(si * kVoices);
                        if (e && e->isClef()) {
                            endClefs.push_back(static_cast<Clef*>(e));
                            score->doUndoRemoveElement(e);
                        }
                    }
                    if (!cs->hasElements()) {
                        score->doUndoRemoveElement(cs);
                    }
                }
            }
            // Header items move when requested, or when inserting at the very start, so they stay
            // at the beginning of the score.
            if (options.moveHeaderItems || tick == Fraction(0, 1)) {
                std::vector<EngravingItem*> taken;
                for (staff_idx_t si = 0; si < score->nstaves(); ++si) {
                    // Only the segments at the start of the reference measure are scanned.
                    for (Segment* s = refMeasure->first(); s && s->rtick() == Fraction(0, 1); s = s->next()) {
                        if (!s->enabled()) {
                            continue;
                        }
                        EngravingItem* e = s->element(si * kVoices);
                        if (!e) {
                            continue;
                        }
                        if (e->isClef()) {
                            Clef* c = static_cast<Clef*>(e);
                            if (s->isType(SegmentType::HeaderClef)) {
                                // A header clef moves only at tick 0, and never one that belongs
                                // to an instrument change.
                                if (tick == Fraction(0, 1) && !c->forInstrumentChange()) {
                                    headerClefs.push_back(c);
                                    taken.push_back(c);
                                }
                            } else if (tick == Fraction(0, 1)) {
                                startClefs.push_back(c);
                                taken.push_back(c);
                            } else if (c->clefToBarlinePos() == ClefToBarlinePosition::AFTER) {
                                afterBarClefs.push_back(c);
                                taken.push_back(c);
                            }
                        } else if (e->generated() && tick != Fraction(0, 1)) {
                            continue;
                        } else if (e->isTimeSig()) {
                            tsList.push_back(static_cast<TimeSig*>(e));
                            taken.push_back(e);
                        } else if (e->isKeySig()) {
                            KeySig* ks = static_cast<KeySig*>(e);
                            // A key signature that belongs to an instrument change stays with that
                            // change.
                            if (ks->keySigEvent().forInstrumentChange()) {
                                continue;
                            }
                            ksList.push_back(ks);
                            ksHeader = ksHeader || s->header();
                            Segment* ncr = s->next(SegmentType::ChordRest);
                            Part* part = ks->part();
                            bool instrChange = false;
                            if (ncr && part) {
                                instrChange = ncr->findAnnotation(ElementType::INSTRUMENT_CHANGE, part->startTrack(),
                                                                  part->endTrack() - 1) != nullptr;
                            }
                            // If an instrument change in the same part follows the key signature,
                            // the signature stays in place and is marked as belonging to the
                            // change. Otherwise it moves.
                            if (instrChange) {
                                KeySigEvent ev = ks->keySigEvent();
                                ev.setForInstrumentChange(true);
                                score->undoChangeKeySig(ks->staff(), ks->tick(), ev);
                            } else {
                                taken.push_back(e);
                            }
                        }
                    }
                }
                // Removal waits until the scan is done, so the segments being walked do not change
                // under it. A time signature segment left empty is removed as well.
                for (EngravingItem* e : taken) {
                    Segment* s = e->parent() && e->parent()->isSegment() ? static_cast<Segment*>(e->parent()) : nullptr;
                    score->doUndoRemoveElement(e);
                    if (s && s->isType(SegmentType::TimeSig) && !s->hasElements()) {
                        score->doUndoRemoveElement(s);
                    }
                }
                // A start repeat moves to the new measure, so the repeat still begins at the first
                // measure.
                if (masterMeasure && refMeasure->repeatStart()) {
                    masterMeasure->undoChangeProperty(Pid::REPEAT_START, true);
                    refMeasure->undoChangeProperty(Pid::REPEAT_START, false);
                }
            }
        }

        // The previous measure's end goes to the new measure, so a repeat now includes it.
        if (pm && !options.moveHeaderItems && !options.keepPreviousEnd) {
            // Only non-generated end barlines move. An emptied end barline segment is disabled
            // rather than removed.
            Segment* bs = pm->findSegment(SegmentType::EndBarLine, tick);
            if (bs && bs->enabled()) {
                for (staff_idx_t si = 0; si < score->nstaves(); ++si) {
                    EngravingItem* e = bs->element(si * kVoices);
                    if (e && e->isBarLine() && !e->generated()) {
                        barLines.push_back(static_cast<BarLine*>(e));
                        score->doUndoRemoveElement(e);
                    }
                }
                if (!bs->hasElements()) {
                    bs->setEnabled(false);
                }
            }
            if (masterMeasure && pm->repeatEnd()) {
                masterMeasure->undoChangeProperty(Pid::REPEAT_END, true);
                pm->undoChangeProperty(Pid::REPEAT_END, false);
            }
        }

        auto place = [score, m](EngravingItem* copy, const EngravingItem* src, SegmentType type, const Fraction& rtick,
                                bool header) {
            // A missing segment is made and added through undo.
            Segment* s = m->undoGetSegmentR(type, rtick);
            if (header) {
                s->setHeader(true);
            }
            // Each copy takes the original's track and the new segment and score, and is added
            // through undo.
            copy->setTrack(src->track());
            copy->setParent(s);
            copy->setScore(score);
            score->doUndoAddElement(copy);
        };
        for (TimeSig* e : tsList) {
            place(Factory::copyTimeSig(*e), e, SegmentType::TimeSig, Fraction(0, 1), false);
        }
        for (KeySig* e : ksList) {
            KeySig* ks = Factory::copyKeySig(*e);
            // Goes to the header when any moved key signature was in a header, or when the new
            // measure starts the score.
            const bool header = ksHeader || msOutermost(m)->tick() == Fraction(0, 1);
            place(ks, e, SegmentType::KeySig, Fraction(0, 1), header);
            if (ks->keySigEvent().mode() != KeyMode::NONE) {
                ks->setKey(ks->keySigEvent().concertKey());
            }
        }
        for (Clef* e : headerClefs) {
            place(Factory::copyClef(*e), e, SegmentType::HeaderClef, Fraction(0, 1), true);
        }
        for (Clef* e : afterBarClefs) {
            place(Factory::copyClef(*e), e, SegmentType::Clef, Fraction(0, 1), true);
        }
        for (Clef* e : endClefs) {
            // End clefs and start clefs both go to the measure's end. For a 4/4 measure that is
            // rtick 1/1, just before the following measure.
            place(Factory::copyClef(*e), e, SegmentType::Clef, m->ticks(), false);
        }
        for (Clef* e : startClefs) {
            place(Factory::copyClef(*e), e, SegmentType::Clef, m->ticks(), false);
        }
        for (BarLine* e : barLines) {
            place(Factory::copyBarLine(*e), e, SegmentType::EndBarLine, m->ticks(), false);
        }
    }

    // Shifts everything after the insertion point by the measure's length.
    undoInsertTime(tick, runningLen);

    if (masterMeasure && !options.leaveEmpty && nstaves() > 0) {
        for (staff_idx_t si = 0; si < nstaves(); ++si) {
            Rest* rest = Factory::createRest(rootItem()->dummy()->segment());
            rest->setDurationType(TDuration(DurationType::V_MEASURE));
            // The rest length is the measure's length times the staff's time stretch; a 3/4
            // measure on a staff with stretch 2 gets a 3/2 rest.
            rest->setTicks(masterMeasure->ticks() * staff(si)->timeStretch(masterMeasure->tick()));
            rest->setTrack(si * kVoices);
            undoAddCR(rest, masterMeasure, tick);
        }
    }
    if (options.deselectAfter) {
        selection().deselectAll();
    }
    // Returns the master's new measure, or null if no master measure was made.
    return masterMeasure;
}

// ---------------------------------------------------------------------------------------------
// Copies through the file format, and copies with the repeats written out
// ---------------------------------------------------------------------------------------------

#include "global/io/buffer.h"

#include "engraving/rw/rwregister.h"
#include "engraving/rw/tvxloader.h"
#include "engraving/rw/xmlreader.h"


#include "elementmap.h"
#include "spanner.h"
#include "system.h"

MasterScore* MasterScore::clone()
{
    orva::io::Buffer buffer;
    buffer.open(orva::io::IODevice::WriteOnly);
    rw::IWriterPtr writer = rw::RWRegister::writer(iocContext());
    // A missing writer counts as a failed write.
    const bool written = writer && writer->writeScore(this, &buffer, nullptr);
    buffer.close();
    if (!written) {
        LOGE() << "clone: the score could not be written";
    }

    // Even after a failed write a copy is returned: empty, with this score's style and project. A
    // failed read is only logged.
    MasterScore* score = new MasterScore(iocContext(), project());
    score->setStyle(style(), false);
    if (written) {
        XmlReader xml(buffer.data());
        TvxLoader loader;
        const orva::Ret ret = loader.readMasterScore(score, xml, true, nullptr);
        if (!ret.success()) {
            LOGE() << "clone: the copy could not be read: " << ret.toString();
        }
    }
    // A tick of -1 as the end lays out the copy to its end.
    score->doLayoutRange(Fraction(0, 1), Fraction(-1, 1));
    return score;
}

MasterScore* MasterScore::unrollRepeats()
{
    MasterScore* copy = clone();
    // This score itself switches to expanded repeats and stays in that mode.
    setExpandRepeats(true);
    const RepeatList* rl = repeatList();
    // With one repeat segment or fewer there is nothing to unroll, and the plain copy is returned.
    if (!rl || rl->size() <= 1 || !copy->lastMeasure()) {
        return copy;
    }

    std::vector<Excerpt*> keptExcerpts;
    const std::vector<Excerpt*> copyExcerpts = copy->excerpts();
    // Copies of the excerpts are kept and removed from the copy; the part scores are built again
    // after unrolling.
    for (Excerpt* ex : copyExcerpts) {
        keptExcerpts.push_back(new Excerpt(*ex, false));
        copy->deleteExcerpt(ex);
    }

    // Outside a command the copy's history keeps nothing: the deletions and additions are final.
    bool firstSegment = true;
    for (const RepeatSegment* rs : *rl) {
        const Fraction start = Fraction::fromTicks(rs->tick);
        const Fraction end = Fraction::fromTicks(rs->endTick());
        if (firstSegment) {
            firstSegment = false;
            Measure* lm = copy->lastMeasure();
            // For 8 bars with bars 1-4 repeated, the segments are bars 1-4, bars 1-4 and bars 5-8.
            // The copy keeps bars 1-4, then bars 1-4 and bars 5-8 are appended, giving 12 bars.
            if (lm->tick() >= end) {
                // The first pass ends before the score does: the rest is appended pass by pass.
                Measure* from = copy->tick2measure(end);
                if (from) {
                    copy->deleteMeasures(from, lm, false);
                }
            }
            continue;
        }
        copy->appendMeasuresFromScore(this, start, end);
    }
    // Appended measures change the timing, so the tempo map is built again before spanners are
    // checked over the whole length.
    copy->setUpTempoMap();
    if (!copy->lastMeasure()) {
        return copy;
    }
    copy->checkSpanner(Fraction(0, 1), copy->lastMeasure()->endTick(), true);

    // Written-out repeats need no repeat signs, so every repeat flag is cleared.
    for (Measure* m = copy->firstMeasure(); m; m = m->nextMeasure()) {
        m->setRepeatStart(false);
        m->setRepeatEnd(false);
    }
    std::vector<Spanner*> voltas;
    // Voltas are gathered first and removed afterwards, so the spanner map is not changed while it
    // is being walked.
    for (const auto& entry : copy->spannerMap().map()) {
        if (entry.second && entry.second->type() == ElementType::VOLTA) {
            voltas.push_back(entry.second);
        }
    }
    for (Spanner* v : voltas) {
        copy->removeSpanner(v);
        delete v;
    }
    std::vector<EngravingItem*> marks;
    for (MeasureBase* mb = copy->first(); mb; mb = mb->next()) {
        for (EngravingItem* e : mb->el()) {
            // Markers and jumps are gathered, and every barline is reset to normal, before the
            // marks are removed.
            if (e && (e->type() == ElementType::MARKER || e->type() == ElementType::JUMP)) {
                marks.push_back(e);
            }
        }
        if (mb->isMeasure()) {
            for (Segment* s = static_cast<Measure*>(mb)->first(); s; s = s->next()) {
                for (EngravingItem* e : s->elist()) {
                    if (e && e->isBarLine()) {
                        static_cast<BarLine*>(e)->setBarLineType(BarLineType::NORMAL);
                    }
                }
            }
        }
    }
    for (EngravingItem* e : marks) {
        copy->removeElement(e);
        delete e;
    }
    Measure* lm = copy->lastMeasure();
    // The copy ends with a final barline, including on its end barline segment.
    lm->setEndBarLineType(BarLineType::END, 0, true);
    if (Segment* ls = lm->last(); ls && ls->isEndBarLineType()) {
        for (EngravingItem* e : ls->elist()) {
            if (e && e->isBarLine()) {
                static_cast<BarLine*>(e)->setBarLineType(BarLineType::END);
            }
        }
    }
    copy->setUpTempoMap();
    copy->setLayoutAll();
    copy->doLayoutRange(Fraction(0, 1), Fraction(-1, 1));

    for (Excerpt* ex : keptExcerpts) {
        Score* partScore = copy->createPartScore();
        ex->setExcerptScore(partScore);
        // Each kept excerpt gets a new part score with multi-measure rests turned on, and is
        // rebuilt inside its own command.
        partScore->style().set(Sid::createMultiMeasureRests, true);
        copy->startCmd(orva::TranslatableString("undoableAction", "Create parts"));
        copy->undo(new AddExcerpt(ex));
        Excerpt::createExcerpt(ex);
        for (Excerpt* other : copy->excerpts()) {
            // Any other excerpt that shares this part score takes the same parts.
            if (other != ex && other->excerptScore() == partScore) {
                other->setParts(ex->parts());
            }
        }
        copy->endCmd(false, false);
    }
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Expressive playback
// ---------------------------------------------------------------------------------------------

#include "synthesizerstate.h"

namespace {
// The entry of the "master" group that stores whether playback is expressive.
constexpr int kMsExpressiveId = 4;

int msExpressiveValue(const tes::engraving::IdValue& v)
{
    bool ok = false;
    const int n = v.data.toInt(&ok);
    // A value that is not an integer reads as 0.
    return ok ? n : 0;
}
}

void MasterScore::updateExpressive(Synthesizer* synth, bool expressive, bool force)
{
    if (!synth) {
        return;
    }
    if (!force) {
        const SynthesizerGroup group = synthesizerState().group(u"master");
        for (const IdValue& v : group) {
            // Unless forced, a stored setting that contradicts the request cancels the call: a
            // stored "1" with expressive false returns without switching anything.
            if (v.id == kMsExpressiveId && (msExpressiveValue(v) != 0) == !expressive) {
                // The stored setting says otherwise: it wins over the request.
                return;
            }
        }
    }
    // Every instrument of every part is switched.
    for (Part* p : parts()) {
        for (const auto& entry : p->instruments()) {
            if (entry.second) {
                entry.second->switchExpressive(this, synth, expressive, force);
            }
        }
    }
}

void MasterScore::updateExpressive(Synthesizer* synth)
{
    // Expressive stays on when no setting is stored; the first stored entry decides.
    bool expressive = true;
    const SynthesizerGroup group = synthesizerState().group(u"master");
    for (const IdValue& v : group) {
        if (v.id == kMsExpressiveId) {
            expressive = msExpressiveValue(v) != 0;
            break;
        }
    }
    updateExpressive(synth, expressive, false);
}

void MasterScore::rebuildAndUpdateExpressive(Synthesizer* synth)
{
    // The switch runs on a freshly rebuilt mapping, and the mapping is rebuilt again after the
    // switch.
    rebuildMidiMapping();
    updateExpressive(synth);
    rebuildMidiMapping();
}

namespace {
bool masterScoreTake(int64_t amount, int64_t allowance, int64_t& taken)
{
    // Checking against allowance - taken avoids adding amount to taken. With an allowance of 100
    // and 70 taken, 30 is accepted and 31 is refused. A refused or negative amount takes nothing.
    if (amount < 0 || amount > allowance - taken) {
        return false;
    }
    taken += amount;
    return true;
}
}

bool MasterScore::takePicturePixels(int64_t pixels)
{
    // The count adds up over the score's lifetime, so every picture takes from the same allowance.
    return masterScoreTake(pixels, kMaxPicturePixels, m_picturePixels);
}

bool MasterScore::takePictureSvgBytes(int64_t bytes)
{
    return masterScoreTake(bytes, kMaxPictureSvgBytes, m_pictureSvgBytes);
}
