#include "masterscore.h"

#include "engraving/editing/undo.h"

#include "global/log.h"

#include "part.h"
#include "quenor.h"

using namespace tes::engraving;

MasterScore::MasterScore()
    : Score(nullptr), m_undoStack(std::make_unique<UndoStack>())
{
    setMasterScore(this);
}

MasterScore::~MasterScore()
{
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

void MasterScore::startCmd()
{
    Quenor::_error = TsError::TS_NO_ERROR;
    Quenor::_errorIsWarning = false;
    m_undoStack->beginMacro();
}

void MasterScore::endCmd(bool rollback)
{
    m_undoStack->endMacro(rollback);
    for (EngravingObject* e : m_deleteList) {
        delete e;
    }
    m_deleteList.clear();
}

void MasterScore::deleteLater(EngravingObject* e)
{
    m_deleteList.push_back(e);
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
