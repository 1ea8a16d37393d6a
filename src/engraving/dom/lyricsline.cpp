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
const ElementStyle LYRICS_LINE_STYLE {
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
    return lyricsLine() ? lyricsLine()->lyrics() : nullptr;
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
    setAnchor(Anchor::SEGMENT);
    initElementStyle(&LYRICS_LINE_STYLE);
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
    LyricsLineSegment* seg = new LyricsLineSegment(this, parent);
    seg->setTrack(track());
    return seg;
}

Lyrics* LyricsLine::lyrics() const
{
    EngravingObject* p = explicitParent();
    return p && p->type() == ElementType::LYRICS ? static_cast<Lyrics*>(p) : nullptr;
}

bool LyricsLine::isEndMelisma() const
{
    const Lyrics* l = lyrics();
    return l && l->getProperty(Pid::TICKS_F).value<Fraction>().numerator() != 0;
}

Sid LyricsLine::getPropertyStyle(Pid id) const
{
    if (id == Pid::LINE_WIDTH) {
        return isEndMelisma() ? Sid::lyricsLineThickness : Sid::lyricsDashLineThickness;
    }
    return SLine::getPropertyStyle(id);
}

PropertyValue LyricsLine::propertyDefault(Pid id) const
{
    if (id == Pid::LINE_WIDTH) {
        return styleValue(id, getPropertyStyle(id));
    }
    return SLine::propertyDefault(id);
}

void LyricsLine::removeUnmanaged()
{
    SLine::removeUnmanaged();
}

void LyricsLine::doComputeEndElement()
{
    if (!isEndMelisma()) {
        SLine::doComputeEndElement();
        return;
    }
    Score* s = score();
    if (!s) {
        return;
    }
    EngravingItem* e = s->findChordRestEndingBeforeTickInTrack(tick2(), track());
    if (!e && track() != orva::nidx) {
        e = s->findChordRestEndingBeforeTickInStaff(tick2(), track() / VOICES);
    }
    setEndElement(e);
}
