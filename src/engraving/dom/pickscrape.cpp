/*
 * Defines the pick scrape line and the segment that draws its share on one system. The line takes
 * all of its text, font, hook and line defaults from the palm mute style keys. The constructor
 * installs the line's style table first and then resets visibility and the three texts and text
 * places. createLineSegment gives each new segment the line's track and a segment table that holds
 * only the minimum distance.
 */
#include "pickscrape.h"

#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "score.h"

using namespace tes::engraving;

namespace {
// Every entry reuses a palm mute style key, so changing one of those settings affects pick scrape
// lines and palm mute lines alike; the begin, continue and end texts share the same font,
// alignment and position keys.
const ElementStyle kPickscrapeStyle {
    { Sid::palmMuteFontFace, Pid::BEGIN_FONT_FACE },
    { Sid::palmMuteFontFace, Pid::CONTINUE_FONT_FACE },
    { Sid::palmMuteFontFace, Pid::END_FONT_FACE },
    { Sid::palmMuteFontSize, Pid::BEGIN_FONT_SIZE },
    { Sid::palmMuteFontSize, Pid::CONTINUE_FONT_SIZE },
    { Sid::palmMuteFontSize, Pid::END_FONT_SIZE },
    { Sid::palmMuteFontStyle, Pid::BEGIN_FONT_STYLE },
    { Sid::palmMuteFontStyle, Pid::CONTINUE_FONT_STYLE },
    { Sid::palmMuteFontStyle, Pid::END_FONT_STYLE },
    { Sid::palmMuteTextAlign, Pid::BEGIN_TEXT_ALIGN },
    { Sid::palmMuteTextAlign, Pid::CONTINUE_TEXT_ALIGN },
    { Sid::palmMuteTextAlign, Pid::END_TEXT_ALIGN },
    { Sid::palmMutePosition, Pid::BEGIN_TEXT_POSITION },
    { Sid::palmMutePosition, Pid::CONTINUE_TEXT_POSITION },
    { Sid::palmMutePosition, Pid::END_TEXT_POSITION },
    { Sid::palmMuteHookHeight, Pid::BEGIN_HOOK_HEIGHT },
    { Sid::palmMuteHookHeight, Pid::END_HOOK_HEIGHT },
    { Sid::palmMuteLineStyle, Pid::LINE_STYLE },
    { Sid::palmMuteDashLineLen, Pid::DASH_LINE_LENGTH },
    { Sid::palmMuteDashGapLen, Pid::DASH_GAP_LENGTH },
    { Sid::palmMuteFontSpatiumDependent, Pid::TEXT_SIZE_IS_SPATIUM_DEPENDENT },
    { Sid::palmMuteEndHookType, Pid::END_HOOK_TYPE },
    { Sid::palmMuteLineWidth, Pid::LINE_WIDTH },
    { Sid::palmMutePlacement, Pid::PLACEMENT },
    { Sid::palmMuteMusicalSymbolSize, Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::palmMuteMusicalSymbolSize, Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::palmMuteMusicalSymbolSize, Pid::END_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::dummyMusicalSymbolsScale, Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE },
};

// Segments are styled only for their minimum distance; unlike pedal segments, their offset has no
// entry here.
const ElementStyle kPickscrapeSegmentStyle {
    { Sid::palmMuteMinDistance, Pid::MIN_DISTANCE },
};
}

PickScrapeSegment::PickScrapeSegment(PickScrape* sp, System* parent)
    : TextLineBaseSegment(ElementType::PICK_SCRAPE_SEGMENT, sp, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    setTextStyleOfTexts(TextStyleType::PALM_MUTE);
}

PickScrapeSegment::PickScrapeSegment(const PickScrapeSegment& other)
    : TextLineBaseSegment(other)
{
}

PickScrapeSegment* PickScrapeSegment::clone() const
{
    return new PickScrapeSegment(*this);
}

PickScrape* PickScrapeSegment::pickscrape() const
{
    return static_cast<PickScrape*>(spanner());
}

const ElementStyle& PickScrape::segmentStyle()
{
    return kPickscrapeSegmentStyle;
}

PickScrape::PickScrape(EngravingItem* parent)
    : ChordTextLineBase(ElementType::PICK_SCRAPE, parent)
{
    initElementStyle(&kPickscrapeStyle);
    // The listed properties are reset only after initElementStyle has installed the line's style
    // table, so a new line starts from the values propertyDefault gives.
    for (Pid pid : { Pid::LINE_VISIBLE, Pid::BEGIN_TEXT_PLACE, Pid::BEGIN_TEXT, Pid::CONTINUE_TEXT_PLACE, Pid::CONTINUE_TEXT,
                     Pid::END_TEXT_PLACE, Pid::END_TEXT }) {
        resetProperty(pid);
    }
}

PickScrape::PickScrape(const PickScrape& other)
    : ChordTextLineBase(other)
{
}

PickScrape* PickScrape::clone() const
{
    return new PickScrape(*this);
}

// The segment copies the line's track when it is created and then gets the segment-only style
// table.
LineSegment* PickScrape::createLineSegment(System* parent)
{
    PickScrapeSegment* seg = new PickScrapeSegment(this, parent);
    seg->setTrack(track());
    seg->initElementStyle(&kPickscrapeSegmentStyle);
    return seg;
}

PropertyValue PickScrape::propertyDefault(Pid id) const
{
    // Every property, styled or not, goes through techniqueLineDefault with the palm mute text
    // style, "P.S." as the text and the palm mute font style key.
    return techniqueLineDefault(id, TextStyleType::PALM_MUTE, PropertyValue(orva::String(u"P.S.")), Sid::palmMuteFontStyle);
}
