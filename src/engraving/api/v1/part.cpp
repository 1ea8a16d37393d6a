#include "part.h"

#include "global/log.h"

#include "engraving/dom/bracketitem.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/part.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/timesig.h"

#include "elements.h"

namespace tes::engraving::apiv1 {
Part::Part(tes::engraving::Part* p, Ownership own)
    : ScoreElement(p, own)
{
}

tes::engraving::Part* Part::part() const
{
    return static_cast<tes::engraving::Part*>(element());
}

Staff::Staff(tes::engraving::Staff* s, Ownership own)
    : ScoreElement(s, own)
{
}

tes::engraving::Staff* Staff::staff() const
{
    return static_cast<tes::engraving::Staff*>(element());
}
}

namespace tes::engraving::apiv1 {
namespace {
//! The time position a query asks about; a missing one means the start of the score.
tes::engraving::Fraction staffTick(const Fraction* tick)
{
    return tick ? tick->fraction() : tes::engraving::Fraction(0, 1);
}
}

void Staff::setStaffInvisible(bool)
{
    LOGD() << "Staff::setStaffInvisible: the flag belongs to the staff type; nothing is changed";
}

void Staff::resetStaffInvisible()
{
    LOGD() << "Staff::resetStaffInvisible: the flag belongs to the staff type; nothing is changed";
}

Part* Staff::part() const
{
    const tes::engraving::Staff* s = staff();
    return s ? wrap<Part, tes::engraving::Part>(s->part(), Ownership::SCORE_OWNED) : nullptr;
}

int Staff::idx() const
{
    const tes::engraving::Staff* s = staff();
    if (!s) {
        return -1;
    }
    const staff_idx_t i = s->idx();
    return i == orva::nidx ? -1 : static_cast<int>(i);
}

bool Staff::show() const
{
    const tes::engraving::Staff* s = staff();
    return s && s->show();
}

Staff* Staff::primaryStaff() const
{
    const tes::engraving::Staff* s = staff();
    return s ? wrap<Staff, tes::engraving::Staff>(s->primaryStaff(), Ownership::SCORE_OWNED) : nullptr;
}

QQmlListProperty<EngravingItem> Staff::brackets()
{
    const tes::engraving::Staff* s = staff();
    if (!s) {
        return QQmlListProperty<EngravingItem>();
    }
    return wrapContainerProperty<EngravingItem>(this, s->brackets());
}

#define TES_STAFF_QUERY(Type, name, def, expr) \
    Type Staff::name(Fraction* tick) const \
    { \
        const tes::engraving::Staff* s = staff(); \
        if (!s) { \
            return def; \
        } \
        const tes::engraving::Fraction t = staffTick(tick); \
        return expr; \
    }

TES_STAFF_QUERY(int, clefType, -1, static_cast<int>(s->clef(t)))
TES_STAFF_QUERY(Fraction*, timeStretch, nullptr, wrapFraction(s->timeStretch(t)))
TES_STAFF_QUERY(EngravingItem*, timeSig, nullptr, wrap(s->timeSig(t), Ownership::SCORE_OWNED))
TES_STAFF_QUERY(int, key, -8, static_cast<int>(s->keySigEvent(t).key()))
TES_STAFF_QUERY(IntervalWrapper*, transpose, nullptr, toScript(new IntervalWrapper(s->transpose(t))))
TES_STAFF_QUERY(bool, stemless, false, s->stemless(t))
TES_STAFF_QUERY(double, staffHeight, 0.0, s->staffHeight(t))
TES_STAFF_QUERY(bool, isPitchedStaff, false, s->isPitchedStaff(t))
TES_STAFF_QUERY(bool, isTabStaff, false, s->isTabStaff(t))
TES_STAFF_QUERY(bool, isDrumStaff, false, s->isDrumStaff(t))
TES_STAFF_QUERY(int, lines, 0, s->lines(t))
TES_STAFF_QUERY(double, lineDistance, 0.0, s->lineDistance(t))
TES_STAFF_QUERY(bool, isLinesInvisible, false, s->isLinesInvisible(t))
TES_STAFF_QUERY(int, middleLine, 0, s->middleLine(t))
TES_STAFF_QUERY(int, bottomLine, 0, s->bottomLine(t))
TES_STAFF_QUERY(double, staffMag, 0.0, s->staffMag(t))
TES_STAFF_QUERY(double, spatium, 0.0, s->spatium(t))
TES_STAFF_QUERY(int, pitchOffset, 0, s->pitchOffset(t))
#undef TES_STAFF_QUERY

QVariantMap Staff::swing(Fraction* tick) const
{
    const tes::engraving::Staff* s = staff();
    if (!s) {
        return QVariantMap();
    }
    const SwingParameters sp = s->swing(staffTick(tick));
    return { { "swingUnit", sp.swingUnit }, { "swingRatio", sp.swingRatio }, { "isOn", sp.swingUnit != 0 } };
}

QVariantMap Staff::capo(Fraction* tick) const
{
    const tes::engraving::Staff* s = staff();
    if (!s) {
        return QVariantMap();
    }
    const CapoParams& cp = s->capo(staffTick(tick));
    QVariantList ignored;
    for (int str : cp.ignoredStrings) {
        ignored.push_back(str);
    }
    return { { "active", cp.active }, { "fretPosition", cp.fretPosition }, { "ignoredStrings", ignored } };
}

bool Staff::isVoiceVisible(int voice) const
{
    const tes::engraving::Staff* s = staff();
    return s && voice >= 0 && voice < 4 && s->isVoiceVisible(static_cast<voice_idx_t>(voice));
}
}
