/*
 * Answers the writers' questions about what may be written and where a measure stands. With no
 * selection filter every item, voice and note index is allowed; otherwise the filter decides.
 * measureIndex keeps a table for one score and rebuilds it whenever a measure from a different
 * score is asked about.
 */
#include "writecontext.h"

#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/select.h"

namespace tes::engraving::write {
bool WriteContext::canWrite(const EngravingItem* item) const
{
    return !m_selectionFilter || m_selectionFilter->canSelect(item);
}

bool WriteContext::canWriteVoice(track_idx_t track) const
{
    return !m_selectionFilter || m_selectionFilter->canSelectVoice(track);
}

bool WriteContext::canWriteNoteIdx(size_t noteIdx, size_t notesCount) const
{
    if (!m_selectionFilter) {
        return true;
    }
    // Without a score the range counts as having no multi-note chords.
    const bool multi = m_score && m_score->selection().rangeContainsMultiNoteChords();
    return m_selectionFilter->canSelectNoteIdx(noteIdx, notesCount, multi);
}

int WriteContext::measureIndex(const MeasureBase* m) const
{
    if (!m) {
        return -1;
    }
    const Score* score = m->score();
    if (score && (!m_measureIndices || m_measureIndexScore != score)) {
        m_measureIndexScore = score;
        m_measureIndices = std::make_shared<std::unordered_map<const MeasureBase*, int> >();
        int idx = 0;
        // The table is built from the walk over Measures alone, numbering from 0.
        for (const Measure* ms = score->firstMeasure(); ms; ms = ms->nextMeasure(), ++idx) {
            m_measureIndices->emplace(ms, idx);
            if (const Measure* mm = ms->mmRest()) {
                m_measureIndices->emplace(mm, idx);
            }
        }
    }
    if (m_measureIndices) {
        const auto it = m_measureIndices->find(m);
        if (it != m_measureIndices->end()) {
            return it->second;
        }
    }
    // A measure the table lacks, such as one the walk over Measures did not reach or any measure
    // with no score, falls back to its own measureIndex.
    return m->measureIndex();
}
}
