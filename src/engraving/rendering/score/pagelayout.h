#pragma once

// Turns the stream of systems into pages: stacks systems at their minimum distances,
// spreads the free height of each page, and runs the passes that need the final
// vertical positions (cross-staff items, centring, masks, dividers).

namespace tes::engraving {
class Page;
class System;
enum class SystemDividerType : unsigned char;
}

namespace tes::engraving::rendering::score {
class LayoutContext;

class PageLayout
{
public:
    //! Makes the next page ready for filling: reused by index or newly created, sized and placed.
    static void getNextPage(LayoutContext& ctx);
    //! Fills the page with systems, starting at the current system, and finishes it.
    static void collectPage(LayoutContext& ctx);

    //! Final vertical placement of the page's systems; restHeight is the free height
    //! left at the bottom, footerPadding the room kept for the footer.
    static void layoutPage(LayoutContext& ctx, Page* page, double restHeight, double footerPadding);
    //! Spreads the free height of the page over the gaps above its staves.
    static void distributeStaves(LayoutContext& ctx, Page* page, double footerPadding);

    static void layoutCrossStaffElements(LayoutContext& ctx, Page* page);
    static void layoutCrossStaffSlurs(LayoutContext& ctx, System* system);
    static void layoutArticAndFingeringOnCrossStaffBeams(LayoutContext& ctx, System* system);

    static void layoutSystemDividers(LayoutContext& ctx, Page* page);
    static void updateSystemDivider(LayoutContext& ctx, System* system, System* nextSystem, SystemDividerType type,
                                    bool show);
};
}
