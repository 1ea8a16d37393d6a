#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "global/globaltypes.h"
#include "global/types/bytearray.h"
#include "global/types/color.h"
#include "global/types/flags.h"
#include "global/types/geometry.h"

#include "engraving/infrastructure/shape.h"
#include "engraving/iengravingfont.h"
#include "engraving/types/idsfwd.h"

#include "engravingobject.h"

namespace orva::draw {
class Painter;
}

namespace tes::engraving {
class AccessibleItem;
class EditData;
class ElementGroup;
class IEngravingConfiguration;
class Measure;
class MeasureBase;
class Page;
class Parenthesis;
class Part;
class Staff;
class StaffType;
class System;
class XmlReader;
namespace rendering {
struct PaintOptions;
}
using rendering::PaintOptions;

enum class ElementFlag : uint32_t {
    NOTHING = 0x0,
    DROP_TARGET = 0x1,
    NOT_SELECTABLE = 0x2,
    MOVABLE = 0x4,
    COMPOSITION = 0x8,
    ON_STAFF = 0x10,
    SELECTED = 0x20,
    GENERATED = 0x40,
    INVISIBLE = 0x80,
    NO_AUTOPLACE = 0x100,
    SYSTEM = 0x200,
    PLACE_ABOVE = 0x400,
    SIZE_NOT_SPATIUM_DEPENDENT = 0x800,

    // Measures and frames
    REPEAT_END = 0x1000,
    REPEAT_START = 0x2000,
    REPEAT_JUMP = 0x4000,
    IRREGULAR = 0x8000,
    LINE_BREAK = 0x10000,
    PAGE_BREAK = 0x20000,
    SECTION_BREAK = 0x40000,
    NO_BREAK = 0x80000,
    // Measures and segments: the system header and trailer
    HEADER = 0x100000,
    TRAILER = 0x200000,
    // Segments
    ENABLED = 0x2000000,
    EMPTY = 0x4000000,
    END_OF_MEASURE_CHANGE = 0x10000000,
    // Score writer: a segment whose Segment element a write has emitted
    WRITTEN = 0x8000000,
};

//! A set of ElementFlag bits.
struct ElementFlags {
    uint32_t bits = 0;

    constexpr ElementFlags() = default;
    constexpr ElementFlags(uint32_t b)
        : bits(b) {}
    constexpr ElementFlags(ElementFlag f)
        : bits(static_cast<uint32_t>(f)) {}
    constexpr operator uint32_t() const { return bits; }
};

inline constexpr ElementFlags operator|(ElementFlag a, ElementFlag b)
{
    return ElementFlags(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

inline constexpr ElementFlags operator|(ElementFlags a, ElementFlag b)
{
    return ElementFlags(a.bits | static_cast<uint32_t>(b));
}

//! A grip of an item in edit mode; the meaning of values from START on belongs to
//! the item kinds that have grips.
enum class Grip : int8_t {
    NO_GRIP = -1,
    START = 0,
    END = 1,
    MIDDLE = 2,
    APERTURE = 3,
};

//! Whether EngravingItem::childrenItems() lists the direct children or the whole subtree.
enum class ChildrenDepth : uint8_t {
    DIRECT,
    SUBTREE,
};

//! Whether an edit of an item also reaches its linked copies in other staves and parts.
enum class LinkedCopies : uint8_t {
    SKIP,
    INCLUDE,
};

//! Who put a parenthesis on an item: the user, or the program (layout, import),
//! which takes away only the parentheses it put there.
enum class ParenthesisOrigin : uint8_t {
    USER,
    GENERATED,
};

//! The access mode of layout-data readers.
enum class LD_ACCESS : uint8_t {
    NORMAL = 0,
    BEFORE_LAYOUT = 1,
    MAYBE_NOTINITED = 2,
    IN_LAYOUT = 3,
};

struct BarBeat {
    int bar = 0;
    int displayedBar = 0;
    double beat = 0.0;
};

//! The base of every placeable item of a score.
class EngravingItem : public EngravingObject
{
public:
    //! The results of layout for one item, created on first use.
    class LayoutData
    {
    public:
        virtual ~LayoutData() = default;

        virtual void reset();
        virtual bool isValid() const { return shape(LD_ACCESS::MAYBE_NOTINITED).bbox().width() > 0.0
                                              && shape(LD_ACCESS::MAYBE_NOTINITED).bbox().height() > 0.0; }

        const EngravingItem* item() const { return m_item; }

        int8_t offsetChanged() const { return m_offsetChanged; }
        void setOffsetChanged(int8_t v) { m_offsetChanged = v; }
        const orva::PointF& changePositionOfDragElement() const { return m_changePosition; }
        void setChangePositionOfDragElement(const orva::PointF& p) { m_changePosition = p; }

        bool isSkipDraw() const { return m_isSkipDraw; }
        void setIsSkipDraw(bool v) { m_isSkipDraw = v; }

        double mag() const { return m_mag; }
        void setMag(double v) { m_mag = v; }

        const orva::PointF& pos() const { return m_pos; }
        void setPos(const orva::PointF& p) { m_pos = p; }
        void setPos(double x, double y) { m_pos = orva::PointF(x, y); }
        void setPosX(double x) { m_pos.setX(x); }
        void setPosY(double y) { m_pos.setY(y); }
        void move(const orva::PointF& p) { m_pos += p; }

        const orva::RectF& bbox(LD_ACCESS mode = LD_ACCESS::NORMAL) const;
        void setBbox(const orva::RectF& r);
        void setBbox(double x, double y, double w, double h) { setBbox(orva::RectF(x, y, w, h)); }
        void addBbox(const orva::RectF& r);
        void clearBbox() { m_shape.clear(); }

        Shape shape(LD_ACCESS mode = LD_ACCESS::NORMAL) const;
        const Shape& storedShape() const { return m_shape; }
        //! What shape() returns, without the copy: the stored shape itself, or the shape with
        //! the parentheses' outline made in scratch.
        const Shape& shapeRef(Shape& scratch) const;
        void setShape(const Shape& s) { m_shape = s; }
        void clearShape() { m_shape.clear(); }

        const Shape& mask() const { return m_mask; }
        void setMask(const Shape& s) { m_mask = s; }

        EngravingItem* itemSnappedBefore() const { return m_itemSnappedBefore; }
        EngravingItem* itemSnappedAfter() const { return m_itemSnappedAfter; }
        void connectItemSnappedBefore(EngravingItem* itemBefore);
        void connectItemSnappedAfter(EngravingItem* itemAfter);
        void disconnectItemSnappedBefore();
        void disconnectItemSnappedAfter();
        //! Clears every snapping link of the owner and their back links.
        void disconnectSnappedItems();

        double staffCenteringInfoUp() const { return m_centeringUp; }
        double staffCenteringInfoDown() const { return m_centeringDown; }
        void setStaffCenteringInfo(double up, double down) { m_centeringUp = up; m_centeringDown = down; }

        void dump(std::stringstream& ss) const;

    protected:
        virtual void supDump(std::stringstream&) const {}

    private:
        friend class EngravingItem;

        int8_t m_offsetChanged = 0;
        orva::PointF m_changePosition;
        EngravingItem* m_item = nullptr;
        bool m_isSkipDraw = false;
        double m_mag = 1.0;
        orva::PointF m_pos;
        Shape m_shape;
        Shape m_mask;
        EngravingItem* m_itemSnappedBefore = nullptr;
        EngravingItem* m_itemSnappedAfter = nullptr;
        double m_centeringUp = 0.0;
        double m_centeringDown = 0.0;
    };

    EngravingItem(const ElementType& type, EngravingObject* parent = nullptr, ElementFlags flags = 0);
    EngravingItem(const EngravingItem&, bool link = false);
    ~EngravingItem() override;

    EngravingItem& operator=(const EngravingItem&) = delete;

    bool isEngravingItem() const override { return true; }

    virtual EngravingItem* clone() const = 0;
    //! A clone linked to this item through the undo stack (unlinked without a score).
    virtual EngravingItem* linkedClone();
    virtual EngravingItem* elementBase() const { return const_cast<EngravingItem*>(this); }

    //! The parent if it is an item; null for a parent that is not (a score, a part) or none.
    EngravingItem* parentItem(bool explicitParent = true) const;
    std::vector<EngravingItem*> childrenItems(ChildrenDepth depth = ChildrenDepth::DIRECT) const;

    //! This item or the nearest explicit ancestor of that type; null when there is none.
    EngravingItem* findAncestor(ElementType t);
    const EngravingItem* findAncestor(ElementType t) const;
    //! The measure above this item (or the item itself); null outside a measure.
    Measure* findMeasure();
    const Measure* findMeasure() const;
    //! The measure or frame above this item (or the item itself); null outside one.
    MeasureBase* findMeasureBase();
    const MeasureBase* findMeasureBase() const;

    // Layout data
    const LayoutData* ldata() const { return ldataInternal(); }
    LayoutData* mutldata() { return mutldataInternal(); }
    virtual LayoutData* createLayoutData() const { return new LayoutData(); }
    virtual const LayoutData* ldataInternal() const;
    virtual LayoutData* mutldataInternal();

    // Flags
    bool flag(ElementFlag f) const { return uint32_t(m_flags) & uint32_t(f); }
    void setFlag(ElementFlag f, bool v);
    ElementFlags flags() const { return m_flags; }
    bool selected() const { return flag(ElementFlag::SELECTED); }
    virtual void setSelected(bool f) { setFlag(ElementFlag::SELECTED, f); }
    bool visible() const { return !flag(ElementFlag::INVISIBLE); }
    virtual void setVisible(bool f);
    bool generated() const { return flag(ElementFlag::GENERATED); }
    void setGenerated(bool val) { setFlag(ElementFlag::GENERATED, val); }
    bool systemFlag() const { return flag(ElementFlag::SYSTEM); }
    void setSystemFlag(bool v) { setFlag(ElementFlag::SYSTEM, v); }
    bool placeAbove() const { return placement() == PlacementV::ABOVE; }
    bool placeBelow() const { return placement() == PlacementV::BELOW; }
    virtual bool placeMultiple() const { return true; }
    bool visitMark() const { return m_visitMark; }
    void setVisitMark(bool v) { m_visitMark = v; }

    // Positions
    virtual orva::PointF pos() const;
    virtual double x() const;
    virtual double y() const;
    virtual void setPos(double x, double y);
    virtual void setPos(const orva::PointF& p);
    virtual void move(const orva::PointF& s);
    orva::PointF systemPos() const;
    virtual orva::PointF pagePos() const;
    virtual orva::PointF canvasPos() const;
    double pageX() const;
    double canvasX() const;
    orva::PointF mapFromCanvas(const orva::PointF& p) const { return p - canvasPos(); }
    orva::RectF canvasBoundingRect(LD_ACCESS mode = LD_ACCESS::NORMAL) const;
    orva::RectF pageBoundingRect(LD_ACCESS mode = LD_ACCESS::NORMAL) const;
    bool contains(const orva::PointF& p) const;
    bool intersects(const orva::RectF& r) const;
    bool hitShapeContains(const orva::PointF& p) const;
    bool hitShapeIntersects(const orva::RectF& r) const;
    virtual Shape hitShape() const;
    virtual orva::RectF hitBBox() const;
    Shape canvasHitShape() const { return hitShape().translated(canvasPos()); }

    const orva::PointF& offset() const { return m_offset; }
    virtual void setOffset(const orva::PointF& o) { m_offset = o; }
    void setOffset(double x, double y) { setOffset(orva::PointF(x, y)); }
    void setOffsetChanged(bool v, bool absolute = true, const orva::PointF& diff = orva::PointF());

    // Time
    virtual Fraction tick() const;
    virtual Fraction rtick() const;
    Fraction beat() const;
    BarBeat barbeat() const;
    virtual orva::String formatBarsAndBeats() const;

    virtual int subtype() const { return -1; }

    // Edit protocol
    virtual std::unique_ptr<ElementGroup> getDragGroup(std::function<bool(const EngravingItem*)> isDragged);
    virtual void startDrag(EditData&);
    virtual orva::RectF drag(EditData&);
    virtual void endDrag(EditData&);
    virtual std::vector<orva::LineF> dragAnchorLines() const { return {}; }
    virtual bool isEditable() const { return !flag(ElementFlag::GENERATED); }
    virtual bool needStartEditingAfterSelecting() const { return false; }
    virtual void startEdit(EditData&);
    virtual bool isEditAllowed(EditData&) const;
    virtual bool edit(EditData&);
    virtual void startDragGrip(EditData&);
    virtual void dragGrip(EditData&);
    virtual void endDragGrip(EditData&);
    virtual void endEdit(EditData&);
    virtual void editCut(EditData&) {}
    virtual void editCopy(EditData&) {}
    virtual bool nextGrip(EditData&) const;
    virtual bool prevGrip(EditData&) const;
    virtual std::vector<orva::LineF> gripAnchorLines(Grip) const { return {}; }
    virtual int gripsCount() const { return 0; }
    virtual Grip initialEditModeGrip() const { return Grip::NO_GRIP; }
    virtual Grip defaultGrip() const { return Grip::NO_GRIP; }
    virtual std::vector<orva::PointF> gripsPositions(const EditData&) const { return {}; }
    bool hasGrips() const { return gripsCount() > 0; }
    void updateGrips(EditData&) const;
    std::vector<orva::LineF> genericDragAnchorLines() const;

    // Track, staff, voice
    track_idx_t track() const { return m_track; }
    virtual void setTrack(track_idx_t val);
    virtual int z() const;
    virtual void setZ(int val) { m_z = val; }
    staff_idx_t staffIdx() const;
    void setStaffIdx(staff_idx_t val);
    virtual staff_idx_t vStaffIdx() const { return staffIdx(); }
    staff_idx_t effectiveStaffIdx() const;
    voice_idx_t voice() const;
    void setVoice(voice_idx_t v);
    bool hasStaff() const { return m_track != orva::nidx; }
    //! Null for an item without a track or score, or whose staff index is out of range.
    Staff* staff() const;
    //! Null when staff() is null.
    const StaffType* staffType() const;
    bool onTabStaff() const;
    //! Null when staff() is null.
    Part* part() const;

    virtual void add(EngravingItem*);
    virtual void remove(EngravingItem*);
    virtual void added() {}
    virtual void removed() {}
    virtual void change(EngravingItem* o, EngravingItem* n);

    double spatium() const;
    virtual void spatiumChanged(double oldValue, double newValue);
    virtual void localSpatiumChanged(double oldValue, double newValue);
    double magS() const;
    double defaultSpatium() const;
    bool concertPitch() const;
    double styleP(Sid idx) const;

    virtual void dump() const;

    virtual orva::TranslatableString subtypeUserName() const { return {}; }
    virtual orva::String translatedSubtypeUserName() const;

    virtual void setColor(const orva::Color& c) { m_color = c; }
    virtual orva::Color color() const { return m_color; }
    orva::Color curColor(const PaintOptions& opt) const;
    orva::Color curColor(bool isVisible, const PaintOptions& opt) const;
    virtual orva::Color curColor(bool isVisible, orva::Color normalColor, const PaintOptions& opt) const;

    // Clipboard
    virtual orva::ByteArray mimeData(const orva::PointF& dragOffset = orva::PointF()) const;
    //! The type of the first item in clipboard data; INVALID when there is none.
    static ElementType readType(XmlReader& node, orva::PointF* dragOffset, Fraction* duration);
    //! A new item read from clipboard data, under the score's dummy; null when the
    //! data names no item the factory makes.
    static EngravingItem* readMimeData(Score* score, const orva::ByteArray& data, orva::PointF* dragOffset,
                                       Fraction* duration);

    virtual bool acceptDrop(EditData&) const { return false; }
    virtual EngravingItem* drop(EditData&) { return nullptr; }

    virtual bool collectForDrawing() const;
    bool isPrintable() const;
    virtual bool isPlayable() const;
    virtual double absoluteFromSpatium(const Spatium& sp) const { return sp.val() * spatium(); }

    virtual bool isSystemObjectBelowBottomStaff() const;
    bool isTopSystemObject() const;
    virtual bool isMovable() const { return flag(ElementFlag::MOVABLE); }
    bool isInteractionAvailable() const;

    bool autoplace() const;
    virtual void setAutoplace(bool v) { setFlag(ElementFlag::NO_AUTOPLACE, !v); }
    virtual bool isUserModified() const;

    // Properties
    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid) const override;
    bool sizeIsSpatiumDependent() const override { return !flag(ElementFlag::SIZE_NOT_SPATIUM_DEPENDENT); }
    bool offsetIsSpatiumDependent() const override;
    void reset() override;
    void undoChangeProperty(Pid id, const PropertyValue& val, PropertyFlags ps) override;
    using EngravingObject::undoChangeProperty;
    void scanElements(std::function<void(EngravingItem*)> func) override;
    bool custom(Pid) const;
    void undoSetVisible(bool v);

    PlacementV placement() const;
    void setPlacement(PlacementV val) { setFlag(ElementFlag::PLACE_ABOVE, val == PlacementV::ABOVE); }

    // Symbols
    void drawSymbol(SymId id, orva::draw::Painter* p, const orva::PointF& o = orva::PointF(), double scale = 1.0) const;
    void drawSymbols(const SymIdList&, orva::draw::Painter* p, const orva::PointF& o = orva::PointF(), double scale = 1.0) const;
    void drawSymbols(const SymIdList&, orva::draw::Painter* p, const orva::PointF& o, const orva::SizeF& scale) const;
    double symHeight(SymId id) const;
    double symWidth(SymId id) const;
    double symWidth(const SymIdList&) const;
    double symAdvance(SymId id) const;
    orva::RectF symBbox(SymId id) const;
    orva::RectF symBbox(const SymIdList&) const;
    virtual Shape symShapeWithCutouts(SymId id) const;
    orva::PointF symSmuflAnchor(SymId symId, SmuflAnchorId anchorId) const;
    bool symIsValid(SymId id) const;

    // Navigation
    //! The next or previous item in navigation order; null at the end.
    virtual EngravingItem* nextElement();
    virtual EngravingItem* prevElement();
    virtual EngravingItem* nextSegmentElement();
    virtual EngravingItem* prevSegmentElement();
    virtual bool isBefore(const EngravingItem* other) const;

    // Accessibility
    virtual void setupAccessible();
    virtual orva::String accessibleInfo() const { return translatedTypeUserName(); }
    virtual orva::String screenReaderInfo() const { return accessibleInfo(); }
    virtual orva::String accessibleExtraInfo() const { return orva::String(); }
    bool accessibleEnabled() const { return m_accessibleEnabled; }
    void setAccessibleEnabled(bool enabled) { m_accessibleEnabled = enabled; }
    std::shared_ptr<AccessibleItem> accessible() const { return m_accessible; }
    void initAccessibleIfNeed();
    void notifyAboutNameChanged();

    // Layout requests
    virtual void triggerLayout() const;
    virtual void triggerLayoutAll() const;
    virtual void triggerLayoutToEnd() const;

    // Parentheses
    ParenthesesMode parenthesesMode() const;
    //! Adds or removes parentheses through the undo stack; does nothing without a score.
    //! Removing takes away only a parenthesis of the same origin.
    virtual void setParenthesesMode(const ParenthesesMode& v, LinkedCopies linked = LinkedCopies::INCLUDE,
                                    ParenthesisOrigin origin = ParenthesisOrigin::USER);
    void setHasLeftParenthesis(bool has, LinkedCopies linked = LinkedCopies::INCLUDE,
                               ParenthesisOrigin origin = ParenthesisOrigin::USER);
    void setHasRightParenthesis(bool has, LinkedCopies linked = LinkedCopies::INCLUDE,
                                ParenthesisOrigin origin = ParenthesisOrigin::USER);
    //! Null while the item has no parenthesis on that side.
    Parenthesis* leftParen() const { return m_leftParenthesis; }
    Parenthesis* rightParen() const { return m_rightParenthesis; }

    // Linked copies
    //! The linked copy of this item in that score; null when it has none there.
    virtual EngravingItem* findLinkedInScore(const Score* score) const;
    //! The member of this item's link list on that staff; null without links or when none is there.
    EngravingItem* findLinkedInStaff(const Staff* staff) const;
    PropertyPropagation propertyPropagation(const EngravingItem* destinationItem, Pid propertyId) const;
    virtual bool isPropertyLinkedToMaster(Pid id) const;
    virtual bool isUnlinkedFromMaster() const;
    void unlinkPropertyFromMaster(Pid id);
    void relinkPropertyToMaster(Pid id);
    void relinkPropertiesToMaster(PropertyGroup propGroup);
    virtual bool canBeExcludedFromOtherParts() const { return false; }
    virtual void manageExclusionFromParts(bool exclude);
    bool excludeFromOtherParts() const { return m_excludeFromOtherParts; }

    virtual double mag() const;
    virtual double baseLine() const { return -height(); }
    double height() const { return ldata()->bbox().height(); }
    double width() const { return ldata()->bbox().width(); }
    virtual orva::PointF staffOffset() const;

    virtual bool allowTimeAnchor() const { return true; }
    virtual bool hasVoiceAssignmentProperties() const { return false; }
    bool appliesToAllVoicesInInstrument() const;
    void setInitialTrackAndVoiceAssignment(track_idx_t track, bool curVoiceOnly);
    void checkVoiceAssignmentCompatibleWithTrack();
    virtual bool elementAppliesToTrack(const track_idx_t refTrack) const;
    static bool elementAppliesToTrack(const track_idx_t elementTrack, const track_idx_t refTrack,
                                      const VoiceAssignment voiceAssignment, const Part* part);
    void setPlacementBasedOnVoiceAssignment(DirectionV styledDirection);

    void deleteLater();
    void undoAddElement(EngravingItem* element, LinkedCopies linked = LinkedCopies::INCLUDE);

    const IEngravingConfiguration* configuration() const;

    static bool elementLessThan(const EngravingItem* e1, const EngravingItem* e2);

protected:
    virtual std::shared_ptr<AccessibleItem> createAccessible();
    void doInitAccessible();

    mutable int m_z = -1;
    orva::Color m_color;

private:
    bool m_positionLinkedToMaster = true;
    bool m_appearanceLinkedToMaster = true;
    bool m_excludeFromOtherParts = false;
    bool m_visitMark = false;
    track_idx_t m_track = orva::nidx;
    std::shared_ptr<AccessibleItem> m_accessible;
    bool m_accessibleEnabled = false;
    orva::PointF m_offset;
    Spatium m_minDistance;
    ElementFlags m_flags = 0;
    bool m_excludeVerticalAlign = false;
    mutable LayoutData* m_layoutData = nullptr;
    Parenthesis* m_leftParenthesis = nullptr;
    Parenthesis* m_rightParenthesis = nullptr;
};

using ElementPtr = std::shared_ptr<EngravingItem>;
}
