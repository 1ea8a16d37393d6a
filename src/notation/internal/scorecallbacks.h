#pragma once

#include "engraving/dom/tessivaview.h"

namespace tes::notation {
class INotationInteraction;

// The engraving library's view of a score during an edit: what items ask of the view
// goes to the notation's interaction controller.
class ScoreCallbacks : public engraving::TessivaView
{
public:
    double selectionProximity() const override;
    void setSelectionProximity(double proximity);

    void dataChanged(const orva::RectF& rect) override;
    void updateAll() override;
    void changeEditElement(engraving::EngravingItem* newElement) override;
    void setDropRectangle(const orva::RectF& rect) override;
    void drawBackground(orva::draw::Painter* painter, const orva::RectF& rect) override;
    void setDropTarget(engraving::EngravingItem* dropTarget) override;
    void adjustCanvasPosition(const engraving::EngravingItem* item, int staffIndex) override;

    void setNotationInteraction(INotationInteraction* interaction);

private:
    double m_selectionProximity = 0.0;
    INotationInteraction* m_interaction = nullptr;
};
}
