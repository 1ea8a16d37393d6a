// Layout of the duration symbols tablature staves show above the fret marks: a text
// symbol, or a stem of a beam grid for explicitly beamed chords.

#include "tlayout_notes.h"

#include "draw/types/fontmetrics.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/tabdurationsymbol.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;

namespace tlayout_tabduration_detail {
// Tablature duration symbol distances, in staff spaces.
// A beam grid's stem stands this far right of its chord's start, over the fret marks.
constexpr double kTabGridStemX = 0.75;
// A rest's duration symbol sits this much lower than a chord's, clear of the rest's own glyph.
constexpr double kTabRestDurationDrop = 2.0;
}

void TLayout::layoutTabDurationSymbol(const TabDurationSymbol* item, TabDurationSymbol::LayoutData* ldata)
{
    const StaffType* tab = item->tab();
    if (!tab) {
        ldata->clearBbox();
        return;
    }
    const double sp = item->spatium();
    const EngravingItem* parent = item->parentItem();
    const ChordRest* cr = (parent && (parent->isChord() || parent->isRest())) ? static_cast<const ChordRest*>(parent) : nullptr;
    const Chord* chord = (cr && cr->isChord()) ? static_cast<const Chord*>(cr) : nullptr;
    // An index outside the table reads the default grid metrics.
    static const TablatureDurationFont s_defaultFont;
    const auto& fonts = StaffType::durationFonts();
    const TablatureDurationFont& font = tab->durationFontIdx() < fonts.size() ? fonts[tab->durationFontIdx()] : s_defaultFont;
    const BeamMode mode = chord ? chord->beamMode() : BeamMode::AUTO;

    RectF box;
    PointF pos;
    if (chord && (mode == BeamMode::BEGIN || mode == BeamMode::MID || mode == BeamMode::END)) {
        const double g = sp * font.gridStemWidth;
        const double k = sp * font.gridStemHeight;
        box = RectF(-g / 2.0, -k, g, k);
        pos = PointF(tlayout_tabduration_detail::kTabGridStemX * sp, tab->durationGridYOffset());
        if (mode == BeamMode::BEGIN) {
            ldata->beamGrid = TabBeamGrid::INITIAL;
            ldata->beamLength = 0.0;
        } else {
            const int level = static_cast<int>(chord->durationType().type()) - static_cast<int>(font.zeroBeamLevel);
            ldata->setBeamLevel(level);
            ldata->beamGrid = level < 1 ? TabBeamGrid::INITIAL : TabBeamGrid::MEDIALFINAL;
        }
        ldata->setMag(chord->mag());
    } else {
        ldata->beamGrid = TabBeamGrid::NONE;
        const double w = orva::draw::FontMetrics::width(tab->durationFont(), item->text());
        double y = tab->durationBoxY() - tab->durationFontYOffset();
        double py = tab->durationFontYOffset();
        if (cr && cr->isRest()) {
            y += tlayout_tabduration_detail::kTabRestDurationDrop * sp;
            py += tlayout_tabduration_detail::kTabRestDurationDrop * sp;
        }
        box = RectF(0.0, y, w, tab->durationBoxH());
        pos = PointF(0.0, py);
        // Only a chord lends its size: over a rest the symbol stays full size.
        ldata->setMag(chord ? chord->mag() : 1.0);
    }
    const double s = item->magS();
    ldata->setPos(pos * s);
    ldata->setBbox(RectF(box.x() * s, box.y() * s, box.width() * s, box.height() * s));
}
