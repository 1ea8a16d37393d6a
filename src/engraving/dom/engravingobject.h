#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <vector>

#include "global/allocator.h"
#include "global/types/string.h"
#include "global/types/translatablestring.h"

#include "engraving/infrastructure/eid.h"
#include "engraving/types/idsfwd.h"
#include "engraving/types/propertyvalue.h"
#include "engraving/types/types.h"

#include "property.h"

namespace tes::engraving {
class EngravingObject;
class EngravingItem;
class Score;
class MasterScore;
class MStyle;
class LinkedObjects;

using track_idx_t = size_t;

//! Voices per staff: track = staff index x kVoices + voice.
static constexpr size_t kVoices = 4;
using staff_idx_t = size_t;
using voice_idx_t = size_t;

//! One binding of a style setting to a property.
struct StyledProperty {
    Sid sid = static_cast<Sid>(-1); // Sid::NOSTYLE; the values are in style/styledef.h
    Pid pid = Pid::END;
};

using ElementStyle = std::vector<StyledProperty>;

using EngravingObjectList = std::vector<EngravingObject*>;

//! Which items EngravingObject::getChildren() lists.
enum class ChildrenFilter : uint8_t {
    ALL,
    VISIBLE_ONLY,
};

//! The root of every object of a score's object tree: its type, its place in the
//! tree, its score, its linked copies and the binding of its styled properties.
class EngravingObject
{
public:
    static const ElementStyle EMPTY_STYLE;

    EngravingObject(const ElementType& type, EngravingObject* parent);
    EngravingObject(const EngravingObject& se);
    virtual ~EngravingObject();

    EngravingObject& operator=(const EngravingObject&) = delete;

    ElementType type() const { return m_type; }
    bool isType(ElementType t) const { return t == m_type; }
    const char* typeName() const;
    virtual orva::TranslatableString typeUserName() const;
    virtual orva::String translatedTypeUserName() const;

    Score* score() const { return m_score; }
    MasterScore* masterScore() const;
    virtual void setScore(Score* s);
    bool onSameScore(const EngravingObject* other) const { return m_score == other->m_score; }
    const MStyle& style() const;

    EngravingObject* parent() const { return m_parent; }
    EngravingObject* explicitParent() const { return m_isParentExplicitlySet ? m_parent : nullptr; }
    bool isParentExplicitlySet() const { return m_isParentExplicitlySet; }
    void setParent(EngravingObject* p) { setParentInternal(p); }
    void resetExplicitParent() { m_isParentExplicitlySet = false; }
    void moveToDummy();

    const EngravingObjectList& children() const
    {
        if (m_childHoles) {
            compactChildren();
        }
        return m_children;
    }
    //! Every item the object's scan reaches, itself excluded; empty for a leaf.
    std::vector<EngravingItem*> getChildren(ChildrenFilter filter = ChildrenFilter::ALL) const;
    virtual void scanElements(std::function<void(EngravingItem*)> func);

    EID eid() const;
    void setEID(EID id);
    EID assignNewEID();

    // Properties
    virtual EngravingObject* propertyDelegate(Pid) { return nullptr; }
    virtual PropertyValue getProperty(Pid) const = 0;
    virtual bool setProperty(Pid, const PropertyValue&) = 0;
    virtual PropertyValue propertyDefault(Pid) const;
    virtual void resetProperty(Pid id);
    virtual bool sizeIsSpatiumDependent() const { return true; }
    virtual bool offsetIsSpatiumDependent() const { return true; }
    virtual void reset();

    virtual void initElementStyle(const ElementStyle* ss);
    virtual const ElementStyle* styledProperties() const { return m_elementStyle; }
    virtual PropertyFlags* propertyFlagsList() const { return m_propertyFlagsList; }
    virtual PropertyFlags propertyFlags(Pid) const;
    virtual void setPropertyFlags(Pid, PropertyFlags);
    virtual Sid getPropertyStyle(Pid) const;
    virtual void styleChanged();
    bool isStyled(Pid pid) const { return propertyFlags(pid) == PropertyFlags::STYLED; }
    PropertyValue styleValue(Pid, Sid) const;

    virtual void undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps);
    void undoChangeProperty(Pid id, const PropertyValue& v) { undoChangeProperty(id, v, propertyFlags(id)); }
    void undoResetProperty(Pid id);
    void undoPushProperty(Pid);

    // Linked copies
    LinkedObjects* links() const { return m_links; }
    void linkTo(EngravingObject*);
    void setLinks(LinkedObjects* le) { m_links = le; }
    bool isLinked(EngravingObject* se = nullptr) const;
    EngravingObjectList linkList() const;
    void unlink();
    virtual void undoUnlink();

    virtual void setParentInternal(EngravingObject* p);
    virtual int getPropertyFlagsIdx(Pid id) const;
    virtual EngravingObjectList linkListForPropertyPropagation() const { return linkList(); }
    virtual bool isEngravingItem() const { return false; }

    bool isSpanner() const;
    bool isSpannerSegment() const;
    bool isSLine() const;
    bool isSLineSegment() const;
    bool isTextBase() const;

#define TES_IS_TYPE(name, t) bool is##name() const { return m_type == ElementType::t; }
    TES_IS_TYPE(Score, SCORE)
    TES_IS_TYPE(Part, PART)
    TES_IS_TYPE(Staff, STAFF)
    TES_IS_TYPE(Note, NOTE)
    TES_IS_TYPE(Chord, CHORD)
    TES_IS_TYPE(Rest, REST)
    TES_IS_TYPE(MMRest, MMREST)
    TES_IS_TYPE(MeasureRepeat, MEASURE_REPEAT)
    TES_IS_TYPE(Measure, MEASURE)
    TES_IS_TYPE(Segment, SEGMENT)
    TES_IS_TYPE(System, SYSTEM)
    TES_IS_TYPE(Page, PAGE)
    TES_IS_TYPE(HBox, HBOX)
    TES_IS_TYPE(VBox, VBOX)
    TES_IS_TYPE(TBox, TBOX)
    TES_IS_TYPE(FBox, FBOX)
    TES_IS_TYPE(BracketItem, BRACKET_ITEM)
    TES_IS_TYPE(Parenthesis, PARENTHESIS)
    TES_IS_TYPE(Harmony, HARMONY)
    TES_IS_TYPE(RootItem, ROOT_ITEM)
    TES_IS_TYPE(Dummy, DUMMY)
    TES_IS_TYPE(Tuplet, TUPLET)
    TES_IS_TYPE(BarLine, BAR_LINE)
    TES_IS_TYPE(Clef, CLEF)
    TES_IS_TYPE(KeySig, KEYSIG)
    TES_IS_TYPE(TimeSig, TIMESIG)
    TES_IS_TYPE(MeasureNumber, MEASURE_NUMBER)
    TES_IS_TYPE(LaissezVib, LAISSEZ_VIB)
#undef TES_IS_TYPE
    bool isChordRest() const { return isChord() || isRest() || isMMRest() || isMeasureRepeat(); }
    bool isMeasureBase() const { return isMeasure() || isHBox() || isVBox() || isTBox() || isFBox(); }
    bool isBox() const { return isHBox() || isVBox() || isTBox() || isFBox(); }

protected:
    void doSetScore(Score* score);

private:
    void doSetParent(EngravingObject* p);
    void addChild(EngravingObject* o);
    void removeChild(EngravingObject* o);
    void compactChildren() const;

    const ElementStyle* m_elementStyle = &EMPTY_STYLE;
    PropertyFlags* m_propertyFlagsList = nullptr;
    LinkedObjects* m_links = nullptr;
    Score* m_score = nullptr;
    ElementType m_type = ElementType::INVALID;
    // A large children list loses its children by leaving a hole (null) where each stood,
    // closed up in one go later, and is searched outwards from where the last child left: a
    // parent that gives up thousands of children in order, oldest or newest first (the
    // measures parked on the dummy, handed to the systems by layout), finds each at once and
    // moves nothing per child. Outside this class the list never shows a hole.
    mutable uint32_t m_childSearchFrom = 0;
    EngravingObject* m_parent = nullptr;
    bool m_isParentExplicitlySet = false;
    mutable uint32_t m_childHoles = 0;
    mutable EngravingObjectList m_children;
};

//! How a change travels to one linked copy.
enum class PropertyPropagation : uint8_t {
    NONE = 0,
    PROPAGATE = 1,
    UNLINK = 2,
};

void changeProperties(EngravingObject* o, Pid p, const PropertyValue& v, PropertyFlags ps);
void changeProperty(EngravingObject* o, Pid p, const PropertyValue& v, PropertyFlags ps);
}
