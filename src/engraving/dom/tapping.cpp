/*
 * A tapping articulation that owns the parts made for it: a text and up to two half slurs. Each
 * part is replaced through a setter that deletes the previous one, and the destructor frees them
 * all. Selection changes reach every part, style changes reach only the text, and the size
 * multiplies the item's own layout scale into the articulation's. For left-hand tapping, what to
 * show comes from one of two style settings, picked by whether the staff type is tablature.
 */
#include "tapping.h"

#include "global/log.h"
#include "global/translation.h"

#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"

#include "chordrest.h"
#include "stafftype.h"
#include "tappinghalfslur.h"
#include "textbase.h"

using namespace orva;
using namespace tes::engraving;

Tapping::Tapping(ChordRest* parent)
    : Articulation(parent, ElementType::TAPPING)
{
}

Tapping::Tapping(const Tapping& other)
    : Articulation(other), m_hand(other.m_hand)
{
}

Tapping::~Tapping()
{
    delete m_tappingText;
    delete m_halfSlurAbove;
    delete m_halfSlurBelow;
}

Tapping* Tapping::clone() const
{
    return new Tapping(*this);
}

void Tapping::setTappingText(TextBase* t)
{
    // Setting the pointer already held does nothing, so the current text is not deleted; passing
    // null deletes the old text and leaves none.
    if (t != m_tappingText) {
        delete m_tappingText;
        m_tappingText = t;
    }
}

void Tapping::setHalfSlurAbove(TappingHalfSlur* s)
{
    if (s != m_halfSlurAbove) {
        delete m_halfSlurAbove;
        m_halfSlurAbove = s;
    }
}

void Tapping::setHalfSlurBelow(TappingHalfSlur* s)
{
    if (s != m_halfSlurBelow) {
        delete m_halfSlurBelow;
        m_halfSlurBelow = s;
    }
}

LHTappingShowItems Tapping::lhShowItems() const
{
    ON_ASSERT_FAILED(m_hand == TappingHand::LEFT) {
    }
    const StaffType* st = staffType();
    const Sid sid = st && st->isTabStaff() ? Sid::lhTappingShowItemsTab : Sid::lhTappingShowItemsNormalStave;
    // Without a score the default style answers, so an item not yet placed in a score still gets a
    // value.
    const MStyle& sty = score() ? style() : DefaultStyle::defaultStyle();
    return LHTappingShowItems(sty.value(sid).toInt());
}

TranslatableString Tapping::typeUserName() const
{
    return TranslatableString("engraving", "Tapping");
}

TranslatableString Tapping::subtypeUserName() const
{
    return m_hand == TappingHand::LEFT ? TranslatableString("engraving", "Left-hand")
           : TranslatableString("engraving", "Right-hand");
}

String Tapping::accessibleInfo() const
{
    return String(u"%1 %2").arg(subtypeUserName().translated(), typeUserName().translated());
}

double Tapping::mag() const
{
    // With no layout data yet, only the articulation's size counts.
    const double own = ldata() ? ldata()->mag() : 1.0;
    return own * Articulation::mag();
}

void Tapping::setSelected(bool f)
{
    if (m_tappingText) {
        m_tappingText->setSelected(f);
    }
    if (m_halfSlurAbove) {
        m_halfSlurAbove->setSelected(f);
    }
    if (m_halfSlurBelow) {
        m_halfSlurBelow->setSelected(f);
    }
    Articulation::setSelected(f);
}

void Tapping::styleChanged()
{
    if (m_tappingText) {
        m_tappingText->styleChanged();
    }
    Articulation::styleChanged();
}
