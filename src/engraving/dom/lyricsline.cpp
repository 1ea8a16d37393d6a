/*
 * Tessiva engraving library.
 */
#include "lyricsline.h"

#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "chordrest.h"
#include "lyrics.h"
#include "score.h"

using namespace tes::engraving;

namespace {
// Ties the LINE_WIDTH property to the dash thickness style. getPropertyStyle switches a melisma
// line to the extender thickness instead, so both kinds share one style table.
const ElementStyle kLyricsLineStyle {
    { Sid::lyricsDashLineThickness, Pid::LINE_WIDTH },
};
}

// ---------------------------------------------------------------------------------------------
// LyricsLineSegment
// ---------------------------------------------------------------------------------------------

LyricsLineSegment::LyricsLineSegment(LyricsLine* sp, System* parent, ElementFlags f)
    : LineSegment(ElementType::LYRICSLINE_SEGMENT, sp, parent, f)
{
}

LyricsLineSegment::LyricsLineSegment(const ElementType& type, LyricsLine* sp, System* parent, ElementFlags f)
    : LineSegment(type, sp, parent, f)
{
}

LyricsLineSegment::LyricsLineSegment(const LyricsLineSegment& other)
    : LineSegment(other)
{
}

LyricsLineSegment* LyricsLineSegment::clone() const
{
    return new LyricsLineSegment(*this);
}

LyricsLine* LyricsLineSegment::lyricsLine() const
{
    return static_cast<LyricsLine*>(spanner());
}

Lyrics* LyricsLineSegment::lyrics() const
{
    // Null when the segment has no line, or when the line's explicit parent is not a lyric.
    return lyricsLine() ? lyricsLine()->lyrics() : nullptr;
}

EngravingObject* LyricsLineSegment::propertyDelegate(Pid id)
{
    // The listed drawing properties are read and written on the spanner, so every segment of one
    // line shares them. Pid::NO goes to the spanner only for partial lyrics-line segments; other
    // segments leave it to SpannerSegment.
    switch (id) {
    case Pid::DIAGONAL:
    case Pid::LINE_STYLE:
    case Pid::LINE_WIDTH:
    case Pid::DASH_LINE_LENGTH:
    case Pid::DASH_GAP_LENGTH:
    case Pid::COLOR:
    case Pid::GENERATED:
        return spanner();
    case Pid::NO:
        return type() == ElementType::PARTIAL_LYRICSLINE_SEGMENT ? spanner() : nullptr;
    default:
        return SpannerSegment::propertyDelegate(id);
    }
}

int LyricsLineSegment::verse() const
{
    const Lyrics* l = lyrics();
    // Without a lyric the verse is 0.
    return l ? l->getProperty(Pid::NO).toInt() : 0;
}

bool LyricsLineSegment::lyricsPlaceAbove() const
{
    const Lyrics* l = lyrics();
    return l && l->placeAbove();
}

bool LyricsLineSegment::lyricsAddToSkyline() const
{
    const Lyrics* l = lyrics();
    // Only a visible, autoplaced lyric that layout has not marked to skip drawing counts. With no
    // lyric the answer is false.
    return l && l->visible() && l->autoplace() && !l->ldata()->isSkipDraw();
}

double LyricsLineSegment::lineSpacing() const
{
    const Lyrics* l = metricsLyrics();
    return l ? l->lineSpacing() : 0.0;
}

orva::Color LyricsLineSegment::color() const
{
    const Lyrics* l = lyrics();
    // Falls back to the segment's own colour when the line has no lyric.
    return l ? l->color() : LineSegment::color();
}

// Both branches return a negative value, which moves the line upwards. For a melisma, a line width
// of 0.1 spatium at a spatium of 20 gives 2, so the shift is -1. For a dash, a ratio of 0.5 and an
// x-height of 10 give -5.
double LyricsLineSegment::baseLineShift() const
{
    const LyricsLine* line = lyricsLine();
    if (!line) {
        return 0.0;
    }
    if (line->isEndMelisma()) {
        return -0.5 * line->absoluteFromSpatium(line->lineWidth());
    }
    const Lyrics* l = metricsLyrics();
    if (!l) {
        return 0.0;
    }
    return -style().value(Sid::lyricsDashYposRatio).toReal() * l->fontMetrics().xHeight();
}

// ---------------------------------------------------------------------------------------------
// LyricsLine
// ---------------------------------------------------------------------------------------------

LyricsLine::LyricsLine(EngravingItem* parent)
    : LyricsLine(ElementType::LYRICSLINE, parent, ElementFlag::NOT_SELECTABLE | ElementFlag::GENERATED)
{
}

LyricsLine::LyricsLine(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : SLine(type, parent, f)
{
    // Anchored to segments, so the line's start and end follow musical positions.
    setAnchor(Anchor::SEGMENT);
    initElementStyle(&kLyricsLineStyle);
}

LyricsLine::LyricsLine(const LyricsLine& other)
    : SLine(other)
{
}

LyricsLine* LyricsLine::clone() const
{
    return new LyricsLine(*this);
}

LineSegment* LyricsLine::createLineSegment(System* parent)
{
    // The new segment takes the line's track and colour, so it lands in the same voice and draws
    // like the rest of the line.
    LyricsLineSegment* seg = new LyricsLineSegment(this, parent);
    seg->setTrack(track());
    seg->setColor(color());
    return seg;
}

Lyrics* LyricsLine::lyrics() const
{
    EngravingObject* p = explicitParent();
    // Any other kind of parent, or none, gives null. Every caller that depends on the lyric checks
    // for this.
    return p && p->type() == ElementType::LYRICS ? static_cast<Lyrics*>(p) : nullptr;
}

bool LyricsLine::isEndMelisma() const
{
    const Lyrics* l = lyrics();
    // Any nonzero numerator of the lyric's TICKS_F makes a melisma; 0/1 gives a dash line. A line
    // without a lyric is never a melisma.
    return l && l->getProperty(Pid::TICKS_F).value<Fraction>().numerator() != 0;
}

Sid LyricsLine::getPropertyStyle(Pid id) const
{
    if (id == Pid::LINE_WIDTH) {
        // Picks the style by the line's current kind, so a lyric that turns a dash into a melisma
        // also switches the thickness.
        return isEndMelisma() ? Sid::lyricsLineThickness : Sid::lyricsDashLineThickness;
    }
    return SLine::getPropertyStyle(id);
}

bool LyricsLine::setProperty(Pid id, const PropertyValue& v)
{
    if (id != Pid::TICKS) {
        return SLine::setProperty(id, v);
    }
    // A value that is not a fraction sets the length to zero.
    const Fraction newTicks = v.type() == P_TYPE::FRACTION ? v.value<Fraction>() : Fraction(0, 1);
    // A melisma's length belongs to its lyric: the lyric's melisma length follows with undo.
    if (Lyrics* l = lyrics(); l && isEndMelisma()) {
        const Fraction melisma = l->getProperty(Pid::TICKS_F).value<Fraction>();
        // Keeps the lyric's melisma length in step with the line. With a melisma of 1/4, an old
        // length of 1/2 and a new length of 3/4, the lyric gets 1/4 + 3/4 - 1/2 = 1/2.
        l->undoChangeProperty(Pid::TICKS_F, melisma + newTicks - ticks());
    }
    // Unlike other properties, TICKS is stored directly and does not go through SLine. The method
    // asks for a new layout and reports success for any value.
    setTicks(newTicks);
    triggerLayout();
    return true;
}

PropertyValue LyricsLine::propertyDefault(Pid id) const
{
    if (id == Pid::LINE_WIDTH) {
        // The default width is read from whichever style getPropertyStyle chooses, so resetting
        // the width follows the line's kind.
        return styleValue(id, getPropertyStyle(id));
    }
    return SLine::propertyDefault(id);
}

void LyricsLine::removeUnmanaged()
{
    // The score lets go of the line first; then its lyric drops it.
    SLine::removeUnmanaged();
    // The lyric lets go of it (it no longer frees it): whoever removed the line owns it now.
    if (Lyrics* l = lyrics()) {
        l->remove(this);
    }
}

void LyricsLine::doComputeEndElement()
{
    // A dash line ends where SLine's usual rule puts it. Only a melisma looks for the chord or
    // rest it reaches back to.
    if (!isEndMelisma()) {
        SLine::doComputeEndElement();
        return;
    }
    Score* s = score();
    if (!s) {
        return;
    }
    // Looks first for a chord or rest ending before tick2 in the line's own track.
    EngravingItem* e = s->findChordRestEndingBeforeTickInTrack(tick2(), track());
    if (!e && track() != orva::nidx) {
        // If the track finds nothing, any voice of the same staff is tried. This step is skipped
        // when the track is unset.
        e = s->findChordRestEndingBeforeTickInStaff(tick2(), track() / kVoices);
    }
    // May set a null end element when neither search finds a chord or rest.
    setEndElement(e);
}
