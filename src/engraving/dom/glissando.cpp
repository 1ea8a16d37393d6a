/*
 * Defines a glissando line and the segments it has on each system, and works out which pitches a
 * glissando plays. Each segment forwards the glissando's own properties and its font properties to
 * the Glissando, so an edit made on any segment applies to the whole line. pitchSteps turns the
 * start and end notes into semitone offsets by style: chromatic, white keys, black keys, the key's
 * scale, or a harp's strings as the pedal diagram tunes them. guessInitialNote looks back from a
 * chord to find the note a glissando should start on.
 */
#include "glissando.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/style/styledef.h"

#include "chord.h"
#include "harppedaldiagram.h"
#include "note.h"
#include "part.h"
#include "pitchspelling.h"
#include "utils.h"
#include "segment.h"

using namespace tes::engraving;

namespace {
// Pairs each style key with the property it supplies; the constructor applies this table through
// initElementStyle.
const ElementStyle glissandoElementStyle {
    { Sid::glissandoFontFace, Pid::FAMILY },
    { Sid::glissandoFontSize, Pid::FONT_SIZE },
    { Sid::glissandoFontStyle, Pid::FONT_STYLE },
    { Sid::glissandoLineWidth, Pid::LINE_WIDTH },
    { Sid::glissandoShowText, Pid::GLISSANDO_SHOW_TEXT },
    { Sid::glissandoText, Pid::GLISS_TEXT },
    { Sid::glissandoStyle, Pid::GLISSANDO_STYLE },
    { Sid::glissandoLineStyle, Pid::LINE_STYLE },
    { Sid::glissandoDashLineLen, Pid::DASH_LINE_LENGTH },
    { Sid::glissandoDashGapLen, Pid::DASH_GAP_LENGTH },
    { Sid::glissandoType, Pid::GLISS_TYPE },
};

bool glissandoIsWhiteKey(int pitch)
{
    // Keeps the pitch class in 0..11 even for negative pitches, e.g. -1 gives (-1 + 12) % 12 = 11.
    const int pc = ((pitch % 12) + 12) % 12;
    return pc == 0 || pc == 2 || pc == 4 || pc == 5 || pc == 7 || pc == 9 || pc == 11;
}

// The pitch classes of a harp's strings, in ascending spelling order; a string spelled C flat
// counts as B.
std::vector<int> glissandoHarpStringClasses(const std::vector<int>& tpcs)
{
    std::vector<int> classes;
    classes.reserve(tpcs.size());
    for (int tpc : tpcs) {
        // Only the class of the spelled pitch is kept, normalised to 0..11 in the same way as
        // above.
        const int x = tpc2pitch(tpc);
        classes.push_back(((x % 12) + 12) % 12);
    }
    return classes;
}
}

GlissandoSegment::GlissandoSegment(Glissando* sp, System* parent)
    : LineSegment(ElementType::GLISSANDO_SEGMENT, sp, parent, ElementFlag::MOVABLE)
{
}

GlissandoSegment::GlissandoSegment(const GlissandoSegment& other)
    : LineSegment(other)
{
}

EngravingObject* GlissandoSegment::propertyDelegate(Pid id)
{
    // These properties are stored on the Glissando, so a read or write on one segment goes to the
    // spanner, and every segment of the line sees the same value.
    switch (id) {
    case Pid::GLISS_TYPE:
    case Pid::GLISS_TEXT:
    case Pid::GLISSANDO_SHOW_TEXT:
    case Pid::GLISSANDO_STYLE:
    case Pid::GLISSANDO_SHIFT:
    case Pid::EASE_IN_SPIN:
    case Pid::EASE_OUT_SPIN:
    case Pid::LINE_WIDTH:
    case Pid::FAMILY:
    case Pid::FONT_SIZE:
    case Pid::FONT_STYLE:
        return spanner();
    default:
        return LineSegment::propertyDelegate(id);
    }
}

Glissando::Glissando(EngravingItem* parent)
    : SLine(ElementType::GLISSANDO, parent, ElementFlag::MOVABLE)
{
    initElementStyle(&glissandoElementStyle);
    // These properties are missing from the style table, so here they are set to their
    // propertyDefault values.
    for (Pid pid : { Pid::GLISSANDO_SHIFT, Pid::EASE_IN_SPIN, Pid::EASE_OUT_SPIN, Pid::DIAGONAL, Pid::ANCHOR }) {
        resetProperty(pid);
    }
}

LineSegment* Glissando::createLineSegment(System* parent)
{
    // The new segment takes the line's track and colour as they are at creation.
    GlissandoSegment* seg = new GlissandoSegment(this, parent);
    seg->setTrack(track());
    seg->setColor(color());
    return seg;
}

Glissando::Glissando(const Glissando& other)
    : SLine(other), m_text(other.m_text), m_glissandoType(other.m_glissandoType), m_glissandoStyle(other.m_glissandoStyle),
    m_glissandoShift(other.m_glissandoShift), m_fontFace(other.m_fontFace), m_fontSize(other.m_fontSize),
    m_showText(other.m_showText), m_fontStyle(other.m_fontStyle), m_easeIn(other.m_easeIn), m_easeOut(other.m_easeOut),
    m_isHarpGliss(other.m_isHarpGliss)
{
}

Glissando* Glissando::clone() const
{
    return new Glissando(*this);
}

orva::TranslatableString Glissando::typeName(GlissandoType type)
{
    return type == GlissandoType::WAVY ? orva::TranslatableString("engraving", "Wavy glissando")
           : orva::TranslatableString("engraving", "Straight glissando");
}

bool Glissando::pitchSteps(const Spanner* spanner, std::vector<int>& pitchOffsets)
{
    // Both ends must be notes; a glissando that lacks a start note or an end note plays nothing.
    if (!spanner || !spanner->endElement() || !spanner->endElement()->isNote()
        || !spanner->startElement() || !spanner->startElement()->isNote()) {
        return false;
    }
    // An unset PLAY value counts as playing; only an explicit false stops it.
    const PropertyValue play = spanner->getProperty(Pid::PLAY);
    if (play.isValid() && !play.value<bool>()) {
        return false;
    }
    const GlissandoStyle style = spanner->getProperty(Pid::GLISSANDO_STYLE).value<GlissandoStyle>();
    if (style == GlissandoStyle::PORTAMENTO) {
        return false;
    }
    const Note* start = static_cast<const Note*>(spanner->startElement());
    const Note* end = static_cast<const Note*>(spanner->endElement());
    const int p1 = start->ppitch();
    const int p2 = end->ppitch();
    // This return and the earlier false returns leave pitchOffsets as it was, because it is
    // cleared only after these checks.
    if (p1 == p2) {
        return false;
    }
    pitchOffsets.clear();
    // The chromatic and key styles run from offset 0 towards d and stop before d, so the end note
    // is not in the list. E.g. 60 to 64: chromatic gives 0,1,2,3; white keys give 0,2; black keys
    // give 1,3.
    const int d = p2 - p1;
    const int dir = d > 0 ? 1 : -1;
    switch (style) {
    case GlissandoStyle::CHROMATIC:
        for (int i = 0; i != d; i += dir) {
            pitchOffsets.push_back(i);
        }
        return true;
    case GlissandoStyle::WHITE_KEYS:
    case GlissandoStyle::BLACK_KEYS: {
        const bool white = style == GlissandoStyle::WHITE_KEYS;
        for (int i = 0; i != d; i += dir) {
            if (glissandoIsWhiteKey(p1 + i) == white) {
                pitchOffsets.push_back(i);
            }
        }
        return true;
    }
    case GlissandoStyle::DIATONIC:
    default:
        break;
    }

    // Only a Glissando whose isHarpGliss is set to true takes the harp path; any other spanner, or
    // an unset flag, uses the key scale.
    const bool harp = spanner->type() == ElementType::GLISSANDO
                      && static_cast<const Glissando*>(spanner)->isHarpGliss().value_or(false);
    if (!harp) {
        // The scale of the key with the accidentals on the way.
        for (int n = 0; n < 128; ++n) {
            // Takes scale step n counted from the start note, and stops at the first step that
            // reaches or passes the end pitch, after at most 128 steps. The end pitch itself is
            // therefore never included.
            const int t = chromaticPitchSteps(start, end, n * dir);
            if ((dir > 0 && p1 + t >= p2) || (dir < 0 && p1 + t <= p2)) {
                break;
            }
            pitchOffsets.push_back(t);
        }
        // Can be false when not even the first step lies short of the end pitch.
        return !pitchOffsets.empty();
    }

    // A harp sounds its strings as the pedal diagram in force tunes them; without a diagram
    // they are the seven naturals.
    std::vector<int> sorted;
    const Part* part = spanner->part();
    if (const HarpPedalDiagram* diagram = part ? part->currentHarpDiagram(spanner->tick()) : nullptr) {
        // The diagram's playable spellings are used in the order it gives them; only the fallback
        // list of naturals is sorted here.
        sorted.assign(diagram->playableTpcs().begin(), diagram->playableTpcs().end());
    } else {
        sorted = { Tpc::TPC_C, Tpc::TPC_D, Tpc::TPC_E, Tpc::TPC_F, Tpc::TPC_G, Tpc::TPC_A, Tpc::TPC_B };
        std::sort(sorted.begin(), sorted.end());
    }
    const std::vector<int> classes = glissandoHarpStringClasses(sorted);
    auto inSet = [&sorted](int tpc) { return std::find(sorted.begin(), sorted.end(), tpc) != sorted.end(); };

    // The start pitch is always offset 0.
    pitchOffsets.push_back(0);
    // If the start note's spelling shifted by 12 against the direction is also one of the strings
    // and lies within 6..26, offset 0 is added a second time.
    const int startTpc = start->tpc() - 12 * dir;
    if (startTpc >= 6 && startTpc <= 26 && inSet(startTpc)) {
        pitchOffsets.push_back(0);
    }
    // Each pitch strictly between the notes is pushed once for every string class that matches it.
    // Two strings with the same pitch class therefore give that pitch twice.
    for (int p = p1 + dir; p != p2; p += dir) {
        const int pc = ((p % 12) + 12) % 12;
        for (int c : classes) {
            if (c == pc) {
                pitchOffsets.push_back(p - p1);
            }
        }
    }
    // The end offset d is added only when the end note's spelling, shifted by 12 in the direction,
    // is one of the strings.
    const int endTpc = end->tpc() + 12 * dir;
    if (endTpc >= 6 && endTpc <= 26 && inSet(endTpc)) {
        pitchOffsets.push_back(d);
    }
    return !pitchOffsets.empty();
}

PropertyValue Glissando::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::GLISS_TYPE:
        return PropertyValue::fromValue(m_glissandoType);
    case Pid::GLISS_TEXT:
        return m_text;
    case Pid::GLISSANDO_SHOW_TEXT:
        return m_showText;
    case Pid::GLISSANDO_STYLE:
        return PropertyValue::fromValue(m_glissandoStyle);
    case Pid::GLISSANDO_SHIFT:
        return m_glissandoShift;
    case Pid::EASE_IN_SPIN:
        return m_easeIn;
    case Pid::EASE_OUT_SPIN:
        return m_easeOut;
    case Pid::FAMILY:
        return m_fontFace;
    case Pid::FONT_SIZE:
        return m_fontSize;
    case Pid::FONT_STYLE:
        return m_fontStyle;
    default:
        return SLine::getProperty(propertyId);
    }
}

bool Glissando::setProperty(Pid propertyId, const PropertyValue& v)
{
    switch (propertyId) {
    case Pid::GLISS_TYPE:
        m_glissandoType = v.value<GlissandoType>();
        break;
    case Pid::GLISS_TEXT:
        m_text = v.value<orva::String>();
        break;
    case Pid::GLISSANDO_SHOW_TEXT:
        m_showText = v.value<bool>();
        break;
    case Pid::GLISSANDO_STYLE: {
        const GlissandoStyle s = v.value<GlissandoStyle>();
        // A harp plays only its strings: anything but a chromatic run is diatonic.
        m_glissandoStyle = (s != GlissandoStyle::CHROMATIC && m_isHarpGliss.value_or(false)) ? GlissandoStyle::DIATONIC : s;
        break;
    }
    case Pid::GLISSANDO_SHIFT:
        m_glissandoShift = v.value<bool>();
        break;
    case Pid::EASE_IN_SPIN:
        m_easeIn = v.toInt();
        break;
    case Pid::EASE_OUT_SPIN:
        m_easeOut = v.toInt();
        break;
    case Pid::FAMILY:
        m_fontFace = v.value<orva::String>();
        break;
    case Pid::FONT_SIZE: {
        const P_TYPE t = v.type();
        // Only a real, spatium or millimetre value is taken as a size; a value of any other type
        // stores 0.0.
        m_fontSize = t == P_TYPE::REAL || t == P_TYPE::SPATIUM || t == P_TYPE::MILLIMETRE ? v.value<double>() : 0.0;
        break;
    }
    case Pid::FONT_STYLE:
        m_fontStyle = v.toInt();
        break;
    default:
        // An unknown property returns false without a relayout; every accepted change falls
        // through to triggerLayout.
        if (!SLine::setProperty(propertyId, v)) {
            return false;
        }
        break;
    }
    triggerLayout();
    return true;
}

PropertyValue Glissando::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::GLISSANDO_SHOW_TEXT:
        return true;
    case Pid::GLISSANDO_SHIFT:
        return false;
    case Pid::EASE_IN_SPIN:
    case Pid::EASE_OUT_SPIN:
        return 0;
    case Pid::DIAGONAL:
        return true;
    case Pid::ANCHOR:
        return 3;   // anchored to notes
    default:
        return SLine::propertyDefault(id);
    }
}

Sid Glissando::getPropertyStyle(Pid id) const
{
    if (id == Pid::GLISSANDO_STYLE) {
        // Harp and non-harp glissandos take their default style from different keys. An unset flag
        // counts as not a harp, so the key used changes once the flag is set.
        return m_isHarpGliss.value_or(false) ? Sid::glissandoStyleHarp : Sid::glissandoStyle;
    }
    return SLine::getPropertyStyle(id);
}

Note* Glissando::guessInitialNote(Chord* chord)
{
    if (!chord) {
        return nullptr;
    }
    // A grace-after chord starts from the top note of the chord that is its parent. A grace-before
    // chord moves up to its parent chord, and the search goes on from there.
    switch (chord->noteType()) {
    case NoteType::GRACE8_AFTER:
    case NoteType::GRACE16_AFTER:
    case NoteType::GRACE32_AFTER: {
        EngravingObject* p = chord->explicitParent();
        return p && p->isChord() ? static_cast<Chord*>(p)->upNote() : nullptr;
    }
    case NoteType::ACCIACCATURA:
    case NoteType::APPOGGIATURA:
    case NoteType::GRACE4:
    case NoteType::GRACE16:
    case NoteType::GRACE32: {
        EngravingObject* p = chord->explicitParent();
        if (!p || !p->isChord()) {
            return nullptr;
        }
        chord = static_cast<Chord*>(p);
        break;
    }
    default:
        break;
    }
    const GraceNotesGroup& before = chord->graceNotesBefore();
    // If the chord has grace notes before it, the glissando starts at the top note of the last of
    // them.
    if (!before.empty()) {
        return before.back()->upNote();
    }
    EngravingObject* parent = chord->explicitParent();
    if (parent && parent->isSegment()) {
        const Part* part = chord->part();
        // Walks back through earlier chord-rest segments, and the first chord found is used.
        for (Segment* s = static_cast<Segment*>(parent)->prev1(SegmentType::ChordRest); s;
             s = s->prev1(SegmentType::ChordRest)) {
            Chord* found = nullptr;
            // A chord in the same track is preferred. If that track holds no chord there, for
            // example a rest, any chord of the same part in that segment is taken.
            EngravingItem* e = s->element(chord->track());
            if (e && e->isChord()) {
                found = static_cast<Chord*>(e);
            } else {
                for (EngravingItem* el : s->elist()) {
                    if (el && el->isChord() && el->part() == part) {
                        found = static_cast<Chord*>(el);
                        break;
                    }
                }
            }
            if (found) {
                const GraceNotesGroup& after = found->graceNotesAfter();
                // If the found chord has grace notes after it, the top note of the last of them is
                // used.
                return after.empty() ? found->upNote() : after.back()->upNote();
            }
        }
    }
    // Reached when the chord's parent is not a segment, or when no earlier chord of the part
    // exists.
    LOGD("no first note for glissando found");
    return nullptr;
}
