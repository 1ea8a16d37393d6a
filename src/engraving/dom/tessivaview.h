#pragma once

namespace tes::engraving {
class EngravingItem;
class Score;

//! The engraving library's abstract view of a score. The score keeps the views
//! registered with it and tells each when a layout run has ended.
class TessivaView
{
public:
    virtual ~TessivaView() = default;

    //! Called on every view of a score when a layout run of that score ends.
    virtual void layoutChanged() {}

    Score* score() const { return m_score; }
    void setScore(Score* s) { m_score = s; }

protected:
    Score* m_score = nullptr;

    // Staff paste: a view scrolls to show a pasted item
public:
    //! Scrolls so that the item is visible; the item may be null. Views without a canvas do nothing.
    virtual void adjustCanvasPosition(const EngravingItem* item, int staffIdx) { (void)item; (void)staffIdx; }
};
}
