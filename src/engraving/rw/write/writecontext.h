#pragma once

#include <memory>
#include <optional>
#include <unordered_map>

#include "global/globaltypes.h"

#include "engraving/dom/selectionfilter.h"
#include "engraving/types/fraction.h"

namespace tes::engraving {
class EngravingItem;
class MeasureBase;
class Score;
}

namespace tes::engraving::write {
//! The rectangle of measures and staves a document write is limited to.
struct WriteRange {
    MeasureBase* startMeasure = nullptr;
    MeasureBase* endMeasure = nullptr;   // exclusive; null: to the end
    size_t startStaff = 0;
    size_t endStaff = 0;                 // exclusive
};

//! The state of one write of current-format XML, handed to every writer function.
class WriteContext
{
public:
    WriteContext() = default;
    explicit WriteContext(const Score* score)
        : m_score(score) {}

    const Score* score() const { return m_score; }
    void setScore(const Score* s) { m_score = s; }

    //! Tick of the last written position.
    Fraction curTick() const { return m_currentTick; }
    void setCurTick(const Fraction& t) { m_currentTick = t; }
    void incCurTick(const Fraction& t) { m_currentTick += t; }
    //! Tick of the first measure of the current staff pass.
    Fraction tickOffset() const { return m_tickOffset; }
    void setTickOffset(const Fraction& t) { m_tickOffset = t; }
    //! The length a reader gives the measure being written when it carries no "len": the
    //! first staff's signatures decide it; 0 when nothing needs checking.
    Fraction lengthReadWithoutLen() const { return m_lengthReadWithoutLen; }
    void setLengthReadWithoutLen(const Fraction& t) { m_lengthReadWithoutLen = t; }
    //! Track of the last written position; nidx outside staves.
    track_idx_t curTrack() const { return m_currentTrack; }
    void setCurTrack(track_idx_t t) { m_currentTrack = t; }
    //! Added to an item's track when its "track" element is written.
    int trackOffset() const { return m_trackOffset; }
    void setTrackOffset(int v) { m_trackOffset = v; }

    //! A clipboard write: no ids, no links, no voices, absolute positions. A file never is one:
    //! the reader of files needs the voices.
    bool isClipboardMode() const { return m_clipboardMode; }
    void setClipboardMode(bool v) { m_clipboardMode = v; }
    //! A file of a part of the score (a selection, a page): the write keeps to its range and
    //! leaves the part scores out.
    bool isRangeWrite() const { return m_rangeWrite; }
    void setRangeWrite(bool v) { m_rangeWrite = v; }
    //! Writing is limited to a staff range.
    bool isStaffRangeLimited() const { return m_staffRangeLimited || m_writeRange.has_value(); }
    void setStaffRangeLimited(bool v) { m_staffRangeLimited = v; }

    //! A write of a selection or of a single page, which leaves the excerpts out.
    bool isPartialWrite() const { return m_clipboardMode || m_rangeWrite; }

    const std::optional<WriteRange>& writeRange() const { return m_writeRange; }
    void setWriteRange(const std::optional<WriteRange>& r) { m_writeRange = r; }

    const std::optional<SelectionFilter>& selectionFilter() const { return m_selectionFilter; }
    void setSelectionFilter(const std::optional<SelectionFilter>& f) { m_selectionFilter = f; }

    bool canWrite(const EngravingItem* item) const;
    bool canWriteVoice(track_idx_t track) const;
    bool canWriteNoteIdx(size_t noteIdx, size_t notesCount) const;

    //! The measure's index among the score's measures (frames not counted), from a table
    //! built once per write; a multi-measure rest has the index of its first measure.
    int measureIndex(const MeasureBase* m) const;

private:
    const Score* m_score = nullptr;
    Fraction m_currentTick = Fraction(0, 1);
    Fraction m_tickOffset = Fraction(0, 1);
    Fraction m_lengthReadWithoutLen = Fraction(0, 1);
    track_idx_t m_currentTrack = orva::nidx;
    int m_trackOffset = 0;
    bool m_clipboardMode = false;
    bool m_rangeWrite = false;
    bool m_staffRangeLimited = false;
    std::optional<WriteRange> m_writeRange;
    std::optional<SelectionFilter> m_selectionFilter;
    mutable std::shared_ptr<std::unordered_map<const MeasureBase*, int> > m_measureIndices;
    mutable const Score* m_measureIndexScore = nullptr;
};
}
