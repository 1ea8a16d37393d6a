/*
 * Implements the bar line item: its type, whether it spans down to the next staff, its top and
 * bottom offsets in half line distances, and the symbols, images and similar items attached to it,
 * which it owns. Several properties are not its own: the repeat count is the measure's and the
 * play-count settings belong to the play-count text in the same segment, so reads and writes go to
 * those items. calcY derives the drawn top and bottom from the staff types and from the next
 * visible staff reached by spanning; key edits and grip drags change spanning either on single bar
 * lines or on staves. Drops are routed by kind: measure-level items go to the measure (or the next
 * one), a dropped bar line only supplies a type, and other items are attached.
 */
#include "barline.h"

#include <algorithm>
#include <limits>

#include "global/log.h"
#include "global/translation.h"

#include "engraving/editing/changeproperty.h"
#include "engraving/style/style.h"

#include "fermata.h"
#include "marker.h"
#include "measure.h"
#include "part.h"
#include "playcounttext.h"
#include "score.h"
#include "selectionfilter.h"
#include "spanner.h"
#include "spannermap.h"
#include "segment.h"
#include "staff.h"
#include "stafflines.h"
#include "stafftype.h"
#include "system.h"

using namespace tes::engraving;

// Looked up by a linear scan in barlineTableItem; a type with no row gets no user name.
const std::vector<BarLineTableItem> BarLine::barLineTable {
    { BarLineType::NORMAL, orva::TranslatableString("engraving/sym", "Single barline") },
    { BarLineType::DOUBLE, orva::TranslatableString("engraving/sym", "Double barline") },
    { BarLineType::START_REPEAT, orva::TranslatableString("engraving/sym", "Left (start) repeat sign") },
    { BarLineType::END_REPEAT, orva::TranslatableString("engraving/sym", "Right (end) repeat sign") },
    { BarLineType::DASHED, orva::TranslatableString("engraving/sym", "Dashed barline") },
    { BarLineType::END, orva::TranslatableString("engraving/sym", "Final barline") },
    { BarLineType::END_START_REPEAT, orva::TranslatableString("engraving/sym", "Right and left repeat sign") },
    { BarLineType::DOTTED, orva::TranslatableString("engraving/sym", "Dotted barline") },
    { BarLineType::REVERSE_END, orva::TranslatableString("engraving/sym", "Reverse final barline") },
    { BarLineType::HEAVY, orva::TranslatableString("engraving/sym", "Heavy barline") },
    { BarLineType::DOUBLE_HEAVY, orva::TranslatableString("engraving/sym", "Heavy double barline") },
};

namespace {
// Compared with the edit key: the down key makes a non-spanning bar line span, and the up key ends
// the span of a spanning one.
constexpr int kBarlineKeyUp = 0x01000013;
constexpr int kBarlineKeyDown = 0x01000015;

// The first row with the type, or null when the type is not in the table.
const BarLineTableItem* barlineTableItem(BarLineType t)
{
    for (const BarLineTableItem& i : BarLine::barLineTable) {
        if (i.type == t) {
            return &i;
        }
    }
    return nullptr;
}

// Accepts a bar-line-type value or a plain int; any other value type gives the type whose value is
// 0.
BarLineType barlineTypeFromValue(const PropertyValue& v)
{
    if (v.type() == P_TYPE::BAR_LINE_TYPE) {
        return v.value<BarLineType>();
    }
    return static_cast<BarLineType>(v.type() == P_TYPE::INT ? v.toInt() : 0);
}

// True when the type's value shares any bit with kRepeatMask.
bool barlineIsRepeat(BarLineType t)
{
    return static_cast<int>(t) & BarLine::kRepeatMask;
}

// The bar line of a staff in the segment: the element on the staff's first track.
BarLine* barlineOfStaff(const Segment* seg, staff_idx_t staffIdx)
{
    // A null segment, an empty slot or a non-bar-line item at track staffIdx * kVoices all give
    // null.
    EngravingItem* e = seg ? seg->element(staffIdx * kVoices) : nullptr;
    return (e && e->isBarLine()) ? static_cast<BarLine*>(e) : nullptr;
}
}

BarLine::BarLine(Segment* parent)
    : EngravingItem(ElementType::BAR_LINE, parent)
{
    // Four spatiums high until the layout knows better.
    mutldata()->setBbox(orva::RectF(0.0, 0.0, 0.0, 4.0 * spatium()));
}

// Attached items are cloned and reparented, so the copy owns its own set and the two destructors
// never delete the same item.
BarLine::BarLine(const BarLine& other)
    : EngravingItem(other), m_spanStaff(other.m_spanStaff), m_spanFrom(other.m_spanFrom), m_spanTo(other.m_spanTo),
    m_barLineType(other.m_barLineType), m_playCount(other.m_playCount)
{
    for (const EngravingItem* e : other.m_elements) {
        EngravingItem* c = e->clone();
        c->setParent(this);
        m_elements.push_back(c);
    }
}

BarLine::~BarLine()
{
    for (EngravingItem* e : m_elements) {
        delete e;
    }
    m_elements.clear();
}

BarLine* BarLine::clone() const
{
    return new BarLine(*this);
}

// Null when the parent is missing or is not a segment; measure() and every lookup built on it then
// give null as well.
Segment* BarLine::segment() const
{
    EngravingObject* p = explicitParent();
    return (p && p->isSegment()) ? static_cast<Segment*>(p) : nullptr;
}

Measure* BarLine::measure() const
{
    const Segment* s = segment();
    EngravingObject* m = s ? s->explicitParent() : nullptr;
    return (m && m->isMeasure()) ? static_cast<Measure*>(m) : nullptr;
}

// A score-wide style value rather than one per bar line; without a score it reads as false.
bool BarLine::showTips() const
{
    return score() ? style().value(Sid::repeatBarTips).value<bool>() : false;
}

void BarLine::setShowTips(bool v)
{
    if (!score()) {
        return;
    }
    // A score-wide setting: an undoable style change, after which every bar line is laid out anew.
    score()->undoChangeStyleVal(Sid::repeatBarTips, v);
}

// The first play-count text among the segment's annotations on this bar line's track; null without
// a segment or without such a text.
PlayCountText* BarLine::playCountText() const
{
    const Segment* seg = segment();
    if (!seg) {
        return nullptr;
    }
    for (EngravingItem* a : seg->annotations()) {
        if (a->type() == ElementType::PLAY_COUNT_TEXT && a->track() == track()) {
            return static_cast<PlayCountText*>(a);
        }
    }
    return nullptr;
}

orva::String BarLine::translatedUserTypeName(BarLineType t)
{
    const BarLineTableItem* i = barlineTableItem(t);
    // A missing row or an empty name gives an empty string, not a translation of nothing.
    return (i && !i->userName.isEmpty()) ? i->userName.translated() : orva::String();
}

orva::TranslatableString BarLine::subtypeUserName() const
{
    const BarLineTableItem* i = barlineTableItem(m_barLineType);
    return i ? i->userName : orva::TranslatableString();
}

void BarLine::scanElements(std::function<void(EngravingItem*)> func)
{
    // Visits the bar line first, then each attached item with its own children.
    func(this);
    for (EngravingItem* e : m_elements) {
        e->scanElements(func);
    }
}

void BarLine::setTrack(track_idx_t t)
{
    EngravingItem::setTrack(t);
    // Attached items follow the bar line onto its new track.
    for (EngravingItem* e : m_elements) {
        e->setTrack(t);
    }
}

bool BarLine::keepsAttached(const EngravingItem* e)
{
    // Ornaments and tapping marks come by drop like articulations and are kept the same way.
    switch (e->type()) {
    case ElementType::SYMBOL:
    case ElementType::ARTICULATION:
    case ElementType::IMAGE:
    case ElementType::ORNAMENT:
    case ElementType::TAPPING:
        return true;
    default:
        return false;
    }
}

void BarLine::add(EngravingItem* e)
{
    if (!e) {
        return;
    }
    // Parentheses are the item's own, as for every item; the caller goes on using the one it
    // adds, so it must not be deleted here.
    if (e->isParenthesis()) {
        EngravingItem::add(e);
        return;
    }
    // The parent is set before the type check; an item of any other type is deleted here, so the
    // caller must not use it after add returns.
    e->setParent(this);
    if (!keepsAttached(e)) {
        LOGD("BarLine::add() not impl. %s", e->typeName());
        delete e;
        return;
    }
    // Carrying user items, the bar line is no longer marked as generated.
    m_elements.push_back(e);
    setGenerated(false);
    e->added();
}

void BarLine::remove(EngravingItem* e)
{
    if (!e) {
        return;
    }
    if (e->isParenthesis()) {
        EngravingItem::remove(e);
        return;
    }
    if (!keepsAttached(e)) {
        LOGD("BarLine::remove() not impl. %s", e->typeName());
        return;
    }
    // Removal never deletes: ownership goes back to the caller, and removed() runs only when the
    // item was found.
    if (!m_elements.remove(e)) {
        LOGD("BarLine::remove(): cannot find %s", e->typeName());
        return;
    }
    e->removed();
}

void BarLine::setSelected(bool f)
{
    // The early return also keeps the play-count text from being toggled again when nothing
    // changes.
    if (selected() == f) {
        return;
    }
    // The play-count text is selected and deselected together with its bar line.
    if (PlayCountText* t = playCountText()) {
        t->setSelected(f);
    }
    EngravingItem::setSelected(f);
}

orva::PointF BarLine::pagePos() const
{
    if (!explicitParent()) {
        return pos() + offset();
    }
    // The y comes from the layout position plus the offset and the page y of this staff in the
    // system; the x is the base item's.
    double y = ldata()->pos().y() + offset().y();
    const Measure* m = measure();
    if (const System* sys = m ? m->system() : nullptr) {
        y += sys->staffYpage(staffIdx());
    }
    return orva::PointF(EngravingItem::pagePos().x(), y);
}

orva::PointF BarLine::canvasPos() const
{
    orva::PointF p = EngravingItem::canvasPos();
    if (!explicitParent()) {
        return p;
    }
    const Measure* m = measure();
    if (const System* sys = m ? m->system() : nullptr) {
        if (const SysStaff* ss = sys->staff(staffIdx())) {
            // Moves the point down to this staff's place in the system.
            p.setY(p.y() + ss->y());
        }
    }
    return p;
}

void BarLine::styleChanged()
{
    // A style change can alter the play-count text that an end repeat shows, so that text is
    // updated undoably for the measure.
    if (m_barLineType == BarLineType::END_REPEAT && segment() && measure() && score()) {
        score()->undoUpdatePlayCountText(measure());
    }
    EngravingItem::styleChanged();
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

EngravingObject* BarLine::propertyDelegate(Pid id)
{
    // Null means the bar line handles the property itself; with no segment, or no play-count text,
    // the property then falls through to the base item.
    switch (id) {
    case Pid::REPEAT_COUNT:
        return segment() ? measure() : nullptr;
    case Pid::PLAY_COUNT_TEXT_SETTING:
    case Pid::PLAY_COUNT_CUSTOM_TEXT:
        return playCountText();
    default:
        return nullptr;
    }
}

PropertyValue BarLine::getProperty(Pid id) const
{
    // propertyDelegate is not const, hence the cast; it changes nothing.
    if (EngravingObject* d = const_cast<BarLine*>(this)->propertyDelegate(id)) {
        return d->getProperty(id);
    }
    switch (id) {
    case Pid::BARLINE_TYPE: return PropertyValue::fromValue(m_barLineType);
    case Pid::SPAN: return m_spanStaff;
    case Pid::SPAN_FROM_OFFSET: return m_spanFrom;
    case Pid::SPAN_TO_OFFSET: return m_spanTo;
    case Pid::SHOW_TIPS: return showTips();
    default: return EngravingItem::getProperty(id);
    }
}

bool BarLine::setProperty(Pid id, const PropertyValue& v)
{
    if (EngravingObject* d = propertyDelegate(id)) {
        return d->setProperty(id, v);
    }
    switch (id) {
    case Pid::BARLINE_TYPE:
        // A value that is neither a bar-line type nor an int sets the type whose value is 0.
        m_barLineType = barlineTypeFromValue(v);
        break;
    case Pid::SPAN:
        m_spanStaff = v.value<bool>();
        break;
    case Pid::SPAN_FROM_OFFSET:
        m_spanFrom = v.toInt();
        break;
    case Pid::SPAN_TO_OFFSET:
        m_spanTo = v.toInt();
        break;
    case Pid::SHOW_TIPS:
        setShowTips(v.value<bool>());
        break;
    default:
        return EngravingItem::setProperty(id, v);
    }
    // Each property handled here marks the bar line as user-set and asks for a new layout.
    setGenerated(false);
    triggerLayout();
    return true;
}

PropertyValue BarLine::propertyDefault(Pid id) const
{
    if (EngravingObject* d = const_cast<BarLine*>(this)->propertyDelegate(id)) {
        return d->propertyDefault(id);
    }
    const Staff* st = staff();
    switch (id) {
    case Pid::BARLINE_TYPE: return PropertyValue::fromValue(BarLineType::NORMAL);
    // The span defaults come from the staff; without a staff they are off and zero.
    case Pid::SPAN: return st ? st->barLineSpan() : false;
    case Pid::SPAN_FROM_OFFSET: return st ? st->barLineFrom() : 0;
    case Pid::SPAN_TO_OFFSET: return st ? st->barLineTo() : 0;
    case Pid::SHOW_TIPS: return false;
    default: return EngravingItem::propertyDefault(id);
    }
}

void BarLine::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    if (EngravingObject* d = propertyDelegate(id)) {
        d->undoChangeProperty(id, v, ps);
        return;
    }
    // At a measure boundary the type is the score's bar-line command, so that repeat types
    // also set the measure's repeat flags.
    const Segment* seg = segment();
    // Only BARLINE_TYPE takes this path; inside a mid-measure BarLine segment it stays a plain
    // property change.
    if (id == Pid::BARLINE_TYPE && seg && seg->segmentType() != SegmentType::BarLine && score()) {
        score()->undoChangeBarLineType(this, barlineTypeFromValue(v), true, true);
        return;
    }
    EngravingItem::undoChangeProperty(id, v, ps);
}

// ---------------------------------------------------------------------------
// Vertical extent
// ---------------------------------------------------------------------------

staff_idx_t tes::engraving::nextVisibleSpannedStaff(const BarLine* barline)
{
    // Walks down from the bar line's staff and returns the first staff it reaches, or the bar
    // line's own staff when none is reached. A staff of a shown part counts when it is visible in
    // this measure; on an end bar line it also counts for a cutaway clef, or when the next measure
    // on the same system shows it. A staff that does not count is passed over only if its own bar
    // line also spans. For example, staff 0 spanning, staff 1 hidden but spanning, staff 2 visible
    // gives 2. Callers check this bar line's own span first.
    const Score* score = barline->score();
    const staff_idx_t own = barline->staffIdx();
    const Segment* seg = barline->segment();
    const Measure* m = barline->measure();
    if (!score || !seg || !m) {
        return own;
    }
    const size_t nstaves = score->nstaves();
    for (staff_idx_t i = own + 1; i < nstaves; ++i) {
        const Staff* st = score->staff(i);
        if (st && st->part() && st->part()->show()) {
            if (m->visible(i)) {
                return i;
            }
            if (seg->segmentType() == SegmentType::EndBarLine) {
                if (m->isCutawayClef(i)) {
                    return i;
                }
                const Measure* next = m->nextMeasure();
                if (next && next->visible(i) && next->system() == m->system()) {
                    return i;
                }
            }
        }
        const BarLine* bl = barlineOfStaff(seg, i);
        if (!bl || !bl->spanStaff()) {
            return own;
        }
    }
    return own;
}

bool BarLine::isTop() const
{
    const staff_idx_t idx = staffIdx();
    if (idx == 0) {
        return true;
    }
    const Segment* seg = segment();
    const Measure* m = measure();
    // Walks up from the staff just above; the first missing or non-spanning bar line there makes
    // this bar line the top, and a visible staff of a shown part reached by spanning means it is
    // not.
    for (staff_idx_t i = idx; i-- > 0;) {
        const BarLine* bl = barlineOfStaff(seg, i);
        if (!bl || !bl->spanStaff()) {
            return true;
        }
        const Staff* st = score() ? score()->staff(i) : nullptr;
        if (st && st->part() && st->part()->show() && m && m->visible(i)) {
            return false;
        }
    }
    return true;
}

bool BarLine::isBottom() const
{
    if (!m_spanStaff) {
        return true;
    }
    const staff_idx_t idx = staffIdx();
    if (!score() || idx + 1 >= score()->nstaves()) {
        return true;
    }
    // It is the bottom when its span reaches no visible staff below.
    return nextVisibleSpannedStaff(this) == idx;
}

void BarLine::calcY()
{
    LayoutData* ld = mutldata();
    const Segment* seg = segment();
    if (!seg) {
        const double sp = spatium();
        // Without a segment the offsets are read in half spaces from the top: offsets 0 and 0 give
        // y1 = 0 and y2 = 4 spaces.
        ld->y1 = sp * m_spanFrom / 2.0;
        ld->y2 = sp * (8 + m_spanTo) / 2.0;
        return;
    }
    const Measure* measure = this->measure();
    const Staff* st1 = staff();
    // With no measure, staff, system or score the previous values are left in place.
    if (!measure || !st1 || !measure->system() || !score()) {
        return;
    }
    const System* system = measure->system();
    const staff_idx_t s1 = staffIdx();
    const staff_idx_t s2 = m_spanStaff ? nextVisibleSpannedStaff(this) : s1;
    const Fraction tick = measure->tick();
    const StaffType* t1 = st1->staffType(tick);
    if (!t1) {
        return;
    }
    const int l1 = t1->lines();
    const double sp1 = t1->spatium();
    const double d1 = sp1 * t1->lineDistance().val();
    const double o1 = sp1 * t1->yoffset().val();
    const double w = sp1 * style().value(Sid::staffLineWidth).value<Spatium>().val();

    int from = m_spanFrom;
    int to = m_spanTo;
    // One-line and no-line staves with default offsets get a drawn length: from becomes -4, and to
    // becomes 4 when not spanning. On one line with distance d, y1 is two distances above the line
    // and y2 two below (plus half a line width).
    if (l1 < 2 && m_spanFrom == 0) {
        from = m_spanTo == 0 ? -4 : 0;
    }
    if (l1 < 2 && m_spanFrom == 0 && m_spanTo == 0) {
        to = s2 == s1 ? 4 : 0;
    }

    double y2 = 0.0;
    if (s2 == s1) {
        // The bottom line lies (lines - 1) line distances below the top; for five lines, distance
        // one space and to = 0, y2 = w/2 + 4 spaces + o1.
        y2 = w / 2 + d1 * (to + 2 * l1 - 2) / 2.0 + o1;
    } else {
        const Staff* st2 = score()->staff(s2);
        const StaffType* t2 = st2 ? st2->staffType(tick) : nullptr;
        if (!t2) {
            t2 = t1;
        }
        const double d2 = t2->spatium() * t2->lineDistance().val();
        const StaffLines* lines2 = measure->staffLines(s2);
        const SysStaff* ss1 = system->staff(s1);
        // A spanning bar line ends at the target staff's top line, given relative to this staff's
        // place in the system, moved up by to half line distances.
        y2 = (lines2 ? lines2->y1() : 0.0) - (ss1 ? ss1->y() : 0.0) - d2 * to / 2.0;
        if (t2->lines() < 2) {
            y2 -= 2 * d2;
        }
    }
    double y1 = o1 + d1 * from / 2.0 - w / 2;

    // A staff-type change right after this bar line: the bar line meets the new staff too.
    const Fraction endTick = measure->endTick();
    const Measure* next = measure->nextMeasure();
    if (st1->isStaffTypeStartFrom(endTick) && next && next->system() == system) {
        const StaffType* t3 = st1->staffType(endTick);
        if (t3 && *t3 != *t1) {
            // The new staff type's lines decide the offsets: back to the stored ones when it gains
            // lines, or the one-line defaults when it has at most one line.
            if (l1 <= 1 && t3->lines() >= 2) {
                from = m_spanFrom;
                to = m_spanTo;
            } else if (t3->lines() <= 1 && m_spanFrom == 0) {
                if (s2 == s1 && m_spanTo == 0) {
                    to = 4;
                }
                if (m_spanTo == 0) {
                    from = -4;
                }
            }
            // Only for a bar line after the start of the measure: the end is widened to cover the
            // new staff type too, so y1 takes the higher top and, when not spanning, y2 the lower
            // bottom.
            if (rtick() != Fraction(0, 1)) {
                const double sp3 = t3->spatium();
                const double d3 = sp3 * t3->lineDistance().val();
                const double o3 = sp3 * t3->yoffset().val();
                const double w3 = sp3 * style().value(Sid::staffLineWidth).value<Spatium>().val();
                y1 = std::min(y1, static_cast<double>(static_cast<long long>(o3 + d3 * from / 2.0 - w3 / 2)));
                if (s2 == s1) {
                    y2 = std::max(y2, w3 / 2 + d3 * (to + 2 * t3->lines() - 2) / 2.0 + o3);
                }
            }
        }
    }
    ld->y1 = y1;
    ld->y2 = y2;
}

// ---------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------

bool BarLine::spanChangeIsLocal(const EditData& ed) const
{
    const Segment* seg = segment();
    const Staff* st = staff();
    // The change stays on the bar line with the Ctrl modifier, in a mid-measure BarLine segment,
    // or when its span already differs from the staff's; otherwise it changes the staff.
    return (ed.modifiers & EditData::ControlModifier) || (seg && seg->segmentType() == SegmentType::BarLine)
           || (st && m_spanStaff != st->barLineSpan());
}

void BarLine::startEdit(EditData& ed)
{
    // The edit data carries the drag offsets yoff1 and yoff2, applied and cleared in endDragGrip.
    auto bed = std::make_shared<BarLineEditData>();
    bed->e = this;
    ed.addData(bed);
}

bool BarLine::isEditAllowed(EditData& ed) const
{
    // The span keys are allowed whatever the base item says.
    if ((ed.key == kBarlineKeyDown && !m_spanStaff) || (ed.key == kBarlineKeyUp && m_spanStaff)) {
        return true;
    }
    return EngravingItem::isEditAllowed(ed);
}

bool BarLine::edit(EditData& ed)
{
    const bool spanKey = (ed.key == kBarlineKeyDown && !m_spanStaff) || (ed.key == kBarlineKeyUp && m_spanStaff);
    if (!spanKey) {
        return EngravingItem::isEditAllowed(ed) ? EngravingItem::edit(ed) : false;
    }
    if (spanChangeIsLocal(ed)) {
        // The local change goes to the bar line on the staff's first track in this segment;
        // without one, nothing changes, yet the key still counts as handled.
        if (BarLine* bl = barlineOfStaff(segment(), staffIdx())) {
            bl->undoChangeProperty(Pid::SPAN, !m_spanStaff, PropertyFlags::NOSTYLE);
        }
    } else if (Staff* st = staff()) {
        st->undoChangeProperty(Pid::BAR_LINE_SPAN, !m_spanStaff, PropertyFlags::NOSTYLE);
    }
    return true;
}

std::vector<orva::PointF> BarLine::gripsPositions(const EditData& ed) const
{
    // Recomputes y1 and y2 so the grip sits at the current bottom plus the drag so far, centred on
    // the bar width scaled by the staff's size.
    const_cast<BarLine*>(this)->calcY();
    double yoff2 = 0.0;
    if (auto d = ed.getData(this)) {
        if (d->type() == EditDataType::BarLineEditData) {
            yoff2 = static_cast<BarLineEditData*>(d.get())->yoff2;
        }
    }
    const Staff* st = staff();
    const double mag = st ? st->staffMag(tick()) : 1.0;
    const orva::PointF pp = pagePos();
    return { orva::PointF(pp.x() + style().valueMM(Sid::barWidth) * mag / 2, pp.y() + ldata()->y2 + yoff2) };
}

void BarLine::dragGrip(EditData& ed)
{
    ON_ASSERT_FAILED(ed.curGrip == Grip::START) {
        return;
    }
    auto d = ed.getData(this);
    if (!d || d->type() != EditDataType::BarLineEditData) {
        return;
    }
    BarLineEditData* bed = static_cast<BarLineEditData*>(d.get());
    // The bounds use the bottom from a fresh calcY, not one left from an earlier layout.
    calcY();
    const LayoutData* ld = ldata();
    bed->yoff2 += ed.delta.y();

    const Staff* st = staff();
    const double lineDist = st ? st->lineDistance(tick()) * spatium() : spatium();
    // The lower bound keeps the bottom at least one line distance below the top: with y1 = 0, y2 =
    // 4 spaces and a one-space line distance it is -3 spaces.
    const double lower = lineDist + ld->y1 - ld->y2;
    double upper = std::numeric_limits<double>::max();
    const Measure* m = measure();
    const System* sys = m ? m->system() : nullptr;
    const SysStaff* ss = sys ? sys->staff(staffIdx()) : nullptr;
    if (segment() && ss) {
        // The upper bound keeps the bottom inside the system's height.
        upper = sys->ldata()->bbox().height() - ld->y2 - ss->y();
    }
    // Keep one line distance at least; when the bounds conflict, the bottom of the system wins.
    bed->yoff2 = std::min(std::max(bed->yoff2, lower), upper);
}

void BarLine::endDragGrip(EditData& ed)
{
    auto d = ed.getData(this);
    if (!d || d->type() != EditDataType::BarLineEditData || !score()) {
        return;
    }
    BarLineEditData* bed = static_cast<BarLineEditData*>(d.get());
    calcY();
    LayoutData* ld = mutldata();
    // The drag offsets go into the layout data so the landing staff below is found from the
    // dragged bottom.
    ld->y1 += bed->yoff1;
    ld->y2 += bed->yoff2;

    const staff_idx_t s1 = staffIdx();
    Segment* seg = segment();
    const Measure* m = measure();
    const System* sys = m ? m->system() : nullptr;
    const size_t n = sys ? sys->staves().size() : score()->nstaves();
    // The staff on which the dragged bottom end lands: below the midpoint between a staff's
    // bottom and the next staff's top, it belongs to the next staff.
    staff_idx_t j = s1;
    if (sys) {
        const double bottom = pagePos().y() + ld->y2;
        while (j + 1 < n) {
            const Staff* st = score()->staff(j);
            const double h = sys->staffYpage(j);
            const double b = h + (st ? st->staffHeight(tick()) : 0.0);
            // For example, with one staff's bottom at page y 40 and the next staff's top at 60,
            // the midpoint is 50; a bottom at 55 moves on to the next staff, and the walk repeats
            // from there.
            if (bottom < (b + sys->staffYpage(j + 1)) / 2) {
                break;
            }
            ++j;
        }
    }

    if (spanChangeIsLocal(ed)) {
        int lastSpanTo = 0;
        // Each staff from this one down to just above the landing staff gets a spanning bar line;
        // one is made as a linked clone and added undoably where the segment has none.
        for (staff_idx_t i = s1; i < j && seg; ++i) {
            BarLine* bl = barlineOfStaff(seg, i);
            if (!bl) {
                bl = static_cast<BarLine*>(linkedClone());
                bl->setSpanStaff(true);
                bl->setTrack(i * kVoices);
                bl->setParent(seg);
                score()->undoAddElement(bl);
            }
            lastSpanTo = bl->spanTo();
            bl->undoChangeProperty(Pid::SPAN, true, PropertyFlags::NOSTYLE);
        }
        // Dragging back onto its own staff turns this bar line's span off; otherwise the landing
        // staff's bar line stops spanning when the last spanned bar line had a bottom offset.
        if (j == s1 || lastSpanTo != 0) {
            if (BarLine* bl = barlineOfStaff(seg, j)) {
                bl->undoChangeProperty(Pid::SPAN, false, PropertyFlags::NOSTYLE);
            }
        }
    } else {
        bool lastSpan = false;
        for (staff_idx_t i = s1; i < j; ++i) {
            Staff* st = score()->staff(i);
            lastSpan = st->barLineSpan();
            st->undoChangeProperty(Pid::BAR_LINE_SPAN, true, PropertyFlags::NOSTYLE);
        }
        // The staff-wide form does the same with the staves' span settings, then clears this
        // staff's offsets so the span runs from line to line.
        if (j == s1 || lastSpan) {
            if (Staff* st = score()->staff(j)) {
                st->undoChangeProperty(Pid::BAR_LINE_SPAN, false, PropertyFlags::NOSTYLE);
            }
        }
        if (Staff* st = staff()) {
            st->undoChangeProperty(Pid::BAR_LINE_SPAN_FROM, 0, PropertyFlags::NOSTYLE);
            st->undoChangeProperty(Pid::BAR_LINE_SPAN_TO, 0, PropertyFlags::NOSTYLE);
        }
    }
    // Cleared so the next drag starts from the new layout.
    bed->yoff1 = 0.0;
    bed->yoff2 = 0.0;
}

// ---------------------------------------------------------------------------
// Drop
// ---------------------------------------------------------------------------

bool BarLine::acceptDrop(EditData& ed) const
{
    const EngravingItem* e = ed.dropElement;
    if (!e) {
        return false;
    }
    const Segment* seg = segment();
    switch (e->type()) {
    case ElementType::LAYOUT_BREAK:
    case ElementType::MEASURE_NUMBER:
    case ElementType::MARKER:
    case ElementType::JUMP: {
        Measure* m = measure();
        if (!seg || !m) {
            return false;
        }
        // On an end bar line, measure numbers and markers whose type value is below 5 or above 9
        // belong to the next measure; this test must match the one in drop.
        bool toNext = seg->segmentType() == SegmentType::EndBarLine && e->type() == ElementType::MEASURE_NUMBER;
        if (seg->segmentType() == SegmentType::EndBarLine && e->type() == ElementType::MARKER) {
            const int mt = static_cast<int>(static_cast<const Marker*>(e)->markerType());
            toNext = mt < 5 || mt > 9;
        }
        if (toNext) {
            if (Measure* next = m->nextMeasureMM()) {
                return next->acceptDrop(ed);
            }
        }
        return m->acceptDrop(ed);
    }
    case ElementType::BAR_LINE:
        return true;
    case ElementType::SYMBOL:
    case ElementType::FERMATA:
    case ElementType::IMAGE:
        // Symbols, fermatas and images are taken only on end bar lines.
        return seg && seg->segmentType() == SegmentType::EndBarLine;
    default:
        return false;
    }
}

EngravingItem* BarLine::drop(EditData& ed)
{
    EngravingItem* e = ed.dropElement;
    if (!e) {
        return nullptr;
    }
    Segment* seg = segment();
    switch (e->type()) {
    case ElementType::LAYOUT_BREAK:
    case ElementType::MEASURE_NUMBER:
    case ElementType::MARKER:
    case ElementType::JUMP: {
        Measure* m = measure();
        if (!seg || !m) {
            return nullptr;
        }
        bool toNext = seg->segmentType() == SegmentType::EndBarLine && e->type() == ElementType::MEASURE_NUMBER;
        if (seg->segmentType() == SegmentType::EndBarLine && e->type() == ElementType::MARKER) {
            const int mt = static_cast<int>(static_cast<const Marker*>(e)->markerType());
            toNext = mt < 5 || mt > 9;
        }
        if (toNext) {
            if (Measure* next = m->nextMeasureMM()) {
                return next->drop(ed);
            }
        }
        return m->drop(ed);
    }
    case ElementType::BAR_LINE: {
        const BarLine* bl = static_cast<const BarLine*>(e);
        // A mid-measure bar line copies the dropped type and offsets and stops spanning.
        if (seg && seg->segmentType() == SegmentType::BarLine) {
            undoChangeProperty(Pid::BARLINE_TYPE, PropertyValue::fromValue(bl->barLineType()), PropertyFlags::NOSTYLE);
            undoChangeProperty(Pid::SPAN, false, PropertyFlags::NOSTYLE);
            undoChangeProperty(Pid::SPAN_FROM_OFFSET, bl->spanFrom(), PropertyFlags::NOSTYLE);
            undoChangeProperty(Pid::SPAN_TO_OFFSET, bl->spanTo(), PropertyFlags::NOSTYLE);
        } else {
            Measure* m = measure();
            // A play count of -1 leaves the measure's repeat count unchanged.
            if (bl->playCount() != -1 && m) {
                m->undoChangeProperty(Pid::REPEAT_COUNT, bl->playCount(), PropertyFlags::NOSTYLE);
            }
            if (bl->spanFrom() != 0 || bl->spanTo() != 0) {
                // A short or tick bar line changes this bar line only.
                undoChangeProperty(Pid::SPAN, false, PropertyFlags::NOSTYLE);
                undoChangeProperty(Pid::SPAN_FROM_OFFSET, bl->spanFrom(), PropertyFlags::NOSTYLE);
                undoChangeProperty(Pid::SPAN_TO_OFFSET, bl->spanTo(), PropertyFlags::NOSTYLE);
            } else {
                // The Ctrl modifier keeps the change to this staff, except when the old or new
                // type is a repeat, which always changes all staves.
                const bool allStaves = !(ed.modifiers & EditData::ControlModifier) || barlineIsRepeat(m_barLineType)
                                       || barlineIsRepeat(bl->barLineType());
                if (score()) {
                    score()->undoChangeBarLineType(this, bl->barLineType(), allStaves, false);
                }
            }
            if (m && score()) {
                score()->undoUpdatePlayCountText(m);
            }
        }
        // The dropped bar line only carried settings, so it is deleted and nothing is returned.
        delete e;
        return nullptr;
    }
    case ElementType::SYMBOL:
    case ElementType::ARTICULATION:
    case ElementType::ORNAMENT:
    case ElementType::IMAGE:
    case ElementType::TAPPING:
        // The item is attached on the bar line's track, through the score's undo when there is a
        // score.
        e->setParent(this);
        e->setTrack(track());
        if (score()) {
            score()->undoAddElement(e);
        } else {
            add(e);
        }
        return e;
    case ElementType::FERMATA: {
        Fermata* f = static_cast<Fermata*>(e);
        // Even tracks place the fermata above and odd tracks below, until an existing fermata's
        // placement replaces that.
        f->setPlacement(track() % 2 == 0 ? PlacementV::ABOVE : PlacementV::BELOW);
        if (seg) {
            for (EngravingItem* a : seg->annotations()) {
                if (a->type() == ElementType::FERMATA && a->track() == track()) {
                    // A fermata of the same kind already there is kept and the dropped one
                    // deleted; a different kind replaces it in that placement.
                    if (a->subtype() == f->subtype()) {
                        delete f;
                        return a;
                    }
                    f->setPlacement(a->placement());
                    f->setTrack(track());
                    f->setParent(seg);
                    score()->undoChangeElement(a, f);
                    return f;
                }
            }
        }
        // Without a segment or a score the fermata cannot be placed and is deleted.
        if (!seg || !score()) {
            delete f;
            return nullptr;
        }
        f->setTrack(track());
        f->setParent(seg);
        score()->undoAddElement(f);
        return f;
    }
    default:
        return nullptr;
    }
}

orva::String BarLine::accessibleInfo() const
{
    // Reads as the item's own info, a colon, then the bar line's translated type name.
    return orva::String(u"%1: %2").arg(EngravingItem::accessibleInfo(), translatedUserTypeName(m_barLineType));
}

orva::String BarLine::accessibleExtraInfo() const
{
    Score* sc = score();
    if (!sc) {
        return orva::String();
    }
    const SelectionFilter& filter = sc->selectionFilter();
    orva::String rez;
    // Each item the selection filter allows is added after a space, so a non-empty result starts
    // with one.
    auto append = [&rez, &filter](const EngravingItem* e) {
        if (e && filter.canSelect(e)) {
            rez = orva::String(u"%1 %2").arg(rez, e->screenReaderInfo());
        }
    };
    for (const EngravingItem* e : m_elements) {
        append(e);
    }
    const Segment* seg = segment();
    if (!seg) {
        return rez;
    }
    for (const EngravingItem* e : seg->annotations()) {
        if (e->track() == track()) {
            append(e);
        }
    }
    if (const Measure* m = seg->measure()) {
        // Jumps and Fine markers of this measure, then markers other than Fine of the next
        // measure, are read out.
        for (const EngravingItem* e : m->el()) {
            if (e->type() == ElementType::JUMP
                || (e->type() == ElementType::MARKER && static_cast<const Marker*>(e)->markerType() == MarkerType::FINE)) {
                append(e);
            }
        }
        if (const Measure* next = m->nextMeasureMM()) {
            for (const EngravingItem* e : next->el()) {
                if (e->type() == ElementType::MARKER && static_cast<const Marker*>(e)->markerType() != MarkerType::FINE) {
                    append(e);
                }
            }
        }
    }
    const Fraction tick = seg->tick();
    const int t = tick.ticks();
    // Copied: the map's result list is reused by the next query.
    const std::vector<interval_tree::Interval> found = sc->spannerMap().findOverlapping(t, t);
    for (const interval_tree::Interval& iv : found) {
        const Spanner* sp = iv.value;
        if (!sp || sp->type() != ElementType::VOLTA || !filter.canSelect(sp)) {
            continue;
        }
        // A volta that starts or ends at this bar line's tick is named as a start or an end after
        // a semicolon.
        if (sp->tick() == tick) {
            rez += orva::String(u"; ") + orva::mtrc("engraving", "Start of %1").arg(sp->screenReaderInfo());
        }
        if (sp->tick2() == tick) {
            rez += orva::String(u"; ") + orva::mtrc("engraving", "End of %1").arg(sp->screenReaderInfo());
        }
    }
    return rez;
}

// Navigation goes on along the staff from the segments after (before) this one.
EngravingItem* BarLine::nextSegmentElement()
{
    const Segment* seg = explicitParent() && explicitParent()->isSegment() ? static_cast<const Segment*>(explicitParent()) : nullptr;
    // Outside a segment, navigation falls back to the base item's order.
    return seg ? seg->firstInNextSegments(staffIdx()) : EngravingItem::nextSegmentElement();
}

EngravingItem* BarLine::prevSegmentElement()
{
    const Segment* seg = explicitParent() && explicitParent()->isSegment() ? static_cast<const Segment*>(explicitParent()) : nullptr;
    return seg ? seg->lastInPrevSegments(staffIdx()) : EngravingItem::prevSegmentElement();
}
