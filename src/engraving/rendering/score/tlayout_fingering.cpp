// Layout of fingerings: text items placed against their chord (above or below it, clear
// of the system's skyline) or against their note.

#include <algorithm>

#include "tlayout_notes.h"

#include "global/log.h"

#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/system.h"
#include "engraving/infrastructure/skyline.h"

#include "autoplace.h"
#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;

namespace tlayout_fingering_detail {
// A fingering on the lone note of a chord among other voices skips the skyline and stands at a
// fixed distance, in staff spaces: this far off the note, over or under it, and this far aside
// (away from the stem) when the chord has a stem.
constexpr double kFingeringVoicesDrop = 1.5;
constexpr double kFingeringVoicesStemShift = 0.8;
// A fingering pushed off the skyline goes this share of its own height further.
constexpr double kFingeringSkylineAirShare = 0.25;

// Clears the item's own no-autoplace mark on every way out of the layout.
class AutoplaceOff
{
public:
    // Sets `NO_AUTOPLACE` on the item for as long as this object lives. The destructor restores
    // the earlier value on every return from the layout. Copying is deleted so the restore happens
    // exactly once.
    explicit AutoplaceOff(Fingering* f)
        : m_item(f), m_was(f->flag(ElementFlag::NO_AUTOPLACE))
    {
        m_item->setFlag(ElementFlag::NO_AUTOPLACE, true);
    }

    ~AutoplaceOff() { m_item->setFlag(ElementFlag::NO_AUTOPLACE, m_was); }

    AutoplaceOff(const AutoplaceOff&) = delete;
    AutoplaceOff& operator=(const AutoplaceOff&) = delete;

private:
    Fingering* m_item = nullptr;
    bool m_was = false;
};

// An element's placed position is its layout position plus its user offset; a null element gives
// the origin.
PointF placedPos(const EngravingItem* e)
{
    return e ? e->ldata()->pos() + e->offset() : PointF();
}
}

// Lays out the text, then decides placement. A fingering on a tab staff that hides it is skipped.
// Without autoplace or a note parent, only the user's move is kept. A chord-type fingering is
// pushed above or below the chord, clear of the skyline and the stem or outer note. A left-hand
// guitar fingering is moved left of the note.
void TLayout::layoutFingering(const Fingering* item, Fingering::LayoutData* ldata)
{
    using namespace tlayout_fingering_detail;
    ON_ASSERT_FAILED(item->explicitParent()) {
        return;
    }
    const EngravingItem* parent = item->parentItem();
    const Staff* staff = item->staff();
    if (staff && parent) {
        const StaffType* st = staff->staffType(parent->tick());
        // On tab staves, string numbers are never drawn, and other fingerings are drawn only when
        // the staff type shows tab fingering.
        if (st && st->isTabStaff()
            && (!st->showTabFingering() || item->textStyleType() == TextStyleType::STRING_NUMBER)) {
            ldata->setIsSkipDraw(true);
            return;
        }
    }
    ldata->setIsSkipDraw(false);
    TextLayout::layoutBaseTextBase(item, ldata);
    // Vertical placement below starts from zero relative to the note.
    ldata->setPosY(0.0);

    const Note* note = (parent && parent->isNote()) ? static_cast<const Note*>(parent) : nullptr;
    const Chord* chord = note ? note->chord() : nullptr;
    if (!item->autoplace() || !note || !chord) {
        // A fingering the user moved by hand keeps the move, horizontally as well.
        if (ldata->offsetChanged() != 0) {
            Autoplace::rebaseOffset(item, ldata, false);
        }
        Autoplace::setOffsetChanged(item, ldata, false, true, PointF());
        return;
    }

    const Measure* measure = chord->measure();
    const Segment* segment = chord->segment();
    // `tight` applies when the staff has other voices over the chord's span, the chord holds a
    // single unbeamed note, and the item is not a string number. Such a fingering skips the
    // skyline and takes the fixed offsets.
    const bool tight = measure && measure->hasVoices(chord->staffIdx(), chord->tick(), chord->actualTicks())
                       && chord->notes().size() == 1 && !chord->beam()
                       && item->textStyleType() != TextStyleType::STRING_NUMBER;
    const double headWidth = note->bboxRightPos();
    // A manual move: its vertical part may become a new minimum distance below.
    const bool moved = ldata->offsetChanged() != 0;
    // A hand move is rebased only outside the `tight` case. The value returned is handed to
    // `rebaseMinDistance` further down.
    const double rebase = (moved && !tight) ? Autoplace::rebaseOffset(item, ldata, true) : 0.0;
    AutoplaceOff autoplaceOff(const_cast<Fingering*>(item));

    const double sp = item->spatium();
    if (item->layoutType() == ElementType::CHORD) {
        double x = ldata->pos().x();
        double y = ldata->pos().y();
        // For a mirrored note its x is taken off first, then half the head width is added.
        if (note->ldata()->mirror) {
            x -= note->x();
        }
        x += headWidth / 2.0;
        double md = item->getProperty(Pid::MIN_DISTANCE).toReal() * sp;
        const bool styledMd = item->isStyled(Pid::MIN_DISTANCE);
        const System* system = measure ? measure->system() : nullptr;
        const SysStaff* ss = system ? system->staff(chord->vStaffIdx()) : nullptr;
        const RectF box = ldata->bbox();
        // `r` is the fingering's box in system coordinates: the placements of measure, segment,
        // chord and note, plus the computed x and y and the user offset. Only in these coordinates
        // can it be tested against the staff's skyline.
        const RectF r = box.translated(placedPos(measure) + placedPos(segment) + placedPos(chord) + placedPos(note)
                                       + PointF(x, y) + item->offset());
        const Stem* stem = chord->stem();
        const double staffHeight = staff ? staff->staffHeight(chord->tick()) : 0.0;
        if (item->placeAbove()) {
            if (tight) {
                if (stem) {
                    x -= kFingeringVoicesStemShift * sp;
                }
                y -= kFingeringVoicesDrop * sp;
            } else {
                double yd = 0.0;
                if (ss) {
                    // A flat line at the box's bottom is tested against the skyline above it. A
                    // positive distance lifts the box by that distance plus a quarter of its
                    // height (d 2 with height 4 gives yd -3), but only while the minimum distance
                    // is the styled one.
                    SkylineLine line(true);
                    line.add(ShapeElement(RectF(r.x(), r.bottom(), r.width(), 0.0), item));
                    const double d = line.minDistance(ss->skyline().north());
                    if (d > 0.0 && styledMd) {
                        yd = -(d + box.height() * kFingeringSkylineAirShare);
                    }
                }
                // The box must also clear the chord's top by `md`. That top is the stem's top for
                // an up-stem beamed chord, otherwise the top note's, but never below 0. Any
                // remaining overlap is added to the lift.
                double top = 0.0;
                if (chord->ldata()->up && chord->beam() && stem) {
                    top = stem->y() + stem->ldata()->bbox().top();
                } else {
                    const Note* un = chord->upNote();
                    top = std::min(0.0, un ? un->y() + un->ldata()->bbox().top() : 0.0);
                }
                top -= md;
                const double diff = (box.bottom() + y + yd + note->y()) - top;
                if (diff > 0.0) {
                    yd -= diff;
                }
                // For a hand-moved fingering, `rebaseMinDistance` may turn its vertical move into
                // a new minimum distance.
                if (moved) {
                    Autoplace::rebaseMinDistance(item, ldata, md, yd, sp, rebase, true, r.bottom() + rebase > 0.0);
                }
                y += yd;
            }
        } else {
            if (tight) {
                if (stem) {
                    x += kFingeringVoicesStemShift * sp;
                }
                y += kFingeringVoicesDrop * sp;
            } else {
                double yd = 0.0;
                if (ss) {
                    // This mirrors the case above: a line at the box's top is tested against the
                    // skyline below the staff.
                    SkylineLine line(false);
                    line.add(ShapeElement(RectF(r.x(), r.top(), r.width(), 0.0), item));
                    const double d = ss->skyline().south().minDistance(line);
                    if (d > 0.0 && styledMd) {
                        yd = d + box.height() * kFingeringSkylineAirShare;
                    }
                }
                // The floor is at least the staff's height, so a below-placed fingering never ends
                // inside the staff.
                double bottom = 0.0;
                if (!chord->ldata()->up && chord->beam() && stem) {
                    bottom = stem->y() + stem->ldata()->bbox().bottom();
                } else {
                    const Note* dn = chord->downNote();
                    bottom = std::max(staffHeight, dn ? dn->y() + dn->ldata()->bbox().bottom() : 0.0);
                }
                bottom += md;
                const double diff = bottom - (box.top() + y + yd + note->y());
                if (diff > 0.0) {
                    yd += diff;
                }
                if (moved) {
                    Autoplace::rebaseMinDistance(item, ldata, md, yd, sp, rebase, false,
                                                 r.top() + rebase < staffHeight);
                }
                y += yd;
            }
        }
        ldata->setPos(x, y);
    } else if (item->textStyleType() == TextStyleType::LH_GUITAR_FINGERING) {
        // Moves the fingering left by the greater of the note shape's left edge and the note's
        // placed x.
        const double left = note->ldata()->shape().left();
        const double noteX = note->ldata()->pos().x() + note->offset().x();
        ldata->move(PointF(-(left > noteX ? left : noteX), 0.0));
    }
    // Clears the offset-changed state once placement is done.
    Autoplace::setOffsetChanged(item, ldata, false, true, PointF());
}
