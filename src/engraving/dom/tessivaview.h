#pragma once

#include <vector>

#include "global/types/geometry.h"

namespace orva::draw {
class Painter;
}

namespace tes::engraving {
class EngravingItem;
class Page;
class Score;

//! The engraving library's abstract view of a score: repaint requests, drop feedback and the
//! hit tests that map a canvas point to a page and to the items there. The interaction layer
//! implements it; the score keeps the views registered with it.
class TessivaView
{
public:
    virtual ~TessivaView() = default;

    //! The distance within which a click hits an item.
    virtual double selectionProximity() const { return 0.0; }
    //! Called on every view of a score when a layout run of that score ends.
    virtual void layoutChanged() {}
    //! Repaint request for a region of the canvas.
    virtual void dataChanged(const orva::RectF& rect) { (void)rect; }
    //! Repaint request for everything.
    virtual void updateAll() {}
    virtual void moveCursor() {}

    Score* score() const { return m_score; }
    void setScore(Score* s) { m_score = s; }
    //! Called by a score's destructor on each of its views.
    virtual void removeScore() {}

    virtual void changeEditElement(EngravingItem* e) { (void)e; }
    virtual void setDropRectangle(const orva::RectF& rect) { (void)rect; }

    // Painting: an attached view paints its own background into a rectangle (the fret
    // masks of single-item drawing); a view without a background of its own draws nothing.
    virtual void drawBackground(orva::draw::Painter* painter, const orva::RectF& rect)
    {
        (void)painter;
        (void)rect;
    }

    virtual void setDropTarget(EngravingItem* e) { (void)e; }
    //! Asked by the text edit of a fingering on Space; back when Shift is held.
    virtual void textTab(bool back) { (void)back; }

    // Hit tests, all with a canvas point
    Page* point2page(const orva::PointF& p) const;
    //! The items at the point, lowest z order first, items that cannot be selected last.
    std::vector<EngravingItem*> elementsAt(const orva::PointF& p) const;
    EngravingItem* elementAt(const orva::PointF& p) const;
    //! The items within the selection proximity of the point, in the same order.
    std::vector<EngravingItem*> elementsNear(const orva::PointF& p) const;
    EngravingItem* elementNear(const orva::PointF& p) const;

protected:
    Score* m_score = nullptr;

    // Staff paste: a view scrolls to show a pasted item
public:
    //! Scrolls so that the item is visible; the item may be null. Views without a canvas do nothing.
    virtual void adjustCanvasPosition(const EngravingItem* item, int staffIdx) { (void)item; (void)staffIdx; }
};

//! The order of hit-test results: selectable items by z order, then the others.
bool elementLower(const EngravingItem* e1, const EngravingItem* e2);
}
