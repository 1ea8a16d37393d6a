/*
 * Keeps the highest and lowest pitch of a staff, each stored as a pitch together with a tonal
 * pitch class (tpc). estimateRanges finds both by scanning the chords of the staff's voices from
 * the ambitus's tick until a section break. setTrack fills the ends from that scan when they are
 * not yet valid, and the property defaults come from the same scan. With applyLogic, the setters
 * derive the other half of an end and call normalize so that top is never below bottom. The two
 * accidentals are created with the item, owned by it, deleted with it, and refused by remove.
 */
#include "ambitus.h"

#include <utility>

#include "global/log.h"
#include "global/translation.h"

#include "chord.h"
#include "factory.h"
#include "measure.h"
#include "note.h"
#include "pitchspelling.h"
#include "score.h"
#include "segment.h"
#include "staff.h"
#include "utils.h"

#include "engraving/types/symid.h"

using namespace orva;
using namespace tes::engraving;

namespace {
// The octave number and pitch class of one end, kept apart for the octave properties.
int ambitusWithOctave(int pitch, int octave)
{
    // Keeps the pitch class and places it in the given octave, where octave -1 starts at pitch 0:
    // pitch 62 with octave 5 gives 2 + 72 = 74. The +12 folds a negative remainder, so -1 gives
    // 11.
    return (pitch % 12 + 12) % 12 + 12 * (octave + 1);
}

// A change of pitch by whole octaves keeps the spelling.
bool ambitusSamePitchClass(int a, int b)
{
    // A difference of any multiple of 12, negative ones included (50 - 62 = -12), leaves a
    // remainder of 0.
    return ((a - b) % 12) == 0;
}
}

Ambitus::Ambitus(Segment* parent)
    : EngravingItem(ElementType::AMBITUS, parent, ElementFlag::ON_STAFF)
{
    // Both accidentals exist from construction on; setTrack and setProperty use them without a
    // null check.
    m_topAccidental = Factory::createAccidental(this, false);
    m_bottomAccidental = Factory::createAccidental(this, false);
}

Ambitus::Ambitus(const Ambitus& other)
    : EngravingItem(other), m_noteHeadGroup(other.m_noteHeadGroup), m_noteHeadType(other.m_noteHeadType),
    m_direction(other.m_direction), m_hasLine(other.m_hasLine), m_lineWidth(other.m_lineWidth),
    m_topPitch(other.m_topPitch), m_bottomPitch(other.m_bottomPitch), m_topTpc(other.m_topTpc),
    m_bottomTpc(other.m_bottomTpc)
{
    // A missing accidental on the source is replaced by a new one. Re-parenting both accidentals
    // points them at this copy.
    m_topAccidental = other.m_topAccidental ? other.m_topAccidental->clone() : Factory::createAccidental(this, false);
    m_bottomAccidental = other.m_bottomAccidental ? other.m_bottomAccidental->clone()
                         : Factory::createAccidental(this, false);
    m_topAccidental->setParent(this);
    m_bottomAccidental->setParent(this);
}

Ambitus::~Ambitus()
{
    // The ambitus owns its accidentals.
    delete m_topAccidental;
    delete m_bottomAccidental;
}

Ambitus* Ambitus::clone() const
{
    return new Ambitus(*this);
}

// Copies only the settings and the two ends; the accidentals and the base item state stay as they
// are.
void Ambitus::initFrom(Ambitus* other)
{
    m_noteHeadGroup = other->m_noteHeadGroup;
    m_noteHeadType = other->m_noteHeadType;
    m_direction = other->m_direction;
    m_hasLine = other->m_hasLine;
    m_lineWidth = other->m_lineWidth;
    m_topPitch = other->m_topPitch;
    m_bottomPitch = other->m_bottomPitch;
    m_topTpc = other->m_topTpc;
    m_bottomTpc = other->m_bottomTpc;
}

bool Ambitus::isValid() const
{
    // Both pitches must lie in the MIDI range 0..127 and both tpcs must be valid. setTrack uses
    // this test to decide whether to estimate the ends.
    return m_topPitch >= 0 && m_topPitch <= 127 && m_bottomPitch >= 0 && m_bottomPitch <= 127
           && tpcIsValid(m_topTpc) && tpcIsValid(m_bottomTpc);
}

Segment* Ambitus::segment() const
{
    EngravingObject* p = parent();
    return p && p->isSegment() ? static_cast<Segment*>(p) : nullptr;
}

Key Ambitus::keyAtTick() const
{
    const Staff* st = staff();
    const Segment* s = segment();
    // C is used when there is no staff or segment.
    return st && s ? st->key(s->tick()) : Key::C;
}

int Ambitus::octaveStartPitch(int, int pitch) const
{
    // The first parameter is ignored; 62 / 12 * 12 gives 60, the C that starts the octave.
    return pitch / 12 * 12;
}

// ---------------------------------------------------------------------------------------------
// Ends

void Ambitus::setTopPitch(int pitch, bool applyLogic)
{
    // The spelling is only recomputed when the pitch class changes, so moving an end by whole
    // octaves keeps, for example, an E-flat from turning into a D-sharp.
    if (applyLogic && !ambitusSamePitchClass(pitch, m_topPitch)) {
        m_topTpc = pitch2tpc(pitch, keyAtTick(), Prefer::Nearest);
    }
    m_topPitch = pitch;
    if (applyLogic) {
        // normalize may swap the ends, so a top set below the bottom becomes the new bottom.
        normalize();
    }
}

void Ambitus::setBottomPitch(int pitch, bool applyLogic)
{
    if (applyLogic && !ambitusSamePitchClass(pitch, m_bottomPitch)) {
        m_bottomTpc = pitch2tpc(pitch, keyAtTick(), Prefer::Nearest);
    }
    m_bottomPitch = pitch;
    if (applyLogic) {
        normalize();
    }
}

void Ambitus::setTopTpc(int tpc, bool applyLogic)
{
    m_topTpc = tpc;
    if (applyLogic) {
        // The new tpc keeps the old octave: a top pitch of 64 sits in octave start 60, so a tpc
        // whose pitch class is 7 gives 67. The +12 and % 12 fold a negative result into 0..11.
        m_topPitch = (tpc2pitch(tpc) + 12) % 12 + octaveStartPitch(0, m_topPitch);
        normalize();
    }
}

void Ambitus::setBottomTpc(int tpc, bool applyLogic)
{
    m_bottomTpc = tpc;
    if (applyLogic) {
        m_bottomPitch = (tpc2pitch(tpc) + 12) % 12 + octaveStartPitch(0, m_bottomPitch);
        normalize();
    }
}

void Ambitus::normalize()
{
    // Pitch and tpc are swapped together so that each spelling stays with its pitch.
    if (m_topPitch < m_bottomPitch) {
        std::swap(m_topPitch, m_bottomPitch);
        std::swap(m_topTpc, m_bottomTpc);
    }
}

Ambitus::Ranges Ambitus::estimateRanges() const
{
    Ranges result;
    const Segment* seg = segment();
    const Measure* m = seg ? seg->measure() : nullptr;
    // Without a measure or a track, the default Ranges is returned unchanged.
    if (!m || track() == orva::nidx) {
        return result;
    }
    const Segment* s = m->findSegment(SegmentType::ChordRest, seg->tick());
    if (!s) {
        return result;
    }
    // The first track of the staff: if kVoices is 4, track 6 gives 4, and tracks 4..7 are scanned.
    const track_idx_t firstTrack = track() / kVoices * kVoices;
    // nextCR continues past this measure into later ones, until a measure with a section break or
    // the end of the segments.
    for (; s; s = s->nextCR()) {
        // The measure that ends a section is not looked at.
        const Measure* sm = s->measure();
        if (sm && sm->sectionBreak()) {
            break;
        }
        for (track_idx_t t = firstTrack; t < firstTrack + kVoices; ++t) {
            const EngravingItem* e = s->element(t);
            if (!e || !e->isChord()) {
                continue;
            }
            for (const Note* n : static_cast<const Chord*>(e)->notes()) {
                // Notes that do not play do not widen the range.
                if (!n->play()) {
                    continue;
                }
                // What sounds under an ottava or a capo is the range the player needs.
                const int pitch = n->epitch() + n->ottaveCapoFret();
                // The comparisons are strict, so of several notes with the same extreme pitch, the
                // first one found supplies the spelling.
                if (pitch > result.topPitch) {
                    result.topPitch = pitch;
                    result.topTpc = n->tpc();
                }
                if (pitch < result.bottomPitch) {
                    result.bottomPitch = pitch;
                    result.bottomTpc = n->tpc();
                }
            }
        }
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Heads and accidentals

SymId Ambitus::noteHead() const
{
    // An automatic head type is drawn as a quarter-note head.
    const NoteHeadType type = m_noteHeadType == NoteHeadType::HEAD_AUTO ? NoteHeadType::HEAD_QUARTER : m_noteHeadType;
    SymId sym = Note::noteHead(1, m_noteHeadGroup, type);
    // A head group with no symbol for this type is logged and replaced by the normal group.
    if (sym == SymId::noSym) {
        LOGD("invalid notehead %d/%d", int(m_noteHeadGroup), int(type));
        sym = Note::noteHead(0, NoteHeadGroup::HEAD_NORMAL, type);
    }
    return sym;
}

double Ambitus::headWidth() const
{
    return symWidth(noteHead());
}

AccidentalType Ambitus::accidentalType(int tpc, Key key)
{
    // Subtracting the key moves the window 13..19 along with the key signature; a tpc inside the
    // window is taken as belonging to the key, and no accidental is shown.
    const int inKey = tpc - int(key);
    if (inKey >= 13 && inKey <= 19) {
        return AccidentalType::NONE;
    }
    const AccidentalType t = Accidental::value2subtype(AccidentalVal(tpc2alter(tpc)));
    // value2subtype gives NONE for an alteration of 0, so an unaltered note that lies outside the
    // key gets an explicit natural here.
    return t == AccidentalType::NONE ? AccidentalType::NATURAL : t;
}

int Ambitus::staffLine(int tpc, int pitch, ClefType clef)
{
    return relStep(absStep(tpc, pitch), clef);
}

// ---------------------------------------------------------------------------------------------
// Item

void Ambitus::setTrack(track_idx_t t)
{
    EngravingItem::setTrack(t);
    // Ends that are already valid, such as those read from a file, are kept. An item without a
    // parent or staff cannot be scanned.
    if (isValid() || !parent() || !staff()) {
        return;
    }
    const Ranges r = estimateRanges();
    m_topTpc = r.topTpc;
    m_bottomTpc = r.bottomTpc;
    m_topPitch = r.topPitch;
    m_bottomPitch = r.bottomPitch;
    // The accidentals follow the ambitus's new track.
    m_topAccidental->setTrack(t);
    m_bottomAccidental->setTrack(t);
}

double Ambitus::mag() const
{
    const Staff* st = staff();
    return st ? st->staffMag(tick()) : 1.0;
}

void Ambitus::scanElements(std::function<void(EngravingItem*)> func)
{
    func(this);
    // Accidentals of type NONE are not drawn, so they are not visited.
    if (m_topAccidental && m_topAccidental->accidentalType() != AccidentalType::NONE) {
        func(m_topAccidental);
    }
    if (m_bottomAccidental && m_bottomAccidental->accidentalType() != AccidentalType::NONE) {
        func(m_bottomAccidental);
    }
}

void Ambitus::remove(EngravingItem* e)
{
    // The two accidentals live as long as the ambitus.
    if (e && e->type() == ElementType::ACCIDENTAL) {
        return;
    }
    EngravingItem::remove(e);
}

String Ambitus::accessibleInfo() const
{
    // With either spelling invalid, only the base description is given.
    if (!tpcIsValid(m_topTpc) || !tpcIsValid(m_bottomTpc)) {
        return EngravingItem::accessibleInfo();
    }
    const String top = tpc2name(m_topTpc, NoteSpellingType::STANDARD, NoteCaseType::AUTO, false)
                       + String::number(topOctave());
    const String bottom = tpc2name(m_bottomTpc, NoteSpellingType::STANDARD, NoteCaseType::AUTO, false)
                          + String::number(bottomOctave());
    return EngravingItem::accessibleInfo() + u"; "
           + orva::mtrc("engraving", "Top pitch: %1; Bottom pitch: %2").arg(top, bottom);
}

// ---------------------------------------------------------------------------------------------
// Properties

PropertyValue Ambitus::getProperty(Pid id) const
{
    switch (id) {
    case Pid::HEAD_TYPE: return PropertyValue::fromValue(m_noteHeadType);
    case Pid::HEAD: return PropertyValue::fromValue(m_noteHeadGroup);
    case Pid::MIRROR: return PropertyValue::fromValue(m_direction);
    // The GHOST id carries the line flag. TPC and PITCH are the top end; FBPARENTHESIS1 and 2 are
    // the bottom tpc and pitch, and 3 and 4 are the top and bottom octaves.
    case Pid::GHOST: return m_hasLine;
    case Pid::LINE_WIDTH: return m_lineWidth;
    case Pid::TPC: return m_topTpc;
    case Pid::FBPARENTHESIS1: return m_bottomTpc;
    case Pid::PITCH: return m_topPitch;
    case Pid::FBPARENTHESIS2: return m_bottomPitch;
    case Pid::FBPARENTHESIS3: return topOctave();
    case Pid::FBPARENTHESIS4: return bottomOctave();
    default:
        return EngravingItem::getProperty(id);
    }
}

bool Ambitus::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::HEAD_TYPE:
        m_noteHeadType = v.value<NoteHeadType>();
        break;
    case Pid::HEAD:
        m_noteHeadGroup = v.value<NoteHeadGroup>();
        break;
    case Pid::MIRROR:
        m_direction = v.value<DirectionH>();
        break;
    case Pid::GHOST:
        m_hasLine = v.value<bool>();
        break;
    case Pid::LINE_WIDTH:
        m_lineWidth = Spatium(v.toReal());
        break;
    case Pid::TPC:
        setTopTpc(v.toInt());
        break;
    case Pid::FBPARENTHESIS1:
        setBottomTpc(v.toInt());
        break;
    case Pid::PITCH:
        setTopPitch(v.toInt());
        break;
    case Pid::FBPARENTHESIS2:
        setBottomPitch(v.toInt());
        break;
    case Pid::FBPARENTHESIS3:
        // Changing the octave keeps the pitch class: a top of 62 with octave 3 becomes 2 + 48 =
        // 50. Because the pitch class does not change, the spelling is kept.
        setTopPitch(ambitusWithOctave(m_topPitch, v.toInt()));
        break;
    case Pid::FBPARENTHESIS4:
        setBottomPitch(ambitusWithOctave(m_bottomPitch, v.toInt()));
        break;
    case Pid::COLOR:
    case Pid::VISIBLE:
        // Color and visibility go to both accidentals before the base item. If the base rejects
        // the value, the call returns false without a layout.
        m_topAccidental->setProperty(id, v);
        m_bottomAccidental->setProperty(id, v);
        if (!EngravingItem::setProperty(id, v)) {
            return false;
        }
        break;
    default:
        return EngravingItem::setProperty(id, v);
    }
    // Every handled case asks for a new layout.
    triggerLayout();
    return true;
}

PropertyValue Ambitus::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::HEAD_TYPE: return PropertyValue::fromValue(NoteHeadType::HEAD_AUTO);
    case Pid::HEAD: return PropertyValue::fromValue(NoteHeadGroup::HEAD_NORMAL);
    case Pid::MIRROR: return PropertyValue::fromValue(DirectionH::AUTO);
    case Pid::GHOST: return true;
    case Pid::LINE_WIDTH: return Spatium(0.12);
    // Each default runs a new scan, so it tracks the current notes.
    case Pid::TPC: return estimateRanges().topTpc;
    case Pid::FBPARENTHESIS1: return estimateRanges().bottomTpc;
    case Pid::PITCH: return estimateRanges().topPitch;
    case Pid::FBPARENTHESIS2: return estimateRanges().bottomPitch;
    // The inverse of ambitusWithOctave: 74 / 12 - 1 = 5, and octave 5 starts at 72.
    case Pid::FBPARENTHESIS3: return estimateRanges().topPitch / 12 - 1;
    case Pid::FBPARENTHESIS4: return estimateRanges().bottomPitch / 12 - 1;
    default:
        return EngravingItem::propertyDefault(id);
    }
}
