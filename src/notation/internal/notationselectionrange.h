/*
 * Declares the range queries on the score's selection, which store nothing but the score getter.
 */
#pragma once

#include "notation/igetscore.h"
#include "notation/inotationselectionrange.h"

namespace tes::engraving {
class Selection;
}

namespace tes::notation {
/* Every query rereads the score's selection, so results follow the current selection without any
   refresh. */
class NotationSelectionRange : public INotationSelectionRange
{
public:
    explicit NotationSelectionRange(const IGetScore* getScore);

    size_t startStaffIndex() const override;
    engraving::Segment* rangeStartSegment() const override;
    engraving::Fraction startTick() const override;

    size_t endStaffIndex() const override;
    engraving::Segment* rangeEndSegment() const override;
    engraving::Fraction endTick() const override;

    std::pair<engraving::Measure*, engraving::Measure*> measureRange() const override;
    std::vector<engraving::Part*> selectedParts() const override;

    std::vector<orva::RectF> boundingArea() const override;
    bool containsPoint(const orva::PointF& point) const override;
    bool containsItem(const engraving::EngravingItem* item, size_t staffIdx) const override;
    bool containsMultiNoteChords() const override;

private:
    engraving::Score* score() const;
    const engraving::Selection* scoreSelection() const;

    /* The getter may be null, and then every query returns its no-score default. */
    const IGetScore* m_getScore = nullptr;
};
}
