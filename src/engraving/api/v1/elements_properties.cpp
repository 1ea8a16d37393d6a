// Generated: the item properties bound to one model property each.

#include "elements.h"

#include "engraving/dom/property.h"

#include "enums.h"

namespace tes::engraving::apiv1 {
// Exposes the properties of an engraving item to scripts as get, set and reset trios, and each
// call forwards to the item's generic get, set or reset with one fixed Pid. Getters either cast
// the returned QVariant to int, bool, double, QColor or QPointF, or return it unchanged when the
// script-facing type is QVariant. Setters wrap the argument with QVariant::fromValue or forward a
// QVariant as is. Enumerated properties go through enumValue and setEnumValue instead, with a
// QMetaEnum looked up by name through scriptEnum and cached in a function-local static. No
// accessor keeps state of its own, so calls may come in any order, and Pid::COLOR is reached under
// two script names.
int EngravingItem::get_subType() const
{
    // When the QVariant from get cannot be converted to int, qvariant_cast returns 0. A script
    // therefore cannot tell a real subtype of 0 from a value that failed to convert.
    return qvariant_cast<int>(get(Pid::SUBTYPE));
}

// The int is wrapped with QVariant::fromValue, so the model receives an int-typed variant. Any
// range check or rejection happens inside set, not in this accessor.
void EngravingItem::set_subType(int v)
{
    set(Pid::SUBTYPE, QVariant::fromValue(v));
}

void EngravingItem::reset_subType()
{
    // reset takes only the Pid. The value it restores is decided on the model side and not by
    // anything this accessor holds.
    reset(Pid::SUBTYPE);
}

// Only a read accessor exists for Pid::SELECTED under this name, with no set_ or reset_ partner,
// so scripts can query selection through it but not change it here.
bool EngravingItem::get_selected() const
{
    // A QVariant that is invalid or cannot convert to bool casts to false. An item whose model
    // gives no usable selection value therefore reads as unselected.
    return qvariant_cast<bool>(get(Pid::SELECTED));
}

// Like selected, the generated flag has only a getter in this set of accessors, so it is
// observable but not writable through this name.
bool EngravingItem::get_generated() const
{
    // The bool cast follows Qt's numeric rules: a variant holding the int 0 gives false, and a
    // variant holding 1 gives true.
    return qvariant_cast<bool>(get(Pid::GENERATED));
}

QColor EngravingItem::get_color() const
{
    // When the variant holds no colour, qvariant_cast<QColor> gives a default QColor, whose
    // isValid() is false. Scripts should test validity rather than read such a value as black.
    return qvariant_cast<QColor>(get(Pid::COLOR));
}

// This writes Pid::COLOR, the same property that set_lineColor writes, so a change made through
// either name is seen by both get_color and get_lineColor.
void EngravingItem::set_color(const QColor& v)
{
    set(Pid::COLOR, QVariant::fromValue(v));
}

void EngravingItem::reset_color()
{
    // Resetting Pid::COLOR here also changes what get_lineColor returns, because both accessors
    // share the property.
    reset(Pid::COLOR);
}

bool EngravingItem::get_visible() const
{
    // A false result can mean a hidden item or a value that did not convert to bool, because both
    // cases come back as false.
    return qvariant_cast<bool>(get(Pid::VISIBLE));
}

// The flag is stored as a bool variant. Any side effects of hiding are left to the item's set.
void EngravingItem::set_visible(bool v)
{
    set(Pid::VISIBLE, QVariant::fromValue(v));
}

void EngravingItem::reset_visible()
{
    // This restores the model's own value for Pid::VISIBLE, not the last value a script wrote.
    reset(Pid::VISIBLE);
}

int EngravingItem::get_z() const
{
    // The stacking value is read as an int. A variant holding 2.0 converts to 2, and a non-numeric
    // one gives 0.
    return qvariant_cast<int>(get(Pid::Z));
}

// Values are passed on with their sign, and no clamping is done here, so negative stacking values
// reach the model unchanged.
void EngravingItem::set_z(int v)
{
    set(Pid::Z, QVariant::fromValue(v));
}

void EngravingItem::reset_z()
{
    reset(Pid::Z);
}

bool EngravingItem::get_small() const
{
    // This reads the small flag through the plain bool path, unlike hideWhenEmpty just below,
    // which goes through enum metadata.
    return qvariant_cast<bool>(get(Pid::SMALL));
}

void EngravingItem::set_small(bool v)
{
    set(Pid::SMALL, QVariant::fromValue(v));
}

void EngravingItem::reset_small()
{
    // After a reset, get_small reports whatever value the model restores for Pid::SMALL.
    reset(Pid::SMALL);
}

QJSValue EngravingItem::get_hideWhenEmpty() const
{
    // The QMetaEnum for AutoOnOff is looked up by name on the first call of this getter and then
    // kept for the process lifetime. Under C++11 the initialization of a function-local static
    // happens once and is thread-safe.
    static const QMetaEnum e = scriptEnum("AutoOnOff");
    // enumValue receives the Pid together with the enum metadata, so the script-facing value is
    // built with AutoOnOff's description instead of being returned as a bare QVariant.
    return enumValue(Pid::HIDE_WHEN_EMPTY, e);
}

void EngravingItem::set_hideWhenEmpty(const QJSValue& v)
{
    // This static is a separate object from the one in the getter. If the enum name were changed
    // in only one of them, reads and writes would use different enums.
    static const QMetaEnum e = scriptEnum("AutoOnOff");
    // The raw QJSValue goes straight to setEnumValue. Any mapping of script strings or numbers
    // onto the enum happens there, not here.
    setEnumValue(Pid::HIDE_WHEN_EMPTY, e, v);
}

void EngravingItem::reset_hideWhenEmpty()
{
    // Reset needs no enum metadata, because no script value has to be converted.
    reset(Pid::HIDE_WHEN_EMPTY);
}

bool EngravingItem::get_hideStavesWhenIndividuallyEmpty() const
{
    // This flag is independent of Pid::HIDE_WHEN_EMPTY; changing one through its accessor does not
    // touch the other here.
    return qvariant_cast<bool>(get(Pid::HIDE_STAVES_WHEN_INDIVIDUALLY_EMPTY));
}

void EngravingItem::set_hideStavesWhenIndividuallyEmpty(bool v)
{
    set(Pid::HIDE_STAVES_WHEN_INDIVIDUALLY_EMPTY, QVariant::fromValue(v));
}

void EngravingItem::reset_hideStavesWhenIndividuallyEmpty()
{
    reset(Pid::HIDE_STAVES_WHEN_INDIVIDUALLY_EMPTY);
}

bool EngravingItem::get_showCourtesy() const
{
    // The script name showCourtesy maps onto Pid::SHOW_COURTESY_SIG. Searches by Pid must use that
    // longer name.
    return qvariant_cast<bool>(get(Pid::SHOW_COURTESY_SIG));
}

void EngravingItem::set_showCourtesy(bool v)
{
    set(Pid::SHOW_COURTESY_SIG, QVariant::fromValue(v));
}

void EngravingItem::reset_showCourtesy()
{
    // Only SHOW_COURTESY_SIG is reset. Pid::IS_COURTESY, reached through isCourtesy further down,
    // is a separate property.
    reset(Pid::SHOW_COURTESY_SIG);
}

QJSValue EngravingItem::get_keysig_mode() const
{
    // The KeyMode enum is cached once, on the first getter call, and reused on every later call.
    static const QMetaEnum e = scriptEnum("KeyMode");
    return enumValue(Pid::KEYSIG_MODE, e);
}

void EngravingItem::set_keysig_mode(const QJSValue& v)
{
    static const QMetaEnum e = scriptEnum("KeyMode");
    // setEnumValue is given the same enum name as the getter, so the getter and setter agree on
    // how KeyMode values are read and written.
    setEnumValue(Pid::KEYSIG_MODE, e, v);
}

void EngravingItem::reset_keysig_mode()
{
    reset(Pid::KEYSIG_MODE);
}

QJSValue EngravingItem::get_lineType() const
{
    // lineType is typed through the SlurStyleType enum on Pid::LINE_TYPE. It is unrelated to
    // lineStyle, which returns Pid::LINE_STYLE as an unconverted QVariant.
    static const QMetaEnum e = scriptEnum("SlurStyleType");
    return enumValue(Pid::LINE_TYPE, e);
}

void EngravingItem::set_lineType(const QJSValue& v)
{
    static const QMetaEnum e = scriptEnum("SlurStyleType");
    // Script assignments to lineType are interpreted through SlurStyleType even when the item is
    // not a slur, because no check on the item kind is made here.
    setEnumValue(Pid::LINE_TYPE, e, v);
}

void EngravingItem::reset_lineType()
{
    reset(Pid::LINE_TYPE);
}

QJSValue EngravingItem::get_headType() const
{
    // The NoteHeadType metadata serves only headType. headGroup below uses its own NoteHeadGroup
    // enum.
    static const QMetaEnum e = scriptEnum("NoteHeadType");
    return enumValue(Pid::HEAD_TYPE, e);
}

void EngravingItem::set_headType(const QJSValue& v)
{
    static const QMetaEnum e = scriptEnum("NoteHeadType");
    setEnumValue(Pid::HEAD_TYPE, e, v);
}

void EngravingItem::reset_headType()
{
    reset(Pid::HEAD_TYPE);
}

QJSValue EngravingItem::get_headGroup() const
{
    static const QMetaEnum e = scriptEnum("NoteHeadGroup");
    // The script name headGroup reaches the model as Pid::HEAD, and the enum used is
    // NoteHeadGroup.
    return enumValue(Pid::HEAD, e);
}

void EngravingItem::set_headGroup(const QJSValue& v)
{
    static const QMetaEnum e = scriptEnum("NoteHeadGroup");
    setEnumValue(Pid::HEAD, e, v);
}

void EngravingItem::reset_headGroup()
{
    // This resets Pid::HEAD, the property behind headGroup, without any enum lookup.
    reset(Pid::HEAD);
}

int EngravingItem::get_articulationAnchor() const
{
    // The anchor is exposed as a plain int and not through scriptEnum, so scripts see the numeric
    // value directly.
    return qvariant_cast<int>(get(Pid::ARTICULATION_ANCHOR));
}

void EngravingItem::set_articulationAnchor(int v)
{
    set(Pid::ARTICULATION_ANCHOR, QVariant::fromValue(v));
}

void EngravingItem::reset_articulationAnchor()
{
    reset(Pid::ARTICULATION_ANCHOR);
}

QJSValue EngravingItem::get_direction() const
{
    // The Direction enum is cached separately in three getters (direction, stemDirection,
    // slurDirection), and each makes its own first-call lookup.
    static const QMetaEnum e = scriptEnum("Direction");
    return enumValue(Pid::DIRECTION, e);
}

void EngravingItem::set_direction(const QJSValue& v)
{
    static const QMetaEnum e = scriptEnum("Direction");
    // Writes go to Pid::DIRECTION only. Stem and slur directions have their own Pids and are not
    // changed by this setter.
    setEnumValue(Pid::DIRECTION, e, v);
}

void EngravingItem::reset_direction()
{
    reset(Pid::DIRECTION);
}

QJSValue EngravingItem::get_horizontalDirection() const
{
    // Horizontal direction uses the DirectionH enum, not Direction, so the values scripts pass
    // here differ from those for direction.
    static const QMetaEnum e = scriptEnum("DirectionH");
    return enumValue(Pid::HORIZONTAL_DIRECTION, e);
}

void EngravingItem::set_horizontalDirection(const QJSValue& v)
{
    static const QMetaEnum e = scriptEnum("DirectionH");
    setEnumValue(Pid::HORIZONTAL_DIRECTION, e, v);
}

void EngravingItem::reset_horizontalDirection()
{
    reset(Pid::HORIZONTAL_DIRECTION);
}

QJSValue EngravingItem::get_stemDirection() const
{
    static const QMetaEnum e = scriptEnum("Direction");
    // stemDirection shares the Direction enum with direction but stores into Pid::STEM_DIRECTION,
    // so the two can hold different values at once.
    return enumValue(Pid::STEM_DIRECTION, e);
}

void EngravingItem::set_stemDirection(const QJSValue& v)
{
    static const QMetaEnum e = scriptEnum("Direction");
    setEnumValue(Pid::STEM_DIRECTION, e, v);
}

void EngravingItem::reset_stemDirection()
{
    reset(Pid::STEM_DIRECTION);
}

QJSValue EngravingItem::get_slurDirection() const
{
    static const QMetaEnum e = scriptEnum("Direction");
    // slurDirection reads Pid::UP, and the value is interpreted with the Direction enum.
    return enumValue(Pid::UP, e);
}

void EngravingItem::set_slurDirection(const QJSValue& v)
{
    static const QMetaEnum e = scriptEnum("Direction");
    setEnumValue(Pid::UP, e, v);
}

void EngravingItem::reset_slurDirection()
{
    // Resetting slurDirection resets Pid::UP, the Pid behind this accessor.
    reset(Pid::UP);
}

QVariant EngravingItem::get_mirrorHead() const
{
    // The QVariant comes back untouched, so the script receives whatever type the model stores for
    // Pid::MIRROR.
    return get(Pid::MIRROR);
}

// The script's variant is forwarded with no conversion, so a value of a different type from what
// the model expects reaches set exactly as given.
void EngravingItem::set_mirrorHead(const QVariant& v)
{
    set(Pid::MIRROR, v);
}

void EngravingItem::reset_mirrorHead()
{
    reset(Pid::MIRROR);
}

QVariant EngravingItem::get_hasParentheses() const
{
    // This is returned unconverted; scripts get the model's own representation of
    // Pid::PARENTHESES.
    return get(Pid::PARENTHESES);
}

void EngravingItem::set_hasParentheses(const QVariant& v)
{
    set(Pid::PARENTHESES, v);
}

void EngravingItem::reset_hasParentheses()
{
    reset(Pid::PARENTHESES);
}

double EngravingItem::get_pause() const
{
    // A variant holding the int 2 casts to 2.0, and one that cannot convert gives 0.0, which reads
    // as no pause.
    return qvariant_cast<double>(get(Pid::PAUSE));
}

// The double is wrapped as is. Units and limits are up to the model property.
void EngravingItem::set_pause(double v)
{
    set(Pid::PAUSE, QVariant::fromValue(v));
}

void EngravingItem::reset_pause()
{
    reset(Pid::PAUSE);
}

QVariant EngravingItem::get_barlineType() const
{
    // The barline type passes through as a QVariant, so the script works with the model's stored
    // representation and not a cast value.
    return get(Pid::BARLINE_TYPE);
}

void EngravingItem::set_barlineType(const QVariant& v)
{
    set(Pid::BARLINE_TYPE, v);
}

void EngravingItem::reset_barlineType()
{
    reset(Pid::BARLINE_TYPE);
}

QVariant EngravingItem::get_barlineSpan() const
{
    // barlineSpan maps onto Pid::SPAN, while the two offsets below use their own Pids,
    // SPAN_FROM_OFFSET and SPAN_TO_OFFSET.
    return get(Pid::SPAN);
}

void EngravingItem::set_barlineSpan(const QVariant& v)
{
    set(Pid::SPAN, v);
}

void EngravingItem::reset_barlineSpan()
{
    reset(Pid::SPAN);
}

int EngravingItem::get_barlineSpanFrom() const
{
    // The start offset is an int, and negative values are passed through unchanged.
    return qvariant_cast<int>(get(Pid::SPAN_FROM_OFFSET));
}

void EngravingItem::set_barlineSpanFrom(int v)
{
    set(Pid::SPAN_FROM_OFFSET, QVariant::fromValue(v));
}

void EngravingItem::reset_barlineSpanFrom()
{
    reset(Pid::SPAN_FROM_OFFSET);
}

int EngravingItem::get_barlineSpanTo() const
{
    // The end offset is read independently of the start offset, so no ordering between the two is
    // enforced in these accessors.
    return qvariant_cast<int>(get(Pid::SPAN_TO_OFFSET));
}

void EngravingItem::set_barlineSpanTo(int v)
{
    set(Pid::SPAN_TO_OFFSET, QVariant::fromValue(v));
}

void EngravingItem::reset_barlineSpanTo()
{
    reset(Pid::SPAN_TO_OFFSET);
}

bool EngravingItem::get_barlineShowTips() const
{
    // The script name barlineShowTips corresponds to the shorter Pid::SHOW_TIPS.
    return qvariant_cast<bool>(get(Pid::SHOW_TIPS));
}

void EngravingItem::set_barlineShowTips(bool v)
{
    set(Pid::SHOW_TIPS, QVariant::fromValue(v));
}

void EngravingItem::reset_barlineShowTips()
{
    reset(Pid::SHOW_TIPS);
}

QPointF EngravingItem::get_offset() const
{
    // If the variant does not hold a point, qvariant_cast<QPointF> gives a null QPointF at (0, 0),
    // which looks the same as no offset.
    return qvariant_cast<QPointF>(get(Pid::OFFSET));
}

// The point is stored with QVariant::fromValue and so keeps its QPointF type. Scripts must pass a
// point, not two numbers.
void EngravingItem::set_offset(const QPointF& v)
{
    set(Pid::OFFSET, QVariant::fromValue(v));
}

void EngravingItem::reset_offset()
{
    reset(Pid::OFFSET);
}

bool EngravingItem::get_ghost() const
{
    // This uses the plain bool path; an unconvertible value reads as false.
    return qvariant_cast<bool>(get(Pid::GHOST));
}

void EngravingItem::set_ghost(bool v)
{
    set(Pid::GHOST, QVariant::fromValue(v));
}

void EngravingItem::reset_ghost()
{
    reset(Pid::GHOST);
}

bool EngravingItem::get_play() const
{
    // Pid::PLAY is read as a bool. Separate playback options such as playRepeats have their own
    // Pids.
    return qvariant_cast<bool>(get(Pid::PLAY));
}

void EngravingItem::set_play(bool v)
{
    set(Pid::PLAY, QVariant::fromValue(v));
}

void EngravingItem::reset_play()
{
    reset(Pid::PLAY);
}

QVariant EngravingItem::get_boxHeight() const
{
    // boxHeight uses the generic Pid::HEIGHT and returns it unconverted, so the script sees the
    // model's own type for the height.
    return get(Pid::HEIGHT);
}

void EngravingItem::set_boxHeight(const QVariant& v)
{
    set(Pid::HEIGHT, v);
}

void EngravingItem::reset_boxHeight()
{
    reset(Pid::HEIGHT);
}

QVariant EngravingItem::get_boxWidth() const
{
    // The width goes through Pid::WIDTH with no cast, the same pattern as boxHeight.
    return get(Pid::WIDTH);
}

void EngravingItem::set_boxWidth(const QVariant& v)
{
    set(Pid::WIDTH, v);
}

void EngravingItem::reset_boxWidth()
{
    reset(Pid::WIDTH);
}

bool EngravingItem::get_boxAutoSize() const
{
    // Unlike height and width, the auto-size flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::BOX_AUTO_SIZE));
}

void EngravingItem::set_boxAutoSize(bool v)
{
    set(Pid::BOX_AUTO_SIZE, QVariant::fromValue(v));
}

void EngravingItem::reset_boxAutoSize()
{
    reset(Pid::BOX_AUTO_SIZE);
}

QVariant EngravingItem::get_topGap() const
{
    // The top and bottom gaps are both returned as raw QVariants, keeping whatever unit type the
    // model uses.
    return get(Pid::TOP_GAP);
}

void EngravingItem::set_topGap(const QVariant& v)
{
    set(Pid::TOP_GAP, v);
}

void EngravingItem::reset_topGap()
{
    reset(Pid::TOP_GAP);
}

QVariant EngravingItem::get_bottomGap() const
{
    // Bottom gap mirrors top gap: the same access pattern on its own Pid.
    return get(Pid::BOTTOM_GAP);
}

void EngravingItem::set_bottomGap(const QVariant& v)
{
    set(Pid::BOTTOM_GAP, v);
}

void EngravingItem::reset_bottomGap()
{
    reset(Pid::BOTTOM_GAP);
}

double EngravingItem::get_leftMargin() const
{
    // The four margins are cast to double. A missing or unconvertible value becomes 0.0.
    return qvariant_cast<double>(get(Pid::LEFT_MARGIN));
}

void EngravingItem::set_leftMargin(double v)
{
    set(Pid::LEFT_MARGIN, QVariant::fromValue(v));
}

void EngravingItem::reset_leftMargin()
{
    reset(Pid::LEFT_MARGIN);
}

double EngravingItem::get_rightMargin() const
{
    // This is the right margin, read independently of the left margin.
    return qvariant_cast<double>(get(Pid::RIGHT_MARGIN));
}

void EngravingItem::set_rightMargin(double v)
{
    set(Pid::RIGHT_MARGIN, QVariant::fromValue(v));
}

void EngravingItem::reset_rightMargin()
{
    reset(Pid::RIGHT_MARGIN);
}

double EngravingItem::get_topMargin() const
{
    // Top margin, on the same double path as the other margins.
    return qvariant_cast<double>(get(Pid::TOP_MARGIN));
}

void EngravingItem::set_topMargin(double v)
{
    set(Pid::TOP_MARGIN, QVariant::fromValue(v));
}

void EngravingItem::reset_topMargin()
{
    reset(Pid::TOP_MARGIN);
}

double EngravingItem::get_bottomMargin() const
{
    // Bottom margin; the four margin accessors share one pattern, and each works on its own Pid.
    return qvariant_cast<double>(get(Pid::BOTTOM_MARGIN));
}

void EngravingItem::set_bottomMargin(double v)
{
    set(Pid::BOTTOM_MARGIN, QVariant::fromValue(v));
}

void EngravingItem::reset_bottomMargin()
{
    reset(Pid::BOTTOM_MARGIN);
}

QVariant EngravingItem::get_paddingToNotationAbove() const
{
    // The padding above is returned unconverted, unlike the margins, which are cast to double.
    return get(Pid::PADDING_TO_NOTATION_ABOVE);
}

void EngravingItem::set_paddingToNotationAbove(const QVariant& v)
{
    set(Pid::PADDING_TO_NOTATION_ABOVE, v);
}

void EngravingItem::reset_paddingToNotationAbove()
{
    reset(Pid::PADDING_TO_NOTATION_ABOVE);
}

QVariant EngravingItem::get_paddingToNotationBelow() const
{
    // Padding below mirrors padding above, passing through as a QVariant.
    return get(Pid::PADDING_TO_NOTATION_BELOW);
}

void EngravingItem::set_paddingToNotationBelow(const QVariant& v)
{
    set(Pid::PADDING_TO_NOTATION_BELOW, v);
}

void EngravingItem::reset_paddingToNotationBelow()
{
    reset(Pid::PADDING_TO_NOTATION_BELOW);
}

QVariant EngravingItem::get_layoutBreakType() const
{
    // The break type passes through as a QVariant, so the script sees the model's value unchanged.
    return get(Pid::LAYOUT_BREAK_TYPE);
}

void EngravingItem::set_layoutBreakType(const QVariant& v)
{
    set(Pid::LAYOUT_BREAK_TYPE, v);
}

void EngravingItem::reset_layoutBreakType()
{
    reset(Pid::LAYOUT_BREAK_TYPE);
}

bool EngravingItem::get_autoscale() const
{
    // The script name autoscale maps onto Pid::AUTO_SCALE and is read as a bool.
    return qvariant_cast<bool>(get(Pid::AUTO_SCALE));
}

void EngravingItem::set_autoscale(bool v)
{
    set(Pid::AUTO_SCALE, QVariant::fromValue(v));
}

void EngravingItem::reset_autoscale()
{
    reset(Pid::AUTO_SCALE);
}

QVariant EngravingItem::get_size() const
{
    // The generic Pid::SIZE is returned as a raw QVariant. Image height and width below are
    // separate double Pids.
    return get(Pid::SIZE);
}

void EngravingItem::set_size(const QVariant& v)
{
    set(Pid::SIZE, v);
}

void EngravingItem::reset_size()
{
    reset(Pid::SIZE);
}

double EngravingItem::get_imageHeight() const
{
    // Image height is a double on Pid::IMAGE_HEIGHT, distinct from the box's Pid::HEIGHT.
    return qvariant_cast<double>(get(Pid::IMAGE_HEIGHT));
}

void EngravingItem::set_imageHeight(double v)
{
    set(Pid::IMAGE_HEIGHT, QVariant::fromValue(v));
}

void EngravingItem::reset_imageHeight()
{
    reset(Pid::IMAGE_HEIGHT);
}

double EngravingItem::get_imageWidth() const
{
    // Image width mirrors image height on its own Pid, and the cast gives 0.0 on failure.
    return qvariant_cast<double>(get(Pid::IMAGE_WIDTH));
}

void EngravingItem::set_imageWidth(double v)
{
    set(Pid::IMAGE_WIDTH, QVariant::fromValue(v));
}

void EngravingItem::reset_imageWidth()
{
    reset(Pid::IMAGE_WIDTH);
}

bool EngravingItem::get_imageFramed() const
{
    // The framed flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::IMAGE_FRAMED));
}

void EngravingItem::set_imageFramed(bool v)
{
    set(Pid::IMAGE_FRAMED, QVariant::fromValue(v));
}

void EngravingItem::reset_imageFramed()
{
    reset(Pid::IMAGE_FRAMED);
}

double EngravingItem::get_fretFrameTextScale() const
{
    // The text and diagram scales of the fret frame are separate doubles, so each can be set
    // without the other.
    return qvariant_cast<double>(get(Pid::FRET_FRAME_TEXT_SCALE));
}

void EngravingItem::set_fretFrameTextScale(double v)
{
    set(Pid::FRET_FRAME_TEXT_SCALE, QVariant::fromValue(v));
}

void EngravingItem::reset_fretFrameTextScale()
{
    reset(Pid::FRET_FRAME_TEXT_SCALE);
}

double EngravingItem::get_fretFrameDiagramScale() const
{
    // Diagram scale is read independently of the text scale above.
    return qvariant_cast<double>(get(Pid::FRET_FRAME_DIAGRAM_SCALE));
}

void EngravingItem::set_fretFrameDiagramScale(double v)
{
    set(Pid::FRET_FRAME_DIAGRAM_SCALE, QVariant::fromValue(v));
}

void EngravingItem::reset_fretFrameDiagramScale()
{
    reset(Pid::FRET_FRAME_DIAGRAM_SCALE);
}

QVariant EngravingItem::get_fretFrameColumnGap() const
{
    // The gaps between columns and rows pass through unconverted, unlike the scales.
    return get(Pid::FRET_FRAME_COLUMN_GAP);
}

void EngravingItem::set_fretFrameColumnGap(const QVariant& v)
{
    set(Pid::FRET_FRAME_COLUMN_GAP, v);
}

void EngravingItem::reset_fretFrameColumnGap()
{
    reset(Pid::FRET_FRAME_COLUMN_GAP);
}

QVariant EngravingItem::get_fretFrameRowGap() const
{
    // Row gap, on the same raw QVariant path as the column gap.
    return get(Pid::FRET_FRAME_ROW_GAP);
}

void EngravingItem::set_fretFrameRowGap(const QVariant& v)
{
    set(Pid::FRET_FRAME_ROW_GAP, v);
}

void EngravingItem::reset_fretFrameRowGap()
{
    reset(Pid::FRET_FRAME_ROW_GAP);
}

int EngravingItem::get_fretFrameChordPerRow() const
{
    // The script name uses the singular ChordPerRow while the Pid is FRET_FRAME_CHORDS_PER_ROW.
    // The value is an int.
    return qvariant_cast<int>(get(Pid::FRET_FRAME_CHORDS_PER_ROW));
}

void EngravingItem::set_fretFrameChordPerRow(int v)
{
    set(Pid::FRET_FRAME_CHORDS_PER_ROW, QVariant::fromValue(v));
}

void EngravingItem::reset_fretFrameChordPerRow()
{
    reset(Pid::FRET_FRAME_CHORDS_PER_ROW);
}

int EngravingItem::get_fretFrameHAlign() const
{
    // The horizontal alignment of the fret frame is a bare int here, not routed through an enum.
    return qvariant_cast<int>(get(Pid::FRET_FRAME_HORIZONTAL_ALIGN));
}

void EngravingItem::set_fretFrameHAlign(int v)
{
    set(Pid::FRET_FRAME_HORIZONTAL_ALIGN, QVariant::fromValue(v));
}

void EngravingItem::reset_fretFrameHAlign()
{
    reset(Pid::FRET_FRAME_HORIZONTAL_ALIGN);
}

QVariant EngravingItem::get_fretFrameDiagramsOrder() const
{
    // The diagram order is returned as the model's QVariant, whatever container type that is.
    return get(Pid::FRET_FRAME_DIAGRAMS_ORDER);
}

void EngravingItem::set_fretFrameDiagramsOrder(const QVariant& v)
{
    set(Pid::FRET_FRAME_DIAGRAMS_ORDER, v);
}

void EngravingItem::reset_fretFrameDiagramsOrder()
{
    reset(Pid::FRET_FRAME_DIAGRAMS_ORDER);
}

QVariant EngravingItem::get_scale() const
{
    // The generic Pid::SCALE passes through uncast; it is separate from the fret frame scales.
    return get(Pid::SCALE);
}

void EngravingItem::set_scale(const QVariant& v)
{
    set(Pid::SCALE, v);
}

void EngravingItem::reset_scale()
{
    reset(Pid::SCALE);
}

bool EngravingItem::get_lockAspectRatio() const
{
    // The aspect-ratio lock is a plain bool. Keeping width and height in proportion is not done in
    // these accessors.
    return qvariant_cast<bool>(get(Pid::LOCK_ASPECT_RATIO));
}

void EngravingItem::set_lockAspectRatio(bool v)
{
    set(Pid::LOCK_ASPECT_RATIO, QVariant::fromValue(v));
}

void EngravingItem::reset_lockAspectRatio()
{
    reset(Pid::LOCK_ASPECT_RATIO);
}

bool EngravingItem::get_sizeIsSpatium() const
{
    // Pid::SIZE_IS_SPATIUM is a different property from SIZE_IS_SPATIUM_DEPENDENT, which is
    // reached through sizeSpatiumDependent.
    return qvariant_cast<bool>(get(Pid::SIZE_IS_SPATIUM));
}

void EngravingItem::set_sizeIsSpatium(bool v)
{
    set(Pid::SIZE_IS_SPATIUM, QVariant::fromValue(v));
}

void EngravingItem::reset_sizeIsSpatium()
{
    reset(Pid::SIZE_IS_SPATIUM);
}

QVariant EngravingItem::get_text() const
{
    // The text is returned as a QVariant, so the script receives the model's stored type for
    // Pid::TEXT.
    return get(Pid::TEXT);
}

void EngravingItem::set_text(const QVariant& v)
{
    set(Pid::TEXT, v);
}

void EngravingItem::reset_text()
{
    reset(Pid::TEXT);
}

QVariant EngravingItem::get_htmlText() const
{
    // htmlText reads Pid::UNNAMED_TEXT, not Pid::TEXT, so text and htmlText are separate
    // properties as far as these accessors are concerned.
    return get(Pid::UNNAMED_TEXT);
}

void EngravingItem::set_htmlText(const QVariant& v)
{
    set(Pid::UNNAMED_TEXT, v);
}

void EngravingItem::reset_htmlText()
{
    // Resetting htmlText affects only Pid::UNNAMED_TEXT and leaves Pid::TEXT alone.
    reset(Pid::UNNAMED_TEXT);
}

bool EngravingItem::get_userModified() const
{
    // The user-modified flag can be both read and written from scripts through this bool path.
    return qvariant_cast<bool>(get(Pid::USER_MODIFIED));
}

void EngravingItem::set_userModified(bool v)
{
    set(Pid::USER_MODIFIED, QVariant::fromValue(v));
}

void EngravingItem::reset_userModified()
{
    reset(Pid::USER_MODIFIED);
}

QVariant EngravingItem::get_beamPos() const
{
    // The beam position is returned raw; its structure is whatever the model stores.
    return get(Pid::BEAM_POSITION);
}

void EngravingItem::set_beamPos(const QVariant& v)
{
    set(Pid::BEAM_POSITION, v);
}

void EngravingItem::reset_beamPos()
{
    reset(Pid::BEAM_POSITION);
}

bool EngravingItem::get_beamNoSlope() const
{
    // The script name beamNoSlope corresponds to Pid::NO_SLOPE.
    return qvariant_cast<bool>(get(Pid::NO_SLOPE));
}

void EngravingItem::set_beamNoSlope(bool v)
{
    set(Pid::NO_SLOPE, QVariant::fromValue(v));
}

void EngravingItem::reset_beamNoSlope()
{
    reset(Pid::NO_SLOPE);
}

int EngravingItem::get_crossStaffMove() const
{
    // The move is a signed int, and negative values come back unchanged.
    return qvariant_cast<int>(get(Pid::CROSS_STAFF_MOVE));
}

void EngravingItem::set_crossStaffMove(int v)
{
    set(Pid::CROSS_STAFF_MOVE, QVariant::fromValue(v));
}

void EngravingItem::reset_crossStaffMove()
{
    reset(Pid::CROSS_STAFF_MOVE);
}

QVariant EngravingItem::get_userLen() const
{
    // The user length passes through as a QVariant with no cast.
    return get(Pid::USER_LEN);
}

void EngravingItem::set_userLen(const QVariant& v)
{
    set(Pid::USER_LEN, v);
}

void EngravingItem::reset_userLen()
{
    reset(Pid::USER_LEN);
}

QVariant EngravingItem::get_space() const
{
    // The generic Pid::SPACE is returned uncast.
    return get(Pid::SPACE);
}

void EngravingItem::set_space(const QVariant& v)
{
    set(Pid::SPACE, v);
}

void EngravingItem::reset_space()
{
    reset(Pid::SPACE);
}

QVariant EngravingItem::get_tempo() const
{
    // Tempo is returned raw, not cast to double, so the script gets the model's own value type.
    return get(Pid::TEMPO);
}

void EngravingItem::set_tempo(const QVariant& v)
{
    set(Pid::TEMPO, v);
}

void EngravingItem::reset_tempo()
{
    reset(Pid::TEMPO);
}

bool EngravingItem::get_tempoFollowText() const
{
    // The script name tempoFollowText corresponds to the shorter Pid::FOLLOW_TEXT.
    return qvariant_cast<bool>(get(Pid::FOLLOW_TEXT));
}

void EngravingItem::set_tempoFollowText(bool v)
{
    set(Pid::FOLLOW_TEXT, QVariant::fromValue(v));
}

void EngravingItem::reset_tempoFollowText()
{
    reset(Pid::FOLLOW_TEXT);
}

bool EngravingItem::get_tempoAlignRightOfRehearsalMark() const
{
    // This alignment flag is cast to bool and is separate from followText.
    return qvariant_cast<bool>(get(Pid::TEMPO_ALIGN_RIGHT_OF_REHEARSAL_MARK));
}

void EngravingItem::set_tempoAlignRightOfRehearsalMark(bool v)
{
    set(Pid::TEMPO_ALIGN_RIGHT_OF_REHEARSAL_MARK, QVariant::fromValue(v));
}

void EngravingItem::reset_tempoAlignRightOfRehearsalMark()
{
    reset(Pid::TEMPO_ALIGN_RIGHT_OF_REHEARSAL_MARK);
}

int EngravingItem::get_accidentalBracket() const
{
    // accidentalBracket reads the generic Pid::BRACKET as an int, so the script sees a number, not
    // an enum name.
    return qvariant_cast<int>(get(Pid::BRACKET));
}

void EngravingItem::set_accidentalBracket(int v)
{
    set(Pid::BRACKET, QVariant::fromValue(v));
}

void EngravingItem::reset_accidentalBracket()
{
    reset(Pid::BRACKET);
}

int EngravingItem::get_accidentalType() const
{
    // The accidental type is a plain int with no enum conversion.
    return qvariant_cast<int>(get(Pid::ACCIDENTAL_TYPE));
}

void EngravingItem::set_accidentalType(int v)
{
    set(Pid::ACCIDENTAL_TYPE, QVariant::fromValue(v));
}

void EngravingItem::reset_accidentalType()
{
    reset(Pid::ACCIDENTAL_TYPE);
}

int EngravingItem::get_stackingOrderOffset() const
{
    // The stacking offset is an int and is independent of z, which uses Pid::Z.
    return qvariant_cast<int>(get(Pid::STACKING_ORDER_OFFSET));
}

void EngravingItem::set_stackingOrderOffset(int v)
{
    set(Pid::STACKING_ORDER_OFFSET, QVariant::fromValue(v));
}

void EngravingItem::reset_stackingOrderOffset()
{
    reset(Pid::STACKING_ORDER_OFFSET);
}

QVariant EngravingItem::get_numeratorString() const
{
    // The numerator string reads Pid::TEXT_N and passes it through unconverted.
    return get(Pid::TEXT_N);
}

void EngravingItem::set_numeratorString(const QVariant& v)
{
    set(Pid::TEXT_N, v);
}

void EngravingItem::reset_numeratorString()
{
    reset(Pid::TEXT_N);
}

QVariant EngravingItem::get_denominatorString() const
{
    // The denominator string reads Pid::TEXT_D, following the numerator's pattern.
    return get(Pid::TEXT_D);
}

void EngravingItem::set_denominatorString(const QVariant& v)
{
    set(Pid::TEXT_D, v);
}

void EngravingItem::reset_denominatorString()
{
    reset(Pid::TEXT_D);
}

int EngravingItem::get_fbprefix() const
{
    // fbprefix, fbdigit and fbsuffix are each read as ints from their own Pids: PREFIX, DIGIT and
    // SUFFIX.
    return qvariant_cast<int>(get(Pid::PREFIX));
}

void EngravingItem::set_fbprefix(int v)
{
    set(Pid::PREFIX, QVariant::fromValue(v));
}

void EngravingItem::reset_fbprefix()
{
    reset(Pid::PREFIX);
}

int EngravingItem::get_fbdigit() const
{
    // The digit value is an int, and an unconvertible variant reads as 0.
    return qvariant_cast<int>(get(Pid::DIGIT));
}

void EngravingItem::set_fbdigit(int v)
{
    set(Pid::DIGIT, QVariant::fromValue(v));
}

void EngravingItem::reset_fbdigit()
{
    reset(Pid::DIGIT);
}

int EngravingItem::get_fbsuffix() const
{
    // The suffix is read as an int, like the prefix.
    return qvariant_cast<int>(get(Pid::SUFFIX));
}

void EngravingItem::set_fbsuffix(int v)
{
    set(Pid::SUFFIX, QVariant::fromValue(v));
}

void EngravingItem::reset_fbsuffix()
{
    reset(Pid::SUFFIX);
}

int EngravingItem::get_fbcontinuationline() const
{
    // The continuation line is an int, not a bool, so values other than 0 and 1 pass through.
    return qvariant_cast<int>(get(Pid::CONTINUATION_LINE));
}

void EngravingItem::set_fbcontinuationline(int v)
{
    set(Pid::CONTINUATION_LINE, QVariant::fromValue(v));
}

void EngravingItem::reset_fbcontinuationline()
{
    reset(Pid::CONTINUATION_LINE);
}

int EngravingItem::get_fbparenthesis1() const
{
    // The five fbparenthesis accessors each map to their own Pid, FBPARENTHESIS1 to
    // FBPARENTHESIS5, and all are ints.
    return qvariant_cast<int>(get(Pid::FBPARENTHESIS1));
}

void EngravingItem::set_fbparenthesis1(int v)
{
    set(Pid::FBPARENTHESIS1, QVariant::fromValue(v));
}

void EngravingItem::reset_fbparenthesis1()
{
    reset(Pid::FBPARENTHESIS1);
}

int EngravingItem::get_fbparenthesis2() const
{
    // This is the second of the five parenthesis slots.
    return qvariant_cast<int>(get(Pid::FBPARENTHESIS2));
}

void EngravingItem::set_fbparenthesis2(int v)
{
    set(Pid::FBPARENTHESIS2, QVariant::fromValue(v));
}

void EngravingItem::reset_fbparenthesis2()
{
    reset(Pid::FBPARENTHESIS2);
}

int EngravingItem::get_fbparenthesis3() const
{
    // This is the third parenthesis slot, with the same int cast.
    return qvariant_cast<int>(get(Pid::FBPARENTHESIS3));
}

void EngravingItem::set_fbparenthesis3(int v)
{
    set(Pid::FBPARENTHESIS3, QVariant::fromValue(v));
}

void EngravingItem::reset_fbparenthesis3()
{
    reset(Pid::FBPARENTHESIS3);
}

int EngravingItem::get_fbparenthesis4() const
{
    // This is the fourth parenthesis slot.
    return qvariant_cast<int>(get(Pid::FBPARENTHESIS4));
}

void EngravingItem::set_fbparenthesis4(int v)
{
    set(Pid::FBPARENTHESIS4, QVariant::fromValue(v));
}

void EngravingItem::reset_fbparenthesis4()
{
    reset(Pid::FBPARENTHESIS4);
}

int EngravingItem::get_fbparenthesis5() const
{
    // This is the fifth and last parenthesis slot in the sequence.
    return qvariant_cast<int>(get(Pid::FBPARENTHESIS5));
}

void EngravingItem::set_fbparenthesis5(int v)
{
    set(Pid::FBPARENTHESIS5, QVariant::fromValue(v));
}

void EngravingItem::reset_fbparenthesis5()
{
    reset(Pid::FBPARENTHESIS5);
}

int EngravingItem::get_ottavaType() const
{
    // The ottava type is a bare int with no enum metadata.
    return qvariant_cast<int>(get(Pid::OTTAVA_TYPE));
}

void EngravingItem::set_ottavaType(int v)
{
    set(Pid::OTTAVA_TYPE, QVariant::fromValue(v));
}

void EngravingItem::reset_ottavaType()
{
    reset(Pid::OTTAVA_TYPE);
}

bool EngravingItem::get_numbersOnly() const
{
    // The numbersOnly flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::NUMBERS_ONLY));
}

void EngravingItem::set_numbersOnly(bool v)
{
    set(Pid::NUMBERS_ONLY, QVariant::fromValue(v));
}

void EngravingItem::reset_numbersOnly()
{
    reset(Pid::NUMBERS_ONLY);
}

int EngravingItem::get_trillType() const
{
    // Trill and vibrato types are both plain ints on separate Pids.
    return qvariant_cast<int>(get(Pid::TRILL_TYPE));
}

void EngravingItem::set_trillType(int v)
{
    set(Pid::TRILL_TYPE, QVariant::fromValue(v));
}

void EngravingItem::reset_trillType()
{
    reset(Pid::TRILL_TYPE);
}

int EngravingItem::get_vibratoType() const
{
    // The vibrato type is read as an int and is separate from vibratoLineType, which uses
    // Pid::GUITAR_DIP_TREMOLO_LINE.
    return qvariant_cast<int>(get(Pid::VIBRATO_TYPE));
}

void EngravingItem::set_vibratoType(int v)
{
    set(Pid::VIBRATO_TYPE, QVariant::fromValue(v));
}

void EngravingItem::reset_vibratoType()
{
    reset(Pid::VIBRATO_TYPE);
}

bool EngravingItem::get_hairpinCircledTip() const
{
    // The circled-tip flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::HAIRPIN_CIRCLED_TIP));
}

void EngravingItem::set_hairpinCircledTip(bool v)
{
    set(Pid::HAIRPIN_CIRCLED_TIP, QVariant::fromValue(v));
}

void EngravingItem::reset_hairpinCircledTip()
{
    reset(Pid::HAIRPIN_CIRCLED_TIP);
}

int EngravingItem::get_hairpinType() const
{
    // The hairpin type is an int. Its height values below are returned raw instead.
    return qvariant_cast<int>(get(Pid::HAIRPIN_TYPE));
}

void EngravingItem::set_hairpinType(int v)
{
    set(Pid::HAIRPIN_TYPE, QVariant::fromValue(v));
}

void EngravingItem::reset_hairpinType()
{
    reset(Pid::HAIRPIN_TYPE);
}

QVariant EngravingItem::get_hairpinHeight() const
{
    // The hairpin height is returned unconverted as a QVariant.
    return get(Pid::HAIRPIN_HEIGHT);
}

void EngravingItem::set_hairpinHeight(const QVariant& v)
{
    set(Pid::HAIRPIN_HEIGHT, v);
}

void EngravingItem::reset_hairpinHeight()
{
    reset(Pid::HAIRPIN_HEIGHT);
}

QVariant EngravingItem::get_hairpinContHeight() const
{
    // The continuation height mirrors the hairpin height on its own Pid.
    return get(Pid::HAIRPIN_CONT_HEIGHT);
}

void EngravingItem::set_hairpinContHeight(const QVariant& v)
{
    set(Pid::HAIRPIN_CONT_HEIGHT, v);
}

void EngravingItem::reset_hairpinContHeight()
{
    reset(Pid::HAIRPIN_CONT_HEIGHT);
}

int EngravingItem::get_veloChange() const
{
    // The velocity change is read as a signed int, so negative changes come through as they are
    // stored.
    return qvariant_cast<int>(get(Pid::VELO_CHANGE));
}

void EngravingItem::set_veloChange(int v)
{
    set(Pid::VELO_CHANGE, QVariant::fromValue(v));
}

void EngravingItem::reset_veloChange()
{
    reset(Pid::VELO_CHANGE);
}

QVariant EngravingItem::get_veloChangeMethod() const
{
    // The velocity-change method and speed pass through uncast.
    return get(Pid::VELO_CHANGE_METHOD);
}

void EngravingItem::set_veloChangeMethod(const QVariant& v)
{
    set(Pid::VELO_CHANGE_METHOD, v);
}

void EngravingItem::reset_veloChangeMethod()
{
    reset(Pid::VELO_CHANGE_METHOD);
}

QVariant EngravingItem::get_veloChangeSpeed() const
{
    // The speed follows the same raw pattern as the method.
    return get(Pid::VELO_CHANGE_SPEED);
}

void EngravingItem::set_veloChangeSpeed(const QVariant& v)
{
    set(Pid::VELO_CHANGE_SPEED, v);
}

void EngravingItem::reset_veloChangeSpeed()
{
    reset(Pid::VELO_CHANGE_SPEED);
}

QVariant EngravingItem::get_dynamicType() const
{
    // The dynamic type is a raw QVariant, not an int cast like the hairpin type.
    return get(Pid::DYNAMIC_TYPE);
}

void EngravingItem::set_dynamicType(const QVariant& v)
{
    set(Pid::DYNAMIC_TYPE, v);
}

void EngravingItem::reset_dynamicType()
{
    reset(Pid::DYNAMIC_TYPE);
}

bool EngravingItem::get_singleNoteDynamics() const
{
    // The singleNoteDynamics flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::SINGLE_NOTE_DYNAMICS));
}

void EngravingItem::set_singleNoteDynamics(bool v)
{
    set(Pid::SINGLE_NOTE_DYNAMICS, QVariant::fromValue(v));
}

void EngravingItem::reset_singleNoteDynamics()
{
    reset(Pid::SINGLE_NOTE_DYNAMICS);
}

QVariant EngravingItem::get_changeMethod() const
{
    // Pid::CHANGE_METHOD is separate from Pid::VELO_CHANGE_METHOD; the two accessors do not share
    // storage.
    return get(Pid::CHANGE_METHOD);
}

void EngravingItem::set_changeMethod(const QVariant& v)
{
    set(Pid::CHANGE_METHOD, v);
}

void EngravingItem::reset_changeMethod()
{
    reset(Pid::CHANGE_METHOD);
}

QVariant EngravingItem::get_placement() const
{
    // Vertical placement (PLACEMENT) and horizontal placement (HPLACEMENT) are separate raw
    // properties.
    return get(Pid::PLACEMENT);
}

void EngravingItem::set_placement(const QVariant& v)
{
    set(Pid::PLACEMENT, v);
}

void EngravingItem::reset_placement()
{
    reset(Pid::PLACEMENT);
}

QVariant EngravingItem::get_hPlacement() const
{
    // The horizontal placement is returned unconverted.
    return get(Pid::HPLACEMENT);
}

void EngravingItem::set_hPlacement(const QVariant& v)
{
    set(Pid::HPLACEMENT, v);
}

void EngravingItem::reset_hPlacement()
{
    reset(Pid::HPLACEMENT);
}

int EngravingItem::get_mmRestRangeBracketType() const
{
    // The bracket type is a plain int.
    return qvariant_cast<int>(get(Pid::MMREST_RANGE_BRACKET_TYPE));
}

void EngravingItem::set_mmRestRangeBracketType(int v)
{
    set(Pid::MMREST_RANGE_BRACKET_TYPE, QVariant::fromValue(v));
}

void EngravingItem::reset_mmRestRangeBracketType()
{
    reset(Pid::MMREST_RANGE_BRACKET_TYPE);
}

int EngravingItem::get_velocity() const
{
    // Velocity is read as an int; no range clamp is applied here.
    return qvariant_cast<int>(get(Pid::VELOCITY));
}

void EngravingItem::set_velocity(int v)
{
    set(Pid::VELOCITY, QVariant::fromValue(v));
}

void EngravingItem::reset_velocity()
{
    reset(Pid::VELOCITY);
}

QVariant EngravingItem::get_jumpTo() const
{
    // jumpTo, playUntil and continueAt all return raw QVariants, each on its own Pid.
    return get(Pid::JUMP_TO);
}

void EngravingItem::set_jumpTo(const QVariant& v)
{
    set(Pid::JUMP_TO, v);
}

void EngravingItem::reset_jumpTo()
{
    reset(Pid::JUMP_TO);
}

QVariant EngravingItem::get_playUntil() const
{
    // playUntil follows the same raw pattern as jumpTo.
    return get(Pid::PLAY_UNTIL);
}

void EngravingItem::set_playUntil(const QVariant& v)
{
    set(Pid::PLAY_UNTIL, v);
}

void EngravingItem::reset_playUntil()
{
    reset(Pid::PLAY_UNTIL);
}

QVariant EngravingItem::get_continueAt() const
{
    // continueAt is the third of the raw jump targets.
    return get(Pid::CONTINUE_AT);
}

void EngravingItem::set_continueAt(const QVariant& v)
{
    set(Pid::CONTINUE_AT, v);
}

void EngravingItem::reset_continueAt()
{
    reset(Pid::CONTINUE_AT);
}

QVariant EngravingItem::get_label() const
{
    // The label is returned as stored on Pid::LABEL.
    return get(Pid::LABEL);
}

void EngravingItem::set_label(const QVariant& v)
{
    set(Pid::LABEL, v);
}

void EngravingItem::reset_label()
{
    reset(Pid::LABEL);
}

int EngravingItem::get_markerType() const
{
    // The marker type is a plain int.
    return qvariant_cast<int>(get(Pid::MARKER_TYPE));
}

void EngravingItem::set_markerType(int v)
{
    set(Pid::MARKER_TYPE, QVariant::fromValue(v));
}

void EngravingItem::reset_markerType()
{
    reset(Pid::MARKER_TYPE);
}

double EngravingItem::get_musicSymbolSize() const
{
    // The music symbol size is a double and is distinct from dynamicsSize and symbolsSize, which
    // have their own Pids.
    return qvariant_cast<double>(get(Pid::MUSIC_SYMBOL_SIZE));
}

void EngravingItem::set_musicSymbolSize(double v)
{
    set(Pid::MUSIC_SYMBOL_SIZE, QVariant::fromValue(v));
}

void EngravingItem::reset_musicSymbolSize()
{
    reset(Pid::MUSIC_SYMBOL_SIZE);
}

bool EngravingItem::get_markerCenterOnSymbol() const
{
    // The centre-on-symbol flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::MARKER_CENTER_ON_SYMBOL));
}

void EngravingItem::set_markerCenterOnSymbol(bool v)
{
    set(Pid::MARKER_CENTER_ON_SYMBOL, QVariant::fromValue(v));
}

void EngravingItem::reset_markerCenterOnSymbol()
{
    reset(Pid::MARKER_CENTER_ON_SYMBOL);
}

double EngravingItem::get_arpUserLen1() const
{
    // The two user lengths are doubles on separate Pids, ARP_USER_LEN1 and ARP_USER_LEN2.
    return qvariant_cast<double>(get(Pid::ARP_USER_LEN1));
}

void EngravingItem::set_arpUserLen1(double v)
{
    set(Pid::ARP_USER_LEN1, QVariant::fromValue(v));
}

void EngravingItem::reset_arpUserLen1()
{
    reset(Pid::ARP_USER_LEN1);
}

double EngravingItem::get_arpUserLen2() const
{
    // The second length is read independently of the first.
    return qvariant_cast<double>(get(Pid::ARP_USER_LEN2));
}

void EngravingItem::set_arpUserLen2(double v)
{
    set(Pid::ARP_USER_LEN2, QVariant::fromValue(v));
}

void EngravingItem::reset_arpUserLen2()
{
    reset(Pid::ARP_USER_LEN2);
}

int EngravingItem::get_glissType() const
{
    // The type is an int, while the text accessors below return raw values.
    return qvariant_cast<int>(get(Pid::GLISS_TYPE));
}

void EngravingItem::set_glissType(int v)
{
    set(Pid::GLISS_TYPE, QVariant::fromValue(v));
}

void EngravingItem::reset_glissType()
{
    reset(Pid::GLISS_TYPE);
}

QVariant EngravingItem::get_glissText() const
{
    // The gliss text passes through as a QVariant.
    return get(Pid::GLISS_TEXT);
}

void EngravingItem::set_glissText(const QVariant& v)
{
    set(Pid::GLISS_TEXT, v);
}

void EngravingItem::reset_glissText()
{
    reset(Pid::GLISS_TEXT);
}

bool EngravingItem::get_glissShowText() const
{
    // The script name glissShowText maps onto Pid::GLISSANDO_SHOW_TEXT.
    return qvariant_cast<bool>(get(Pid::GLISSANDO_SHOW_TEXT));
}

void EngravingItem::set_glissShowText(bool v)
{
    set(Pid::GLISSANDO_SHOW_TEXT, QVariant::fromValue(v));
}

void EngravingItem::reset_glissShowText()
{
    reset(Pid::GLISSANDO_SHOW_TEXT);
}

QVariant EngravingItem::get_glissandoStyle() const
{
    // The glissando style is returned unconverted.
    return get(Pid::GLISSANDO_STYLE);
}

void EngravingItem::set_glissandoStyle(const QVariant& v)
{
    set(Pid::GLISSANDO_STYLE, v);
}

void EngravingItem::reset_glissandoStyle()
{
    reset(Pid::GLISSANDO_STYLE);
}

int EngravingItem::get_glissEaseIn() const
{
    // glissEaseIn reads Pid::EASE_IN_SPIN as an int.
    return qvariant_cast<int>(get(Pid::EASE_IN_SPIN));
}

void EngravingItem::set_glissEaseIn(int v)
{
    set(Pid::EASE_IN_SPIN, QVariant::fromValue(v));
}

void EngravingItem::reset_glissEaseIn()
{
    reset(Pid::EASE_IN_SPIN);
}

int EngravingItem::get_glissEaseOut() const
{
    // glissEaseOut reads Pid::EASE_OUT_SPIN, matching ease-in.
    return qvariant_cast<int>(get(Pid::EASE_OUT_SPIN));
}

void EngravingItem::set_glissEaseOut(int v)
{
    set(Pid::EASE_OUT_SPIN, QVariant::fromValue(v));
}

void EngravingItem::reset_glissEaseOut()
{
    reset(Pid::EASE_OUT_SPIN);
}

bool EngravingItem::get_diagonal() const
{
    // The diagonal flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::DIAGONAL));
}

void EngravingItem::set_diagonal(bool v)
{
    set(Pid::DIAGONAL, QVariant::fromValue(v));
}

void EngravingItem::reset_diagonal()
{
    reset(Pid::DIAGONAL);
}

QVariant EngravingItem::get_groups() const
{
    // Groups are returned raw, so the script sees the model's container type.
    return get(Pid::GROUPS);
}

void EngravingItem::set_groups(const QVariant& v)
{
    set(Pid::GROUPS, v);
}

void EngravingItem::reset_groups()
{
    reset(Pid::GROUPS);
}

QVariant EngravingItem::get_lineStyle() const
{
    // The line style is a raw QVariant on Pid::LINE_STYLE, separate from lineType.
    return get(Pid::LINE_STYLE);
}

void EngravingItem::set_lineStyle(const QVariant& v)
{
    set(Pid::LINE_STYLE, v);
}

void EngravingItem::reset_lineStyle()
{
    reset(Pid::LINE_STYLE);
}

QVariant EngravingItem::get_lineColor() const
{
    // lineColor reads Pid::COLOR, the same property as color, but returns the raw QVariant instead
    // of casting to QColor.
    return get(Pid::COLOR);
}

// A variant written here reaches Pid::COLOR without conversion. The value may therefore differ in
// type from what set_color would store.
void EngravingItem::set_lineColor(const QVariant& v)
{
    set(Pid::COLOR, v);
}

void EngravingItem::reset_lineColor()
{
    // This resets the same Pid as reset_color.
    reset(Pid::COLOR);
}

QVariant EngravingItem::get_lineWidth() const
{
    // The line width passes through uncast.
    return get(Pid::LINE_WIDTH);
}

void EngravingItem::set_lineWidth(const QVariant& v)
{
    set(Pid::LINE_WIDTH, v);
}

void EngravingItem::reset_lineWidth()
{
    reset(Pid::LINE_WIDTH);
}

double EngravingItem::get_timeStretch() const
{
    // The time stretch is a double, and a value that cannot convert gives 0.0.
    return qvariant_cast<double>(get(Pid::TIME_STRETCH));
}

void EngravingItem::set_timeStretch(double v)
{
    set(Pid::TIME_STRETCH, QVariant::fromValue(v));
}

void EngravingItem::reset_timeStretch()
{
    reset(Pid::TIME_STRETCH);
}

QVariant EngravingItem::get_ornamentStyle() const
{
    // The ornament style is returned raw.
    return get(Pid::ORNAMENT_STYLE);
}

void EngravingItem::set_ornamentStyle(const QVariant& v)
{
    set(Pid::ORNAMENT_STYLE, v);
}

void EngravingItem::reset_ornamentStyle()
{
    reset(Pid::ORNAMENT_STYLE);
}

QVariant EngravingItem::get_intervalAbove() const
{
    // The interval above and the interval below are separate raw properties.
    return get(Pid::INTERVAL_ABOVE);
}

void EngravingItem::set_intervalAbove(const QVariant& v)
{
    set(Pid::INTERVAL_ABOVE, v);
}

void EngravingItem::reset_intervalAbove()
{
    reset(Pid::INTERVAL_ABOVE);
}

QVariant EngravingItem::get_intervalBelow() const
{
    // The interval below mirrors the interval above.
    return get(Pid::INTERVAL_BELOW);
}

void EngravingItem::set_intervalBelow(const QVariant& v)
{
    set(Pid::INTERVAL_BELOW, v);
}

void EngravingItem::reset_intervalBelow()
{
    reset(Pid::INTERVAL_BELOW);
}

int EngravingItem::get_ornamentShowAccidental() const
{
    // This is read as an int, not a bool, so it can hold more than two states.
    return qvariant_cast<int>(get(Pid::ORNAMENT_SHOW_ACCIDENTAL));
}

void EngravingItem::set_ornamentShowAccidental(int v)
{
    set(Pid::ORNAMENT_SHOW_ACCIDENTAL, QVariant::fromValue(v));
}

void EngravingItem::reset_ornamentShowAccidental()
{
    reset(Pid::ORNAMENT_SHOW_ACCIDENTAL);
}

QVariant EngravingItem::get_ornamentShowCueNote() const
{
    // The cue-note setting is returned as a QVariant, unlike the accidental setting above, which
    // is cast to int.
    return get(Pid::ORNAMENT_SHOW_CUE_NOTE);
}

void EngravingItem::set_ornamentShowCueNote(const QVariant& v)
{
    set(Pid::ORNAMENT_SHOW_CUE_NOTE, v);
}

void EngravingItem::reset_ornamentShowCueNote()
{
    reset(Pid::ORNAMENT_SHOW_CUE_NOTE);
}

bool EngravingItem::get_startOnUpperNote() const
{
    // The flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::START_ON_UPPER_NOTE));
}

void EngravingItem::set_startOnUpperNote(bool v)
{
    set(Pid::START_ON_UPPER_NOTE, QVariant::fromValue(v));
}

void EngravingItem::reset_startOnUpperNote()
{
    reset(Pid::START_ON_UPPER_NOTE);
}

QVariant EngravingItem::get_timesig() const
{
    // The time signature value passes through uncast.
    return get(Pid::TIMESIG);
}

void EngravingItem::set_timesig(const QVariant& v)
{
    set(Pid::TIMESIG, v);
}

void EngravingItem::reset_timesig()
{
    reset(Pid::TIMESIG);
}

QVariant EngravingItem::get_timesigStretch() const
{
    // The script name timesigStretch corresponds to Pid::TIME_SIGNATURE_STRETCH.
    return get(Pid::TIME_SIGNATURE_STRETCH);
}

void EngravingItem::set_timesigStretch(const QVariant& v)
{
    set(Pid::TIME_SIGNATURE_STRETCH, v);
}

void EngravingItem::reset_timesigStretch()
{
    reset(Pid::TIME_SIGNATURE_STRETCH);
}

int EngravingItem::get_timesigType() const
{
    // The time signature type is a plain int.
    return qvariant_cast<int>(get(Pid::TIMESIG_TYPE));
}

void EngravingItem::set_timesigType(int v)
{
    set(Pid::TIMESIG_TYPE, QVariant::fromValue(v));
}

void EngravingItem::reset_timesigType()
{
    reset(Pid::TIMESIG_TYPE);
}

QVariant EngravingItem::get_mmRestNumberPos() const
{
    // The number position and offset are returned raw; only the visibility flag below is cast.
    return get(Pid::MM_REST_NUMBER_POS);
}

void EngravingItem::set_mmRestNumberPos(const QVariant& v)
{
    set(Pid::MM_REST_NUMBER_POS, v);
}

void EngravingItem::reset_mmRestNumberPos()
{
    reset(Pid::MM_REST_NUMBER_POS);
}

QVariant EngravingItem::get_mmRestNumberOffset() const
{
    // The number offset passes through unconverted.
    return get(Pid::MM_REST_NUMBER_OFFSET);
}

void EngravingItem::set_mmRestNumberOffset(const QVariant& v)
{
    set(Pid::MM_REST_NUMBER_OFFSET, v);
}

void EngravingItem::reset_mmRestNumberOffset()
{
    reset(Pid::MM_REST_NUMBER_OFFSET);
}

bool EngravingItem::get_mmRestNumberVisible() const
{
    // The visibility of the number is cast to bool and is independent of the item's own visible
    // flag.
    return qvariant_cast<bool>(get(Pid::MM_REST_NUMBER_VISIBLE));
}

void EngravingItem::set_mmRestNumberVisible(bool v)
{
    set(Pid::MM_REST_NUMBER_VISIBLE, QVariant::fromValue(v));
}

void EngravingItem::reset_mmRestNumberVisible()
{
    reset(Pid::MM_REST_NUMBER_VISIBLE);
}

QVariant EngravingItem::get_measureRepeatNumberPos() const
{
    // The number position passes through uncast.
    return get(Pid::MEASURE_REPEAT_NUMBER_POS);
}

void EngravingItem::set_measureRepeatNumberPos(const QVariant& v)
{
    set(Pid::MEASURE_REPEAT_NUMBER_POS, v);
}

void EngravingItem::reset_measureRepeatNumberPos()
{
    reset(Pid::MEASURE_REPEAT_NUMBER_POS);
}

int EngravingItem::get_verse() const
{
    // The script name verse reads the generic Pid::NO as an int.
    return qvariant_cast<int>(get(Pid::NO));
}

void EngravingItem::set_verse(int v)
{
    set(Pid::NO, QVariant::fromValue(v));
}

void EngravingItem::reset_verse()
{
    reset(Pid::NO);
}

QVariant EngravingItem::get_volta_ending() const
{
    // The volta ending reads Pid::ENDINGS raw, so a list of endings is returned in whatever form
    // the model holds.
    return get(Pid::ENDINGS);
}

void EngravingItem::set_volta_ending(const QVariant& v)
{
    set(Pid::ENDINGS, v);
}

void EngravingItem::reset_volta_ending()
{
    reset(Pid::ENDINGS);
}

bool EngravingItem::get_lineVisible() const
{
    // The line visibility is separate from Pid::VISIBLE.
    return qvariant_cast<bool>(get(Pid::LINE_VISIBLE));
}

void EngravingItem::set_lineVisible(bool v)
{
    set(Pid::LINE_VISIBLE, QVariant::fromValue(v));
}

void EngravingItem::reset_lineVisible()
{
    reset(Pid::LINE_VISIBLE);
}

double EngravingItem::get_mag() const
{
    // Magnification is a double, and an unconvertible value gives 0.0.
    return qvariant_cast<double>(get(Pid::MAG));
}

void EngravingItem::set_mag(double v)
{
    set(Pid::MAG, QVariant::fromValue(v));
}

void EngravingItem::reset_mag()
{
    reset(Pid::MAG);
}

int EngravingItem::get_useDrumset() const
{
    // useDrumset is read as an int, not a bool, so the stored number comes back as it is.
    return qvariant_cast<int>(get(Pid::USE_DRUMSET));
}

void EngravingItem::set_useDrumset(int v)
{
    set(Pid::USE_DRUMSET, QVariant::fromValue(v));
}

void EngravingItem::reset_useDrumset()
{
    reset(Pid::USE_DRUMSET);
}

QVariant EngravingItem::get_role() const
{
    // The role passes through as a QVariant.
    return get(Pid::ROLE);
}

void EngravingItem::set_role(const QVariant& v)
{
    set(Pid::ROLE, v);
}

void EngravingItem::reset_role()
{
    reset(Pid::ROLE);
}

int EngravingItem::get_track() const
{
    // The track is read as an int from Pid::TRACK.
    return qvariant_cast<int>(get(Pid::TRACK));
}

void EngravingItem::set_track(int v)
{
    set(Pid::TRACK, QVariant::fromValue(v));
}

void EngravingItem::reset_track()
{
    reset(Pid::TRACK);
}

int EngravingItem::get_fretStrings() const
{
    // The number of strings reads Pid::STRINGS as an int. It is separate from stringsCount, which
    // uses STRINGS_COUNT.
    return qvariant_cast<int>(get(Pid::STRINGS));
}

void EngravingItem::set_fretStrings(int v)
{
    set(Pid::STRINGS, QVariant::fromValue(v));
}

void EngravingItem::reset_fretStrings()
{
    reset(Pid::STRINGS);
}

int EngravingItem::get_fretFrets() const
{
    // The fret count is an int on Pid::FRETS.
    return qvariant_cast<int>(get(Pid::FRETS));
}

void EngravingItem::set_fretFrets(int v)
{
    set(Pid::FRETS, QVariant::fromValue(v));
}

void EngravingItem::reset_fretFrets()
{
    reset(Pid::FRETS);
}

bool EngravingItem::get_showNut() const
{
    // The nut flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::SHOW_NUT));
}

void EngravingItem::set_showNut(bool v)
{
    set(Pid::SHOW_NUT, QVariant::fromValue(v));
}

void EngravingItem::reset_showNut()
{
    reset(Pid::SHOW_NUT);
}

int EngravingItem::get_fretOffset() const
{
    // The fret offset is an int and is separate from fretPosition, which uses FRET_POSITION.
    return qvariant_cast<int>(get(Pid::FRET_OFFSET));
}

void EngravingItem::set_fretOffset(int v)
{
    set(Pid::FRET_OFFSET, QVariant::fromValue(v));
}

void EngravingItem::reset_fretOffset()
{
    reset(Pid::FRET_OFFSET);
}

int EngravingItem::get_fretNumPos() const
{
    // The number position is a plain int.
    return qvariant_cast<int>(get(Pid::FRET_NUM_POS));
}

void EngravingItem::set_fretNumPos(int v)
{
    set(Pid::FRET_NUM_POS, QVariant::fromValue(v));
}

void EngravingItem::reset_fretNumPos()
{
    reset(Pid::FRET_NUM_POS);
}

QVariant EngravingItem::get_orientation() const
{
    // The orientation passes through uncast.
    return get(Pid::ORIENTATION);
}

void EngravingItem::set_orientation(const QVariant& v)
{
    set(Pid::ORIENTATION, v);
}

void EngravingItem::reset_orientation()
{
    reset(Pid::ORIENTATION);
}

bool EngravingItem::get_fretShowFingering() const
{
    // The fingering display flag is a bool, while the fingering data below is raw.
    return qvariant_cast<bool>(get(Pid::FRET_SHOW_FINGERING));
}

void EngravingItem::set_fretShowFingering(bool v)
{
    set(Pid::FRET_SHOW_FINGERING, QVariant::fromValue(v));
}

void EngravingItem::reset_fretShowFingering()
{
    reset(Pid::FRET_SHOW_FINGERING);
}

QVariant EngravingItem::get_fretFingering() const
{
    // The fingering is returned as stored, whatever its container type.
    return get(Pid::FRET_FINGERING);
}

void EngravingItem::set_fretFingering(const QVariant& v)
{
    set(Pid::FRET_FINGERING, v);
}

void EngravingItem::reset_fretFingering()
{
    reset(Pid::FRET_FINGERING);
}

bool EngravingItem::get_harmonyVoiceLiteral() const
{
    // The harmony voice-literal flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::HARMONY_VOICE_LITERAL));
}

void EngravingItem::set_harmonyVoiceLiteral(bool v)
{
    set(Pid::HARMONY_VOICE_LITERAL, QVariant::fromValue(v));
}

void EngravingItem::reset_harmonyVoiceLiteral()
{
    reset(Pid::HARMONY_VOICE_LITERAL);
}

QVariant EngravingItem::get_harmonyVoicing() const
{
    // The voicing and duration are both raw QVariants.
    return get(Pid::HARMONY_VOICING);
}

void EngravingItem::set_harmonyVoicing(const QVariant& v)
{
    set(Pid::HARMONY_VOICING, v);
}

void EngravingItem::reset_harmonyVoicing()
{
    reset(Pid::HARMONY_VOICING);
}

QVariant EngravingItem::get_harmonyDuration() const
{
    // The harmony duration passes through unconverted.
    return get(Pid::HARMONY_DURATION);
}

void EngravingItem::set_harmonyDuration(const QVariant& v)
{
    set(Pid::HARMONY_DURATION, v);
}

void EngravingItem::reset_harmonyDuration()
{
    reset(Pid::HARMONY_DURATION);
}

QVariant EngravingItem::get_harmonyBassScale() const
{
    // The bass scale is returned raw, not cast to double.
    return get(Pid::HARMONY_BASS_SCALE);
}

void EngravingItem::set_harmonyBassScale(const QVariant& v)
{
    set(Pid::HARMONY_BASS_SCALE, v);
}

void EngravingItem::reset_harmonyBassScale()
{
    reset(Pid::HARMONY_BASS_SCALE);
}

bool EngravingItem::get_harmonyDoNotStackModifiers() const
{
    // The modifier-stacking flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::HARMONY_DO_NOT_STACK_MODIFIERS));
}

void EngravingItem::set_harmonyDoNotStackModifiers(bool v)
{
    set(Pid::HARMONY_DO_NOT_STACK_MODIFIERS, QVariant::fromValue(v));
}

void EngravingItem::reset_harmonyDoNotStackModifiers()
{
    reset(Pid::HARMONY_DO_NOT_STACK_MODIFIERS);
}

int EngravingItem::get_systemBracket() const
{
    // systemBracket reads the generic Pid::TYPE as an int, so its value shares the Pid that other
    // item kinds use for their type.
    return qvariant_cast<int>(get(Pid::TYPE));
}

void EngravingItem::set_systemBracket(int v)
{
    set(Pid::TYPE, QVariant::fromValue(v));
}

void EngravingItem::reset_systemBracket()
{
    reset(Pid::TYPE);
}

bool EngravingItem::get_gap() const
{
    // The gap flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::GAP));
}

void EngravingItem::set_gap(bool v)
{
    set(Pid::GAP, QVariant::fromValue(v));
}

void EngravingItem::reset_gap()
{
    reset(Pid::GAP);
}

bool EngravingItem::get_autoplace() const
{
    // The autoplace flag is read and written as a bool on Pid::AUTOPLACE.
    return qvariant_cast<bool>(get(Pid::AUTOPLACE));
}

void EngravingItem::set_autoplace(bool v)
{
    set(Pid::AUTOPLACE, QVariant::fromValue(v));
}

void EngravingItem::reset_autoplace()
{
    reset(Pid::AUTOPLACE);
}

double EngravingItem::get_dashLineLen() const
{
    // The dash and gap lengths are doubles on separate Pids.
    return qvariant_cast<double>(get(Pid::DASH_LINE_LENGTH));
}

void EngravingItem::set_dashLineLen(double v)
{
    set(Pid::DASH_LINE_LENGTH, QVariant::fromValue(v));
}

void EngravingItem::reset_dashLineLen()
{
    reset(Pid::DASH_LINE_LENGTH);
}

double EngravingItem::get_dashGapLen() const
{
    // The gap length is independent of the dash length.
    return qvariant_cast<double>(get(Pid::DASH_GAP_LENGTH));
}

void EngravingItem::set_dashGapLen(double v)
{
    set(Pid::DASH_GAP_LENGTH, QVariant::fromValue(v));
}

void EngravingItem::reset_dashGapLen()
{
    reset(Pid::DASH_GAP_LENGTH);
}

QVariant EngravingItem::get_symbol() const
{
    // The symbol is returned raw.
    return get(Pid::SYMBOL);
}

void EngravingItem::set_symbol(const QVariant& v)
{
    set(Pid::SYMBOL, v);
}

void EngravingItem::reset_symbol()
{
    reset(Pid::SYMBOL);
}

bool EngravingItem::get_playRepeats() const
{
    // The playRepeats flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::PLAY_REPEATS));
}

void EngravingItem::set_playRepeats(bool v)
{
    set(Pid::PLAY_REPEATS, QVariant::fromValue(v));
}

void EngravingItem::reset_playRepeats()
{
    reset(Pid::PLAY_REPEATS);
}

bool EngravingItem::get_createSystemHeader() const
{
    // The system-header flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::CREATE_SYSTEM_HEADER));
}

void EngravingItem::set_createSystemHeader(bool v)
{
    set(Pid::CREATE_SYSTEM_HEADER, QVariant::fromValue(v));
}

void EngravingItem::reset_createSystemHeader()
{
    reset(Pid::CREATE_SYSTEM_HEADER);
}

int EngravingItem::get_staffLines() const
{
    // The staff line count is read from Pid::LINES as an int.
    return qvariant_cast<int>(get(Pid::LINES));
}

void EngravingItem::set_staffLines(int v)
{
    set(Pid::LINES, QVariant::fromValue(v));
}

void EngravingItem::reset_staffLines()
{
    reset(Pid::LINES);
}

QVariant EngravingItem::get_lineDistance() const
{
    // The line distance passes through uncast, unlike the line count.
    return get(Pid::LINE_DISTANCE);
}

void EngravingItem::set_lineDistance(const QVariant& v)
{
    set(Pid::LINE_DISTANCE, v);
}

void EngravingItem::reset_lineDistance()
{
    reset(Pid::LINE_DISTANCE);
}

int EngravingItem::get_stepOffset() const
{
    // The step offset is a signed int.
    return qvariant_cast<int>(get(Pid::STEP_OFFSET));
}

void EngravingItem::set_stepOffset(int v)
{
    set(Pid::STEP_OFFSET, QVariant::fromValue(v));
}

void EngravingItem::reset_stepOffset()
{
    reset(Pid::STEP_OFFSET);
}

bool EngravingItem::get_staffShowBarlines() const
{
    // The staff display flags (barlines, ledger lines, stemless, invisible) are separate bool
    // Pids.
    return qvariant_cast<bool>(get(Pid::STAFF_SHOW_BARLINES));
}

void EngravingItem::set_staffShowBarlines(bool v)
{
    set(Pid::STAFF_SHOW_BARLINES, QVariant::fromValue(v));
}

void EngravingItem::reset_staffShowBarlines()
{
    reset(Pid::STAFF_SHOW_BARLINES);
}

bool EngravingItem::get_staffShowLedgerlines() const
{
    // Ledger lines have their own flag, distinct from barlines.
    return qvariant_cast<bool>(get(Pid::STAFF_SHOW_LEDGERLINES));
}

void EngravingItem::set_staffShowLedgerlines(bool v)
{
    set(Pid::STAFF_SHOW_LEDGERLINES, QVariant::fromValue(v));
}

void EngravingItem::reset_staffShowLedgerlines()
{
    reset(Pid::STAFF_SHOW_LEDGERLINES);
}

bool EngravingItem::get_staffStemless() const
{
    // The stemless flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::STAFF_STEMLESS));
}

void EngravingItem::set_staffStemless(bool v)
{
    set(Pid::STAFF_STEMLESS, QVariant::fromValue(v));
}

void EngravingItem::reset_staffStemless()
{
    reset(Pid::STAFF_STEMLESS);
}

bool EngravingItem::get_staffInvisible() const
{
    // Staff invisibility is separate from the item's visible flag.
    return qvariant_cast<bool>(get(Pid::STAFF_INVISIBLE));
}

void EngravingItem::set_staffInvisible(bool v)
{
    set(Pid::STAFF_INVISIBLE, QVariant::fromValue(v));
}

void EngravingItem::reset_staffInvisible()
{
    reset(Pid::STAFF_INVISIBLE);
}

QColor EngravingItem::get_staffColor() const
{
    // The staff colour reads Pid::STAFF_COLOR, not Pid::COLOR, so color and staffColor do not
    // affect each other here.
    return qvariant_cast<QColor>(get(Pid::STAFF_COLOR));
}

void EngravingItem::set_staffColor(const QColor& v)
{
    set(Pid::STAFF_COLOR, QVariant::fromValue(v));
}

void EngravingItem::reset_staffColor()
{
    reset(Pid::STAFF_COLOR);
}

QVariant EngravingItem::get_headScheme() const
{
    // The head scheme is returned raw.
    return get(Pid::HEAD_SCHEME);
}

void EngravingItem::set_headScheme(const QVariant& v)
{
    set(Pid::HEAD_SCHEME, v);
}

void EngravingItem::reset_headScheme()
{
    reset(Pid::HEAD_SCHEME);
}

bool EngravingItem::get_staffGenClef() const
{
    // The three staff generation flags (clef, time signature, key signature) are independent
    // bools.
    return qvariant_cast<bool>(get(Pid::STAFF_GEN_CLEF));
}

void EngravingItem::set_staffGenClef(bool v)
{
    set(Pid::STAFF_GEN_CLEF, QVariant::fromValue(v));
}

void EngravingItem::reset_staffGenClef()
{
    reset(Pid::STAFF_GEN_CLEF);
}

bool EngravingItem::get_staffGenTimesig() const
{
    // The time signature generation flag.
    return qvariant_cast<bool>(get(Pid::STAFF_GEN_TIMESIG));
}

void EngravingItem::set_staffGenTimesig(bool v)
{
    set(Pid::STAFF_GEN_TIMESIG, QVariant::fromValue(v));
}

void EngravingItem::reset_staffGenTimesig()
{
    reset(Pid::STAFF_GEN_TIMESIG);
}

bool EngravingItem::get_staffGenKeysig() const
{
    // The key signature generation flag.
    return qvariant_cast<bool>(get(Pid::STAFF_GEN_KEYSIG));
}

void EngravingItem::set_staffGenKeysig(bool v)
{
    set(Pid::STAFF_GEN_KEYSIG, QVariant::fromValue(v));
}

void EngravingItem::reset_staffGenKeysig()
{
    reset(Pid::STAFF_GEN_KEYSIG);
}

QVariant EngravingItem::get_staffYoffset() const
{
    // The staff Y offset passes through uncast, unlike the point offset.
    return get(Pid::Y_OFFSET);
}

void EngravingItem::set_staffYoffset(const QVariant& v)
{
    set(Pid::Y_OFFSET, v);
}

void EngravingItem::reset_staffYoffset()
{
    reset(Pid::Y_OFFSET);
}

int EngravingItem::get_bracketSpan() const
{
    // The bracket span is an int.
    return qvariant_cast<int>(get(Pid::BRACKET_SPAN));
}

void EngravingItem::set_bracketSpan(int v)
{
    set(Pid::BRACKET_SPAN, QVariant::fromValue(v));
}

void EngravingItem::reset_bracketSpan()
{
    reset(Pid::BRACKET_SPAN);
}

int EngravingItem::get_bracketColumn() const
{
    // bracketColumn reads Pid::LEVEL as an int.
    return qvariant_cast<int>(get(Pid::LEVEL));
}

void EngravingItem::set_bracketColumn(int v)
{
    set(Pid::LEVEL, QVariant::fromValue(v));
}

void EngravingItem::reset_bracketColumn()
{
    reset(Pid::LEVEL);
}

int EngravingItem::get_inameLayoutPosition() const
{
    // The layout position is a plain int.
    return qvariant_cast<int>(get(Pid::LAYOUT_POSITION));
}

void EngravingItem::set_inameLayoutPosition(int v)
{
    set(Pid::LAYOUT_POSITION, QVariant::fromValue(v));
}

void EngravingItem::reset_inameLayoutPosition()
{
    reset(Pid::LAYOUT_POSITION);
}

QVariant EngravingItem::get_subStyle() const
{
    // subStyle reads Pid::STYLE raw.
    return get(Pid::STYLE);
}

void EngravingItem::set_subStyle(const QVariant& v)
{
    set(Pid::STYLE, v);
}

void EngravingItem::reset_subStyle()
{
    reset(Pid::STYLE);
}

QVariant EngravingItem::get_fontFace() const
{
    // fontFace reads Pid::FAMILY and returns it unconverted.
    return get(Pid::FAMILY);
}

void EngravingItem::set_fontFace(const QVariant& v)
{
    set(Pid::FAMILY, v);
}

void EngravingItem::reset_fontFace()
{
    reset(Pid::FAMILY);
}

double EngravingItem::get_fontSize() const
{
    // The font size is a double, and an unconvertible value gives 0.0.
    return qvariant_cast<double>(get(Pid::FONT_SIZE));
}

void EngravingItem::set_fontSize(double v)
{
    set(Pid::FONT_SIZE, QVariant::fromValue(v));
}

void EngravingItem::reset_fontSize()
{
    reset(Pid::FONT_SIZE);
}

int EngravingItem::get_fontStyle() const
{
    // The font style is an int, so combined style values come back as a single number.
    return qvariant_cast<int>(get(Pid::FONT_STYLE));
}

void EngravingItem::set_fontStyle(int v)
{
    set(Pid::FONT_STYLE, QVariant::fromValue(v));
}

void EngravingItem::reset_fontStyle()
{
    reset(Pid::FONT_STYLE);
}

double EngravingItem::get_lineSpacing() const
{
    // lineSpacing reads Pid::TEXT_LINE_SPACING as a double.
    return qvariant_cast<double>(get(Pid::TEXT_LINE_SPACING));
}

void EngravingItem::set_lineSpacing(double v)
{
    set(Pid::TEXT_LINE_SPACING, QVariant::fromValue(v));
}

void EngravingItem::reset_lineSpacing()
{
    reset(Pid::TEXT_LINE_SPACING);
}

int EngravingItem::get_frameType() const
{
    // The frame type is an int; the width and padding below are raw.
    return qvariant_cast<int>(get(Pid::FRAME_TYPE));
}

void EngravingItem::set_frameType(int v)
{
    set(Pid::FRAME_TYPE, QVariant::fromValue(v));
}

void EngravingItem::reset_frameType()
{
    reset(Pid::FRAME_TYPE);
}

QVariant EngravingItem::get_frameWidth() const
{
    // The frame width passes through uncast.
    return get(Pid::FRAME_WIDTH);
}

void EngravingItem::set_frameWidth(const QVariant& v)
{
    set(Pid::FRAME_WIDTH, v);
}

void EngravingItem::reset_frameWidth()
{
    reset(Pid::FRAME_WIDTH);
}

QVariant EngravingItem::get_framePadding() const
{
    // The frame padding is returned raw.
    return get(Pid::FRAME_PADDING);
}

void EngravingItem::set_framePadding(const QVariant& v)
{
    set(Pid::FRAME_PADDING, v);
}

void EngravingItem::reset_framePadding()
{
    reset(Pid::FRAME_PADDING);
}

int EngravingItem::get_frameRound() const
{
    // The frame corner rounding is read as an int.
    return qvariant_cast<int>(get(Pid::FRAME_ROUND));
}

void EngravingItem::set_frameRound(int v)
{
    set(Pid::FRAME_ROUND, QVariant::fromValue(v));
}

void EngravingItem::reset_frameRound()
{
    reset(Pid::FRAME_ROUND);
}

QColor EngravingItem::get_frameFgColor() const
{
    // The frame foreground colour is cast to QColor and is invalid when the variant holds no
    // colour.
    return qvariant_cast<QColor>(get(Pid::FRAME_FG_COLOR));
}

void EngravingItem::set_frameFgColor(const QColor& v)
{
    set(Pid::FRAME_FG_COLOR, QVariant::fromValue(v));
}

void EngravingItem::reset_frameFgColor()
{
    reset(Pid::FRAME_FG_COLOR);
}

QColor EngravingItem::get_frameBgColor() const
{
    // The frame background colour has the same QColor cast as the foreground.
    return qvariant_cast<QColor>(get(Pid::FRAME_BG_COLOR));
}

void EngravingItem::set_frameBgColor(const QColor& v)
{
    set(Pid::FRAME_BG_COLOR, QVariant::fromValue(v));
}

void EngravingItem::reset_frameBgColor()
{
    reset(Pid::FRAME_BG_COLOR);
}

bool EngravingItem::get_sizeSpatiumDependent() const
{
    // Pid::SIZE_IS_SPATIUM_DEPENDENT is separate from Pid::SIZE_IS_SPATIUM.
    return qvariant_cast<bool>(get(Pid::SIZE_IS_SPATIUM_DEPENDENT));
}

void EngravingItem::set_sizeSpatiumDependent(bool v)
{
    set(Pid::SIZE_IS_SPATIUM_DEPENDENT, QVariant::fromValue(v));
}

void EngravingItem::reset_sizeSpatiumDependent()
{
    reset(Pid::SIZE_IS_SPATIUM_DEPENDENT);
}

bool EngravingItem::get_textSizeSpatiumDependent() const
{
    // The text-size variant has its own Pid.
    return qvariant_cast<bool>(get(Pid::TEXT_SIZE_IS_SPATIUM_DEPENDENT));
}

void EngravingItem::set_textSizeSpatiumDependent(bool v)
{
    set(Pid::TEXT_SIZE_IS_SPATIUM_DEPENDENT, QVariant::fromValue(v));
}

void EngravingItem::reset_textSizeSpatiumDependent()
{
    reset(Pid::TEXT_SIZE_IS_SPATIUM_DEPENDENT);
}

double EngravingItem::get_musicalSymbolsScale() const
{
    // The symbol scale is a double.
    return qvariant_cast<double>(get(Pid::MUSICAL_SYMBOLS_SCALE));
}

void EngravingItem::set_musicalSymbolsScale(double v)
{
    set(Pid::MUSICAL_SYMBOLS_SCALE, QVariant::fromValue(v));
}

void EngravingItem::reset_musicalSymbolsScale()
{
    reset(Pid::MUSICAL_SYMBOLS_SCALE);
}

QVariant EngravingItem::get_align() const
{
    // The alignment passes through raw, so its structure is the model's.
    return get(Pid::ALIGN);
}

void EngravingItem::set_align(const QVariant& v)
{
    set(Pid::ALIGN, v);
}

void EngravingItem::reset_align()
{
    reset(Pid::ALIGN);
}

int EngravingItem::get_textScriptAlign() const
{
    // The script alignment is a plain int, unlike the raw align above.
    return qvariant_cast<int>(get(Pid::TEXT_SCRIPT_ALIGN));
}

void EngravingItem::set_textScriptAlign(int v)
{
    set(Pid::TEXT_SCRIPT_ALIGN, QVariant::fromValue(v));
}

void EngravingItem::reset_textScriptAlign()
{
    reset(Pid::TEXT_SCRIPT_ALIGN);
}

bool EngravingItem::get_systemFlag() const
{
    // The system flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::SYSTEM_FLAG));
}

void EngravingItem::set_systemFlag(bool v)
{
    set(Pid::SYSTEM_FLAG, QVariant::fromValue(v));
}

void EngravingItem::reset_systemFlag()
{
    reset(Pid::SYSTEM_FLAG);
}

QVariant EngravingItem::get_beginText() const
{
    // The begin, continue and end groups use the same types in the same places: raw QVariant for
    // text, align, position, place and font face, a double font size, an int font style and a
    // QPointF offset.
    return get(Pid::BEGIN_TEXT);
}

void EngravingItem::set_beginText(const QVariant& v)
{
    set(Pid::BEGIN_TEXT, v);
}

void EngravingItem::reset_beginText()
{
    reset(Pid::BEGIN_TEXT);
}

QVariant EngravingItem::get_beginTextAlign() const
{
    // The begin text alignment passes through uncast.
    return get(Pid::BEGIN_TEXT_ALIGN);
}

void EngravingItem::set_beginTextAlign(const QVariant& v)
{
    set(Pid::BEGIN_TEXT_ALIGN, v);
}

void EngravingItem::reset_beginTextAlign()
{
    reset(Pid::BEGIN_TEXT_ALIGN);
}

QVariant EngravingItem::get_beginTextPosition() const
{
    // The begin text position is returned raw.
    return get(Pid::BEGIN_TEXT_POSITION);
}

void EngravingItem::set_beginTextPosition(const QVariant& v)
{
    set(Pid::BEGIN_TEXT_POSITION, v);
}

void EngravingItem::reset_beginTextPosition()
{
    reset(Pid::BEGIN_TEXT_POSITION);
}

QVariant EngravingItem::get_beginTextPlace() const
{
    // The begin text place is returned raw.
    return get(Pid::BEGIN_TEXT_PLACE);
}

void EngravingItem::set_beginTextPlace(const QVariant& v)
{
    set(Pid::BEGIN_TEXT_PLACE, v);
}

void EngravingItem::reset_beginTextPlace()
{
    reset(Pid::BEGIN_TEXT_PLACE);
}

QVariant EngravingItem::get_beginHookType() const
{
    // The hook type and hook height are both raw; only the begin and end groups have hooks and
    // arrows.
    return get(Pid::BEGIN_HOOK_TYPE);
}

void EngravingItem::set_beginHookType(const QVariant& v)
{
    set(Pid::BEGIN_HOOK_TYPE, v);
}

void EngravingItem::reset_beginHookType()
{
    reset(Pid::BEGIN_HOOK_TYPE);
}

QVariant EngravingItem::get_beginHookHeight() const
{
    // The begin hook height passes through uncast.
    return get(Pid::BEGIN_HOOK_HEIGHT);
}

void EngravingItem::set_beginHookHeight(const QVariant& v)
{
    set(Pid::BEGIN_HOOK_HEIGHT, v);
}

void EngravingItem::reset_beginHookHeight()
{
    reset(Pid::BEGIN_HOOK_HEIGHT);
}

QVariant EngravingItem::get_beginLineArrowHeight() const
{
    // The line-arrow and filled-arrow sizes are separate raw Pids.
    return get(Pid::BEGIN_LINE_ARROW_HEIGHT);
}

void EngravingItem::set_beginLineArrowHeight(const QVariant& v)
{
    set(Pid::BEGIN_LINE_ARROW_HEIGHT, v);
}

void EngravingItem::reset_beginLineArrowHeight()
{
    reset(Pid::BEGIN_LINE_ARROW_HEIGHT);
}

QVariant EngravingItem::get_beginLineArrowWidth() const
{
    return get(Pid::BEGIN_LINE_ARROW_WIDTH);
}

void EngravingItem::set_beginLineArrowWidth(const QVariant& v)
{
    set(Pid::BEGIN_LINE_ARROW_WIDTH, v);
}

void EngravingItem::reset_beginLineArrowWidth()
{
    reset(Pid::BEGIN_LINE_ARROW_WIDTH);
}

QVariant EngravingItem::get_beginFilledArrowHeight() const
{
    // The filled-arrow height is independent of the line-arrow height.
    return get(Pid::BEGIN_FILLED_ARROW_HEIGHT);
}

void EngravingItem::set_beginFilledArrowHeight(const QVariant& v)
{
    set(Pid::BEGIN_FILLED_ARROW_HEIGHT, v);
}

void EngravingItem::reset_beginFilledArrowHeight()
{
    reset(Pid::BEGIN_FILLED_ARROW_HEIGHT);
}

QVariant EngravingItem::get_beginFilledArrowWidth() const
{
    return get(Pid::BEGIN_FILLED_ARROW_WIDTH);
}

void EngravingItem::set_beginFilledArrowWidth(const QVariant& v)
{
    set(Pid::BEGIN_FILLED_ARROW_WIDTH, v);
}

void EngravingItem::reset_beginFilledArrowWidth()
{
    reset(Pid::BEGIN_FILLED_ARROW_WIDTH);
}

QVariant EngravingItem::get_beginFontFace() const
{
    return get(Pid::BEGIN_FONT_FACE);
}

void EngravingItem::set_beginFontFace(const QVariant& v)
{
    set(Pid::BEGIN_FONT_FACE, v);
}

void EngravingItem::reset_beginFontFace()
{
    reset(Pid::BEGIN_FONT_FACE);
}

double EngravingItem::get_beginFontSize() const
{
    // The begin font size is a double, and an unconvertible value gives 0.0.
    return qvariant_cast<double>(get(Pid::BEGIN_FONT_SIZE));
}

void EngravingItem::set_beginFontSize(double v)
{
    set(Pid::BEGIN_FONT_SIZE, QVariant::fromValue(v));
}

void EngravingItem::reset_beginFontSize()
{
    reset(Pid::BEGIN_FONT_SIZE);
}

int EngravingItem::get_beginFontStyle() const
{
    // The begin font style is an int.
    return qvariant_cast<int>(get(Pid::BEGIN_FONT_STYLE));
}

void EngravingItem::set_beginFontStyle(int v)
{
    set(Pid::BEGIN_FONT_STYLE, QVariant::fromValue(v));
}

void EngravingItem::reset_beginFontStyle()
{
    reset(Pid::BEGIN_FONT_STYLE);
}

QPointF EngravingItem::get_beginTextOffset() const
{
    // The begin text offset is a QPointF and defaults to (0, 0) when the cast fails.
    return qvariant_cast<QPointF>(get(Pid::BEGIN_TEXT_OFFSET));
}

void EngravingItem::set_beginTextOffset(const QPointF& v)
{
    set(Pid::BEGIN_TEXT_OFFSET, QVariant::fromValue(v));
}

void EngravingItem::reset_beginTextOffset()
{
    reset(Pid::BEGIN_TEXT_OFFSET);
}

QVariant EngravingItem::get_gapBetweenTextAndLine() const
{
    // The gap between text and line is returned raw.
    return get(Pid::GAP_BETWEEN_TEXT_AND_LINE);
}

void EngravingItem::set_gapBetweenTextAndLine(const QVariant& v)
{
    set(Pid::GAP_BETWEEN_TEXT_AND_LINE, v);
}

void EngravingItem::reset_gapBetweenTextAndLine()
{
    reset(Pid::GAP_BETWEEN_TEXT_AND_LINE);
}

QVariant EngravingItem::get_continueText() const
{
    // The continue group has no hook or arrow accessors; it covers text, alignment, position,
    // place, font and offset only.
    return get(Pid::CONTINUE_TEXT);
}

void EngravingItem::set_continueText(const QVariant& v)
{
    set(Pid::CONTINUE_TEXT, v);
}

void EngravingItem::reset_continueText()
{
    reset(Pid::CONTINUE_TEXT);
}

QVariant EngravingItem::get_continueTextAlign() const
{
    return get(Pid::CONTINUE_TEXT_ALIGN);
}

void EngravingItem::set_continueTextAlign(const QVariant& v)
{
    set(Pid::CONTINUE_TEXT_ALIGN, v);
}

void EngravingItem::reset_continueTextAlign()
{
    reset(Pid::CONTINUE_TEXT_ALIGN);
}

QVariant EngravingItem::get_continueTextPosition() const
{
    return get(Pid::CONTINUE_TEXT_POSITION);
}

void EngravingItem::set_continueTextPosition(const QVariant& v)
{
    set(Pid::CONTINUE_TEXT_POSITION, v);
}

void EngravingItem::reset_continueTextPosition()
{
    reset(Pid::CONTINUE_TEXT_POSITION);
}

QVariant EngravingItem::get_continueTextPlace() const
{
    return get(Pid::CONTINUE_TEXT_PLACE);
}

void EngravingItem::set_continueTextPlace(const QVariant& v)
{
    set(Pid::CONTINUE_TEXT_PLACE, v);
}

void EngravingItem::reset_continueTextPlace()
{
    reset(Pid::CONTINUE_TEXT_PLACE);
}

QVariant EngravingItem::get_continueFontFace() const
{
    return get(Pid::CONTINUE_FONT_FACE);
}

void EngravingItem::set_continueFontFace(const QVariant& v)
{
    set(Pid::CONTINUE_FONT_FACE, v);
}

void EngravingItem::reset_continueFontFace()
{
    reset(Pid::CONTINUE_FONT_FACE);
}

double EngravingItem::get_continueFontSize() const
{
    // The continue font size is a double, like the begin and end sizes.
    return qvariant_cast<double>(get(Pid::CONTINUE_FONT_SIZE));
}

void EngravingItem::set_continueFontSize(double v)
{
    set(Pid::CONTINUE_FONT_SIZE, QVariant::fromValue(v));
}

void EngravingItem::reset_continueFontSize()
{
    reset(Pid::CONTINUE_FONT_SIZE);
}

int EngravingItem::get_continueFontStyle() const
{
    return qvariant_cast<int>(get(Pid::CONTINUE_FONT_STYLE));
}

void EngravingItem::set_continueFontStyle(int v)
{
    set(Pid::CONTINUE_FONT_STYLE, QVariant::fromValue(v));
}

void EngravingItem::reset_continueFontStyle()
{
    reset(Pid::CONTINUE_FONT_STYLE);
}

QPointF EngravingItem::get_continueTextOffset() const
{
    // The continue offset is cast to QPointF on the same path as the other two offsets.
    return qvariant_cast<QPointF>(get(Pid::CONTINUE_TEXT_OFFSET));
}

void EngravingItem::set_continueTextOffset(const QPointF& v)
{
    set(Pid::CONTINUE_TEXT_OFFSET, QVariant::fromValue(v));
}

void EngravingItem::reset_continueTextOffset()
{
    reset(Pid::CONTINUE_TEXT_OFFSET);
}

QVariant EngravingItem::get_endText() const
{
    // The end group repeats the begin group's layout, including hooks and arrows.
    return get(Pid::END_TEXT);
}

void EngravingItem::set_endText(const QVariant& v)
{
    set(Pid::END_TEXT, v);
}

void EngravingItem::reset_endText()
{
    reset(Pid::END_TEXT);
}

QVariant EngravingItem::get_endTextAlign() const
{
    return get(Pid::END_TEXT_ALIGN);
}

void EngravingItem::set_endTextAlign(const QVariant& v)
{
    set(Pid::END_TEXT_ALIGN, v);
}

void EngravingItem::reset_endTextAlign()
{
    reset(Pid::END_TEXT_ALIGN);
}

QVariant EngravingItem::get_endTextPosition() const
{
    return get(Pid::END_TEXT_POSITION);
}

void EngravingItem::set_endTextPosition(const QVariant& v)
{
    set(Pid::END_TEXT_POSITION, v);
}

void EngravingItem::reset_endTextPosition()
{
    reset(Pid::END_TEXT_POSITION);
}

QVariant EngravingItem::get_endTextPlace() const
{
    return get(Pid::END_TEXT_PLACE);
}

void EngravingItem::set_endTextPlace(const QVariant& v)
{
    set(Pid::END_TEXT_PLACE, v);
}

void EngravingItem::reset_endTextPlace()
{
    reset(Pid::END_TEXT_PLACE);
}

QVariant EngravingItem::get_endHookType() const
{
    // The end hook type passes through uncast.
    return get(Pid::END_HOOK_TYPE);
}

void EngravingItem::set_endHookType(const QVariant& v)
{
    set(Pid::END_HOOK_TYPE, v);
}

void EngravingItem::reset_endHookType()
{
    reset(Pid::END_HOOK_TYPE);
}

QVariant EngravingItem::get_endHookHeight() const
{
    return get(Pid::END_HOOK_HEIGHT);
}

void EngravingItem::set_endHookHeight(const QVariant& v)
{
    set(Pid::END_HOOK_HEIGHT, v);
}

void EngravingItem::reset_endHookHeight()
{
    reset(Pid::END_HOOK_HEIGHT);
}

QVariant EngravingItem::get_endLineArrowHeight() const
{
    return get(Pid::END_LINE_ARROW_HEIGHT);
}

void EngravingItem::set_endLineArrowHeight(const QVariant& v)
{
    set(Pid::END_LINE_ARROW_HEIGHT, v);
}

void EngravingItem::reset_endLineArrowHeight()
{
    reset(Pid::END_LINE_ARROW_HEIGHT);
}

QVariant EngravingItem::get_endLineArrowWidth() const
{
    return get(Pid::END_LINE_ARROW_WIDTH);
}

void EngravingItem::set_endLineArrowWidth(const QVariant& v)
{
    set(Pid::END_LINE_ARROW_WIDTH, v);
}

void EngravingItem::reset_endLineArrowWidth()
{
    reset(Pid::END_LINE_ARROW_WIDTH);
}

QVariant EngravingItem::get_endFilledArrowHeight() const
{
    return get(Pid::END_FILLED_ARROW_HEIGHT);
}

void EngravingItem::set_endFilledArrowHeight(const QVariant& v)
{
    set(Pid::END_FILLED_ARROW_HEIGHT, v);
}

void EngravingItem::reset_endFilledArrowHeight()
{
    reset(Pid::END_FILLED_ARROW_HEIGHT);
}

QVariant EngravingItem::get_endFilledArrowWidth() const
{
    return get(Pid::END_FILLED_ARROW_WIDTH);
}

void EngravingItem::set_endFilledArrowWidth(const QVariant& v)
{
    set(Pid::END_FILLED_ARROW_WIDTH, v);
}

void EngravingItem::reset_endFilledArrowWidth()
{
    reset(Pid::END_FILLED_ARROW_WIDTH);
}

QVariant EngravingItem::get_endFontFace() const
{
    return get(Pid::END_FONT_FACE);
}

void EngravingItem::set_endFontFace(const QVariant& v)
{
    set(Pid::END_FONT_FACE, v);
}

void EngravingItem::reset_endFontFace()
{
    reset(Pid::END_FONT_FACE);
}

double EngravingItem::get_endFontSize() const
{
    // The end font size is a double.
    return qvariant_cast<double>(get(Pid::END_FONT_SIZE));
}

void EngravingItem::set_endFontSize(double v)
{
    set(Pid::END_FONT_SIZE, QVariant::fromValue(v));
}

void EngravingItem::reset_endFontSize()
{
    reset(Pid::END_FONT_SIZE);
}

int EngravingItem::get_endFontStyle() const
{
    return qvariant_cast<int>(get(Pid::END_FONT_STYLE));
}

void EngravingItem::set_endFontStyle(int v)
{
    set(Pid::END_FONT_STYLE, QVariant::fromValue(v));
}

void EngravingItem::reset_endFontStyle()
{
    reset(Pid::END_FONT_STYLE);
}

QPointF EngravingItem::get_endTextOffset() const
{
    // The end text offset is a QPointF; a null point means no offset or a failed cast.
    return qvariant_cast<QPointF>(get(Pid::END_TEXT_OFFSET));
}

void EngravingItem::set_endTextOffset(const QPointF& v)
{
    set(Pid::END_TEXT_OFFSET, QVariant::fromValue(v));
}

void EngravingItem::reset_endTextOffset()
{
    reset(Pid::END_TEXT_OFFSET);
}

QVariant EngravingItem::get_notelinePlacement() const
{
    // The note-line placement is returned raw.
    return get(Pid::NOTE_LINE_PLACEMENT);
}

void EngravingItem::set_notelinePlacement(const QVariant& v)
{
    set(Pid::NOTE_LINE_PLACEMENT, v);
}

void EngravingItem::reset_notelinePlacement()
{
    reset(Pid::NOTE_LINE_PLACEMENT);
}

bool EngravingItem::get_avoidBarLines() const
{
    // The avoidBarLines flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::AVOID_BAR_LINES));
}

void EngravingItem::set_avoidBarLines(bool v)
{
    set(Pid::AVOID_BAR_LINES, QVariant::fromValue(v));
}

void EngravingItem::reset_avoidBarLines()
{
    reset(Pid::AVOID_BAR_LINES);
}

double EngravingItem::get_dynamicsSize() const
{
    // The dynamics size is a double on its own Pid.
    return qvariant_cast<double>(get(Pid::DYNAMICS_SIZE));
}

void EngravingItem::set_dynamicsSize(double v)
{
    set(Pid::DYNAMICS_SIZE, QVariant::fromValue(v));
}

void EngravingItem::reset_dynamicsSize()
{
    reset(Pid::DYNAMICS_SIZE);
}

bool EngravingItem::get_centerOnNotehead() const
{
    // The centre-on-notehead flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::CENTER_ON_NOTEHEAD));
}

void EngravingItem::set_centerOnNotehead(bool v)
{
    set(Pid::CENTER_ON_NOTEHEAD, QVariant::fromValue(v));
}

void EngravingItem::reset_centerOnNotehead()
{
    reset(Pid::CENTER_ON_NOTEHEAD);
}

bool EngravingItem::get_anchorToEndOfPrevious() const
{
    // The anchor flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::ANCHOR_TO_END_OF_PREVIOUS));
}

void EngravingItem::set_anchorToEndOfPrevious(bool v)
{
    set(Pid::ANCHOR_TO_END_OF_PREVIOUS, QVariant::fromValue(v));
}

void EngravingItem::reset_anchorToEndOfPrevious()
{
    reset(Pid::ANCHOR_TO_END_OF_PREVIOUS);
}

bool EngravingItem::get_snapToDynamics() const
{
    // The three snap flags are independent bools.
    return qvariant_cast<bool>(get(Pid::SNAP_TO_DYNAMICS));
}

void EngravingItem::set_snapToDynamics(bool v)
{
    set(Pid::SNAP_TO_DYNAMICS, QVariant::fromValue(v));
}

void EngravingItem::reset_snapToDynamics()
{
    reset(Pid::SNAP_TO_DYNAMICS);
}

bool EngravingItem::get_snapBefore() const
{
    return qvariant_cast<bool>(get(Pid::SNAP_BEFORE));
}

void EngravingItem::set_snapBefore(bool v)
{
    set(Pid::SNAP_BEFORE, QVariant::fromValue(v));
}

void EngravingItem::reset_snapBefore()
{
    reset(Pid::SNAP_BEFORE);
}

bool EngravingItem::get_snapAfter() const
{
    return qvariant_cast<bool>(get(Pid::SNAP_AFTER));
}

void EngravingItem::set_snapAfter(bool v)
{
    set(Pid::SNAP_AFTER, QVariant::fromValue(v));
}

void EngravingItem::reset_snapAfter()
{
    reset(Pid::SNAP_AFTER);
}

QVariant EngravingItem::get_voiceAssignment() const
{
    // The voice assignment is returned raw and is separate from voice, which is an int on
    // Pid::VOICE.
    return get(Pid::VOICE_ASSIGNMENT);
}

void EngravingItem::set_voiceAssignment(const QVariant& v)
{
    set(Pid::VOICE_ASSIGNMENT, v);
}

void EngravingItem::reset_voiceAssignment()
{
    reset(Pid::VOICE_ASSIGNMENT);
}

QVariant EngravingItem::get_centerBetweenStaves() const
{
    // The centring option passes through uncast.
    return get(Pid::CENTER_BETWEEN_STAVES);
}

void EngravingItem::set_centerBetweenStaves(const QVariant& v)
{
    set(Pid::CENTER_BETWEEN_STAVES, v);
}

void EngravingItem::reset_centerBetweenStaves()
{
    reset(Pid::CENTER_BETWEEN_STAVES);
}

QVariant EngravingItem::get_posAbove() const
{
    // posAbove is returned raw.
    return get(Pid::POS_ABOVE);
}

void EngravingItem::set_posAbove(const QVariant& v)
{
    set(Pid::POS_ABOVE, v);
}

void EngravingItem::reset_posAbove()
{
    reset(Pid::POS_ABOVE);
}

int EngravingItem::get_locationStaves() const
{
    // The location accessors read staves, voices and measures as ints, fractions as a raw value,
    // and grace and note as ints.
    return qvariant_cast<int>(get(Pid::STAVES));
}

void EngravingItem::set_locationStaves(int v)
{
    set(Pid::STAVES, QVariant::fromValue(v));
}

void EngravingItem::reset_locationStaves()
{
    reset(Pid::STAVES);
}

int EngravingItem::get_locationVoices() const
{
    return qvariant_cast<int>(get(Pid::VOICES));
}

void EngravingItem::set_locationVoices(int v)
{
    set(Pid::VOICES, QVariant::fromValue(v));
}

void EngravingItem::reset_locationVoices()
{
    reset(Pid::VOICES);
}

int EngravingItem::get_locationMeasures() const
{
    return qvariant_cast<int>(get(Pid::MEASURES));
}

void EngravingItem::set_locationMeasures(int v)
{
    set(Pid::MEASURES, QVariant::fromValue(v));
}

void EngravingItem::reset_locationMeasures()
{
    reset(Pid::MEASURES);
}

QVariant EngravingItem::get_locationFractions() const
{
    // Fractions pass through unconverted.
    return get(Pid::FRACTIONS);
}

void EngravingItem::set_locationFractions(const QVariant& v)
{
    set(Pid::FRACTIONS, v);
}

void EngravingItem::reset_locationFractions()
{
    reset(Pid::FRACTIONS);
}

int EngravingItem::get_locationGrace() const
{
    // The grace count is an int.
    return qvariant_cast<int>(get(Pid::GRACE));
}

void EngravingItem::set_locationGrace(int v)
{
    set(Pid::GRACE, QVariant::fromValue(v));
}

void EngravingItem::reset_locationGrace()
{
    reset(Pid::GRACE);
}

int EngravingItem::get_locationNote() const
{
    // The note index is an int.
    return qvariant_cast<int>(get(Pid::NOTE));
}

void EngravingItem::set_locationNote(int v)
{
    set(Pid::NOTE, QVariant::fromValue(v));
}

void EngravingItem::reset_locationNote()
{
    reset(Pid::NOTE);
}

int EngravingItem::get_voice() const
{
    // The voice is an int on Pid::VOICE.
    return qvariant_cast<int>(get(Pid::VOICE));
}

void EngravingItem::set_voice(int v)
{
    set(Pid::VOICE, QVariant::fromValue(v));
}

void EngravingItem::reset_voice()
{
    reset(Pid::VOICE);
}

QVariant EngravingItem::get_position() const
{
    // The position is raw on Pid::POSITION, distinct from the QPointF offset.
    return get(Pid::POSITION);
}

void EngravingItem::set_position(const QVariant& v)
{
    set(Pid::POSITION, v);
}

void EngravingItem::reset_position()
{
    reset(Pid::POSITION);
}

QVariant EngravingItem::get_concertClefType() const
{
    // The concert and transposing clef types are separate raw Pids.
    return get(Pid::CONCERT_CLEF_TYPE);
}

void EngravingItem::set_concertClefType(const QVariant& v)
{
    set(Pid::CONCERT_CLEF_TYPE, v);
}

void EngravingItem::reset_concertClefType()
{
    reset(Pid::CONCERT_CLEF_TYPE);
}

QVariant EngravingItem::get_transposingClefType() const
{
    // The transposing clef type passes through uncast.
    return get(Pid::TRANSPOSING_CLEF_TYPE);
}

void EngravingItem::set_transposingClefType(const QVariant& v)
{
    set(Pid::TRANSPOSING_CLEF_TYPE, v);
}

void EngravingItem::reset_transposingClefType()
{
    reset(Pid::TRANSPOSING_CLEF_TYPE);
}

int EngravingItem::get_clefToBarlinePos() const
{
    // The clef-to-barline position is an int.
    return qvariant_cast<int>(get(Pid::CLEF_TO_BARLINE_POS));
}

void EngravingItem::set_clefToBarlinePos(int v)
{
    set(Pid::CLEF_TO_BARLINE_POS, QVariant::fromValue(v));
}

void EngravingItem::reset_clefToBarlinePos()
{
    reset(Pid::CLEF_TO_BARLINE_POS);
}

bool EngravingItem::get_isHeader() const
{
    // The header flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::IS_HEADER));
}

void EngravingItem::set_isHeader(bool v)
{
    set(Pid::IS_HEADER, QVariant::fromValue(v));
}

void EngravingItem::reset_isHeader()
{
    reset(Pid::IS_HEADER);
}

int EngravingItem::get_concertKey() const
{
    // The concert key and actual key are separate ints.
    return qvariant_cast<int>(get(Pid::CONCERT_KEY));
}

void EngravingItem::set_concertKey(int v)
{
    set(Pid::CONCERT_KEY, QVariant::fromValue(v));
}

void EngravingItem::reset_concertKey()
{
    reset(Pid::CONCERT_KEY);
}

int EngravingItem::get_actualKey() const
{
    // The actual key is read independently of the concert key.
    return qvariant_cast<int>(get(Pid::ACTUAL_KEY));
}

void EngravingItem::set_actualKey(int v)
{
    set(Pid::ACTUAL_KEY, QVariant::fromValue(v));
}

void EngravingItem::reset_actualKey()
{
    reset(Pid::ACTUAL_KEY);
}

QVariant EngravingItem::get_action() const
{
    // The action is returned raw.
    return get(Pid::ACTION);
}

void EngravingItem::set_action(const QVariant& v)
{
    set(Pid::ACTION, v);
}

void EngravingItem::reset_action()
{
    reset(Pid::ACTION);
}

QVariant EngravingItem::get_minDistance() const
{
    // The minimum distance passes through uncast.
    return get(Pid::MIN_DISTANCE);
}

void EngravingItem::set_minDistance(const QVariant& v)
{
    set(Pid::MIN_DISTANCE, v);
}

void EngravingItem::reset_minDistance()
{
    reset(Pid::MIN_DISTANCE);
}

int EngravingItem::get_arpeggioType() const
{
    // The arpeggio type is a plain int.
    return qvariant_cast<int>(get(Pid::ARPEGGIO_TYPE));
}

void EngravingItem::set_arpeggioType(int v)
{
    set(Pid::ARPEGGIO_TYPE, QVariant::fromValue(v));
}

void EngravingItem::reset_arpeggioType()
{
    reset(Pid::ARPEGGIO_TYPE);
}

int EngravingItem::get_chordLineType() const
{
    // The chord line type is an int.
    return qvariant_cast<int>(get(Pid::CHORD_LINE_TYPE));
}

void EngravingItem::set_chordLineType(int v)
{
    set(Pid::CHORD_LINE_TYPE, QVariant::fromValue(v));
}

void EngravingItem::reset_chordLineType()
{
    reset(Pid::CHORD_LINE_TYPE);
}

bool EngravingItem::get_chordLineStraight() const
{
    // chordLineStraight reads the generic Pid::STRAIGHT.
    return qvariant_cast<bool>(get(Pid::STRAIGHT));
}

void EngravingItem::set_chordLineStraight(bool v)
{
    set(Pid::STRAIGHT, QVariant::fromValue(v));
}

void EngravingItem::reset_chordLineStraight()
{
    reset(Pid::STRAIGHT);
}

bool EngravingItem::get_chordLineWavy() const
{
    // chordLineWavy reads Pid::WAVY, independent of the straight flag.
    return qvariant_cast<bool>(get(Pid::WAVY));
}

void EngravingItem::set_chordLineWavy(bool v)
{
    set(Pid::WAVY, QVariant::fromValue(v));
}

void EngravingItem::reset_chordLineWavy()
{
    reset(Pid::WAVY);
}

int EngravingItem::get_tremoloType() const
{
    // The tremolo type is an int.
    return qvariant_cast<int>(get(Pid::TREMOLO_TYPE));
}

void EngravingItem::set_tremoloType(int v)
{
    set(Pid::TREMOLO_TYPE, QVariant::fromValue(v));
}

void EngravingItem::reset_tremoloType()
{
    reset(Pid::TREMOLO_TYPE);
}

int EngravingItem::get_tremoloStrokeStyle() const
{
    // tremoloStrokeStyle reads Pid::STROKE_STYLE.
    return qvariant_cast<int>(get(Pid::STROKE_STYLE));
}

void EngravingItem::set_tremoloStrokeStyle(int v)
{
    set(Pid::STROKE_STYLE, QVariant::fromValue(v));
}

void EngravingItem::reset_tremoloStrokeStyle()
{
    reset(Pid::STROKE_STYLE);
}

int EngravingItem::get_harmonyType() const
{
    // The harmony type is an int.
    return qvariant_cast<int>(get(Pid::HARMONY_TYPE));
}

void EngravingItem::set_harmonyType(int v)
{
    set(Pid::HARMONY_TYPE, QVariant::fromValue(v));
}

void EngravingItem::reset_harmonyType()
{
    reset(Pid::HARMONY_TYPE);
}

int EngravingItem::get_arpeggioSpan() const
{
    // The arpeggio span is an int.
    return qvariant_cast<int>(get(Pid::ARPEGGIO_SPAN));
}

void EngravingItem::set_arpeggioSpan(int v)
{
    set(Pid::ARPEGGIO_SPAN, QVariant::fromValue(v));
}

void EngravingItem::reset_arpeggioSpan()
{
    reset(Pid::ARPEGGIO_SPAN);
}

QVariant EngravingItem::get_bracketHookLength() const
{
    // The hook length is raw, while the hook position below is an int.
    return get(Pid::BRACKET_HOOK_LEN);
}

void EngravingItem::set_bracketHookLength(const QVariant& v)
{
    set(Pid::BRACKET_HOOK_LEN, v);
}

void EngravingItem::reset_bracketHookLength()
{
    reset(Pid::BRACKET_HOOK_LEN);
}

int EngravingItem::get_bracketHookPos() const
{
    // The hook position is an int.
    return qvariant_cast<int>(get(Pid::BRACKET_HOOK_POS));
}

void EngravingItem::set_bracketHookPos(int v)
{
    set(Pid::BRACKET_HOOK_POS, QVariant::fromValue(v));
}

void EngravingItem::reset_bracketHookPos()
{
    reset(Pid::BRACKET_HOOK_POS);
}

bool EngravingItem::get_bracketRightSide() const
{
    // The right-side flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::BRACKET_RIGHT_SIDE));
}

void EngravingItem::set_bracketRightSide(bool v)
{
    set(Pid::BRACKET_RIGHT_SIDE, QVariant::fromValue(v));
}

void EngravingItem::reset_bracketRightSide()
{
    reset(Pid::BRACKET_RIGHT_SIDE);
}

int EngravingItem::get_bendType() const
{
    // The bend type is an int.
    return qvariant_cast<int>(get(Pid::BEND_TYPE));
}

void EngravingItem::set_bendType(int v)
{
    set(Pid::BEND_TYPE, QVariant::fromValue(v));
}

void EngravingItem::reset_bendType()
{
    reset(Pid::BEND_TYPE);
}

QVariant EngravingItem::get_bendCurve() const
{
    // The bend curve is returned raw, so points come back in the model's form.
    return get(Pid::BEND_CURVE);
}

void EngravingItem::set_bendCurve(const QVariant& v)
{
    set(Pid::BEND_CURVE, v);
}

void EngravingItem::reset_bendCurve()
{
    reset(Pid::BEND_CURVE);
}

QPointF EngravingItem::get_bendVertexOffset() const
{
    // The vertex offset is a QPointF and defaults to (0, 0).
    return qvariant_cast<QPointF>(get(Pid::BEND_VERTEX_OFFSET));
}

void EngravingItem::set_bendVertexOffset(const QPointF& v)
{
    set(Pid::BEND_VERTEX_OFFSET, QVariant::fromValue(v));
}

void EngravingItem::reset_bendVertexOffset()
{
    reset(Pid::BEND_VERTEX_OFFSET);
}

int EngravingItem::get_bendShowHoldLine() const
{
    // The hold-line value is read as an int, not a bool.
    return qvariant_cast<int>(get(Pid::BEND_SHOW_HOLD_LINE));
}

void EngravingItem::set_bendShowHoldLine(int v)
{
    set(Pid::BEND_SHOW_HOLD_LINE, QVariant::fromValue(v));
}

void EngravingItem::reset_bendShowHoldLine()
{
    reset(Pid::BEND_SHOW_HOLD_LINE);
}

double EngravingItem::get_bendStartTimeFactor() const
{
    // The start and end time factors are doubles on separate Pids.
    return qvariant_cast<double>(get(Pid::BEND_START_TIME_FACTOR));
}

void EngravingItem::set_bendStartTimeFactor(double v)
{
    set(Pid::BEND_START_TIME_FACTOR, QVariant::fromValue(v));
}

void EngravingItem::reset_bendStartTimeFactor()
{
    reset(Pid::BEND_START_TIME_FACTOR);
}

double EngravingItem::get_bendEndTimeFactor() const
{
    // The end factor is independent of the start factor.
    return qvariant_cast<double>(get(Pid::BEND_END_TIME_FACTOR));
}

void EngravingItem::set_bendEndTimeFactor(double v)
{
    set(Pid::BEND_END_TIME_FACTOR, QVariant::fromValue(v));
}

void EngravingItem::reset_bendEndTimeFactor()
{
    reset(Pid::BEND_END_TIME_FACTOR);
}

int EngravingItem::get_guitarDiveTabPos() const
{
    // The tab position is an int.
    return qvariant_cast<int>(get(Pid::GUITAR_DIVE_TAB_POS));
}

void EngravingItem::set_guitarDiveTabPos(int v)
{
    set(Pid::GUITAR_DIVE_TAB_POS, QVariant::fromValue(v));
}

void EngravingItem::reset_guitarDiveTabPos()
{
    reset(Pid::GUITAR_DIVE_TAB_POS);
}

int EngravingItem::get_guitarBendAmount() const
{
    // The bend amount is an int.
    return qvariant_cast<int>(get(Pid::GUITAR_BEND_AMOUNT));
}

void EngravingItem::set_guitarBendAmount(int v)
{
    set(Pid::GUITAR_BEND_AMOUNT, QVariant::fromValue(v));
}

void EngravingItem::reset_guitarBendAmount()
{
    reset(Pid::GUITAR_BEND_AMOUNT);
}

int EngravingItem::get_vibratoLineType() const
{
    // vibratoLineType reads Pid::GUITAR_DIP_TREMOLO_LINE as an int.
    return qvariant_cast<int>(get(Pid::GUITAR_DIP_TREMOLO_LINE));
}

void EngravingItem::set_vibratoLineType(int v)
{
    set(Pid::GUITAR_DIP_TREMOLO_LINE, QVariant::fromValue(v));
}

void EngravingItem::reset_vibratoLineType()
{
    reset(Pid::GUITAR_DIP_TREMOLO_LINE);
}

bool EngravingItem::get_guitarDiveIsSlack() const
{
    // The slack flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::GUITAR_DIVE_IS_SLACK));
}

void EngravingItem::set_guitarDiveIsSlack(bool v)
{
    set(Pid::GUITAR_DIVE_IS_SLACK, QVariant::fromValue(v));
}

void EngravingItem::reset_guitarDiveIsSlack()
{
    reset(Pid::GUITAR_DIVE_IS_SLACK);
}

int EngravingItem::get_tremoloBarType() const
{
    // The tremolo bar type is an int, and its curve below is raw.
    return qvariant_cast<int>(get(Pid::TREMOLO_BAR_TYPE));
}

void EngravingItem::set_tremoloBarType(int v)
{
    set(Pid::TREMOLO_BAR_TYPE, QVariant::fromValue(v));
}

void EngravingItem::reset_tremoloBarType()
{
    reset(Pid::TREMOLO_BAR_TYPE);
}

QVariant EngravingItem::get_tremoloBarCurve() const
{
    // The tremolo bar curve passes through uncast.
    return get(Pid::TREMOLO_BAR_CURVE);
}

void EngravingItem::set_tremoloBarCurve(const QVariant& v)
{
    set(Pid::TREMOLO_BAR_CURVE, v);
}

void EngravingItem::reset_tremoloBarCurve()
{
    reset(Pid::TREMOLO_BAR_CURVE);
}

bool EngravingItem::get_startWithLongNames() const
{
    // The long-names flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::START_WITH_LONG_NAMES));
}

void EngravingItem::set_startWithLongNames(bool v)
{
    set(Pid::START_WITH_LONG_NAMES, QVariant::fromValue(v));
}

void EngravingItem::reset_startWithLongNames()
{
    reset(Pid::START_WITH_LONG_NAMES);
}

bool EngravingItem::get_startWithMeasureOne() const
{
    // The measure-one flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::START_WITH_MEASURE_ONE));
}

void EngravingItem::set_startWithMeasureOne(bool v)
{
    set(Pid::START_WITH_MEASURE_ONE, QVariant::fromValue(v));
}

void EngravingItem::reset_startWithMeasureOne()
{
    reset(Pid::START_WITH_MEASURE_ONE);
}

bool EngravingItem::get_firstSystemIndentation() const
{
    // The indentation value is read as a bool.
    return qvariant_cast<bool>(get(Pid::FIRST_SYSTEM_INDENTATION));
}

void EngravingItem::set_firstSystemIndentation(bool v)
{
    set(Pid::FIRST_SYSTEM_INDENTATION, QVariant::fromValue(v));
}

void EngravingItem::reset_firstSystemIndentation()
{
    reset(Pid::FIRST_SYSTEM_INDENTATION);
}

QVariant EngravingItem::get_path() const
{
    // The path is returned raw.
    return get(Pid::PATH);
}

void EngravingItem::set_path(const QVariant& v)
{
    set(Pid::PATH, v);
}

void EngravingItem::reset_path()
{
    reset(Pid::PATH);
}

int EngravingItem::get_preferSharpFlat() const
{
    // The sharp or flat preference is an int.
    return qvariant_cast<int>(get(Pid::PREFER_SHARP_FLAT));
}

void EngravingItem::set_preferSharpFlat(int v)
{
    set(Pid::PREFER_SHARP_FLAT, QVariant::fromValue(v));
}

void EngravingItem::reset_preferSharpFlat()
{
    reset(Pid::PREFER_SHARP_FLAT);
}

QVariant EngravingItem::get_playTechType() const
{
    // The technique type is returned raw.
    return get(Pid::PLAY_TECH_TYPE);
}

void EngravingItem::set_playTechType(const QVariant& v)
{
    set(Pid::PLAY_TECH_TYPE, v);
}

void EngravingItem::reset_playTechType()
{
    reset(Pid::PLAY_TECH_TYPE);
}

QVariant EngravingItem::get_tempoChangeType() const
{
    // The tempo change type and easing method are raw, and the factor below is a double.
    return get(Pid::TEMPO_CHANGE_TYPE);
}

void EngravingItem::set_tempoChangeType(const QVariant& v)
{
    set(Pid::TEMPO_CHANGE_TYPE, v);
}

void EngravingItem::reset_tempoChangeType()
{
    reset(Pid::TEMPO_CHANGE_TYPE);
}

QVariant EngravingItem::get_tempoEasingMethod() const
{
    // The easing method passes through uncast.
    return get(Pid::TEMPO_EASING_METHOD);
}

void EngravingItem::set_tempoEasingMethod(const QVariant& v)
{
    set(Pid::TEMPO_EASING_METHOD, v);
}

void EngravingItem::reset_tempoEasingMethod()
{
    reset(Pid::TEMPO_EASING_METHOD);
}

double EngravingItem::get_tempoChangeFactor() const
{
    // The tempo change factor is a double, and an unconvertible value gives 0.0.
    return qvariant_cast<double>(get(Pid::TEMPO_CHANGE_FACTOR));
}

void EngravingItem::set_tempoChangeFactor(double v)
{
    set(Pid::TEMPO_CHANGE_FACTOR, QVariant::fromValue(v));
}

void EngravingItem::reset_tempoChangeFactor()
{
    reset(Pid::TEMPO_CHANGE_FACTOR);
}

bool EngravingItem::get_isDiagram() const
{
    // The diagram flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::IS_DIAGRAM));
}

void EngravingItem::set_isDiagram(bool v)
{
    set(Pid::IS_DIAGRAM, QVariant::fromValue(v));
}

void EngravingItem::reset_isDiagram()
{
    reset(Pid::IS_DIAGRAM);
}

bool EngravingItem::get_active() const
{
    // The active flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::ACTIVE));
}

void EngravingItem::set_active(bool v)
{
    set(Pid::ACTIVE, QVariant::fromValue(v));
}

void EngravingItem::reset_active()
{
    reset(Pid::ACTIVE);
}

int EngravingItem::get_fretPosition() const
{
    // The fret position is an int on its own Pid.
    return qvariant_cast<int>(get(Pid::FRET_POSITION));
}

void EngravingItem::set_fretPosition(int v)
{
    set(Pid::FRET_POSITION, QVariant::fromValue(v));
}

void EngravingItem::reset_fretPosition()
{
    reset(Pid::FRET_POSITION);
}

QVariant EngravingItem::get_ignoredStrings() const
{
    // The ignored strings are returned raw.
    return get(Pid::IGNORED_STRINGS);
}

void EngravingItem::set_ignoredStrings(const QVariant& v)
{
    set(Pid::IGNORED_STRINGS, v);
}

void EngravingItem::reset_ignoredStrings()
{
    reset(Pid::IGNORED_STRINGS);
}

bool EngravingItem::get_generateText() const
{
    // The text generation flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::GENERATE_TEXT));
}

void EngravingItem::set_generateText(bool v)
{
    set(Pid::GENERATE_TEXT, QVariant::fromValue(v));
}

void EngravingItem::reset_generateText()
{
    reset(Pid::GENERATE_TEXT);
}

int EngravingItem::get_transposeMode() const
{
    // The transpose mode is an int.
    return qvariant_cast<int>(get(Pid::TRANSPOSE_MODE));
}

void EngravingItem::set_transposeMode(int v)
{
    set(Pid::TRANSPOSE_MODE, QVariant::fromValue(v));
}

void EngravingItem::reset_transposeMode()
{
    reset(Pid::TRANSPOSE_MODE);
}

QVariant EngravingItem::get_tiePlacement() const
{
    // The tie placement passes through uncast.
    return get(Pid::TIE_PLACEMENT);
}

void EngravingItem::set_tiePlacement(const QVariant& v)
{
    set(Pid::TIE_PLACEMENT, v);
}

void EngravingItem::reset_tiePlacement()
{
    reset(Pid::TIE_PLACEMENT);
}

QVariant EngravingItem::get_minLength() const
{
    // The minimum length is returned raw.
    return get(Pid::MIN_LENGTH);
}

void EngravingItem::set_minLength(const QVariant& v)
{
    set(Pid::MIN_LENGTH, v);
}

void EngravingItem::reset_minLength()
{
    reset(Pid::MIN_LENGTH);
}

QVariant EngravingItem::get_partialSpannerDirection() const
{
    // The partial spanner direction is returned raw.
    return get(Pid::PARTIAL_SPANNER_DIRECTION);
}

void EngravingItem::set_partialSpannerDirection(const QVariant& v)
{
    set(Pid::PARTIAL_SPANNER_DIRECTION, v);
}

void EngravingItem::reset_partialSpannerDirection()
{
    reset(Pid::PARTIAL_SPANNER_DIRECTION);
}

bool EngravingItem::get_positionLinkedToMaster() const
{
    // The three linked-to-master flags (position, appearance and text) are separate bool Pids.
    return qvariant_cast<bool>(get(Pid::POSITION_LINKED_TO_MASTER));
}

void EngravingItem::set_positionLinkedToMaster(bool v)
{
    set(Pid::POSITION_LINKED_TO_MASTER, QVariant::fromValue(v));
}

void EngravingItem::reset_positionLinkedToMaster()
{
    reset(Pid::POSITION_LINKED_TO_MASTER);
}

bool EngravingItem::get_appearanceLinkedToMaster() const
{
    // The appearance link is independent of the position link.
    return qvariant_cast<bool>(get(Pid::APPEARANCE_LINKED_TO_MASTER));
}

void EngravingItem::set_appearanceLinkedToMaster(bool v)
{
    set(Pid::APPEARANCE_LINKED_TO_MASTER, QVariant::fromValue(v));
}

void EngravingItem::reset_appearanceLinkedToMaster()
{
    reset(Pid::APPEARANCE_LINKED_TO_MASTER);
}

bool EngravingItem::get_textLinkedToMaster() const
{
    // The text link is the third linked flag.
    return qvariant_cast<bool>(get(Pid::TEXT_LINKED_TO_MASTER));
}

void EngravingItem::set_textLinkedToMaster(bool v)
{
    set(Pid::TEXT_LINKED_TO_MASTER, QVariant::fromValue(v));
}

void EngravingItem::reset_textLinkedToMaster()
{
    reset(Pid::TEXT_LINKED_TO_MASTER);
}

bool EngravingItem::get_excludeFromParts() const
{
    // The exclude-from-parts flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::EXCLUDE_FROM_PARTS));
}

void EngravingItem::set_excludeFromParts(bool v)
{
    set(Pid::EXCLUDE_FROM_PARTS, QVariant::fromValue(v));
}

void EngravingItem::reset_excludeFromParts()
{
    reset(Pid::EXCLUDE_FROM_PARTS);
}

int EngravingItem::get_stringsCount() const
{
    // stringsCount reads Pid::STRINGS_COUNT, separate from fretStrings, which uses Pid::STRINGS.
    return qvariant_cast<int>(get(Pid::STRINGS_COUNT));
}

void EngravingItem::set_stringsCount(int v)
{
    set(Pid::STRINGS_COUNT, QVariant::fromValue(v));
}

void EngravingItem::reset_stringsCount()
{
    reset(Pid::STRINGS_COUNT);
}

QVariant EngravingItem::get_preset() const
{
    // The preset is returned raw.
    return get(Pid::PRESET);
}

void EngravingItem::set_preset(const QVariant& v)
{
    set(Pid::PRESET, v);
}

void EngravingItem::reset_preset()
{
    reset(Pid::PRESET);
}

QVariant EngravingItem::get_visibleStrings() const
{
    // The visible strings pass through uncast.
    return get(Pid::VISIBLE_STRINGS);
}

void EngravingItem::set_visibleStrings(const QVariant& v)
{
    set(Pid::VISIBLE_STRINGS, v);
}

void EngravingItem::reset_visibleStrings()
{
    reset(Pid::VISIBLE_STRINGS);
}

QVariant EngravingItem::get_scoreFont() const
{
    // The score font is returned raw.
    return get(Pid::SCORE_FONT);
}

void EngravingItem::set_scoreFont(const QVariant& v)
{
    set(Pid::SCORE_FONT, v);
}

void EngravingItem::reset_scoreFont()
{
    reset(Pid::SCORE_FONT);
}

double EngravingItem::get_symbolsSize() const
{
    // The symbols size is a double on its own Pid.
    return qvariant_cast<double>(get(Pid::SYMBOLS_SIZE));
}

void EngravingItem::set_symbolsSize(double v)
{
    set(Pid::SYMBOLS_SIZE, QVariant::fromValue(v));
}

void EngravingItem::reset_symbolsSize()
{
    reset(Pid::SYMBOLS_SIZE);
}

double EngravingItem::get_symbolAngle() const
{
    // The symbol angle is a double.
    return qvariant_cast<double>(get(Pid::SYMBOL_ANGLE));
}

void EngravingItem::set_symbolAngle(double v)
{
    set(Pid::SYMBOL_ANGLE, QVariant::fromValue(v));
}

void EngravingItem::reset_symbolAngle()
{
    reset(Pid::SYMBOL_ANGLE);
}

bool EngravingItem::get_applyToAllStaves() const
{
    // The apply-to-all-staves flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::APPLY_TO_ALL_STAVES));
}

void EngravingItem::set_applyToAllStaves(bool v)
{
    set(Pid::APPLY_TO_ALL_STAVES, QVariant::fromValue(v));
}

void EngravingItem::reset_applyToAllStaves()
{
    reset(Pid::APPLY_TO_ALL_STAVES);
}

bool EngravingItem::get_isCourtesy() const
{
    // The courtesy flag uses Pid::IS_COURTESY, not SHOW_COURTESY_SIG.
    return qvariant_cast<bool>(get(Pid::IS_COURTESY));
}

void EngravingItem::set_isCourtesy(bool v)
{
    set(Pid::IS_COURTESY, QVariant::fromValue(v));
}

void EngravingItem::reset_isCourtesy()
{
    reset(Pid::IS_COURTESY);
}

bool EngravingItem::get_excludeVerticalAlign() const
{
    // The vertical-alignment exclusion is a bool.
    return qvariant_cast<bool>(get(Pid::EXCLUDE_VERTICAL_ALIGN));
}

void EngravingItem::set_excludeVerticalAlign(bool v)
{
    set(Pid::EXCLUDE_VERTICAL_ALIGN, QVariant::fromValue(v));
}

void EngravingItem::reset_excludeVerticalAlign()
{
    reset(Pid::EXCLUDE_VERTICAL_ALIGN);
}

QVariant EngravingItem::get_playCountTextSetting() const
{
    // The text setting and the custom text are separate raw Pids.
    return get(Pid::PLAY_COUNT_TEXT_SETTING);
}

void EngravingItem::set_playCountTextSetting(const QVariant& v)
{
    set(Pid::PLAY_COUNT_TEXT_SETTING, v);
}

void EngravingItem::reset_playCountTextSetting()
{
    reset(Pid::PLAY_COUNT_TEXT_SETTING);
}

QVariant EngravingItem::get_playCountText() const
{
    // playCountText reads Pid::PLAY_COUNT_CUSTOM_TEXT.
    return get(Pid::PLAY_COUNT_CUSTOM_TEXT);
}

void EngravingItem::set_playCountText(const QVariant& v)
{
    set(Pid::PLAY_COUNT_CUSTOM_TEXT, v);
}

void EngravingItem::reset_playCountText()
{
    reset(Pid::PLAY_COUNT_CUSTOM_TEXT);
}

bool EngravingItem::get_alignWithOtherRests() const
{
    // The rest alignment flag is cast to bool.
    return qvariant_cast<bool>(get(Pid::ALIGN_WITH_OTHER_RESTS));
}

void EngravingItem::set_alignWithOtherRests(bool v)
{
    set(Pid::ALIGN_WITH_OTHER_RESTS, QVariant::fromValue(v));
}

void EngravingItem::reset_alignWithOtherRests()
{
    reset(Pid::ALIGN_WITH_OTHER_RESTS);
}

}
