#include "masterscore.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/editing/undo.h"

#include "excerpt.h"
#include "measure.h"
#include "part.h"
#include "quenor.h"
#include "repeatlist.h"
#include "sig.h"
#include "tempo.h"

using namespace tes::engraving;

MasterScore::MasterScore()
    : Score(nullptr), m_undoStack(std::make_unique<UndoStack>()), m_sigmap(std::make_unique<TimeSigMap>()),
    m_tempomap(std::make_unique<TempoMap>()), m_expandedRepeatList(std::make_unique<RepeatList>(this)),
    m_nonExpandedRepeatList(std::make_unique<RepeatList>(this))
{
    setMasterScore(this);
}

MasterScore::~MasterScore()
{
    // Undo history first: its commands may own removed part definitions, whose part
    // scores are deleted while the master is still whole.
    m_undoStack.reset();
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
    for (Score* s : m_partScores) {
        delete s;
    }
    m_partScores.clear();
}

Score* MasterScore::createPartScore()
{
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
    return repeatList(m_expandRepeats, true);
}

RepeatList* MasterScore::repeatList(bool expand, bool updateTies) const
{
    RepeatList* rl = expand ? m_expandedRepeatList.get() : m_nonExpandedRepeatList.get();
    if (rl) {
        rl->update(expand, updateTies);
    }
    return rl;
}

void MasterScore::updateRepeatList()
{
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
    return m_loopBoundaries[static_cast<int>(type)];
}

void MasterScore::setLoopBoundaryTick(LoopBoundaryType type, Fraction tick)
{
    ON_ASSERT_FAILED(type != LoopBoundaryType::Unknown) {
        return;
    }
    const Measure* lm = lastMeasure();
    if (!lm) {
        return;
    }
    if (tick.numerator() < 0) {
        tick = Fraction(0, 1);
    }
    const Fraction end = lm->tick() + lm->ticks();
    if (tick > end) {
        tick = end;
    }
    m_loopBoundaries[static_cast<int>(type)] = tick;
    notifyLoopBoundaryTickChanged(type, static_cast<unsigned>(tick.ticks()));
}

void MasterScore::addExcerpt(Excerpt* ex, size_t index)
{
    const size_t pos = std::min(index, m_excerpts.size());
    m_excerpts.insert(m_excerpts.begin() + static_cast<std::ptrdiff_t>(pos), ex);
    m_cmdState.excerptsChanged = true;
}

void MasterScore::removeExcerpt(Excerpt* ex)
{
    const size_t before = m_excerpts.size();
    std::erase(m_excerpts, ex);
    if (m_excerpts.size() == before) {
        LOGD("removeExcerpt:: ex not found");
        return;
    }
    m_cmdState.excerptsChanged = true;
}

void MasterScore::addMidiMapping(InstrChannel* channel, Part* part, int midiPort, int midiChannel)
{
    if (!channel || !part || part->score() != this) {
        return;
    }
    auto playback = std::make_unique<InstrChannel>(*channel);
    InstrChannel* copy = playback.get();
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
    const int i = channel->channel();
    if (i < 0) {
        return;
    }
    if (size_t(i) >= m_midiMapping.size()) {
        LOGD() << "Can't set midi channel: midiMapping is empty!";
        return;
    }
    MidiMapping& m = m_midiMapping[size_t(i)];
    if (midiChannel != -1) {
        m.setChannel(static_cast<signed char>(midiChannel));
    }
    if (midiPort != -1) {
        m.setPort(static_cast<signed char>(midiPort));
    }
    if (part) {
        m.setPart(part->masterPart());
    }
}

void MasterScore::setPlaybackScore(Score* score)
{
    if (m_playbackScore == score) {
        return;
    }
    m_playbackScore = score;
    m_playbackSettingsLinks.clear();
    if (!score) {
        return;
    }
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
    setMasterScore(this);
}
