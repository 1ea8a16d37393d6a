/*
 * Script wrappers for a part and its staves, both built on ScoreElement and reading the engine
 * object through element() on every call. Staff queries take an optional time position, where a
 * missing one means the start of the score, and return a fixed default when there is no staff.
 * Part reads instruments, names and track ranges, and builds new Instrument objects for list items
 * and tick lookups. The staff-invisible calls only log and change nothing.
 */
#include "part.h"

#include "global/log.h"

#include "engraving/dom/bracketitem.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/timesig.h"

#include "elements.h"
#include "instrument.h"

namespace tes::engraving::apiv1 {
Part::Part(tes::engraving::Part* p, Ownership own)
    : ScoreElement(p, own)
{
}

tes::engraving::Part* Part::part() const
{
    // The constructor takes only an engine Part, so the stored element is cast back to that type.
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
    // A staff without an index reports nidx, which becomes -1 for scripts; no staff also gives -1.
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
    // Brackets are wrapped from the staff's container; with no staff, an empty list property is
    // returned.
    return wrapContainerProperty<EngravingItem>(this, s->brackets());
}

// Each use defines a query taking an optional tick. No staff gives the listed default, for example
// -1 for clefType or nullptr for timeSig. Otherwise the tick resolves through staffTick, so null
// means tick 0, and the expression is evaluated at it.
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
    // isOn is derived rather than read: a swing unit of 0 means swing is off, so a unit of 240
    // gives isOn true.
    return { { "swingUnit", sp.swingUnit }, { "swingRatio", sp.swingRatio }, { "isOn", sp.swingUnit != 0 } };
}

QVariantMap Staff::capo(Fraction* tick) const
{
    const tes::engraving::Staff* s = staff();
    if (!s) {
        return QVariantMap();
    }
    const CapoParams& cp = s->capo(staffTick(tick));
    // The ignored strings are copied into a QVariantList so scripts get a plain array.
    QVariantList ignored;
    for (int str : cp.ignoredStrings) {
        ignored.push_back(str);
    }
    return { { "active", cp.active }, { "fretPosition", cp.fretPosition }, { "ignoredStrings", ignored } };
}

bool Staff::isVoiceVisible(int voice) const
{
    const tes::engraving::Staff* s = staff();
    // Voices outside 0..3 give false without asking the staff.
    return s && voice >= 0 && voice < 4 && s->isVoiceVisible(static_cast<voice_idx_t>(voice));
}
}

namespace tes::engraving::apiv1 {
namespace {
QString firstStaffName(const StaffNameList& names)
{
    // Only the first name of the list is returned; an empty list gives an empty string.
    return names.empty() ? QString() : names.front().name().toQString();
}

//! A fraction argument, or the start of the score for none.
tes::engraving::Fraction partTick(const Fraction* tick)
{
    return tick ? tick->fraction() : tes::engraving::Fraction(0, 1);
}

// Tests each staff through the given member predicate at tick 0 only, so a staff is counted by its
// type at the start of the score. The first match stops the loop, and a part with no staves gives
// false.
bool anyStaff(const tes::engraving::Part* p, bool (tes::engraving::Staff::*test)(const tes::engraving::Fraction&) const)
{
    for (const tes::engraving::Staff* s : p->staves()) {
        if ((s->*test)(tes::engraving::Fraction(0, 1))) {
            return true;
        }
    }
    return false;
}
}

int Part::startTrack() const
{
    const tes::engraving::Part* p = part();
    // A part with no staves has no track range, so both ends report -1.
    return p && !p->staves().empty() ? static_cast<int>(p->startTrack()) : -1;
}

int Part::endTrack() const
{
    const tes::engraving::Part* p = part();
    return p && !p->staves().empty() ? static_cast<int>(p->endTrack()) : -1;
}

QString Part::instrumentId() const
{
    const tes::engraving::Part* p = part();
    // These read the instrument returned by instrument() with no argument; the AtTick versions
    // further down choose it by time.
    return p ? p->instrument()->id().toQString() : QString();
}

QString Part::musicXmlId() const
{
    const tes::engraving::Part* p = part();
    return p ? p->instrument()->musicXmlId().toQString() : QString();
}

int Part::harmonyCount() const
{
    const tes::engraving::Part* p = part();
    return p ? p->harmonyCount() : 0;
}

bool Part::hasChordSymbol() const
{
    const tes::engraving::Part* p = part();
    return p && p->hasChordSymbol();
}

bool Part::hasDrumStaff() const
{
    const tes::engraving::Part* p = part();
    return p && anyStaff(p, &tes::engraving::Staff::isDrumStaff);
}

bool Part::hasPitchedStaff() const
{
    const tes::engraving::Part* p = part();
    return p && anyStaff(p, &tes::engraving::Staff::isPitchedStaff);
}

bool Part::hasTabStaff() const
{
    const tes::engraving::Part* p = part();
    return p && anyStaff(p, &tes::engraving::Staff::isTabStaff);
}

int Part::lyricCount() const
{
    const tes::engraving::Part* p = part();
    return p ? p->lyricCount() : 0;
}

int Part::midiChannel() const
{
    const tes::engraving::Part* p = part();
    return p ? p->midiChannel() : 0;
}

int Part::midiProgram() const
{
    const tes::engraving::Part* p = part();
    return p ? p->midiProgram() : 0;
}

QString Part::longName() const
{
    const tes::engraving::Part* p = part();
    return p ? firstStaffName(p->instrument()->longNames()) : QString();
}

QString Part::shortName() const
{
    const tes::engraving::Part* p = part();
    return p ? firstStaffName(p->instrument()->shortNames()) : QString();
}

QString Part::partName() const
{
    const tes::engraving::Part* p = part();
    return p ? p->partName().toQString() : QString();
}

bool Part::show() const
{
    const tes::engraving::Part* p = part();
    return p && p->show();
}

QQmlListProperty<Staff> Part::staves()
{
    const tes::engraving::Part* p = part();
    if (!p) {
        return QQmlListProperty<Staff>();
    }
    return wrapContainerProperty<Staff>(this, p->staves());
}

Part* Part::masterPart() const
{
    const tes::engraving::Part* p = part();
    // masterPart is const in the engine; the cast lets it be wrapped as score-owned.
    return p ? wrap<Part, tes::engraving::Part>(const_cast<tes::engraving::Part*>(p->masterPart()), Ownership::SCORE_OWNED)
           : nullptr;
}

QQmlListProperty<Instrument> Part::instruments()
{
    // Count and element are recomputed on each access from the part's instrument container.
    return QQmlListProperty<Instrument>(this, nullptr, &instrumentCount, &instrumentAt);
}

qsizetype Part::instrumentCount(QQmlListProperty<Instrument>* l)
{
    const tes::engraving::Part* p = static_cast<Part*>(l->object)->part();
    return p ? static_cast<qsizetype>(p->instruments().size()) : 0;
}

Instrument* Part::instrumentAt(QQmlListProperty<Instrument>* l, qsizetype i)
{
    tes::engraving::Part* p = static_cast<Part*>(l->object)->part();
    if (!p || i < 0 || static_cast<size_t>(i) >= p->instruments().size()) {
        return nullptr;
    }
    // The instruments container is walked to position i, so index 2 advances twice from begin. A
    // null instrument entry gives null, and every call builds a new Instrument object.
    auto it = p->instruments().begin();
    std::advance(it, i);
    return it->second ? toScript(new Instrument(it->second, p)) : nullptr;
}

Instrument* Part::instrumentAtTick(const QVariant& tick) const
{
    tes::engraving::Part* p = part();
    if (!p) {
        return nullptr;
    }
    tes::engraving::Fraction t(0, 1);
    // The tick may be a Fraction script object or a plain integer: 480 becomes
    // Fraction::fromTicks(480), while -1 is passed on as the fraction -1/1 instead of through
    // fromTicks. A value that converts to no number reads as 0.
    if (auto* f = tick.value<Fraction*>()) {
        t = f->fraction();
    } else {
        const int ticks = tick.toInt();
        t = ticks == -1 ? tes::engraving::Fraction(-1, 1) : tes::engraving::Fraction::fromTicks(ticks);
    }
    tes::engraving::Instrument* i = p->instrument(t);
    // Null when the part has no instrument at that tick.
    return i ? toScript(new Instrument(i, p)) : nullptr;
}

QString Part::longNameAtTick(Fraction* tick) const
{
    const tes::engraving::Part* p = part();
    // An absent tick means tick 0, so these read the instrument at the start of the score.
    return p ? firstStaffName(p->instrument(partTick(tick))->longNames()) : QString();
}

QString Part::shortNameAtTick(Fraction* tick) const
{
    const tes::engraving::Part* p = part();
    return p ? firstStaffName(p->instrument(partTick(tick))->shortNames()) : QString();
}

QString Part::instrumentNameAtTick(Fraction* tick) const
{
    const tes::engraving::Part* p = part();
    return p ? p->instrument(partTick(tick))->trackName().toQString() : QString();
}

QString Part::instrumentIdAtTick(Fraction* tick) const
{
    const tes::engraving::Part* p = part();
    return p ? p->instrument(partTick(tick))->id().toQString() : QString();
}
}
