// The layout dispatch's entries for guitar bends (their segments and shapes; the bend itself is
// placed by GuitarBendLayout) and for ties, which are laid out with the systems they start and
// end on, so their entry here does nothing.

#include "tlayout_lines.h"
#include "layoutcontext.h"

#include "engraving/dom/guitarbend.h"
#include "engraving/dom/guitarbendtext.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tie.h"

#include "guitarbendlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void TLayout::layoutTie(Tie*, LayoutContext&)
{
    // Ties are laid out note by note with the systems they start and end on.
}

void TLayout::layoutGuitarBend(GuitarBend* item, LayoutContext& ctx, System* system)
{
    item->computeBendAmount();
    GuitarBendLayout::updateSegmentsAndLayout(item, ctx, system);
    item->updateHoldLine();
    if (GuitarBendHold* hold = item->holdLine()) {
        GuitarBendLayout::updateSegmentsAndLayout(hold, ctx, system);
    }
}

void TLayout::layoutGuitarBendSegment(GuitarBendSegment* item, LayoutContext& ctx)
{
    const Staff* staff = item->staff();
    const StaffType* st = staff ? staff->staffType(item->tick()) : nullptr;
    const bool tab = st && st->isTabStaff();
    if (tab) {
        GuitarBendLayout::layoutTabStaff(item, ctx);
    } else {
        GuitarBendLayout::layoutStandardStaff(item, ctx);
    }
    GuitarBendSegment::LayoutData* ldata = item->mutldata();
    System* system = item->system();
    SysStaff* ss = system ? system->staff(item->staffIdx()) : nullptr;
    if (ss) {
        const Shape shape = ldata->shape(LD_ACCESS::MAYBE_NOTINITED).translated(item->pos());
        const GuitarBend* bend = item->guitarBend();
        const bool north = tab || (bend && bend->ldata()->up);
        (north ? ss->skyline().north() : ss->skyline().south()).add(shape);
    }
    fillGuitarBendSegmentShape(item, ldata);
}

void TLayout::fillGuitarBendSegmentShape(const GuitarBendSegment* item, GuitarBendSegment::LayoutData* ldata)
{
    Shape shape(ldata->bbox(LD_ACCESS::MAYBE_NOTINITED), item);
    const GuitarBendText* label = item->text();
    if (label && !label->xmlText().empty() && label->ldata()) {
        shape.add(label->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).translated(label->ldata()->pos()));
    }
    ldata->setShape(shape);
}
