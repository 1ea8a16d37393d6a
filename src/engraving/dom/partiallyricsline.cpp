/*
 * Tessiva engraving library.
 */
#include "partiallyricsline.h"

#include "engraving/editing/undo.h"
#include "engraving/style/styledef.h"

#include "chord.h"
#include "chordrest.h"
#include "factory.h"
#include "lyrics.h"
#include "measure.h"
#include "navigate.h"
#include "rootitem.h"
#include "score.h"
#include "segment.h"
#include "utils.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
// Ties the segment's placement and minimum distance to the lyrics style values, so the segment
// follows lyrics styling.
const ElementStyle kPartialLyricsLineSegmentStyle {
    { Sid::lyricsPlacement, Pid::PLACEMENT },
    { Sid::lyricsMinTopDistance, Pid::MIN_DISTANCE },
};
}

PartialLyricsLineSegment::PartialLyricsLineSegment(PartialLyricsLine* sp, System* parent)
    : LyricsLineSegment(ElementType::PARTIAL_LYRICSLINE_SEGMENT, sp, parent, ElementFlag::ON_STAFF)
{
    initElementStyle(&kPartialLyricsLineSegmentStyle);
}

PartialLyricsLineSegment::PartialLyricsLineSegment(const PartialLyricsLineSegment& other)
    : LyricsLineSegment(other)
{
}

PartialLyricsLineSegment* PartialLyricsLineSegment::clone() const
{
    return new PartialLyricsLineSegment(*this);
}

PartialLyricsLine* PartialLyricsLineSegment::partialLyricsLine() const
{
    // The cast relies on the segment's spanner being a PartialLyricsLine, as createLineSegment
    // sets it up.
    return static_cast<PartialLyricsLine*>(spanner());
}

int PartialLyricsLineSegment::verse() const
{
    const PartialLyricsLine* line = partialLyricsLine();
    // Without a line, the verse is 0 and placement is not above.
    return line ? line->verse() : 0;
}

bool PartialLyricsLineSegment::lyricsPlaceAbove() const
{
    const PartialLyricsLine* line = partialLyricsLine();
    return line && line->placeAbove();
}

bool PartialLyricsLineSegment::lyricsAddToSkyline() const
{
    const PartialLyricsLine* line = partialLyricsLine();
    // The segment enters the skyline only when its line is visible, autoplaced and not set to skip
    // drawing.
    return line && line->visible() && line->autoplace() && !line->ldata()->isSkipDraw();
}

double PartialLyricsLineSegment::lineSpacing() const
{
    const Lyrics* l = metricsLyrics();
    // Spacing comes from the lyric that provides the metrics; it is 0 when there is none.
    return l ? l->lineSpacing() : 0.0;
}

orva::Color PartialLyricsLineSegment::color() const
{
    const PartialLyricsLine* line = partialLyricsLine();
    return line ? line->color() : LyricsLineSegment::color();
}

const Lyrics* PartialLyricsLineSegment::metricsLyrics() const
{
    const PartialLyricsLine* line = partialLyricsLine();
    // The metrics come from a lyric in an earlier repeat, else the next lyric, else the score's
    // default lyric.
    return line ? line->findAdjacentLyricsOrDefault() : nullptr;
}

PartialLyricsLine::PartialLyricsLine(EngravingItem* parent)
    : LyricsLine(ElementType::PARTIAL_LYRICSLINE, parent)
{
}

PartialLyricsLine::PartialLyricsLine(const PartialLyricsLine& other)
    : LyricsLine(other), m_isEndMelisma(other.m_isEndMelisma), m_no(other.m_no)
{
}

PartialLyricsLine* PartialLyricsLine::clone() const
{
    return new PartialLyricsLine(*this);
}

LineSegment* PartialLyricsLine::createLineSegment(System* parent)
{
    PartialLyricsLineSegment* seg = new PartialLyricsLineSegment(this, parent);
    // Each new segment takes the line's track and color at the time it is created.
    seg->setTrack(track());
    seg->setColor(color());
    return seg;
}

PropertyValue PartialLyricsLine::getProperty(Pid id) const
{
    // Pid::NO is the verse number, kept in m_no by this class rather than by the base.
    if (id == Pid::NO) {
        return m_no;
    }
    return LyricsLine::getProperty(id);
}

bool PartialLyricsLine::setProperty(Pid id, const PropertyValue& v)
{
    if (id == Pid::NO) {
        m_no = v.toInt();
        triggerLayout();
        return true;
    }
    return LyricsLine::setProperty(id, v);
}

void PartialLyricsLine::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    // The new verse is read for any id but is only used when the id is Pid::NO.
    const int newVerse = v.toInt();
    if (id == Pid::NO && newVerse != m_no) {
        EngravingItem* end = endElement();
        if (end && end->isChordRest()) {
            Lyrics* lyric = nullptr;
            // Looks for the end chord or rest's lyric in the line's current verse, so that line
            // and lyric can move to the new verse together.
            for (Lyrics* l : static_cast<ChordRest*>(end)->lyrics()) {
                if (l->verse() == m_no) {
                    lyric = l;
                    break;
                }
            }
            if (lyric) {
                // The line first: the lyric's own change then finds the line already moved.
                LyricsLine::undoChangeProperty(id, v, ps);
                // The lyric is changed only when it is not already in the new verse; when no lyric
                // matches, only the line changes.
                if (lyric->verse() != newVerse) {
                    lyric->undoChangeProperty(Pid::NO, v, ps);
                }
                return;
            }
        }
    }
    LyricsLine::undoChangeProperty(id, v, ps);
}

Lyrics* PartialLyricsLine::findLyricsInPreviousRepeatSeg() const
{
    const EngravingItem* start = startElement();
    const EngravingObject* p = start ? start->parent() : nullptr;
    const Measure* measure = nullptr;
    // Climbs from the start element's parent to the enclosing measure.
    for (; p && !measure; p = p->parent()) {
        if (p->isMeasure()) {
            measure = static_cast<const Measure*>(p);
        }
    }
    if (!measure) {
        return nullptr;
    }
    // The first lyric found wins, matched by staff, verse and placement in the last chord-rest
    // segment of each earlier repeat measure.
    for (const Measure* m : findPreviousRepeatMeasures(measure)) {
        const Segment* last = m ? m->last(SegmentType::ChordRest) : nullptr;
        if (Lyrics* l = lastLyricsInMeasure(last, staffIdx(), m_no, placement())) {
            return l;
        }
    }
    return nullptr;
}

const Lyrics* PartialLyricsLine::findAdjacentLyricsOrDefault() const
{
    if (const Lyrics* l = findLyricsInPreviousRepeatSeg()) {
        return l;
    }
    if (const Lyrics* l = nextLyrics()) {
        return l;
    }
    // One lyric per score serves every such line, held (and freed) by the score's dummy chord.
    Score* s = score();
    Chord* dummyChord = s && s->rootItem() && s->rootItem()->dummy() ? s->rootItem()->dummy()->chord() : nullptr;
    if (!dummyChord) {
        return nullptr;
    }
    for (Lyrics* l : dummyChord->lyrics()) {
        // An odd-style lyric already on the dummy chord is reused, so repeated calls do not add
        // more lyrics.
        if (l->textStyleType() == TextStyleType::LYRICS_ODD) {
            return l;
        }
    }
    // Created once, parented to the dummy chord and added to it.
    Lyrics* l = Factory::createLyrics(dummyChord);
    l->setParent(dummyChord);
    l->initTextStyleType(TextStyleType::LYRICS_ODD);
    dummyChord->add(l);
    return l;
}

PropertyValue PartialLyricsLine::propertyDefault(Pid id) const
{
    if (id == Pid::NO) {
        // The default verse is 0.
        return 0;
    }
    return LyricsLine::propertyDefault(id);
}

Sid PartialLyricsLine::getPropertyStyle(Pid id) const
{
    if (id == Pid::PLACEMENT) {
        // Placement follows the lyricsPlacement style, the same entry the segment style uses.
        return Sid::lyricsPlacement;
    }
    return LyricsLine::getPropertyStyle(id);
}

void PartialLyricsLine::doComputeEndElement()
{
    // The base computes the end first; the check below only corrects the result. Example: a start
    // at tick 1920 with a computed end at tick 960 makes the end the start element.
    LyricsLine::doComputeEndElement();
    // A line that would end before it starts collapses onto its start.
    if (startElement() && endElement() && endElement()->tick() < startElement()->tick()) {
        setEndElement(startElement());
    }
}
