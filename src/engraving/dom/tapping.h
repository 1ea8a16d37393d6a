#pragma once

#include "articulation.h"

namespace tes::engraving {
class ChordRest;
class TappingHalfSlur;
class TextBase;

enum class LHTappingShowItems : uint8_t {
    HALF_SLUR = 0,
    SYMBOL = 1,
    BOTH = 2,
};

//! A tapping mark on a note played by tapping the string with the left or right hand. It holds
//! the parts the layout makes for it: a "T" text and up to two half slurs, all owned by it.
class Tapping : public Articulation
{
    OBJECT_ALLOCATOR(engraving, Tapping)

public:
    explicit Tapping(ChordRest* parent);
    //! A copy keeps the hand; the layout makes its own text and half slurs.
    Tapping(const Tapping& other);
    Tapping& operator=(const Tapping&) = delete;
    ~Tapping() override;

    Tapping* clone() const override;

    TappingHand hand() const { return m_hand; }
    void setHand(TappingHand h) { m_hand = h; }

    //! The "T" text (a tapping text item) made by the layout.
    TextBase* tappingText() const { return m_tappingText; }
    //! Takes the text over; a text held before is deleted.
    void setTappingText(TextBase* t);
    TappingHalfSlur* halfSlurAbove() const { return m_halfSlurAbove; }
    void setHalfSlurAbove(TappingHalfSlur* s);
    TappingHalfSlur* halfSlurBelow() const { return m_halfSlurBelow; }
    void setHalfSlurBelow(TappingHalfSlur* s);

    //! What a left-hand tapping shows on the staff's kind (tablature or standard).
    LHTappingShowItems lhShowItems() const;

    int subtype() const override { return int(m_hand); }
    orva::TranslatableString typeUserName() const override;
    orva::TranslatableString subtypeUserName() const override;
    orva::String accessibleInfo() const override;
    double mag() const override;
    void setSelected(bool f) override;
    void styleChanged() override;

private:
    TappingHand m_hand = TappingHand::INVALID;
    TextBase* m_tappingText = nullptr;
    TappingHalfSlur* m_halfSlurAbove = nullptr;
    TappingHalfSlur* m_halfSlurBelow = nullptr;
};
}
