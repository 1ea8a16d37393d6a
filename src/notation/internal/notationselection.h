/*
 * Declares the notation's view of the score's selection, which reads through an IGetScore pointer
 * and owns a range object built from the same getter.
 */
#pragma once

#include "notation/igetscore.h"
#include "notation/inotationselection.h"

namespace tes::notation {
class NotationSelectionRange;

// The notation's view of the score's selection; it keeps nothing of the score but the
// last item a hit test found.
class NotationSelection : public INotationSelection
{
public:
    explicit NotationSelection(const IGetScore* getScore);
    ~NotationSelection() override;

    bool isNone() const override;
    bool isRange() const override;
    engraving::SelState state() const override;

    orva::Ret canCopy() const override;
    orva::ByteArray mimeData() const override;
    QMimeData* qMimeData() const override;

    engraving::EngravingItem* element() const override;
    const std::vector<engraving::EngravingItem*>& elements() const override;
    std::vector<engraving::Note*> notes(NoteFilter filter = NoteFilter::All) const override;

    orva::RectF canvasBoundingRect() const override;

    INotationSelectionRangePtr range() const override;

    engraving::EngravingItem* lastElementHit() const override;
    // This method is not part of the interface, so only holders of the concrete class can record
    // hits.
    void onElementHit(engraving::EngravingItem* item);

    engraving::MeasureBase* startMeasureBase() const override;
    engraving::MeasureBase* endMeasureBase() const override;
    std::vector<engraving::System*> selectedSystems() const override;

    bool elementsSelected(const std::set<engraving::ElementType>& types) const override;

private:
    engraving::Score* score() const;

    // This field changes only through onElementHit and starts as null.
    engraving::EngravingItem* m_lastElementHit = nullptr;
    const IGetScore* m_getScore = nullptr;
    // The pointer is shared so that range() can hand the same range object to callers.
    std::shared_ptr<NotationSelectionRange> m_range;
};
}
