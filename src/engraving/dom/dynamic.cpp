/*
 * Ties a dynamic marking's notated form to playback values through the DYN_LIST table, where each
 * row holds a type, a velocity, a change in velocity and the SMuFL symbol markup. Typed or pasted
 * text is scanned for the leftmost piece that looks like a dynamic, and the first table row it
 * matches sets the type and is rewritten to that row's markup. Velocity and change in velocity are
 * stored as overrides, and sentinel values fall back to the row of the current type. Editing
 * covers grips beside adjacent hairpins, drag groups, drops of dynamics, expressions and hairpins,
 * and the property interface. The grip methods read the hairpin pointers that findAdjacentHairpins
 * last stored.
 */
#include "dynamic.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "global/log.h"
#include "global/translation.h"

#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

#include "dynamichairpingroup.h"
#include "editdata.h"
#include "expression.h"
#include "chord.h"
#include "hairpin.h"
#include "hairpinsegment.h"
#include "measure.h"
#include "score.h"
#include "segment.h"
#include "spannermap.h"
#include "system.h"
#include "tempo.h"
#include "textcursor.h"

using namespace tes::engraving;
using namespace orva;

namespace {
// Links the minimum distance, bar-line avoidance and notehead-centering properties to their style
// values; the constructor registers it through initElementStyle.
const ElementStyle dynamicsStyle {
    { Sid::dynamicsMinDistance, Pid::MIN_DISTANCE },
    { Sid::avoidBarLines, Pid::AVOID_BAR_LINES },
    { Sid::centerOnNotehead, Pid::CENTER_ON_NOTEHEAD },
};

// Stored in m_changeInVelocity to mean "take the table row's value"; every table change lies
// between -79 and 47, so any value below this is an explicit override.
constexpr int kDynamicChangeFromTable = 128;
// Longest plain text, in characters, shown as the user name of an unrecognised dynamic before it
// is cut and given an ellipsis.
constexpr size_t kDynamicUserNameMax = 20;

// Turns NaN and infinities into 0 so grip positions and drag offsets stay finite.
double dynamicFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// ASCII identifier characters; a dynamic word touching one of these on either side is part of a
// longer word and is rejected.
bool dynamicIsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool dynamicIsLetter(char c)
{
    return c == 'f' || c == 'm' || c == 'n' || c == 'p' || c == 'r' || c == 's' || c == 'z';
}

// One or more "<sym>...</sym>" groups in a row, each as short as possible and on one line.
size_t dynamicSymRunAt(const std::string& s, size_t i)
{
    static constexpr std::string_view open = "<sym>";
    static constexpr std::string_view close = "</sym>";
    size_t end = i;
    // The compare succeeds only when a complete "<sym>" starts at end; end never passes the
    // string's size, because it only moves to just past a found closing tag.
    while (s.compare(end, open.size(), open) == 0) {
        // Takes the first closing tag after the opening one, so each group is as short as
        // possible.
        const size_t c = s.find(close, end + open.size());
        // Stops at a group that has no closing tag or whose closing tag comes after a line break,
        // and keeps only the complete groups before it. For example, "<sym>a</sym><sym>b" gives
        // 12, the length of the first group alone.
        if (c == std::string::npos || s.find_first_of("\n\r", end) < c) {
            break;
        }
        end = c + close.size();
    }
    return end - i;
}

// A word of the dynamic letters f, m, n, p, r, s and z, not followed by ">".
size_t dynamicWordAt(const std::string& s, size_t i)
{
    // Rejects a letter that continues an earlier word, so the f in "of" is never taken as forte.
    if (!dynamicIsLetter(s[i]) || (i > 0 && dynamicIsWordChar(s[i - 1]))) {
        return 0;
    }
    size_t end = i;
    while (end < s.size() && dynamicIsLetter(s[end])) {
        ++end;
    }
    // Rejects a run that goes on into other word characters, as in "pizz", or that is followed by
    // '>', as the s in a tag such as "<s>".
    if (end < s.size() && (dynamicIsWordChar(s[end]) || s[end] == '>')) {
        return 0;
    }
    return end - i;
}

// The leftmost dynamic-looking piece of text from a position: a run of symbols or a word of
// dynamic letters, tried in that order at each position.
bool dynamicNextMatch(const std::string& s, size_t from, size_t& pos, size_t& len)
{
    // Tries every position from the start onward; at each one a symbol run is tried before a
    // letter word, so the first position that yields either one wins.
    for (size_t i = from; i < s.size(); ++i) {
        len = dynamicSymRunAt(s, i);
        if (!len) {
            len = dynamicWordAt(s, i);
        }
        if (len) {
            pos = i;
            return true;
        }
    }
    return false;
}
}

// The symbols of each row are SMuFL glyph names in the text markup.
const std::vector<Dynamic::Dyn> Dynamic::DYN_LIST = {
    { DynamicType::OTHER, -1, 0, true, "" },
    { DynamicType::PPPPPP, 1, 0, false, "<sym>dynamicPiano</sym><sym>dynamicPiano</sym><sym>dynamicPiano</sym><sym>dynamicPiano</sym><sym>dynamicPiano</sym><sym>dynamicPiano</sym>" },
    { DynamicType::PPPPP, 5, 0, false, "<sym>dynamicPiano</sym><sym>dynamicPiano</sym><sym>dynamicPiano</sym><sym>dynamicPiano</sym><sym>dynamicPiano</sym>" },
    { DynamicType::PPPP, 10, 0, false, "<sym>dynamicPiano</sym><sym>dynamicPiano</sym><sym>dynamicPiano</sym><sym>dynamicPiano</sym>" },
    { DynamicType::PPP, 16, 0, false, "<sym>dynamicPiano</sym><sym>dynamicPiano</sym><sym>dynamicPiano</sym>" },
    { DynamicType::PP, 33, 0, false, "<sym>dynamicPiano</sym><sym>dynamicPiano</sym>" },
    { DynamicType::P, 49, 0, false, "<sym>dynamicPiano</sym>" },
    { DynamicType::MP, 64, 0, false, "<sym>dynamicMezzo</sym><sym>dynamicPiano</sym>" },
    { DynamicType::MF, 80, 0, false, "<sym>dynamicMezzo</sym><sym>dynamicForte</sym>" },
    { DynamicType::F, 96, 0, false, "<sym>dynamicForte</sym>" },
    { DynamicType::FF, 112, 0, false, "<sym>dynamicForte</sym><sym>dynamicForte</sym>" },
    { DynamicType::FFF, 126, 0, false, "<sym>dynamicForte</sym><sym>dynamicForte</sym><sym>dynamicForte</sym>" },
    { DynamicType::FFFF, 127, 0, false, "<sym>dynamicForte</sym><sym>dynamicForte</sym><sym>dynamicForte</sym><sym>dynamicForte</sym>" },
    { DynamicType::FFFFF, 127, 0, false, "<sym>dynamicForte</sym><sym>dynamicForte</sym><sym>dynamicForte</sym><sym>dynamicForte</sym><sym>dynamicForte</sym>" },
    { DynamicType::FFFFFF, 127, 0, false, "<sym>dynamicForte</sym><sym>dynamicForte</sym><sym>dynamicForte</sym><sym>dynamicForte</sym><sym>dynamicForte</sym><sym>dynamicForte</sym>" },
    { DynamicType::FP, 96, -47, true, "<sym>dynamicForte</sym><sym>dynamicPiano</sym>" },
    { DynamicType::PF, 49, 47, true, "<sym>dynamicPiano</sym><sym>dynamicForte</sym>" },
    { DynamicType::SF, 112, -18, true, "<sym>dynamicSforzando</sym><sym>dynamicForte</sym>" },
    { DynamicType::SFZ, 112, -18, true, "<sym>dynamicSforzando</sym><sym>dynamicForte</sym><sym>dynamicZ</sym>" },
    { DynamicType::SFF, 126, -18, true, "<sym>dynamicSforzando</sym><sym>dynamicForte</sym><sym>dynamicForte</sym>" },
    { DynamicType::SFFZ, 126, -18, true, "<sym>dynamicSforzando</sym><sym>dynamicForte</sym><sym>dynamicForte</sym><sym>dynamicZ</sym>" },
    { DynamicType::SFFF, 127, -18, true, "<sym>dynamicSforzando</sym><sym>dynamicForte</sym><sym>dynamicForte</sym><sym>dynamicForte</sym>" },
    { DynamicType::SFFFZ, 127, -18, true, "<sym>dynamicSforzando</sym><sym>dynamicForte</sym><sym>dynamicForte</sym><sym>dynamicForte</sym><sym>dynamicZ</sym>" },
    { DynamicType::SFP, 112, -47, true, "<sym>dynamicSforzando</sym><sym>dynamicForte</sym><sym>dynamicPiano</sym>" },
    { DynamicType::SFPP, 112, -79, true, "<sym>dynamicSforzando</sym><sym>dynamicForte</sym><sym>dynamicPiano</sym><sym>dynamicPiano</sym>" },
    { DynamicType::RFZ, 112, -18, true, "<sym>dynamicRinforzando</sym><sym>dynamicForte</sym><sym>dynamicZ</sym>" },
    { DynamicType::RF, 112, -18, true, "<sym>dynamicRinforzando</sym><sym>dynamicForte</sym>" },
    { DynamicType::FZ, 112, -18, true, "<sym>dynamicForte</sym><sym>dynamicZ</sym>" },
    { DynamicType::M, 96, -16, true, "<sym>dynamicMezzo</sym>" },
    { DynamicType::R, 112, -18, true, "<sym>dynamicRinforzando</sym>" },
    { DynamicType::S, 112, -18, true, "<sym>dynamicSforzando</sym>" },
    { DynamicType::Z, 80, 0, true, "<sym>dynamicZ</sym>" },
    { DynamicType::N, 49, -48, true, "<sym>dynamicNiente</sym>" },
};

// Dynamics hang from a segment, use the dynamics text style and are movable and drawn on the
// staff.
Dynamic::Dynamic(Segment* parent)
    : TextBase(ElementType::DYNAMIC, parent, TextStyleType::DYNAMICS, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    initElementStyle(&dynamicsStyle);
}

// Copies the notated and playback state but not the adjacent-hairpin pointers or the grip drag
// offsets; the clone gets those from findAdjacentHairpins and from dragging.
Dynamic::Dynamic(const Dynamic& other)
    : TextBase(other), m_avoidBarLines(other.m_avoidBarLines), m_centerOnNotehead(other.m_centerOnNotehead),
    m_dynamicType(other.m_dynamicType), m_playDynamic(other.m_playDynamic), m_velocity(other.m_velocity),
    m_changeInVelocity(other.m_changeInVelocity), m_velChangeSpeed(other.m_velChangeSpeed)
{
}

Dynamic* Dynamic::clone() const
{
    return new Dynamic(*this);
}

// Indexes the table by the enum's integer value, so row i must be the row for the type whose value
// is i. Out-of-range values return the OTHER row, whose velocity is -1 and whose text is empty.
Dynamic::Dyn Dynamic::dynInfo(DynamicType t)
{
    const size_t i = static_cast<size_t>(t);
    // Types read from files are checked by the readers; anything else answers the first row.
    return i < DYN_LIST.size() ? DYN_LIST[i] : DYN_LIST.front();
}

String Dynamic::dynamicText(DynamicType t)
{
    return String::fromUtf8(dynInfo(t).text);
}

int Dynamic::dynamicVelocity(DynamicType t)
{
    return dynInfo(t).velocity;
}

// Null when there is no parent or the parent is not a segment; every caller in this file checks
// for null.
Segment* Dynamic::segment() const
{
    EngravingObject* p = explicitParent();
    return p && p->isSegment() ? static_cast<Segment*>(p) : nullptr;
}

std::pair<DynamicType, String> Dynamic::parseDynamicText(const String& text)
{
    // The matchers work on bytes, so the text is converted to UTF-8 once and the positions they
    // return are byte offsets.
    const ByteArray bytes = text.toUtf8();
    std::string utf8(bytes.constChar(), bytes.size());
    size_t from = 0;
    size_t pos = 0;
    size_t len = 0;
    // Each candidate is compared with every row's XML name and symbol markup, and the first row
    // that matches wins. A symbol run is compared as a whole, so a run that mixes dynamic symbols
    // with other symbols matches no row.
    while (dynamicNextMatch(utf8, from, pos, len)) {
        const std::string_view match(utf8.data() + pos, len);
        for (const Dyn& d : DYN_LIST) {
            if (match == TConv::toXml(d.type).ascii() || match == d.text) {
                // Only the matched piece is replaced, so surrounding words stay. For example,
                // "<sym>dynamicPiano</sym><sym>dynamicPiano</sym> sub." gives PP with " sub." kept
                // after the markup.
                utf8.replace(pos, len, d.text);
                return { d.type, String::fromUtf8(utf8.c_str()) };
            }
        }
        // Moves past the whole rejected candidate, so the pieces inside an unmatched symbol run
        // are never tried on their own.
        from = pos + std::max<size_t>(len, 1);
    }
    // With no match, the type is OTHER and the text is returned as it was given.
    return { DynamicType::OTHER, text };
}

void Dynamic::setDynamicType(const String& text)
{
    // Sets both the type and the text; with OTHER the text is stored unchanged.
    const auto [type, markup] = parseDynamicText(text);
    if (type == DynamicType::OTHER) {
        LOGD() << "setDynamicType: other <" << text << ">";
    }
    m_dynamicType = type;
    setXmlText(markup);
}

// Also true when parsing kept extra words around the recognised marking, since the whole text then
// differs from the row's markup.
bool Dynamic::hasCustomText() const
{
    return xmlText() != dynamicText(m_dynamicType);
}

int Dynamic::velocity() const
{
    // A stored value of zero or less, including the default of -1, means the row's velocity; for
    // example, MF with -1 reads 80.
    return m_velocity > 0 ? m_velocity : dynInfo(m_dynamicType).velocity;
}

int Dynamic::changeInVelocity() const
{
    return m_changeInVelocity < kDynamicChangeFromTable ? m_changeInVelocity : dynInfo(m_dynamicType).changeInVelocity;
}

void Dynamic::setChangeInVelocity(int v)
{
    // A value equal to the row's default is stored as the sentinel, so the change follows later
    // type changes. For example, -18 set on SF becomes -47 once the type is SFP.
    m_changeInVelocity = v == dynInfo(m_dynamicType).changeInVelocity ? kDynamicChangeFromTable : v;
}

bool Dynamic::isVelocityChangeAvailable() const
{
    const int t = static_cast<int>(m_dynamicType);
    // Depends on the enum order matching the table: it accepts FP and every row from SF through S,
    // and it leaves out PF, Z, N and the plain levels.
    return m_dynamicType == DynamicType::FP || (t >= static_cast<int>(DynamicType::SF) && t <= static_cast<int>(DynamicType::S));
}

Fraction Dynamic::velocityChangeLength() const
{
    // A zero change needs no ramp, so the length is zero.
    const int change = changeInVelocity();
    if (change == 0) {
        return Fraction(0, 1);
    }
    const Segment* seg = segment();
    const int tick = seg ? seg->tick().ticks() : -1;
    // Without a score or tempo map the tempo is 2.0; a dynamic without a segment asks the tempo
    // map at tick -1.
    double tempo = 2.0;
    if (score() && score()->tempomap()) {
        tempo = score()->tempomap()->multipliedTempo(tick).val();
    }
    int base = 384;
    if (m_velChangeSpeed == DynamicSpeed::SLOW) {
        base = 624;
    } else if (m_velChangeSpeed == DynamicSpeed::FAST) {
        base = 240;
    }
    // The product is truncated to whole ticks. For example, at tempo 2.0 the NORMAL speed gives
    // 384 ticks, SLOW 624 and FAST 240; at tempo 1.0 NORMAL gives 192.
    const int length = static_cast<int>(tempo * 0.5 * base);
    return Fraction::fromTicks(length);
}

void Dynamic::findAdjacentHairpins()
{
    m_leftHairpin = nullptr;
    m_rightHairpin = nullptr;
    const Segment* seg = segment();
    if (!seg || !score()) {
        return;
    }
    const Fraction tick = seg->tick();
    const int t = tick.ticks();
    // A window of one tick on either side catches hairpins that start or end exactly at the
    // dynamic.
    const auto& spanners = score()->spannerMap().findOverlapping(t - 1, t + 1, false);
    for (const auto& interval : spanners) {
        Spanner* sp = interval.value;
        if (!sp || sp->type() != ElementType::HAIRPIN || sp->track() != track()) {
            continue;
        }
        // A hairpin on this track that starts here becomes the right hairpin, and one that ends
        // here the left; when several qualify, the last one seen wins.
        if (sp->tick() == tick) {
            m_rightHairpin = static_cast<Hairpin*>(sp);
        } else if (sp->tick() + sp->ticks() == tick) {
            m_leftHairpin = static_cast<Hairpin*>(sp);
        }
    }
}

HairpinSegment* Dynamic::findSnapBeforeHairpinAcrossSystemBreak() const
{
    const Segment* seg = segment();
    const Measure* measure = seg ? seg->measure() : nullptr;
    // Only a dynamic at the very start of a system's first measure can follow a hairpin from the
    // previous system.
    if (!measure || seg->rtick() != Fraction(0, 1)) {
        return nullptr;
    }
    const System* system = measure->system();
    if (!system || system->firstMeasure() != measure) {
        return nullptr;
    }
    const Measure* prev = measure->prevMeasure();
    const System* prevSystem = prev ? prev->system() : nullptr;
    if (!prevSystem) {
        return nullptr;
    }
    const Fraction tick = seg->tick();
    for (SpannerSegment* ss : prevSystem->spannerSegments()) {
        if (!ss || ss->type() != ElementType::HAIRPIN_SEGMENT || ss->track() != track()) {
            continue;
        }
        const Spanner* hairpin = ss->spanner();
        if (!hairpin || hairpin->tick() + hairpin->ticks() != tick) {
            continue;
        }
        HairpinSegment* hs = static_cast<HairpinSegment*>(ss);
        // The hairpin segment must itself pick this dynamic as the element it snaps to after, not
        // merely end at the same tick.
        if (hs->findElementToSnapAfter(true, false) == this) {
            return hs;
        }
    }
    return nullptr;
}

bool Dynamic::hasLeftGrip() const
{
    const Segment* seg = segment();
    // There is no left grip at tick 0, where nothing can come before, or when a hairpin already
    // ends here.
    return seg && seg->tick() != Fraction(0, 1) && !m_leftHairpin;
}

Expression* Dynamic::snappedExpression() const
{
    // The layout data records which item snapped after this one; it is returned only when that
    // item is an expression.
    EngravingItem* e = ldata()->itemSnappedAfter();
    return e && e->type() == ElementType::EXPRESSION ? static_cast<Expression*>(e) : nullptr;
}

std::unique_ptr<ElementGroup> Dynamic::getDragGroup(std::function<bool(const EngravingItem*)> isDragged)
{
    // The detectors are tried from the widest grouping to the narrowest, and the first that
    // applies decides; otherwise the dynamic is dragged alone.
    if (auto g = HairpinWithDynamicsDragGroup::detectFor(this, isDragged)) {
        return g;
    }
    if (auto g = DynamicNearHairpinsDragGroup::detectFor(this, isDragged)) {
        return g;
    }
    if (auto g = DynamicExpressionDragGroup::detectFor(this, isDragged)) {
        return g;
    }
    return std::make_unique<SingleElementGroup>(this);
}

int Dynamic::gripsCount() const
{
    // Empty text has no grips; at tick 0 only a right grip is possible. For example, a dynamic
    // with a hairpin ending at it and none starting there gets 1.
    if (xmlText().empty()) {
        return 0;
    }
    const Segment* seg = segment();
    if (seg && seg->tick() == Fraction(0, 1)) {
        return m_rightHairpin ? 0 : 1;
    }
    return (m_leftHairpin ? 0 : 1) + (m_rightHairpin ? 0 : 1);
}

std::vector<PointF> Dynamic::gripsPositions(const EditData&) const
{
    const RectF bbox = ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
    const PointF pos = pagePos();
    const PropertyValue padStyle = style().value(Sid::hairpinMinDistance);
    // The padding is hairpinMinDistance converted from spatium units; for example, 1.5 sp at a
    // spatium of 5 gives 7.5 on each side, and any other value type gives 0.
    const double pad = padStyle.type() == P_TYPE::SPATIUM ? padStyle.value<Spatium>().val() * spatium() : 0.0;
    double dy = 0.0;
    // Puts the grips at the text's vertical middle: pos marks the top for TOP and the bottom for
    // BOTTOM, so half the height is added or taken away, and BASELINE uses a fixed offset scaled
    // by the symbol size.
    switch (align().vertical) {
    case AlignV::TOP:
        dy = bbox.height() * 0.5;
        break;
    case AlignV::VCENTER:
        dy = 0.0;
        break;
    case AlignV::BOTTOM:
        dy = -bbox.height() * 0.5;
        break;
    case AlignV::BASELINE:
        dy = -0.46 * spatium() * musicalSymbolsScale();
        break;
    }
    const double y = dynamicFinite(pos.y() + dy);
    const PointF left(dynamicFinite(pos.x() + bbox.x() - pad + m_leftDragOffset), y);
    const PointF right(dynamicFinite(pos.x() + bbox.x() + bbox.width() + pad + m_rightDragOffset), y);
    std::vector<PointF> grips;
    // Left is pushed before right, so grip 0 is the left grip whenever one exists; dragGrip relies
    // on this order.
    if (hasLeftGrip()) {
        grips.push_back(left);
    }
    if (hasRightGrip()) {
        grips.push_back(right);
    }
    return grips;
}

void Dynamic::startEdit(EditData& ed)
{
    // With no active grip the user is editing the text; with a grip, it is a generic item drag.
    if (ed.curGrip == Grip::NO_GRIP) {
        TextBase::startEdit(ed);
    } else {
        EngravingItem::startEdit(ed);
    }
}

void Dynamic::endEdit(EditData& ed)
{
    // The text path is taken only when a text cursor is actually editing.
    if (cursor() && cursor()->editing()) {
        TextBase::endEdit(ed);
    } else {
        EngravingItem::endEdit(ed);
    }
}

bool Dynamic::isEditAllowed(EditData& ed) const
{
    const std::shared_ptr<ElementEditData> eed = ed.getData(this);
    // Text edit data means the keystrokes are text input, so the text rules apply.
    if (eed && eed->type() == EditDataType::TextEditData) {
        return TextBase::isEditAllowed(ed);
    }
    return EngravingItem::isEditAllowed(ed);
}

bool Dynamic::acceptDrop(EditData& ed) const
{
    const EngravingItem* e = ed.dropElement;
    return e && (e->type() == ElementType::DYNAMIC || e->type() == ElementType::EXPRESSION
                 || e->type() == ElementType::HAIRPIN);
}

EngravingItem* Dynamic::drop(EditData& ed)
{
    EngravingItem* e = ed.dropElement;
    if (!e) {
        return nullptr;
    }
    switch (e->type()) {
    // Takes the type and text of the dropped dynamic with undo, then deletes it and points
    // ed.dropElement at this item so the caller never uses the freed pointer.
    case ElementType::DYNAMIC: {
        Dynamic* dropped = static_cast<Dynamic*>(e);
        undoChangeProperty(Pid::DYNAMIC_TYPE, dropped->dynamicType());
        undoChangeProperty(Pid::TEXT, dropped->xmlText());
        delete dropped;
        ed.dropElement = this;
        return this;
    }
    case ElementType::EXPRESSION:
        // The expression takes this dynamic's track, segment and voice assignment before it is
        // added with undo.
        e->setTrack(track());
        e->setParent(segment());
        e->setProperty(Pid::VOICE_ASSIGNMENT, getProperty(Pid::VOICE_ASSIGNMENT));
        if (score()) {
            score()->undoAddElement(e);
        }
        return e;
    case ElementType::HAIRPIN:
        if (score()) {
            // The score takes over the hairpin; with no score it is deleted, since nothing else
            // would own it.
            score()->addHairpinToDynamic(static_cast<Hairpin*>(e), this);
            return e;
        }
        delete e;
        return nullptr;
    default:
        return nullptr;
    }
}

void Dynamic::reset()
{
    undoResetProperty(Pid::DIRECTION);
    undoResetProperty(Pid::CENTER_BETWEEN_STAVES);
    EngravingItem::reset();
    // A snapped expression is reset only when it has been moved away from its default offset.
    Expression* e = snappedExpression();
    if (e && e->getProperty(Pid::OFFSET) != e->propertyDefault(Pid::OFFSET)) {
        e->reset();
    }
}

void Dynamic::dragGrip(EditData& ed)
{
    // Grip 0 is the left grip when one exists, otherwise it is the right grip. The left offset is
    // clamped to 0 or below and the right to 0 or above, so each grip only moves outward; for
    // example, dx of +3 on the left grip at offset 0 leaves it at 0.
    const int g = static_cast<int>(ed.curGrip);
    const double dx = dynamicFinite(ed.delta.x());
    const bool left = hasLeftGrip();
    const bool right = hasRightGrip();
    if (g == 0 && left) {
        m_leftDragOffset = std::min(0.0, m_leftDragOffset + dx);
    } else if (right && ((g == 1 && left) || (g == 0 && !left))) {
        m_rightDragOffset = std::max(0.0, m_rightDragOffset + dx);
    } else {
        UNREACHABLE;
    }
}

void Dynamic::endDragGrip(EditData& ed)
{
    // Clearing the offsets returns the grips to the text edges for the next edit.
    m_leftDragOffset = 0.0;
    m_rightDragOffset = 0.0;
    EngravingItem::endDragGrip(ed);
}

PropertyValue Dynamic::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::DYNAMIC_TYPE:
        return m_dynamicType;
    case Pid::VELOCITY:
        return velocity();
    case Pid::VELO_CHANGE:
        // Dynamics without a change in velocity report an empty value, so that property does not
        // apply to them.
        return isVelocityChangeAvailable() ? PropertyValue(changeInVelocity()) : PropertyValue();
    case Pid::VELO_CHANGE_SPEED:
        return m_velChangeSpeed;
    case Pid::PLAY:
        return m_playDynamic;
    case Pid::AVOID_BAR_LINES:
        return m_avoidBarLines;
    case Pid::CENTER_ON_NOTEHEAD:
        return m_centerOnNotehead;
    case Pid::ANCHOR_TO_END_OF_PREVIOUS:
        return anchorToEndOfPrevious();
    default:
        return TextBase::getProperty(propertyId);
    }
}

bool Dynamic::setProperty(Pid propertyId, const PropertyValue& v)
{
    switch (propertyId) {
    case Pid::DYNAMIC_TYPE:
        // Accepts either an enum or text; text is parsed by setDynamicType, which also rewrites
        // the displayed markup.
        if (v.type() == P_TYPE::DYNAMIC_TYPE) {
            // A type beyond the table (a damaged file) reads as the first row.
            const DynamicType t = v.value<DynamicType>();
            m_dynamicType = static_cast<size_t>(t) < DYN_LIST.size() ? t : DynamicType::OTHER;
        } else {
            setDynamicType(v.value<String>());
        }
        break;
    case Pid::VELOCITY:
        m_velocity = v.value<int>();
        break;
    case Pid::VELO_CHANGE:
        if (isVelocityChangeAvailable()) {
            setChangeInVelocity(v.value<int>());
        }
        break;
    case Pid::VELO_CHANGE_SPEED:
        m_velChangeSpeed = v.value<DynamicSpeed>();
        break;
    case Pid::PLAY:
        m_playDynamic = v.value<bool>();
        break;
    case Pid::AVOID_BAR_LINES:
        m_avoidBarLines = v.value<bool>();
        break;
    case Pid::CENTER_ON_NOTEHEAD:
        m_centerOnNotehead = v.value<bool>();
        break;
    case Pid::ANCHOR_TO_END_OF_PREVIOUS:
        setAnchorToEndOfPrevious(v.value<bool>());
        break;
    default:
        if (!TextBase::setProperty(propertyId, v)) {
            return false;
        }
        break;
    }
    // Every property handled here, and every one the base accepts, triggers layout; a rejected
    // property returns false without it.
    triggerLayout();
    return true;
}

PropertyValue Dynamic::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::STYLE:
        return TextStyleType::DYNAMICS;
    case Pid::VELOCITY:
        // -1 is the value velocity() reads as "use the table row".
        return -1;
    case Pid::VELO_CHANGE:
        return isVelocityChangeAvailable() ? PropertyValue(dynInfo(m_dynamicType).changeInVelocity) : PropertyValue();
    case Pid::VELO_CHANGE_SPEED:
        return DynamicSpeed::NORMAL;
    case Pid::PLAY:
        return true;
    case Pid::ANCHOR_TO_END_OF_PREVIOUS:
        return false;
    case Pid::AVOID_BAR_LINES:
        return style().value(Sid::avoidBarLines);
    case Pid::CENTER_ON_NOTEHEAD:
        return style().value(Sid::centerOnNotehead);
    default:
        return TextBase::propertyDefault(id);
    }
}

Sid Dynamic::getPropertyStyle(Pid id) const
{
    if (id == Pid::PLACEMENT) {
        return Sid::dynamicsPlacement;
    }
    return TextBase::getPropertyStyle(id);
}

String Dynamic::simplifiedPlainText() const
{
    return plainText().simplified();
}

TranslatableString Dynamic::subtypeUserName() const
{
    if (m_dynamicType != DynamicType::OTHER) {
        return TConv::userName(m_dynamicType);
    }
    String s = simplifiedPlainText();
    // For example, 25 characters of plain text are shown as the first 20 followed by an ellipsis.
    if (s.size() > kDynamicUserNameMax) {
        s = s.left(kDynamicUserNameMax) + u"\u2026";
    }
    return TranslatableString(nullptr, s);
}

String Dynamic::accessibleInfo() const
{
    return String(u"%1: %2").arg(EngravingItem::accessibleInfo(), subtypeUserName().translated());
}

String Dynamic::screenReaderInfo() const
{
    // Unlike accessibleInfo, the screen reader text uses the translated type name and never
    // shortens plain text.
    const String kind = m_dynamicType != DynamicType::OTHER ? TConv::translatedUserName(m_dynamicType)
                        : simplifiedPlainText();
    return String(u"%1: %2").arg(EngravingItem::accessibleInfo(), kind);
}

namespace tes::engraving {
void Score::addHairpinToDynamic(Hairpin* hairpin, Dynamic* dynamic)
{
    Segment* dseg = dynamic ? dynamic->segment() : nullptr;
    Measure* m = dseg ? dseg->measure() : nullptr;
    // Without a hairpin or a measure under the dynamic, the hairpin is deleted here rather than
    // leaked.
    ON_ASSERT_FAILED(hairpin && m) {
        delete hairpin;
        return;
    }
    const track_idx_t track = dynamic->track();
    hairpin->setTrack(track);
    hairpin->setTrack2(track);
    hairpin->setTick(dseg->tick());

    // The hairpin runs to the end of the chord (with its ties) sounding at the dynamic.
    Fraction endTick = m->endTick();
    // Walks back from the dynamic's own segment within its measure to the nearest chord on the
    // track, skipping rests; with no chord, the hairpin runs to the end of the measure.
    for (Segment* s = dseg; s && s->measure() == m; s = s->prev(SegmentType::ChordRest)) {
        if (!s->isChordRestType()) {
            continue;
        }
        EngravingItem* e = s->element(track);
        if (e && e->isChord()) {
            endTick = static_cast<Chord*>(e)->endTickIncludingTied();
            break;
        }
    }
    // A later dynamic on the track cuts it.
    for (Segment* s = dseg->next1(SegmentType::ChordRest | SegmentType::TimeTick); s && s->tick() < endTick;
         s = s->next1(SegmentType::ChordRest | SegmentType::TimeTick)) {
        // The dynamic's own segment must not count as a later dynamic.
        if (s == dseg) {
            continue;
        }
        if (!s->findAnnotations(ElementType::DYNAMIC, track, track).empty()) {
            endTick = s->tick();
            break;
        }
    }
    // The end is only known now, after the chord search and the check for later dynamics, and both
    // end points must be set before the hairpin is added with undo.
    hairpin->setTick2(endTick);
    hairpin->setProperty(Pid::VOICE_ASSIGNMENT, dynamic->getProperty(Pid::VOICE_ASSIGNMENT));
    undoAddElement(hairpin);
}
}
