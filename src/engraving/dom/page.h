#pragma once

// One sheet of the score: its systems, its header and footer texts and the
// margins that the style gives it.

#include <vector>

#include "bsp.h"
#include "engravingitem.h"

namespace tes::engraving {
class Measure;
class RootItem;
class System;
class Text;

//! A printed page of a score: its systems, header, footer and page number.
class Page : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Page)

public:
    explicit Page(RootItem* parent);
    Page(const Page& other);
    Page& operator=(const Page&) = delete;

    Page* clone() const override;

    //! The systems top to bottom (not owned: the score owns them).
    const std::vector<System*>& systems() const { return m_systems; }
    std::vector<System*>& systems() { return m_systems; }
    void appendSystem(System* s);

    int no() const { return m_no; }
    void setNo(int n) { m_no = n; }
    //! Whether the page counts as odd: its number minus the score's page offset
    //! is even, so the first page is odd.
    bool isOdd() const;

    // Margins in page units (1/1200 inch), odd or even by the style
    double tm() const;
    double bm() const;
    double lm() const;
    double rm() const;

    //! The header (0 .. 2) and footer (3 .. 5) texts laid out for the page.
    Text* headerFooterText(size_t idx) const { return idx < 6 ? m_texts[idx] : nullptr; }
    void setHeaderFooterText(size_t idx, Text* t);

    //! The end of the page's last system; -1/1 for a page without systems.
    Fraction endTick() const;
    Measure* firstMeasure() const;
    //! A page is the origin of its own coordinates.
    orva::PointF pagePos() const override { return orva::PointF(); }
    //! The tight box of the printed content; the page's own box when empty.
    orva::RectF tbbox() const;

    //! Marks the spatial index stale; the next query rebuilds it.
    void invalidateBspTree() { m_bspTreeValid = false; }
    //! Frees the spatial index; the next query rebuilds it. An export paints each page once
    //! and need not hold every page's index until the end.
    void releaseBspTree()
    {
        m_bspTree.clear();
        m_bspTreeValid = false;
    }
    bool bspTreeValid() const { return m_bspTreeValid; }

    void scanElements(std::function<void(EngravingItem*)> func) override;

    //! The drawn items in the rectangle or under the point; the index is rebuilt
    //! first when stale.
    std::vector<EngravingItem*> items(const orva::RectF& r);
    std::vector<EngravingItem*> items(const orva::PointF& p);
    void doRebuildBspTree();
    //! All items of the page, depth first (systems, their measures and items, the page texts).
    std::vector<EngravingItem*> elements() const;

private:
    double styleInches(Sid odd, Sid even) const;

    std::vector<System*> m_systems;
    int m_no = 0;
    Text* m_texts[6] = { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr };
    BspTree m_bspTree;
    bool m_bspTreeValid = false;
};
}
