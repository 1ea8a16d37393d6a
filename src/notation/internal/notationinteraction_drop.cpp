// Drops onto the score: one item from drag data or an image file, and a block of music
// (a range) moved or copied to where the pointer releases it.

#include "notationinteraction.h"

#include <cmath>
#include <unordered_set>

#include <QFileInfo>
#include <QUrl>

#include "global/log.h"
#include "global/translation.h"

#include "engraving/dom/actionicon.h"
#include "engraving/dom/anchors.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/image.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/page.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/select.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/dom/utils.h"
#include "engraving/rendering/isinglerenderer.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/rwregister.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"

#include "notationselection.h"
#include "scorerangeutilities.h"
#include "itemtype.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::LineF;
using orva::PointF;
using orva::RectF;
using orva::TranslatableString;

namespace {
// The drop code uses an origin position to mean "no position yet". Drop data starts there and
// dropSingle sets it back there after each drop.
bool isNullPoint(const PointF& p)
{
    return std::abs(p.x()) < 1e-7 && std::abs(p.y()) < 1e-7;
}

bool isMeasureActionIcon(const EngravingItem* e)
{
    // Only action icons can be measure-anchored. The type test compares the enum's integer value
    // against the listed values.
    if (!isType(e, ElementType::ACTION_ICON)) {
        return false;
    }
    const int t = static_cast<int>(itemCast<ActionIcon>(e)->actionType());
    return (t >= 16 && t <= 21) || t == 33;
}

// This route is chosen on every pointer move of a single-element drop and decides how a target and
// anchor lines are found.
enum class UpdateRoad {
    None,
    Standard,
    TimeAnchor,
    MeasureAnchor,
};

// Types not listed get None, and updateDropSingle then reports the position as not droppable.
UpdateRoad updateRoad(const EngravingItem* e)
{
    switch (e->type()) {
    case ElementType::TEXT:
    case ElementType::BAR_LINE:
    case ElementType::SLUR:
    case ElementType::ARPEGGIO:
    case ElementType::CHORD_BRACKET:
    case ElementType::ACCIDENTAL:
    case ElementType::CLEF:
    case ElementType::AMBITUS:
    case ElementType::SYMBOL:
    case ElementType::BREATH:
    case ElementType::ARTICULATION:
    case ElementType::ORNAMENT:
    case ElementType::FERMATA:
    case ElementType::CHORDLINE:
    case ElementType::DYNAMIC:
    case ElementType::EXPRESSION:
    case ElementType::LYRICS:
    case ElementType::FIGURED_BASS:
    case ElementType::FINGERING:
    case ElementType::TEMPO_TEXT:
    case ElementType::STAFF_TEXT:
    case ElementType::SYSTEM_TEXT:
    case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::CAPO:
    case ElementType::TRIPLET_FEEL:
    case ElementType::REHEARSAL_MARK:
    case ElementType::INSTRUMENT_CHANGE:
    case ElementType::FRET_DIAGRAM:
    case ElementType::HARMONY:
    case ElementType::HARP_DIAGRAM:
    case ElementType::BEND:
    case ElementType::TREMOLOBAR:
    case ElementType::GLISSANDO:
    case ElementType::STAFF_STATE:
    case ElementType::NOTEHEAD:
    case ElementType::IMAGE:
    case ElementType::FSYMBOL:
    case ElementType::CHORD:
    case ElementType::BAGPIPE_EMBELLISHMENT:
    case ElementType::TREMOLO_TWOCHORD:
    case ElementType::TREMOLO_SINGLECHORD:
    case ElementType::HAMMER_ON_PULL_OFF:
    case ElementType::TAPPING:
        return UpdateRoad::Standard;
    case ElementType::HAIRPIN:
    case ElementType::OTTAVA:
    case ElementType::TRILL:
    case ElementType::LET_RING:
    case ElementType::VIBRATO:
    case ElementType::PALM_MUTE:
    case ElementType::WHAMMY_BAR:
    case ElementType::TEXTLINE:
    case ElementType::PEDAL:
        return UpdateRoad::TimeAnchor;
    case ElementType::LAYOUT_BREAK:
    case ElementType::MEASURE_NUMBER:
    case ElementType::KEYSIG:
    case ElementType::TIMESIG:
    case ElementType::MEASURE_REPEAT:
    case ElementType::MARKER:
    case ElementType::JUMP:
    case ElementType::STRING_TUNINGS:
    case ElementType::STAFFTYPE_CHANGE:
    case ElementType::VOLTA:
    case ElementType::GRADUAL_TEMPO_CHANGE:
    case ElementType::SPACER:
    case ElementType::BRACKET:
        return UpdateRoad::MeasureAnchor;
    case ElementType::ACTION_ICON:
        return isMeasureActionIcon(e) ? UpdateRoad::MeasureAnchor : UpdateRoad::Standard;
    default:
        return UpdateRoad::None;
    }
}

// This route is chosen once, at release, in dropSingle. It decides which function inserts the
// item.
enum class DropRoad {
    None,
    Standard,
    Slur,
    TextWithOffset,
    TextNoOffset,
    FretDiagram,
    LineOnStaff,
    LineFirstStaffUnlessControl,
    SystemLine,
};

// A text line goes to the system-line route only when its system flag is set. Unlisted types get
// None and the drop is reset.
DropRoad dropRoad(const EngravingItem* e)
{
    switch (e->type()) {
    case ElementType::TEXT:
    case ElementType::LAYOUT_BREAK:
    case ElementType::MEASURE_NUMBER:
    case ElementType::BAR_LINE:
    case ElementType::ARPEGGIO:
    case ElementType::CHORD_BRACKET:
    case ElementType::ACCIDENTAL:
    case ElementType::NOTE:
    case ElementType::CLEF:
    case ElementType::KEYSIG:
    case ElementType::AMBITUS:
    case ElementType::TIMESIG:
    case ElementType::BREATH:
    case ElementType::MEASURE_REPEAT:
    case ElementType::ARTICULATION:
    case ElementType::ORNAMENT:
    case ElementType::FERMATA:
    case ElementType::CHORDLINE:
    case ElementType::EXPRESSION:
    case ElementType::LYRICS:
    case ElementType::FIGURED_BASS:
    case ElementType::MARKER:
    case ElementType::JUMP:
    case ElementType::FINGERING:
    case ElementType::TEMPO_TEXT:
    case ElementType::STAFF_TEXT:
    case ElementType::SYSTEM_TEXT:
    case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::CAPO:
    case ElementType::STRING_TUNINGS:
    case ElementType::TRIPLET_FEEL:
    case ElementType::REHEARSAL_MARK:
    case ElementType::INSTRUMENT_CHANGE:
    case ElementType::STAFFTYPE_CHANGE:
    case ElementType::HARP_DIAGRAM:
    case ElementType::BEND:
    case ElementType::TREMOLOBAR:
    case ElementType::GLISSANDO:
    case ElementType::SPACER:
    case ElementType::STAFF_STATE:
    case ElementType::NOTEHEAD:
    case ElementType::BRACKET:
    case ElementType::CHORD:
    case ElementType::HBOX:
    case ElementType::VBOX:
    case ElementType::ACTION_ICON:
    case ElementType::BAGPIPE_EMBELLISHMENT:
    case ElementType::TREMOLO_TWOCHORD:
    case ElementType::TREMOLO_SINGLECHORD:
    case ElementType::TAPPING:
        return DropRoad::Standard;
    case ElementType::SLUR:
    case ElementType::HAMMER_ON_PULL_OFF:
        return DropRoad::Slur;
    case ElementType::SYMBOL:
    case ElementType::IMAGE:
    case ElementType::FSYMBOL:
        return DropRoad::TextWithOffset;
    case ElementType::DYNAMIC:
    case ElementType::HARMONY:
        return DropRoad::TextNoOffset;
    case ElementType::FRET_DIAGRAM:
        return DropRoad::FretDiagram;
    case ElementType::HAIRPIN:
    case ElementType::OTTAVA:
    case ElementType::TRILL:
    case ElementType::LET_RING:
    case ElementType::VIBRATO:
    case ElementType::PALM_MUTE:
    case ElementType::WHAMMY_BAR:
    case ElementType::PEDAL:
        return DropRoad::LineOnStaff;
    case ElementType::VOLTA:
    case ElementType::GRADUAL_TEMPO_CHANGE:
        return DropRoad::LineFirstStaffUnlessControl;
    case ElementType::TEXTLINE:
        return e->systemFlag() ? DropRoad::SystemLine : DropRoad::LineFirstStaffUnlessControl;
    default:
        return DropRoad::None;
    }
}

// Drag data from outside names the type to create: only what some drop road handles may be made.
bool isDroppableType(ElementType type)
{
    // The set is built once, on the first call, by walking every type value below MAXTYPE.
    // startDropSingle refuses any type not in it before creating an item.
    static const std::unordered_set<int> s_types = []() {
        std::unordered_set<int> types;
        for (int t = 0; t < static_cast<int>(ElementType::MAXTYPE); ++t) {
            switch (static_cast<ElementType>(t)) {
            case ElementType::TEXT: case ElementType::BAR_LINE: case ElementType::SLUR: case ElementType::ARPEGGIO:
            case ElementType::CHORD_BRACKET: case ElementType::ACCIDENTAL: case ElementType::CLEF: case ElementType::AMBITUS:
            case ElementType::SYMBOL: case ElementType::BREATH: case ElementType::ARTICULATION: case ElementType::ORNAMENT:
            case ElementType::FERMATA: case ElementType::CHORDLINE: case ElementType::DYNAMIC: case ElementType::EXPRESSION:
            case ElementType::LYRICS: case ElementType::FIGURED_BASS: case ElementType::FINGERING: case ElementType::TEMPO_TEXT:
            case ElementType::STAFF_TEXT: case ElementType::SYSTEM_TEXT: case ElementType::PLAYTECH_ANNOTATION:
            case ElementType::CAPO: case ElementType::TRIPLET_FEEL: case ElementType::REHEARSAL_MARK:
            case ElementType::INSTRUMENT_CHANGE: case ElementType::FRET_DIAGRAM: case ElementType::HARMONY:
            case ElementType::HARP_DIAGRAM: case ElementType::BEND: case ElementType::TREMOLOBAR: case ElementType::GLISSANDO:
            case ElementType::STAFF_STATE: case ElementType::NOTEHEAD: case ElementType::IMAGE: case ElementType::FSYMBOL:
            case ElementType::CHORD: case ElementType::BAGPIPE_EMBELLISHMENT: case ElementType::TREMOLO_TWOCHORD:
            case ElementType::TREMOLO_SINGLECHORD: case ElementType::HAMMER_ON_PULL_OFF: case ElementType::TAPPING:
            case ElementType::ACTION_ICON:
            case ElementType::HAIRPIN: case ElementType::OTTAVA: case ElementType::TRILL: case ElementType::LET_RING:
            case ElementType::VIBRATO: case ElementType::PALM_MUTE: case ElementType::WHAMMY_BAR: case ElementType::TEXTLINE:
            case ElementType::PEDAL:
            case ElementType::LAYOUT_BREAK: case ElementType::MEASURE_NUMBER: case ElementType::KEYSIG:
            case ElementType::TIMESIG: case ElementType::MEASURE_REPEAT: case ElementType::MARKER: case ElementType::JUMP:
            case ElementType::STRING_TUNINGS: case ElementType::STAFFTYPE_CHANGE: case ElementType::VOLTA:
            case ElementType::GRADUAL_TEMPO_CHANGE: case ElementType::SPACER: case ElementType::BRACKET:
            case ElementType::NOTE: case ElementType::HBOX: case ElementType::VBOX:
                types.insert(t);
                break;
            default:
                break;
            }
        }
        return types;
    }();
    // The type is compared by its integer value, matching how the set was filled.
    return s_types.count(static_cast<int>(type)) > 0;
}

RectF canvasBox(const EngravingItem* item)
{
    return item->ldata()->bbox().translated(item->canvasPos());
}

RectF pageCanvasRect(const Page* page)
{
    // This includes the page offset, while pagePosition below uses the bare position. The
    // cached-page check in prepareDropStandardElement uses this rect.
    return page->ldata()->bbox().translated(page->pos() + page->offset());
}

PointF pagePosition(const Page* page)
{
    return page->pos();
}

bool sameRect(const RectF& a, const RectF& b)
{
    // The x == y branch accepts equal infinities, whose difference is NaN and fails the tolerance
    // test.
    auto eq = [](double x, double y) {
        const double m = std::max(std::abs(x), std::abs(y));
        return std::abs(x - y) <= 1e-7 * m || (x == y);
    };
    return eq(a.x(), b.x()) && eq(a.y(), b.y()) && eq(a.width(), b.width()) && eq(a.height(), b.height());
}

bool sameAnchors(const ShowAnchors& a, const ShowAnchors& b)
{
    // All seven fields that updateDropRange sets are compared, so anchors are stored and pages
    // invalidated only on a real change.
    return a.voiceIdx == b.voiceIdx && a.staffIdx == b.staffIdx && a.endStaffIdx == b.endStaffIdx
           && a.startTickMainRegion == b.startTickMainRegion && a.endTickMainRegion == b.endTickMainRegion
           && a.startTickExtendedRegion == b.startTickExtendedRegion && a.endTickExtendedRegion == b.endTickExtendedRegion;
}
}

void NotationInteraction::refreshCanvasBox(const EngravingItem* item) const
{
    // Nothing is queued when either the item or the score is missing.
    if (item && score()) {
        score()->addRefresh(canvasBox(item));
    }
}

// ---- Single-element drop

void NotationInteraction::resetDropData()
{
    // An item still held by the drop is freed here, and its target loses the drop highlight,
    // before the whole drop state is replaced.
    if (m_dropData.elementDropData && m_dropData.elementDropData->ed.dropElement) {
        // The drop owns its item until a target takes it.
        std::unique_ptr<EngravingItem> untaken(m_dropData.elementDropData->ed.dropElement);
        m_dropData.elementDropData->ed.dropElement = nullptr;
        if (m_dropData.elementDropData->dropTarget) {
            m_dropData.elementDropData->dropTarget->setFlag(ElementFlag::DROP_TARGET, false);
        }
    }
    // The range-drop data is also wiped, so starting a single drop ends any range drop and the
    // reverse.
    m_dropData = DropData();
}

bool NotationInteraction::startDropSingle(const QByteArray& data)
{
    Score* s = score();
    // Any earlier drop is discarded first, even when there is no score and the call fails.
    resetDropData();
    if (!s) {
        return false;
    }
    ElementDropData edd;
    edd.ed = EditData(&m_scoreCallbacks);
    m_dropData.elementDropData = std::move(edd);
    EditData& ed = m_dropData.elementDropData->ed;

    XmlReader reader(orva::ByteArray(data.constData(), static_cast<size_t>(data.size())));
    ed.dragOffset = PointF();
    Fraction duration(0, 1);
    // The reader first yields the type, the drag offset and a duration, and then stays positioned
    // for reading the item's properties.
    const ElementType type = EngravingItem::readType(reader, &ed.dragOffset, &duration);
    if (!isDroppableType(type)) {
        resetDropData();
        return false;
    }
    // The item is created under the root item's dummy parent. A creation failure resets the drop
    // and reports false.
    EngravingItem* item = Factory::createItem(type, s->rootItem()->dummy());
    if (!item) {
        resetDropData();
        return false;
    }
    // Bracket and bar line boxes get a height of five spatium from the score style before reading.
    // For example, a spatium of 1.75 gives 8.75.
    if (type == ElementType::BRACKET || type == ElementType::BAR_LINE) {
        RectF box = item->ldata()->bbox();
        box.setHeight(5.0 * s->style().spatium());
        item->mutldata()->setBbox(box);
    }
    // From here the drop data owns the item, and resetDropData or dropSingle frees it if no target
    // takes it.
    ed.dropElement = item;
    // Properties are read from the same reader, just after the type, and the item is then laid out
    // once so it can be measured during moves.
    rw::RWRegister::reader()->doReadItem(item, reader);
    if (singleRenderer.get()) {
        singleRenderer.get()->layoutItem(item);
    }
    return true;
}

bool NotationInteraction::startDropImage(const QUrl& url)
{
    Score* s = score();
    // Only file URLs are accepted. Others return false and leave any current drop unchanged.
    if (!s || url.scheme() != "file") {
        return false;
    }
    // A FIFO or a device would block the read: only a regular file is opened.
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (!info.isFile()) {
        return false;
    }
    // The image stays in a unique_ptr until it has loaded, so a failed load frees it and leaves
    // the earlier drop data intact.
    std::unique_ptr<EngravingItem> image(Factory::createItem(ElementType::IMAGE, s->rootItem()->dummy()));
    // The user dragged this file in: it is not confined to the score's folder.
    if (!image || !itemCast<Image>(image.get())->loadFromFile(orva::io::path_t(path), ImagePathOrigin::USER)) {
        return false;
    }
    // Earlier drop data is reset only after the image loaded successfully.
    resetDropData();
    ElementDropData edd;
    edd.ed = EditData(&m_scoreCallbacks);
    m_dropData.elementDropData = std::move(edd);
    EditData& ed = m_dropData.elementDropData->ed;
    ed.dropElement = image.release();
    ed.dragOffset = PointF();
    // The image has no parent until a target takes it.
    ed.dropElement->setParent(nullptr);
    if (singleRenderer.get()) {
        singleRenderer.get()->layoutItem(ed.dropElement);
    }
    return true;
}

bool NotationInteraction::updateDropSingle(const PointF& pos, Qt::KeyboardModifiers modifiers)
{
    if (!m_dropData.elementDropData || !m_dropData.elementDropData->ed.dropElement) {
        return false;
    }
    EditData& ed = m_dropData.elementDropData->ed;
    switch (updateRoad(ed.dropElement)) {
    case UpdateRoad::Standard:
        return prepareDropStandardElement(pos, modifiers);
    case UpdateRoad::TimeAnchor:
        // The Standard route compares the modifiers passed in against the stored ones, so it gets
        // them as an argument. The two anchor routes read ed.modifiers, so they are stored first.
        ed.modifiers = static_cast<int>(modifiers);
        return prepareDropTimeAnchorElement(pos);
    case UpdateRoad::MeasureAnchor:
        ed.modifiers = static_cast<int>(modifiers);
        return prepareDropMeasureAnchorElement(pos);
    case UpdateRoad::None:
        break;
    }
    return false;
}

bool NotationInteraction::prepareDropMeasureAnchorElement(const PointF& pos)
{
    ON_ASSERT_FAILED(m_dropData.elementDropData.has_value()) {
        return false;
    }
    EditData& ed = m_dropData.elementDropData->ed;
    Page* page = point2page(pos, false);
    if (!ed.dropElement || !page) {
        return false;
    }
    Score* s = score();
    staff_idx_t staffIdx = orva::nidx;
    Segment* seg = nullptr;
    // pos2measure also reports the staff under the pointer, which the switch below may override.
    Measure* measure = s->pos2measure(pos, &staffIdx, nullptr, &seg, nullptr);

    EngravingItem* e = ed.dropElement;
    const bool control = ed.modifiers & EditData::ControlModifier;
    // Items that belong on top take staff 0. Key and time signatures, voltas and gradual tempo
    // changes do so only without Control. A staff type change icon keeps the pointer's staff.
    switch (e->type()) {
    case ElementType::LAYOUT_BREAK:
    case ElementType::MEASURE_NUMBER:
    case ElementType::MARKER:
    case ElementType::JUMP:
    case ElementType::HBOX:
    case ElementType::VBOX:
    case ElementType::TBOX:
    case ElementType::FBOX:
        staffIdx = 0;
        break;
    case ElementType::ACTION_ICON:
        if (itemCast<ActionIcon>(e)->actionType() != ActionIconType::STAFF_TYPE_CHANGE) {
            staffIdx = 0;
        }
        break;
    case ElementType::KEYSIG:
    case ElementType::TIMESIG:
    case ElementType::VOLTA:
    case ElementType::GRADUAL_TEMPO_CHANGE:
        if (!control) {
            staffIdx = 0;
        }
        break;
    default:
        break;
    }

    // Outside a measure, or over a measure base that is not a measure, the highlight is removed
    // and nothing can be dropped.
    if (!measure || !measure->isMeasure()) {
        refreshCanvasBox(e);
        setDropTarget(nullptr, true);
        return false;
    }
    setDropTarget(measure, true);
    // The track is the first voice of the staff, staffIdx × kVoices. An unknown staff keeps nidx.
    ed.track = staffIdx == orva::nidx ? orva::nidx : staffIdx * kVoices;

    // The drop position is the centre of the staff's box in that measure, shifted from page to
    // canvas coordinates. The anchor line is drawn only if the measure accepts the drop, although
    // the measure is highlighted either way.
    const RectF rect = measure->staffPageBoundingRect(staffIdx).translated(pagePosition(page));
    ed.pos = rect.center();
    if (measure->acceptDrop(ed)) {
        m_anchorLines = { LineF(pos, rect.topLeft()) };
        return true;
    }
    return false;
}

bool NotationInteraction::prepareDropTimeAnchorElement(const PointF& pos)
{
    ON_ASSERT_FAILED(m_dropData.elementDropData.has_value()) {
        return false;
    }
    EditData& ed = m_dropData.elementDropData->ed;
    Score* s = score();
    staff_idx_t staffIdx = orva::nidx;
    Segment* seg = nullptr;
    Measure* measure = s->pos2measure(pos, &staffIdx, nullptr, &seg, nullptr);
    EngravingItem* e = ed.dropElement;
    // The track is the first voice of the staff under the pointer, or nidx when no staff was
    // found.
    const track_idx_t track = staffIdx == orva::nidx ? orva::nidx : staffIdx * kVoices;

    // The spot is accepted only where the segment has an element on that staff's first voice.
    if (measure && measure->isMeasure() && seg && track != orva::nidx && seg->element(track)) {
        const System* system = measure->system();
        const Page* page = system ? system->page() : nullptr;
        if (system && page && system->staff(staffIdx)) {
            // The staff's canvas top is its y within the system plus the system's y plus the
            // page's y. The anchor line runs from the pointer to that height at the segment's x.
            const double y = system->staff(staffIdx)->y() + system->pos().y() + page->pos().y();
            m_anchorLines = { LineF(pos, PointF(seg->canvasPos().x(), y)) };
            // The item's box is repainted before and after the track change, so both old and new
            // positions redraw. No drop target is set here, so the anchor line alone marks the
            // spot.
            refreshCanvasBox(e);
            e->setTrack(track);
            refreshCanvasBox(e);
            notifyAboutDragChanged();
            return true;
        }
    }
    refreshCanvasBox(e);
    setDropTarget(nullptr, true);
    return false;
}

bool NotationInteraction::prepareDropStandardElement(const PointF& pos, Qt::KeyboardModifiers modifiers)
{
    ON_ASSERT_FAILED(m_dropData.elementDropData.has_value()) {
        return false;
    }
    EditData& ed = m_dropData.elementDropData->ed;
    // Most moves stay on the page of the last one: it is checked first, by its place in the list.
    Page* page = nullptr;
    if (m_droppableTreePage) {
        const std::vector<Page*>& pages = score()->pages();
        // The cached page is reused only while it still sits at the same index in the page list
        // and contains the pointer. Otherwise point2page searches again.
        if (m_droppableTreePageIdx < pages.size() && pages[m_droppableTreePageIdx] == m_droppableTreePage
            && pageCanvasRect(m_droppableTreePage).contains(pos)) {
            page = m_droppableTreePage;
        }
    }
    if (!page) {
        page = point2page(pos, true);
    }
    if (!page) {
        return false;
    }
    const int mods = static_cast<int>(modifiers);
    // Every pointer move lands here: the index of droppable items is kept while the page and
    // the modifiers stay the same.
    if (isNullPoint(ed.pos) || mods != ed.modifiers || page != m_droppableTreePage) {
        m_droppableTreePage = page;
        const std::vector<Page*>& pages = score()->pages();
        m_droppableTreePageIdx = static_cast<size_t>(std::find(pages.begin(), pages.end(), page) - pages.begin());
        ed.modifiers = mods;
        const std::vector<EngravingItem*> items = page->elements();
        // The index spans the page box at the page's position and is sized for the page's item
        // count. Only items that accept the current drop data are inserted, so every hit below
        // would accept it.
        m_droppableTree.initialize(page->ldata()->bbox().translated(page->pagePos()), static_cast<int>(items.size()));
        for (EngravingItem* item : items) {
            if (item->acceptDrop(ed)) {
                m_droppableTree.insert(item);
            }
        }
    }

    // The index is queried with the pointer made relative to the page.
    EngravingItem* nearest = m_droppableTree.nearestNeighbor(pos - page->pos());
    if (!nearest || !ed.dropElement) {
        return false;
    }

    // A clef aimed at the first tick of a measure, at an item that is not itself a clef, targets
    // the measure's staff instead. The track is rounded down to a multiple of kVoices, the first
    // voice of the nearest item's staff.
    if (isType(ed.dropElement, ElementType::CLEF)) {
        Measure* measure = nearest->findMeasure();
        if (measure && nearest->tick() == measure->tick() && !isType(nearest, ElementType::CLEF)) {
            setDropTarget(measure, true);
            const RectF rect = measure->staffPageBoundingRect(nearest->staffIdx()).translated(pagePosition(page));
            ed.pos = rect.center();
            ed.track = nearest->track() == orva::nidx ? orva::nidx : (nearest->track() / kVoices) * kVoices;
            m_anchorLines = { LineF(pos, rect.topLeft()) };
            return measure->acceptDrop(ed);
        }
    }

    // Otherwise the nearest accepting item becomes the target, and its canvas centre is the drop
    // position that drop() will see.
    setDropTarget(nearest, true);
    ed.pos = canvasBox(nearest).center();
    m_anchorLines = { LineF(pos, ed.pos) };
    return true;
}

bool NotationInteraction::dropSingle(const PointF& pos, Qt::KeyboardModifiers modifiers)
{
    if (!m_dropData.elementDropData || !m_dropData.elementDropData->ed.dropElement) {
        return false;
    }
    Score* s = score();
    {
        ElementDropData& edd = m_dropData.elementDropData.value();
        // An item made for another score is refused before any undo step opens.
        ON_ASSERT_FAILED(edd.ed.dropElement->score() == score()) {
            return false;
        }
        // If no move set a position, the release point is used.
        if (isNullPoint(edd.ed.pos)) {
            edd.ed.pos = pos;
        }
        edd.ed.modifiers = static_cast<int>(modifiers);
        edd.ed.dropElement->styleChanged();
    }

    EngravingItem* element = m_dropData.elementDropData->ed.dropElement;
    // Everything done by the routes below falls into this one undo step, which apply() or a
    // rollback closes.
    startEdit(TranslatableString("undoableAction", "Drop element: %1").arg(element->typeUserName()));
    refreshCanvasBox(element);

    const bool control = modifiers & Qt::ControlModifier;
    // A copy of the guard flag is taken first. If it reads false after the route runs, the method
    // returns at once and touches no more state.
    const std::shared_ptr<bool> alive = m_instrumentChoiceGuard.alive;
    bool result = false;
    bool stopped = false;
    switch (dropRoad(element)) {
    case DropRoad::Standard:
        result = doDropStandard();
        if (!*alive) {
            return false;
        }
        // The stop flag is taken and cleared together, so the next drop starts unstopped.
        stopped = m_paletteApplicationStopped;
        m_paletteApplicationStopped = false;
        break;
    case DropRoad::Slur: {
        // The slur is attached to the parent of the item found at the drop position. With no such
        // target or parent, nothing is added and the result stays false.
        EditData& ed = m_dropData.elementDropData->ed;
        EngravingItem* target = dropTarget(ed);
        if (target && target->explicitParent()) {
            doAddSlur(target->parentItem(), nullptr, itemCast<Slur>(element));
            result = true;
        }
        break;
    }
    case DropRoad::TextWithOffset:
        result = doDropTextBaseAndSymbols(pos, true);
        break;
    case DropRoad::TextNoOffset:
        result = doDropTextBaseAndSymbols(pos, false);
        break;
    case DropRoad::FretDiagram:
        result = doDropTextBaseAndSymbols(pos, false);
        if (result) {
            doFinishAddFretboardDiagram();
        }
        break;
    case DropRoad::LineOnStaff:
        // Spanners are handed to cmdAddSpanner, so the drop lets go of the pointer first. The
        // third argument is false, the negation of Control, and true for these three routes.
        m_dropData.elementDropData->ed.dropElement = nullptr;
        s->cmdAddSpanner(itemCast<Spanner>(element), pos, false);
        s->setUpdateAll();
        result = true;
        break;
    case DropRoad::LineFirstStaffUnlessControl:
        m_dropData.elementDropData->ed.dropElement = nullptr;
        s->cmdAddSpanner(itemCast<Spanner>(element), pos, !control);
        s->setUpdateAll();
        result = true;
        break;
    case DropRoad::SystemLine:
        m_dropData.elementDropData->ed.dropElement = nullptr;
        s->cmdAddSpanner(itemCast<Spanner>(element), pos, true);
        s->setUpdateAll();
        result = true;
        break;
    case DropRoad::None:
        // The reset frees the item and removes the drop data, so the clean-up block below is
        // skipped.
        resetDropData();
        result = false;
        break;
    }

    // A road may have ended the drop; then there is nothing left to clear.
    if (m_dropData.elementDropData) {
        EditData& ed = m_dropData.elementDropData->ed;
        // What no target took (a slur template, a refused item) is freed here.
        std::unique_ptr<EngravingItem> untaken(ed.dropElement);
        ed.dropElement = nullptr;
        ed.pos = PointF();
        ed.modifiers = 0;
        setDropTarget(nullptr, true);
    }

    if (stopped) {
        // The instrument choice was rejected and the change rolled back: nothing to commit.
        checkAndShowError();
        return result;
    }
    // apply() closes the undo step whether or not the drop succeeded. The drop notice is sent only
    // on success.
    apply();
    if (result) {
        notifyAboutDropChanged();
    }
    checkAndShowError();
    return result;
}

bool NotationInteraction::doDropStandard()
{
    if (!m_dropData.elementDropData) {
        return false;
    }
    ElementDropData& edd = m_dropData.elementDropData.value();
    // The target highlighted during the moves is preferred. Without one, a fresh search is made at
    // the stored position.
    EngravingItem* target = edd.dropTarget;
    if (!target) {
        target = dropTarget(edd.ed);
    }
    if (!target) {
        EngravingItem* element = edd.ed.dropElement;
        // When the canvas itself takes the item, the pointer is cleared so the clean-up does not
        // free it. The result is still false.
        if (dropCanvas(element)) {
            edd.ed.dropElement = nullptr;
            return false;
        }
        LOGD() << "cannot drop " << (element ? element->typeName() : "") << "(" << static_cast<const void*>(element)
               << ") to canvas";
        // With no target and no canvas drop, the reset frees the item.
        resetDropData();
        return false;
    }

    refreshCanvasBox(target);
    EngravingItem* dropped = target->drop(edd.ed);
    // The target has taken the item (or freed it).
    edd.ed.dropElement = nullptr;

    const std::shared_ptr<bool> alive = m_instrumentChoiceGuard.alive;
    // Dropping an instrument change asks for an instrument. A refusal rolls back the whole edit,
    // including the drop, and marks the drop as stopped so dropSingle skips apply().
    if (dropped && isType(dropped, ElementType::INSTRUMENT_CHANGE)
        && !selectInstrument(itemCast<InstrumentChange>(dropped))) {
        if (!*alive) {
            return false;
        }
        if (m_undoStack) {
            m_undoStack->rollbackChanges();
        }
        m_paletteApplicationStopped = true;
        return true;
    }

    refreshCanvasBox(target);
    // A target may take the item without returning one, for example when it merges it. This still
    // counts as success but leaves nothing to select.
    if (!dropped) {
        return true;
    }
    // The dropped item is selected, and edited if it needs to be, only outside note entry, so note
    // entry keeps its own selection.
    if (!score()->inputState().noteEntryMode()) {
        selectAndStartEditIfNeeded(dropped);
    }
    refreshCanvasBox(dropped);
    return true;
}

bool NotationInteraction::doDropTextBaseAndSymbols(const PointF& pos, bool applyUserOffset)
{
    ON_ASSERT_FAILED(m_dropData.elementDropData.has_value()) {
        return false;
    }
    ElementDropData& edd = m_dropData.elementDropData.value();
    EngravingItem* element = edd.ed.dropElement;
    Score* s = score();
    // The highlighted target is preferred, and otherwise whatever lies at the release point is
    // used.
    EngravingItem* target = edd.dropTarget ? edd.dropTarget : elementAt(pos);

    // Over empty space or staff lines, the item is attached to the segment under the pointer, on
    // the first voice of that staff. Only the offset route also keeps the pointer's offset within
    // the segment.
    if (!target || isType(target, ElementType::STAFF_LINES)) {
        staff_idx_t staffIdx = orva::nidx;
        Segment* seg = nullptr;
        PointF offset;
        Measure* measure = s->pos2measure(pos, &staffIdx, nullptr, &seg, &offset);
        if (measure && measure->isMeasure() && seg) {
            element->setTrack(staffIdx == orva::nidx ? orva::nidx : staffIdx * kVoices);
            element->setParent(seg);
            if (applyUserOffset) {
                element->setOffset(offset);
            }
            // The undo command takes the item, so the drop lets go of it.
            s->undoAddElement(element, true, false, nullptr);
            edd.ed.dropElement = nullptr;
            return true;
        }
        // With no measure segment under the pointer, the reset frees the item.
        LOGD() << "cannot drop here";
        resetDropData();
        return false;
    }

    refreshCanvasBox(target);
    refreshCanvasBox(element);
    // The release point becomes the drop position before drop(), so the target places the item
    // where it was let go.
    if (target->acceptDrop(edd.ed)) {
        edd.ed.pos = pos;
        EngravingItem* dropped = target->drop(edd.ed);
        edd.ed.dropElement = nullptr;
        refreshCanvasBox(target);
        if (dropped) {
            selectAndStartEditIfNeeded(dropped);
            refreshCanvasBox(dropped);
        }
        return true;
    }
    LOGD() << "drop " << element->typeName() << " onto " << target->typeName() << " not accepted";
    // The refused item stays in the drop data, and dropSingle frees it.
    return false;
}

EngravingItem* NotationInteraction::dropTarget(EditData& ed) const
{
    Measure* staffLinesMeasure = nullptr;
    // Items are tried in the order elementsAt gives them. Staff lines are passed over, but the
    // measure that owns the last ones seen is kept as a fallback.
    for (EngravingItem* e : elementsAt(ed.pos)) {
        if (isType(e, ElementType::STAFF_LINES)) {
            EngravingObject* parent = e->explicitParent();
            if (parent && parent->isMeasure()) {
                staffLinesMeasure = itemCast<Measure>(parent);
            }
            continue;
        }
        if (e->acceptDrop(ed)) {
            return e;
        }
    }
    // The fallback is used only when no other item accepted the drop, and only if that measure
    // accepts it.
    if (staffLinesMeasure && staffLinesMeasure->acceptDrop(ed)) {
        return staffLinesMeasure;
    }
    return nullptr;
}

void NotationInteraction::setDropTarget(EngravingItem* item, bool notify)
{
    if (!m_dropData.elementDropData) {
        return;
    }
    ElementDropData& edd = m_dropData.elementDropData.value();
    // Nothing changes when the same target is set again. A new target passes its own track to the
    // edit data, and clearing the target sets the track back to nidx.
    if (item != edd.dropTarget) {
        if (edd.dropTarget) {
            edd.dropTarget->setFlag(ElementFlag::DROP_TARGET, false);
            edd.ed.track = orva::nidx;
        }
        edd.dropTarget = item;
        if (item) {
            item->setFlag(ElementFlag::DROP_TARGET, true);
            edd.ed.track = item->track();
        }
    }
    // Anchor lines are cleared on every call, so callers draw their lines after setting the
    // target.
    m_anchorLines.clear();
    // A drop rect with area and a target are not shown together, so setting any target clears the
    // rect.
    if (edd.dropRect.width() > 0 && edd.dropRect.height() > 0) {
        edd.dropRect = RectF();
    }
    if (notify) {
        notifyAboutDragChanged();
    }
}

void NotationInteraction::setDropRect(const RectF& rect)
{
    if (!m_dropData.elementDropData) {
        return;
    }
    ElementDropData& edd = m_dropData.elementDropData.value();
    // An unchanged rect causes no repaint or notice.
    if (sameRect(rect, edd.dropRect)) {
        return;
    }
    edd.dropRect = rect;
    Score* s = score();
    if (s && rect.width() > 0 && rect.height() > 0) {
        s->addRefresh(rect);
    }
    // The rect replaces the highlight. The target loses its flag but stays stored, so its box is
    // repainted without it.
    if (edd.dropTarget) {
        edd.dropTarget->setFlag(ElementFlag::DROP_TARGET, false);
        refreshCanvasBox(edd.dropTarget);
    } else if (!m_anchorLines.empty()) {
        // Without a target, the area the first anchor line crossed is repainted before all the
        // lines are cleared.
        const LineF& l = m_anchorLines.front();
        if (s) {
            s->addRefresh(RectF(l.p1(), l.p2()).normalized());
        }
        m_anchorLines.clear();
    }
    notifyAboutDragChanged();
}

void NotationInteraction::endDrop()
{
    Score* s = score();
    if (s) {
        // Range anchors are removed and a full repaint is requested before the drop state is
        // wiped.
        s->resetShowAnchors();
        s->setUpdateAll();
    }
    setDropTarget(nullptr, false);
    resetDropData();
    if (s) {
        s->update(true, false);
    }
    notifyAboutDragChanged();
}

void NotationInteraction::setAnchorLines(const std::vector<LineF>& lines)
{
    m_anchorLines = lines;
}

double NotationInteraction::getHRaster() const
{
    const EngravingItem* e = m_editData.element;
    // Bar lines use a fixed raster of 4 and lyrics line segments use 0. Every other item uses the
    // shared horizontal raster.
    if (isType(e, ElementType::BAR_LINE)) {
        return 4.0;
    }
    if (isType(e, ElementType::LYRICSLINE_SEGMENT) || isType(e, ElementType::PARTIAL_LYRICSLINE_SEGMENT)) {
        return 0.0;
    }
    return static_cast<double>(Quenor::_hRaster);
}

double NotationInteraction::getVRaster() const
{
    const EngravingItem* e = m_editData.element;
    // The vertical raster follows the same three cases as the horizontal one.
    if (isType(e, ElementType::BAR_LINE)) {
        return 4.0;
    }
    if (isType(e, ElementType::LYRICSLINE_SEGMENT) || isType(e, ElementType::PARTIAL_LYRICSLINE_SEGMENT)) {
        return 0.0;
    }
    return static_cast<double>(Quenor::_vRaster);
}

bool NotationInteraction::scoreHasMeasure() const
{
    const Score* s = score();
    // Only the first system of the first page is checked for a measure.
    if (!s || s->pages().empty()) {
        return false;
    }
    const Page* page = s->pages().front();
    if (page->systems().empty()) {
        return false;
    }
    return !page->systems().front()->measures().empty();
}

// ---- Range drop

namespace {
// The range data's attributes come from outside: every value is checked before it is used.
bool parseFraction(const orva::String& text, Fraction& out)
{
    // Accepts "n" or "n/d" with surrounding space. For example, " 3/8 " gives 3/8 and "5" gives
    // 5/1, while "1/0", "x/4" and "" are rejected. Signs are left to the caller.
    const orva::String t = text.trimmed();
    if (t.empty()) {
        return false;
    }
    const size_t slash = t.indexOf(u'/');
    bool ok = false;
    if (slash == orva::nidx) {
        const int n = t.toInt(&ok);
        if (!ok) {
            return false;
        }
        out = Fraction(n, 1);
        return true;
    }
    const int n = t.left(slash).toInt(&ok);
    if (!ok) {
        return false;
    }
    const int d = t.mid(slash + 1).toInt(&ok);
    if (!ok || d == 0) {
        return false;
    }
    out = Fraction(n, d);
    return true;
}
}

bool NotationInteraction::startDropRange(const QByteArray& data)
{
    // Any earlier drop is replaced, and the stretch defaults to 1 when the data does not give one.
    resetDropData();
    m_dropData.rangeDropData = RangeDropData();
    RangeDropData& rdd = m_dropData.rangeDropData.value();
    rdd.timeStretch = Fraction(1, 1);

    Score* s = score();
    XmlReader reader(orva::ByteArray(data.constData(), static_cast<size_t>(data.size())));
    bool valid = false;
    // Only the first StaffList element is read. Other elements before it are skipped and the loop
    // ends after it.
    while (reader.readNextStartElement()) {
        if (reader.name() != "StaffList") {
            continue;
        }
        valid = true;
        const size_t nstaves = s ? s->nstaves() : 0;
        bool ok = true;
        const orva::String staffText = reader.attribute("staff", u"-1");
        const int staff = staffText.toInt(&ok);
        // Staff −1 means no source staff, and a move then deletes nothing. Any other staff must
        // exist in this score.
        valid = valid && ok && (staff == -1 || (staff >= 0 && static_cast<size_t>(staff) < nstaves));
        const orva::String stavesText = reader.attribute("staves", u"0");
        const int staves = stavesText.toInt(&ok);
        const size_t firstStaff = staff < 0 ? 0 : static_cast<size_t>(staff);
        // The staff count must fit from the first staff onward. For example, with 10 staves and
        // staff 8, at most 2 are allowed. A score with no staves allows none.
        valid = valid && ok && staves > 0 && static_cast<size_t>(staves) <= nstaves - std::min(firstStaff, nstaves);
        Fraction tick;
        Fraction len;
        Fraction stretch(1, 1);
        // The start tick must be zero or later and the length must be positive. A failing
        // attribute leaves the data invalid.
        valid = valid && parseFraction(reader.attribute("tick"), tick) && tick >= Fraction(0, 1);
        valid = valid && parseFraction(reader.attribute("len"), len) && len > Fraction(0, 1);
        if (reader.hasAttribute("timeStretch")) {
            valid = valid && parseFraction(reader.attribute("timeStretch"), stretch) && stretch.denominator() != 0;
        }
        if (valid) {
            rdd.sourceTick = tick;
            rdd.tickLength = len;
            rdd.timeStretch = stretch;
            rdd.sourceStaffIdx = staff < 0 ? orva::nidx : static_cast<staff_idx_t>(staff);
            rdd.numStaves = static_cast<size_t>(staves);
        }
        break;
    }
    // Without a StaffList element nothing is valid. The drop data is then reset and the drop
    // refused.
    if (!valid || rdd.numStaves == 0 || rdd.tickLength.numerator() == 0) {
        resetDropData();
        return false;
    }
    return true;
}

bool NotationInteraction::startDropRange(const Fraction& sourceTick, const Fraction& tickLength, staff_idx_t sourceStaffIdx,
                                         size_t numStaves, bool preserveMeasureAlignment)
{
    // The checks run before the reset, so a refused call keeps any current drop data.
    if (numStaves == 0 || tickLength.numerator() == 0) {
        return false;
    }
    Score* s = score();
    const Staff* staff = s ? s->staff(sourceStaffIdx) : nullptr;
    if (!staff) {
        return false;
    }
    resetDropData();
    m_dropData.rangeDropData = RangeDropData();
    RangeDropData& rdd = m_dropData.rangeDropData.value();
    rdd.sourceTick = sourceTick;
    rdd.tickLength = tickLength;
    // The source staff's stretch at the source tick is stored. dropRangePosition accepts only
    // target staves that have the same stretch.
    rdd.timeStretch = staff->timeStretch(sourceTick);
    rdd.sourceStaffIdx = sourceStaffIdx;
    rdd.numStaves = numStaves;
    rdd.preserveMeasureAlignment = preserveMeasureAlignment;
    return true;
}

bool NotationInteraction::updateDropRange(const PointF& pos, std::optional<bool> preserveMeasureAlignment)
{
    ON_ASSERT_FAILED(m_dropData.rangeDropData.has_value()) {
        return false;
    }
    Score* s = score();
    if (!s) {
        return false;
    }
    RangeDropData& rdd = m_dropData.rangeDropData.value();
    // When the alignment mode is given, it is remembered for later moves and for the release.
    if (preserveMeasureAlignment.has_value()) {
        rdd.preserveMeasureAlignment = preserveMeasureAlignment.value();
    }

    ShowAnchors anchors;
    anchors.reset();
    anchors.endStaffIdx = orva::nidx;
    staff_idx_t targetStaff = orva::nidx;
    Segment* targetSegment = nullptr;
    Segment* endSegment = nullptr;
    const bool valid = dropRangePosition(s, pos, rdd.sourceTick, rdd.tickLength, rdd.timeStretch, rdd.numStaves,
                                         &targetStaff, &targetSegment, &endSegment, rdd.preserveMeasureAlignment, &anchors);

    // Anchors are stored, and page indexes made stale, only when they change.
    if (!sameAnchors(anchors, s->showAnchors())) {
        s->setShowAnchors(anchors);
        std::vector<const Page*> stalePages;
        // Measure bases are walked from the extended start tick until one starts after the
        // extended end tick. Each page they lie on is invalidated once.
        for (MeasureBase* mb = s->tick2measureBase(anchors.startTickExtendedRegion); mb; mb = mb->next()) {
            if (mb->tick() > anchors.endTickExtendedRegion) {
                break;
            }
            System* system = mb->system();
            Page* page = system ? system->page() : nullptr;
            if (page && std::find(stalePages.begin(), stalePages.end(), page) == stalePages.end()) {
                page->invalidateBspTree();
                stalePages.push_back(page);
            }
        }
    }

    if (valid) {
        rdd.targetSegment = targetSegment;
        rdd.targetStaffIdx = targetStaff;
        // The highlighted staves are clamped to the score. For example, target staff 5 with 4
        // staves in a 7-staff score covers staves 5 and 6.
        const size_t lastStaff = std::min(s->nstaves(), targetStaff + rdd.numStaves);
        rdd.targetRects = ScoreRangeUtilities::boundingArea(s, targetSegment, endSegment, targetStaff, lastStaff);
    } else {
        // An invalid spot clears the target, so nothing is highlighted and a release would
        // recompute and fail.
        rdd.targetSegment = nullptr;
        rdd.targetStaffIdx = orva::nidx;
        rdd.targetRects.clear();
    }
    notifyAboutDragChanged();
    return valid;
}

Segment* NotationInteraction::rangeEndSegment(Score* score, const Fraction& tick)
{
    // The end is the first chord-rest or time-tick segment at or after the tick, moved to the next
    // enabled one if it is disabled. At the score's end, the last segment is used.
    Segment* seg = score->tick2rightSegment(tick, true, SegmentType::ChordRest | SegmentType::TimeTick);
    if (seg && !seg->enabled()) {
        seg = seg->next1MMenabled();
    }
    return seg ? seg : score->lastSegmentMM();
}

bool NotationInteraction::dropRangePosition(Score* score, const PointF& pos, const Fraction& sourceTick,
                                            const Fraction& tickLength, const Fraction& timeStretch, size_t numStaves,
                                            staff_idx_t* targetStartStaffIdx, Segment** targetStartSegment,
                                            Segment** targetEndSegment, bool preserveMeasureAlignment,
                                            ShowAnchors* showAnchors)
{
    ON_ASSERT_FAILED(score && targetStartStaffIdx && targetStartSegment) {
        return false;
    }
    Measure* targetMeasure = nullptr;
    // The measure under the pointer is found first, and it also fixes the first target staff.
    if (!dragPositionToMeasure(pos, score, &targetMeasure, targetStartStaffIdx, 0.5) || !targetMeasure) {
        return false;
    }
    const staff_idx_t staffIdx = *targetStartStaffIdx;

    bool aligned = false;
    Fraction startTick;
    Fraction endTick;
    if (preserveMeasureAlignment) {
        Measure* sourceStartMeasure = score->tick2measure(sourceTick);
        ON_ASSERT_FAILED(sourceStartMeasure) {
            return false;
        }
        // Alignment keeps the source's offset inside its measure. For example, a source at 9/4 in
        // a measure at 2 has offset 1/4, so a target measure at 5 starts at 21/4. Alignment holds
        // only if that start is still inside the target measure.
        const Fraction offset = sourceTick - sourceStartMeasure->tick();
        startTick = targetMeasure->tick() + offset;
        endTick = startTick + tickLength;
        aligned = startTick < targetMeasure->endTick();
    }
    if (!aligned) {
        // Without alignment, the start is provisionally the measure start. The end is placed about
        // one range length past the measure end so the anchors cover every measure the range may
        // reach. Both ticks are recomputed below from the segment under the pointer.
        startTick = targetMeasure->tick();
        endTick = targetMeasure->endTick() - Fraction(1, 1920) + tickLength;
    }

    // The end measure is the one holding the tick, or the last measure when the tick lies past the
    // score. If the tick is exactly a measure's start, the measure before it is used, because the
    // range ends just before that tick.
    auto findEndMeasure = [score](const Fraction& tick) -> Measure* {
        Measure* m = score->tick2measure(tick);
        if (!m) {
            m = score->lastMeasure();
        }
        if (m && m->tick() == tick) {
            m = m->prevMeasure();
        }
        return m;
    };
    Measure* targetEndMeasure = findEndMeasure(endTick);
    if (!targetEndMeasure) {
        return false;
    }
    ON_ASSERT_FAILED(targetMeasure == targetEndMeasure || targetMeasure->isBefore(targetEndMeasure)) {
        return false;
    }
    const staff_idx_t lastStaff = std::min(score->nstaves(), staffIdx + numStaves);

    // Time-tick anchors are updated for each measure and target staff. Aligned drops add the start
    // and end offsets in the first and last measures, before the segment lookup below searches at
    // startTick.
    for (Measure* m = targetMeasure; m && m->tick() <= targetEndMeasure->tick(); m = m->nextMeasure()) {
        std::set<Fraction> extraTicks;
        if (aligned) {
            if (m == targetMeasure) {
                extraTicks.insert(startTick - m->tick());
            }
            if (m == targetEndMeasure) {
                extraTicks.insert(endTick - m->tick());
            }
        }
        for (staff_idx_t st = staffIdx; st < lastStaff; ++st) {
            EditTimeTickAnchors::updateAnchors(m, st, extraTicks);
        }
    }

    Segment* startSegment = nullptr;
    if (aligned) {
        startSegment = targetMeasure->findSegment(SegmentType::ChordRest | SegmentType::TimeTick, startTick);
        if (startSegment) {
            startSegment = segmentOrChordRestSegmentAtSameTick(startSegment);
        }
    } else {
        // Without alignment, the segment under the pointer sets the start tick, and the end tick
        // and end measure follow from it.
        if (!dragPositionToSegment(pos, targetMeasure, staffIdx, &startSegment, 0.5, true) || !startSegment) {
            return false;
        }
        startSegment = segmentOrChordRestSegmentAtSameTick(startSegment);
        startTick = startSegment->tick();
        endTick = startTick + tickLength;
        targetEndMeasure = findEndMeasure(endTick);
        if (!targetEndMeasure) {
            return false;
        }
    }
    if (!startSegment) {
        return false;
    }

    // The end segment is looked up only when the caller asked for it, with the same rules as
    // rangeEndSegment.
    if (targetEndSegment) {
        Segment* endSeg = score->tick2rightSegment(endTick, true, SegmentType::ChordRest | SegmentType::TimeTick);
        if (endSeg && !endSeg->enabled()) {
            endSeg = endSeg->next1MMenabled();
        }
        if (!endSeg) {
            endSeg = score->lastSegmentMM();
        }
        if (!endSeg) {
            return false;
        }
        *targetEndSegment = endSeg;
    }

    // A block may not land where another local time signature applies.
    for (Measure* m = targetMeasure; m && m->tick() <= targetEndMeasure->tick(); m = m->nextMeasure()) {
        for (staff_idx_t st = staffIdx; st < lastStaff; ++st) {
            if (score->staff(st)->timeStretch(m->tick()) != timeStretch) {
                return false;
            }
        }
    }

    // The main region is the exact span of the dropped range. The extended region covers the whole
    // measures it touches.
    if (showAnchors) {
        showAnchors->voiceIdx = 0;
        showAnchors->staffIdx = staffIdx;
        showAnchors->endStaffIdx = staffIdx + numStaves;
        showAnchors->startTickMainRegion = startTick;
        showAnchors->endTickMainRegion = endTick;
        showAnchors->startTickExtendedRegion = targetMeasure->tick();
        showAnchors->endTickExtendedRegion = targetEndMeasure->endTick();
    }
    *targetStartSegment = startSegment;
    return true;
}

bool NotationInteraction::dropRange(const QByteArray& data, const PointF& pos, bool deleteSourceMaterial)
{
    ON_ASSERT_FAILED(m_dropData.rangeDropData.has_value()) {
        return false;
    }
    Score* s = score();
    RangeDropData& rdd = m_dropData.rangeDropData.value();
    // A missing score or empty range data refuses the release without ending the drop.
    if (!s || rdd.tickLength.numerator() == 0 || rdd.numStaves == 0) {
        return false;
    }
    staff_idx_t targetStaff = orva::nidx;
    Segment* targetSegment = nullptr;
    // The position is computed again at release, so the drop lands where the pointer is now.
    if (!dropRangePosition(s, pos, rdd.sourceTick, rdd.tickLength, rdd.timeStretch, rdd.numStaves, &targetStaff,
                           &targetSegment, nullptr, rdd.preserveMeasureAlignment, nullptr)) {
        return false;
    }
    // A start inside or on a subdivision of a tuplet on the target staff ends the drop without any
    // edit.
    if (targetSegment->isTupletSubdivisionOnStaff(targetStaff) || targetSegment->isInsideTupletOnStaff(targetStaff)) {
        endDrop();
        notifyAboutDropChanged();
        return false;
    }
    rdd.targetSegment = targetSegment;
    rdd.targetStaffIdx = targetStaff;

    // The values are copied because endDrop below resets the drop data that rdd refers to.
    const RangeDropData source = rdd;
    startEdit(TranslatableString("undoableAction", deleteSourceMaterial ? "Move range" : "Copy range"));
    // A move deletes its source only when the data named a source staff. A copy leaves the source
    // alone.
    if (deleteSourceMaterial && source.sourceStaffIdx != orva::nidx) {
        // The source span starts at the enabled segment at or before the source tick. It ends
        // where rangeEndSegment finds the source tick plus the length, across the tracks of all
        // the source staves.
        Segment* start = s->tick2leftSegment(source.sourceTick, true);
        if (start && !start->enabled()) {
            start = start->next1MMenabled();
        }
        Segment* end = rangeEndSegment(s, source.sourceTick + source.tickLength);
        if (start && end) {
            s->deleteRange(start, end, source.sourceStaffIdx * kVoices, (source.sourceStaffIdx + source.numStaves) * kVoices,
                           s->selectionFilter(), s->selection().rangeContainsMultiNoteChords());
        }
    }
    XmlReader reader(orva::ByteArray(data.constData(), static_cast<size_t>(data.size())));
    // The range data is pasted at the target segment and staff from the same bytes that started
    // the drop.
    const bool pasted = s->pasteStaff(reader, targetSegment, targetStaff, Fraction(1, 1));
    endDrop();
    // A successful paste commits the deletion and the paste as one step. A failed paste rolls both
    // back.
    if (pasted) {
        apply();
    } else if (m_undoStack) {
        m_undoStack->rollbackChanges();
    }
    checkAndShowError();
    return pasted;
}
