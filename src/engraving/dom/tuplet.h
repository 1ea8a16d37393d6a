#pragma once

// A group of notes played in another time than written, such as a triplet. The tuplet is
// parented to the measure it starts in but lives in no segment: its members reach it through
// their tuplet link, and it reaches them through its element list.

#include <set>
#include <vector>

#include "global/types/geometry.h"

#include "durationelement.h"
#include "durationtype.h"

namespace tes::engraving {
class Measure;
class Text;

//! How the number of a tuplet is drawn.
enum class TupletNumberType : uint8_t {
    SHOW_NUMBER = 0,
    SHOW_RELATION = 1,
    NO_TEXT = 2,
};

//! Whether a tuplet draws a bracket.
enum class TupletBracketType : uint8_t {
    AUTO_BRACKET = 0,
    SHOW_BRACKET = 1,
    SHOW_NO_BRACKET = 2,
};

//! A tuplet: notes that together take the time of another number of notes, such as a triplet.
class Tuplet : public DurationElement
{
    OBJECT_ALLOCATOR(engraving, Tuplet)

public:
    explicit Tuplet(Measure* parent);
    //! An empty tuplet with the same settings, tick and geometry: no members, no number.
    Tuplet(const Tuplet& other);
    Tuplet& operator=(const Tuplet&) = delete;
    //! Clears the tuplet link of every item still linked to it and deletes the number.
    ~Tuplet() override;

    Tuplet* clone() const override;

    Fraction tick() const override { return m_tick; }
    Fraction rtick() const override;
    void setTick(const Fraction& t) { m_tick = t; }
    //! Actual notes over normal notes (3/2 for a triplet).
    const Fraction& ratio() const { return m_ratio; }
    void setRatio(const Fraction& r) { m_ratio = r; }
    const TDuration& baseLen() const { return m_baseLen; }
    void setBaseLen(const TDuration& d) { m_baseLen = d; }

    DirectionV direction() const { return m_direction; }
    void setDirection(DirectionV d) { m_direction = d; }
    TupletNumberType numberType() const { return m_numberType; }
    void setNumberType(TupletNumberType t) { m_numberType = t; }
    TupletBracketType bracketType() const { return m_bracketType; }
    void setBracketType(TupletBracketType t) { m_bracketType = t; }
    Spatium bracketWidth() const { return m_bracketWidth; }
    void setBracketWidth(Spatium s) { m_bracketWidth = s; }
    bool hasBracket() const { return m_hasBracket; }
    void setHasBracket(bool v) { m_hasBracket = v; }
    bool isUp() const { return m_isUp; }
    void setIsUp(bool v) { m_isUp = v; }
    bool isSmall() const { return m_isSmall; }
    void setIsSmall(bool v) { m_isSmall = v; }
    const orva::PointF& p1() const { return m_p1; }
    void setP1(const orva::PointF& p) { m_p1 = p; }
    const orva::PointF& p2() const { return m_p2; }
    void setP2(const orva::PointF& p) { m_p2 = p; }
    const orva::PointF& userP1() const { return m_userP1; }
    void setUserP1(const orva::PointF& p) { m_userP1 = p; }
    const orva::PointF& userP2() const { return m_userP2; }
    void setUserP2(const orva::PointF& p) { m_userP2 = p; }
    orva::PointF* leftBracket() { return m_leftBracket; }
    orva::PointF* rightBracket() { return m_rightBracket; }
    //! The number old file formats link members by.
    int id() const { return m_id; }
    void setId(int i) { m_id = i; }
    //! Owned; created by layout, null until then.
    Text* number() const { return m_number; }
    void setNumber(Text* t);

    //! The members in time order (not owned).
    const std::vector<DurationElement*>& elements() const { return m_elements; }
    //! Inserts a chord, rest or tuplet by relative tick and links it to this tuplet.
    void add(EngravingItem* e) override;
    //! Takes a member out; its tuplet link stays.
    void remove(EngravingItem* e) override;
    //! Kept by DurationElement::setTuplet: every item linked to this tuplet.
    void addDurationElement(DurationElement* de);
    void removeDurationElement(DurationElement* de);
    void sortElements();
    //! The sum of the members' written durations.
    Fraction elementsDuration() const;

    //! Whether any member is drawn on another staff.
    bool cross() const;
    staff_idx_t vStaffIdx() const override;
    void setTrack(track_idx_t val) override;

    EngravingObject* propertyDelegate(Pid pid) override;
    PropertyValue getProperty(Pid pid) const override;
    bool setProperty(Pid pid, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid pid) const override;
    void resetNumberProperty();
    static void resetNumberProperty(Text* number);

    void setSelected(bool f) override;
    void setVisible(bool f) override;
    void setColor(const orva::Color& c) override;
    void scanElements(std::function<void(EngravingItem*)> func) override;

    //! Whether a bracket is drawn over the chord-rests cr1 to cr2.
    bool calcHasBracket(const DurationElement* cr1, const DurationElement* cr2) const;
    bool isEditable() const override { return m_hasBracket; }
    bool needStartEditingAfterSelecting() const override { return true; }
    int gripsCount() const override { return m_hasBracket ? 3 : 0; }
    Grip initialEditModeGrip() const override { return Grip::MIDDLE; }
    Grip defaultGrip() const override { return Grip::MIDDLE; }
    std::vector<orva::PointF> gripsPositions(const EditData&) const override;
    void startDragGrip(EditData& ed) override;
    void dragGrip(EditData& ed) override;
    void reset() override;

    EngravingItem* nextElement() override;
    EngravingItem* prevElement() override;
    void dump() const override;

    //! Repairs the duration and base length of tuplets from older files.
    void sanitizeTuplet();
    //! Fills the gap with one invisible rest; its written duration, or 0 when none fits.
    Fraction addMissingElement(const Fraction& startTick, const Fraction& endTick);
    //! Fills the gaps of a top-level tuplet outside voice 1 with invisible rests.
    void addMissingElements();
    //! The normal-notes count for that many notes in that time; 0 for no notes.
    static int computeTupletDenominator(int numerator, Fraction totalDuration);

    // Painting: the bracket points read by drawing
    const orva::PointF* leftBracket() const { return m_leftBracket; }
    const orva::PointF* rightBracket() const { return m_rightBracket; }

private:
    void triggerMembersLayout() const;

    orva::PointF m_leftBracket[4];
    orva::PointF m_rightBracket[3];
    std::set<DurationElement*> m_durationElements;
    std::vector<DurationElement*> m_elements;
    bool m_destroying = false;
    DirectionV m_direction = DirectionV::AUTO;
    TupletNumberType m_numberType = TupletNumberType::SHOW_NUMBER;
    TupletBracketType m_bracketType = TupletBracketType::AUTO_BRACKET;
    Spatium m_bracketWidth;
    bool m_hasBracket = false;
    Fraction m_ratio = Fraction(0, 1);
    TDuration m_baseLen;
    bool m_isUp = true;
    bool m_isSmall = true;
    Fraction m_tick = Fraction(0, 1);
    orva::PointF m_p1;
    orva::PointF m_p2;
    orva::PointF m_userP1;
    orva::PointF m_userP2;
    int m_id = 0;
    Text* m_number = nullptr;
};

//! Orders by tick, earliest first (despite the name).
bool tickGreater(const DurationElement* a, const DurationElement* b);
}
