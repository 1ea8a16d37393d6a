/*
 * Implements frames, the entries of the measure list that hold text, images or space instead of
 * music. A frame stores its width, height and gaps in spatium units and its margins as plain
 * numbers, all reachable through the property methods. Editing uses one grip: startDragGrip
 * records the size property the drag will change, then dragGrip changes the height, or the width
 * for a horizontal frame, and resizes the layout data right away. Drops add texts, symbols, images
 * and breaks, convert staff text and turn action icons into new frames or measures.
 * manageExclusionFromParts either removes a frame's linked copies from the other scores or gives
 * each of them a new linked copy.
 */
#include "box.h"

#include <cmath>

#include "global/log.h"

#include "engraving/style/style.h"

#include "engraving/editing/measurecommands.h"

#include "actionicon.h"
#include "fbox.h"
#include "linkedobjects.h"
#include "masterscore.h"
#include "measure.h"
#include "tbox.h"
#include "editdata.h"
#include "factory.h"
#include "hbox.h"
#include "layoutbreak.h"
#include "quenor.h"
#include "rootitem.h"
#include "engraving/rw/compat/dummyelement.h"
#include "score.h"
#include "stafftext.h"
#include "system.h"
#include "text.h"
#include "vbox.h"

using namespace tes::engraving;
using namespace orva;

namespace {
double boxFinite(double v)
{
    // Turns NaN or infinite results into 0, so a bad delta or spatium cannot reach the stored
    // sizes.
    return std::isfinite(v) ? v : 0.0;
}

double boxRasterSnap(double v, int raster)
{
    // A raster of zero or less leaves the value as it is and avoids dividing by zero.
    if (raster <= 0) {
        return v;
    }
    const double step = 1.0 / raster;
    // Rounds to the nearest 1/raster: raster 4 and v 2.3 give step 0.25, 2.3/0.25 = 9.2, which
    // rounds to 9, so the result is 2.25.
    return step * std::round(v / step);
}

// A text in a frame runs across the frame's width.
void markTextForParentWidth(EngravingItem* e)
{
    // Assumes the item is a TextBase; add calls this only for TEXT items.
    static_cast<TextBase*>(e)->setWidthFromParent(true);
}

bool boxAcceptsActionIcon(ActionIconType t)
{
    // These are the same five icon types that drop turns into new frames or a measure.
    switch (t) {
    case ActionIconType::VFRAME:
    case ActionIconType::HFRAME:
    case ActionIconType::TFRAME:
    case ActionIconType::FFRAME:
    case ActionIconType::MEASURE:
        return true;
    default:
        return false;
    }
}
}

Box::Box(const ElementType& type, System* parent)
    : MeasureBase(type, parent)
{
}

Box::Box(const Box& other)
    : MeasureBase(other), m_boxWidth(other.m_boxWidth), m_boxHeight(other.m_boxHeight), m_topGap(other.m_topGap),
    m_bottomGap(other.m_bottomGap), m_leftMargin(other.m_leftMargin), m_rightMargin(other.m_rightMargin),
    m_topMargin(other.m_topMargin), m_bottomMargin(other.m_bottomMargin), m_isAutoSizeEnabled(other.m_isAutoSizeEnabled)
{
}

double Box::frameSpatium() const
{
    // Frames whose size does not depend on the spatium use the default spatium, so they keep the
    // same absolute size whatever the staff space.
    return sizeIsSpatiumDependent() ? spatium() : MStyle::defaultSpatium();
}

double Box::absoluteFromSpatium(const Spatium& sp) const
{
    // For example, 10 sp at a frame spatium of 1.75 gives 17.5; a non-finite result becomes 0.
    return boxFinite(sp.val() * frameSpatium());
}

RectF Box::contentRect() const
{
    RectF r;
    for (const EngravingItem* e : el()) {
        // Moves each item's box by the item's position before uniting them. MAYBE_NOTINITED allows
        // the call before the items are laid out.
        r = r.united(e->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).translated(e->pos()));
    }
    return r;
}

bool Box::isTitleFrame() const
{
    const Score* s = score();
    // Without a score no frame counts as the title frame.
    return s && s->first() == this && isVBox();
}

void Box::copyValues(Box* origin)
{
    if (!origin) {
        return;
    }
    // Gaps and margins keep their look across magnifications: with an origin magS of 1.0 and this
    // frame at 0.8, a 4 sp gap becomes 3.2 sp. A zero origin magnification gives a factor of 1,
    // which avoids dividing by zero. Width and height are copied unscaled.
    const double factor = origin->magS() != 0.0 ? magS() / origin->magS() : 1.0;
    m_boxWidth = origin->m_boxWidth;
    m_boxHeight = origin->m_boxHeight;
    m_topGap = Spatium(origin->m_topGap.val() * factor);
    m_bottomGap = Spatium(origin->m_bottomGap.val() * factor);
    m_leftMargin = origin->m_leftMargin * factor;
    m_rightMargin = origin->m_rightMargin * factor;
    m_topMargin = origin->m_topMargin * factor;
    m_bottomMargin = origin->m_bottomMargin * factor;
    setFlag(ElementFlag::SIZE_NOT_SPATIUM_DEPENDENT, origin->flag(ElementFlag::SIZE_NOT_SPATIUM_DEPENDENT));
}

PropertyValue Box::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    // Scores whose stored version is below 302 always report false here, whatever
    // m_isAutoSizeEnabled holds.
    case Pid::BOX_AUTO_SIZE:
        // Frames of older files were sized by hand: their stored flag means nothing.
        return score() && score()->mscVersion() >= 302 ? m_isAutoSizeEnabled : false;
    case Pid::HEIGHT:
        return m_boxHeight;
    case Pid::WIDTH:
        return m_boxWidth;
    case Pid::TOP_GAP:
        return m_topGap;
    case Pid::BOTTOM_GAP:
        return m_bottomGap;
    case Pid::LEFT_MARGIN:
        return m_leftMargin;
    case Pid::RIGHT_MARGIN:
        return m_rightMargin;
    case Pid::TOP_MARGIN:
        return m_topMargin;
    case Pid::BOTTOM_MARGIN:
        return m_bottomMargin;
    default:
        return MeasureBase::getProperty(propertyId);
    }
}

// Each of these properties triggers a layout; an id the base rejects returns false with no layout.
bool Box::setProperty(Pid propertyId, const PropertyValue& v)
{
    switch (propertyId) {
    case Pid::BOX_AUTO_SIZE:
        m_isAutoSizeEnabled = v.value<bool>();
        break;
    case Pid::HEIGHT:
        m_boxHeight = v.value<Spatium>();
        break;
    case Pid::WIDTH:
        m_boxWidth = v.value<Spatium>();
        break;
    case Pid::TOP_GAP:
        m_topGap = v.value<Spatium>();
        break;
    case Pid::BOTTOM_GAP:
        m_bottomGap = v.value<Spatium>();
        break;
    case Pid::LEFT_MARGIN:
        m_leftMargin = v.value<double>();
        break;
    case Pid::RIGHT_MARGIN:
        m_rightMargin = v.value<double>();
        break;
    case Pid::TOP_MARGIN:
        m_topMargin = v.value<double>();
        break;
    case Pid::BOTTOM_MARGIN:
        m_bottomMargin = v.value<double>();
        break;
    default:
        if (!MeasureBase::setProperty(propertyId, v)) {
            return false;
        }
        break;
    }
    triggerLayout();
    return true;
}

PropertyValue Box::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::BOX_AUTO_SIZE:
        return true;
    case Pid::HEIGHT:
    case Pid::WIDTH:
        return Spatium(0.0);
    case Pid::TOP_GAP:
        // Horizontal frames have no vertical gaps by default, while the other frames take the
        // system-to-frame distance from the style.
        return isHBox() ? PropertyValue(Spatium(0.0)) : PropertyValue(style().value(Sid::systemFrameDistance).value<Spatium>());
    case Pid::BOTTOM_GAP:
        return isHBox() ? PropertyValue(Spatium(0.0)) : PropertyValue(style().value(Sid::frameSystemDistance).value<Spatium>());
    case Pid::LEFT_MARGIN:
    case Pid::RIGHT_MARGIN:
    case Pid::TOP_MARGIN:
    case Pid::BOTTOM_MARGIN:
        return 0.0;
    case Pid::SIZE_IS_SPATIUM_DEPENDENT:
        // The title frame defaults to a size that does not depend on the spatium; every other
        // frame depends on it.
        return !isTitleFrame();
    default:
        return MeasureBase::propertyDefault(id);
    }
}

void Box::startDragGrip(EditData& ed)
{
    // Reuses the edit data that already exists for this frame, or creates and registers it, so
    // repeated starts do not add duplicates.
    std::shared_ptr<ElementEditData> eed = ed.getData(this);
    if (!eed) {
        eed = std::make_shared<ElementEditData>();
        eed->e = this;
        ed.addData(eed);
    }
    // Records the property the drag will change, so the size before the drag can be restored or
    // compared when the edit ends.
    eed->pushProperty(isHBox() ? Pid::WIDTH : Pid::HEIGHT);
}

void Box::dragGrip(EditData& ed)
{
    // Deltas are in absolute units and sizes are in spatium units, so each delta is divided by the
    // frame spatium: a y delta of 20 at spatium 10 adds 2 sp.
    const double sp = frameSpatium();
    // Vertical, text and fretboard frames grow in height; every other frame type takes the width
    // branch.
    if (isVBox() || isTBox() || isFBox()) {
        double h = m_boxHeight.val() + ed.delta.y() / sp;
        if (ed.vRasterSnap) {
            h = boxRasterSnap(h, Quenor::_vRaster);
        }
        m_boxHeight = Spatium(boxFinite(h));
        const EngravingItem* sys = parentItem();
        // Without a parent the frame's box gets a width of 0.
        const double width = sys ? sys->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width() : 0.0;
        const double height = absoluteFromSpatium(m_boxHeight);
        // Updates the frame's box at once so the frame follows the mouse before the next full
        // layout.
        mutldata()->setBbox(0.0, 0.0, width, height);
        // Stretches the system's box to the new frame height, since the system holds only this
        // frame.
        if (EngravingItem* p = parentItem(); p && p->isSystem()) {
            RectF r = p->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
            r.setHeight(height);
            p->mutldata()->setBbox(r);
        }
    } else {
        double w = m_boxWidth.val() + ed.delta.x() / sp;
        if (ed.hRasterSnap) {
            w = boxRasterSnap(w, Quenor::_hRaster);
        }
        m_boxWidth = Spatium(boxFinite(w));
    }
    triggerLayout();
}

void Box::add(EngravingItem* e)
{
    // Only plain TEXT items are marked to span the frame; other items are passed on unchanged.
    if (e->type() == ElementType::TEXT) {
        markTextForParentWidth(e);
    }
    MeasureBase::add(e);
}

bool Box::acceptDrop(EditData& data) const
{
    const EngravingItem* e = data.dropElement;
    // Items flagged ON_STAFF belong to a staff and are never dropped into a frame.
    if (!e || e->flag(ElementFlag::ON_STAFF)) {
        return false;
    }
    if (Quenor::debugMode) {
        LOGD() << "<" << e->typeName() << ">";
    }
    switch (e->type()) {
    case ElementType::TEXT:
    case ElementType::LAYOUT_BREAK:
    case ElementType::SYMBOL:
    case ElementType::STAFF_TEXT:
    case ElementType::IMAGE:
        return true;
    case ElementType::BAR_LINE:
        // Bar lines are accepted only by horizontal frames.
        return isHBox();
    case ElementType::ACTION_ICON:
        return boxAcceptsActionIcon(static_cast<const ActionIcon*>(e)->actionType());
    default:
        return false;
    }
}

EngravingItem* Box::drop(EditData& data)
{
    EngravingItem* e = data.dropElement;
    if (!e) {
        return nullptr;
    }
    if (Quenor::debugMode) {
        LOGD() << "<" << e->typeName() << ">";
    }
    Score* s = score();
    switch (e->type()) {
    case ElementType::TEXT:
    case ElementType::SYMBOL:
    case ElementType::IMAGE:
        // The frame takes the dropped item. The undoable add is used when a score exists;
        // otherwise the item is added directly.
        e->setParent(this);
        if (s) {
            s->undoAddElement(e);
        } else {
            add(e);
        }
        return e;
    case ElementType::LAYOUT_BREAK: {
        LayoutBreak* lb = static_cast<LayoutBreak*>(e);
        // A frame with neither a page break nor a line break takes the new break as it is, even
        // when it already has a section break.
        if (!pageBreak() && !lineBreak()) {
            lb->setTrack(0);
            lb->setParent(this);
            if (s) {
                s->undoAddElement(lb);
            } else {
                add(lb);
            }
            return lb;
        }
        // The dropped break matches a break the frame already has.
        const bool sameKind = (pageBreak() && lb->isPageBreak()) || (lineBreak() && lb->isLineBreak())
                              || (sectionBreak() && lb->isSectionBreak());
        // The first layout-break child is the one a different break replaces.
        EngravingItem* current = nullptr;
        for (EngravingItem* item : el()) {
            if (item->type() == ElementType::LAYOUT_BREAK) {
                current = item;
                break;
            }
        }
        // In both cases the dropped break is deleted here and nullptr tells the caller that no
        // item was added.
        if (sameKind || !current || !s) {
            // The frame already ends its system or page this way, or has no break item to
            // replace: the dropped break would be lost, so it goes now.
            delete lb;
            return nullptr;
        }
        lb->setTrack(0);
        lb->setParent(this);
        // Swaps the old break for the new one in one undoable step; nothing new is returned for
        // selection.
        s->undoChangeElement(current, lb);
        return nullptr;
    }
    case ElementType::STAFF_TEXT: {
        StaffText* st = static_cast<StaffText*>(e);
        // Staff text cannot live in a frame, so its XML text is copied into a new frame-style
        // text. The staff text is then deleted and the new text is returned.
        Text* text = Factory::createText(this, TextStyleType::FRAME);
        text->setParent(this);
        text->setXmlText(st->xmlText());
        if (s) {
            s->undoAddElement(text);
        } else {
            add(text);
        }
        delete st;
        return text;
    }
    case ElementType::ACTION_ICON: {
        // Without a score nothing can be inserted, so the icon is only deleted.
        if (!s) {
            delete e;
            return nullptr;
        }
        Score::InsertMeasureOptions options;
        options.deselectAfter = true;
        options.boxToAllParts = true;
        switch (static_cast<ActionIcon*>(e)->actionType()) {
        case ActionIconType::VFRAME: s->insertBox(ElementType::VBOX, this, options);
            break;
        case ActionIconType::HFRAME: s->insertBox(ElementType::HBOX, this, options);
            break;
        case ActionIconType::TFRAME: s->insertBox(ElementType::TBOX, this, options);
            break;
        case ActionIconType::FFRAME: s->insertBox(ElementType::FBOX, this, options);
            break;
        case ActionIconType::MEASURE:
            // New measures are always inserted through the master score.
            if (s->masterScore()) {
                s->masterScore()->insertMeasure(this, options);
            }
            break;
        default:
            break;
        }
        // The icon is only a command; it is deleted in every case and never returned.
        delete e;
        return nullptr;
    }
    default:
        return nullptr;
    }
}

String Box::accessibleExtraInfo() const
{
    String rez;
    for (const EngravingItem* e : el()) {
        // Each item's screen-reader text is added after a space, so the result is empty for a
        // frame without items.
        rez += String(u" ") + e->screenReaderInfo();
    }
    return rez;
}

// ---------------------------------------------------------------------------------------------
// Frames in part scores

namespace tes::engraving {
// Excluding removes the linked copies from other scores and re-creates a section break there.
// Including inserts into each other score a new frame that is linked to this one, together with
// linked copies of its items.
void Box::manageExclusionFromParts(bool exclude)
{
    Score* own = score();
    MasterScore* master = own ? own->masterScore() : nullptr;
    if (!master) {
        return;
    }
    LayoutBreak* sectionBreak = sectionBreakElement();
    if (sectionBreak) {
        // The frame's section break is excluded from parts in both branches, since a frame copy
        // can be added or removed here.
        sectionBreak->manageExclusionFromParts(true);
    }
    const bool titleFrame = isTitleFrame();

    if (exclude) {
        const EngravingObjectList links = linkList();
        for (EngravingObject* l : links) {
            // Skips this frame, copies in its own score and links that are not items.
            if (l == this || l->score() == own || !l->isEngravingItem()) {
                continue;
            }
            // When a part's title frame is excluded, copies in other parts stay, and only the
            // master's copy is removed.
            if (titleFrame && !own->isMaster() && !l->score()->isMaster()) {
                continue;
            }
            EngravingItem* item = static_cast<EngravingItem*>(l);
            if (item->selected()) {
                // Deselects first so that no selection keeps pointing to an item that is being
                // removed.
                item->score()->deselect(item);
            }
            item->score()->undoRemoveElement(item, false);
            item->undoUnlink();
        }
        Measure* prevMeasure = this->prevMeasure();
        // Keeps the section division in the other scores by putting a linked copy of the break on
        // their measure at the tick of the measure before this frame.
        if (sectionBreak && !titleFrame && prevMeasure) {
            for (Score* s : master->scoreList()) {
                if (s == own) {
                    continue;
                }
                Measure* m = s->tick2measure(prevMeasure->tick());
                // Scores with no measure at that tick get no break.
                if (!m) {
                    continue;
                }
                EngravingItem* copy = sectionBreak->linkedClone();
                copy->setScore(s);
                copy->setParent(m);
                s->undoAddElement(copy, false);
            }
        }
        return;
    }

    for (Score* s : master->scoreList()) {
        if (s == own) {
            continue;
        }
        if (titleFrame && !own->isMaster() && !s->isMaster()) {
            continue;
        }
        MeasureBase* nextMb = next();
        // Places the new frame before the other score's counterpart of the next entry; null is
        // passed when no counterpart exists.
        MeasureBase* before = nextMb ? nextMb->getInScore(s, true) : nullptr;
        Score::InsertMeasureOptions options;
        options.deselectAfter = true;
        options.boxToAllParts = false;
        MeasureBase* created = s->insertBox(type(), before, options);
        // Insertion can fail for a score; that score is skipped and the rest still get a copy.
        if (!created) {
            continue;
        }
        Box* newBox = static_cast<Box*>(created);
        // The new copy itself is marked as included, so it is not removed right away.
        newBox->setProperty(Pid::EXCLUDE_FROM_PARTS, false);
        // Fretboard frames get no item copies.
        if (!isFBox()) {
            for (EngravingItem* e : el()) {
                // Part-name texts are not copied; each part gets its own below.
                if (e->isTextBase() && static_cast<TextBase*>(e)->textStyleType() == TextStyleType::INSTRUMENT_EXCERPT) {
                    continue;
                }
                EngravingItem* copy = e->linkedClone();
                copy->setScore(s);
                copy->setParent(newBox);
                s->undoAddElement(copy, false);
            }
            // The text frame's built-in text is linked separately after its XML text is copied,
            // since it is not among the copied items.
            if (isTBox() && static_cast<TBox*>(this)->text() && newBox->isTBox()) {
                Text* src = static_cast<TBox*>(this)->text();
                Text* dst = static_cast<TBox*>(newBox)->text();
                if (dst) {
                    dst->setXmlText(src->xmlText());
                    dst->linkTo(src);
                }
            }
        }
        // A title frame copied into a named part gets that part's name as an instrument-excerpt
        // text and as the partName meta tag.
        if (titleFrame && !s->isMaster() && !s->name().empty()) {
            Text* t = Factory::createText(newBox, TextStyleType::INSTRUMENT_EXCERPT);
            t->setXmlText(TextBase::escape(s->name()));
            t->setParent(newBox);
            s->undoAddElement(t, false);
            s->setMetaTag(u"partName", s->name());
        }
        // Links the new frame last, after its content exists, so later exclusion can find and
        // remove it.
        newBox->linkTo(this);
    }
}
}
