/*
 * Tessiva engraving library.
 */
#include "textlinebase.h"

#include <cmath>

#include "global/log.h"
#include "global/modularity/inject.h"

#include "engraving/rendering/iscorerenderer.h"

#include "factory.h"
#include "score.h"
#include "text.h"

using namespace tes::engraving;

namespace {
double tlbFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// The begin, continue and end counterparts of a grouped text property.
struct TlbGroup {
    Pid generic;
    Pid begin;
    Pid cont;
    Pid end;
};

constexpr std::array<TlbGroup, 7> kTlbGroups { {
    { Pid::FAMILY, Pid::BEGIN_FONT_FACE, Pid::CONTINUE_FONT_FACE, Pid::END_FONT_FACE },
    { Pid::FONT_SIZE, Pid::BEGIN_FONT_SIZE, Pid::CONTINUE_FONT_SIZE, Pid::END_FONT_SIZE },
    { Pid::FONT_STYLE, Pid::BEGIN_FONT_STYLE, Pid::CONTINUE_FONT_STYLE, Pid::END_FONT_STYLE },
    { Pid::MUSICAL_SYMBOLS_SCALE, Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE, Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE,
      Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Pid::MUSIC_SYMBOL_SIZE, Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE, Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE,
      Pid::END_TEXT_MUSIC_SYMBOLS_SIZE },
    { Pid::ALIGN, Pid::BEGIN_TEXT_ALIGN, Pid::CONTINUE_TEXT_ALIGN, Pid::END_TEXT_ALIGN },
    { Pid::POSITION, Pid::BEGIN_TEXT_POSITION, Pid::CONTINUE_TEXT_POSITION, Pid::END_TEXT_POSITION },
} };

const TlbGroup* tlbGroupOf(Pid id)
{
    for (const TlbGroup& g : kTlbGroups) {
        if (g.generic == id) {
            return &g;
        }
    }
    return nullptr;
}

constexpr std::array<Pid, 44> kTlbPropertyIds { {
    Pid::LINE_VISIBLE,
    Pid::BEGIN_HOOK_TYPE,
    Pid::BEGIN_HOOK_HEIGHT,
    Pid::BEGIN_LINE_ARROW_HEIGHT,
    Pid::BEGIN_LINE_ARROW_WIDTH,
    Pid::BEGIN_FILLED_ARROW_HEIGHT,
    Pid::BEGIN_FILLED_ARROW_WIDTH,
    Pid::END_HOOK_TYPE,
    Pid::END_HOOK_HEIGHT,
    Pid::END_LINE_ARROW_HEIGHT,
    Pid::END_LINE_ARROW_WIDTH,
    Pid::END_FILLED_ARROW_HEIGHT,
    Pid::END_FILLED_ARROW_WIDTH,
    Pid::GAP_BETWEEN_TEXT_AND_LINE,
    Pid::BEGIN_TEXT,
    Pid::BEGIN_TEXT_ALIGN,
    Pid::BEGIN_TEXT_POSITION,
    Pid::BEGIN_TEXT_PLACE,
    Pid::BEGIN_FONT_FACE,
    Pid::BEGIN_FONT_SIZE,
    Pid::BEGIN_FONT_STYLE,
    Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE,
    Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE,
    Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE,
    Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE,
    Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE,
    Pid::END_TEXT_MUSIC_SYMBOLS_SIZE,
    Pid::BEGIN_TEXT_OFFSET,
    Pid::CONTINUE_TEXT,
    Pid::CONTINUE_TEXT_ALIGN,
    Pid::CONTINUE_TEXT_POSITION,
    Pid::CONTINUE_TEXT_PLACE,
    Pid::CONTINUE_FONT_FACE,
    Pid::CONTINUE_FONT_SIZE,
    Pid::CONTINUE_FONT_STYLE,
    Pid::CONTINUE_TEXT_OFFSET,
    Pid::END_TEXT,
    Pid::END_TEXT_ALIGN,
    Pid::END_TEXT_POSITION,
    Pid::END_TEXT_PLACE,
    Pid::END_FONT_FACE,
    Pid::END_FONT_SIZE,
    Pid::END_FONT_STYLE,
    Pid::END_TEXT_OFFSET,
} };

// The segment delegates the line's text properties (beginText .. endTextOffset in id order).
bool tlbIsLineTextProperty(Pid id)
{
    return int(id) >= int(Pid::BEGIN_TEXT) && int(id) <= int(Pid::END_TEXT_OFFSET);
}

void tlbLayoutSegmentNow(TextLineBaseSegment* seg)
{
    const Score* s = seg->score();
    if (!s) {
        return;
    }
    const ivra::modularity::InjectBase<rendering::IScoreRenderer> renderer(s->iocContext());
    if (const std::shared_ptr<rendering::IScoreRenderer>& r = renderer.get()) {
        r->layoutTextLineBaseSegment(seg);
    }
}
}

// ---------------------------------------------------------------------------------------------
// TextLineBaseSegment
// ---------------------------------------------------------------------------------------------

TextLineBaseSegment::TextLineBaseSegment(const ElementType& type, Spanner* sp, System* parent, ElementFlags f)
    : LineSegment(type, sp, parent, f)
{
    m_text = Factory::createText(this, TextStyleType::DEFAULT);
    m_text->setParent(this);
    m_text->setFlag(ElementFlag::MOVABLE, false);
    m_endText = Factory::createText(this, TextStyleType::DEFAULT);
    m_endText->setParent(this);
    m_endText->setFlag(ElementFlag::MOVABLE, false);
}

TextLineBaseSegment::TextLineBaseSegment(const TextLineBaseSegment& other)
    : LineSegment(other), m_twoLines(other.m_twoLines)
{
    m_text = other.m_text->clone();
    m_text->setParent(this);
    m_endText = other.m_endText->clone();
    m_endText->setParent(this);
    tlbLayoutSegmentNow(this);
}

TextLineBaseSegment::~TextLineBaseSegment()
{
    delete m_text;
    delete m_endText;
}

TextLineBase* TextLineBaseSegment::textLineBase() const
{
    return static_cast<TextLineBase*>(spanner());
}

void TextLineBaseSegment::setTextStyleOfTexts(TextStyleType t)
{
    m_text->setTextStyleType(t);
    m_endText->setTextStyleType(t);
}

EngravingObject* TextLineBaseSegment::propertyDelegate(Pid id)
{
    if (id == Pid::LINE_VISIBLE || id == Pid::STYLE || tlbIsLineTextProperty(id)) {
        return spanner();
    }
    return LineSegment::propertyDelegate(id);
}

bool TextLineBaseSegment::setProperty(Pid id, const PropertyValue& v)
{
    if (id == Pid::COLOR) {
        const orva::Color c = v.value<orva::Color>();
        m_text->setColor(c);
        m_endText->setColor(c);
    }
    return LineSegment::setProperty(id, v);
}

void TextLineBaseSegment::setSelected(bool f)
{
    LineSegment::setSelected(f);
    m_text->setSelected(f);
    m_endText->setSelected(f);
}

void TextLineBaseSegment::spatiumChanged(double oldValue, double newValue)
{
    LineSegment::spatiumChanged(oldValue, newValue);
    if (spanner()) {
        spanner()->spatiumChanged(oldValue, newValue);
    }
    m_text->spatiumChanged(oldValue, newValue);
    m_endText->spatiumChanged(oldValue, newValue);
}

orva::RectF TextLineBaseSegment::boundingBoxOfLine(const orva::PointF& p1, const orva::PointF& p2, double lw2, bool isDottedLine)
{
    if (isDottedLine) {
        return orva::RectF(p1, p2).normalized().adjusted(-lw2, -lw2, lw2, lw2);
    }
    orva::PointF d = p2 - p1;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    // Normalise unless the length is (within the comparison epsilon) one or zero.
    const double eps = 1.0 / 1e9;
    if (std::abs(len2 - 1.0) > eps && len2 > eps) {
        const double len = std::sqrt(len2);
        d = orva::PointF(tlbFinite(d.x() / len), tlbFinite(d.y() / len));
    }
    const orva::PointF n(tlbFinite(-d.y() * lw2), tlbFinite(d.x() * lw2));
    const orva::RectF r1 = orva::RectF(p1 - n, p1 + n).normalized();
    const orva::RectF r2 = orva::RectF(p2 - n, p2 + n).normalized();
    return r1.united(r2);
}

// ---------------------------------------------------------------------------------------------
// TextLineBase
// ---------------------------------------------------------------------------------------------

TextLineBase::TextLineBase(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : SLine(type, parent, f)
{
}

TextLineBase::TextLineBase(const TextLineBase& other) = default;

const std::array<Pid, 44>& TextLineBase::textLineBasePropertyIds()
{
    return kTlbPropertyIds;
}

PropertyValue TextLineBase::getProperty(Pid id) const
{
    if (const TlbGroup* g = tlbGroupOf(id)) {
        return getProperty(g->begin);
    }
    switch (id) {
    case Pid::LINE_VISIBLE: return m_lineVisible;
    case Pid::BEGIN_HOOK_TYPE: return m_beginHookType;
    case Pid::END_HOOK_TYPE: return m_endHookType;
    case Pid::BEGIN_HOOK_HEIGHT: return m_beginHookHeight;
    case Pid::END_HOOK_HEIGHT: return m_endHookHeight;
    case Pid::BEGIN_LINE_ARROW_HEIGHT: return m_beginLineArrowHeight;
    case Pid::BEGIN_LINE_ARROW_WIDTH: return m_beginLineArrowWidth;
    case Pid::BEGIN_FILLED_ARROW_HEIGHT: return m_beginFilledArrowHeight;
    case Pid::BEGIN_FILLED_ARROW_WIDTH: return m_beginFilledArrowWidth;
    case Pid::END_LINE_ARROW_HEIGHT: return m_endLineArrowHeight;
    case Pid::END_LINE_ARROW_WIDTH: return m_endLineArrowWidth;
    case Pid::END_FILLED_ARROW_HEIGHT: return m_endFilledArrowHeight;
    case Pid::END_FILLED_ARROW_WIDTH: return m_endFilledArrowWidth;
    case Pid::GAP_BETWEEN_TEXT_AND_LINE: return m_gapBetweenTextAndLine;
    case Pid::BEGIN_TEXT_PLACE: return m_beginTextPlace;
    case Pid::BEGIN_TEXT: return m_beginText;
    case Pid::BEGIN_TEXT_ALIGN: return m_beginTextAlign;
    case Pid::BEGIN_TEXT_POSITION: return m_beginTextPosition;
    case Pid::BEGIN_FONT_FACE: return m_beginFontFamily;
    case Pid::BEGIN_FONT_SIZE: return m_beginFontSize;
    case Pid::BEGIN_FONT_STYLE: return m_beginFontStyle;
    case Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE: return m_beginMusicalSymbolsScale;
    case Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE: return m_beginMusicSymbolsSize;
    case Pid::BEGIN_TEXT_OFFSET: return m_beginTextOffset;
    case Pid::CONTINUE_TEXT_PLACE: return m_continueTextPlace;
    case Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE: return m_continueMusicalSymbolsScale;
    case Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE: return m_continueMusicSymbolsSize;
    case Pid::CONTINUE_TEXT: return m_continueText;
    case Pid::CONTINUE_TEXT_ALIGN: return m_continueTextAlign;
    case Pid::CONTINUE_TEXT_POSITION: return m_continueTextPosition;
    case Pid::CONTINUE_FONT_FACE: return m_continueFontFamily;
    case Pid::CONTINUE_FONT_SIZE: return m_continueFontSize;
    case Pid::CONTINUE_FONT_STYLE: return m_continueFontStyle;
    case Pid::CONTINUE_TEXT_OFFSET: return m_continueTextOffset;
    case Pid::END_TEXT_PLACE: return m_endTextPlace;
    case Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE: return m_endMusicalSymbolsScale;
    case Pid::END_TEXT_MUSIC_SYMBOLS_SIZE: return m_endMusicSymbolsSize;
    case Pid::END_TEXT: return m_endText;
    case Pid::END_TEXT_ALIGN: return m_endTextAlign;
    case Pid::END_TEXT_POSITION: return m_endTextPosition;
    case Pid::END_FONT_FACE: return m_endFontFamily;
    case Pid::END_FONT_SIZE: return m_endFontSize;
    case Pid::END_FONT_STYLE: return m_endFontStyle;
    case Pid::END_TEXT_OFFSET: return m_endTextOffset;
    case Pid::TEXT_SIZE_IS_SPATIUM_DEPENDENT: return m_textSizeSpatiumDependent;
    default:
        return SLine::getProperty(id);
    }
}

bool TextLineBase::setProperty(Pid id, const PropertyValue& v)
{
    if (const TlbGroup* g = tlbGroupOf(id)) {
        // A non-positive size is reported once, by the begin size.
        setProperty(g->begin, v);
        setProperty(g->cont, v);
        setProperty(g->end, v);
        return true;
    }
    switch (id) {
    case Pid::LINE_VISIBLE: m_lineVisible = v.value<bool>(); break;
    case Pid::BEGIN_HOOK_TYPE: m_beginHookType = v.value<HookType>(); break;
    case Pid::END_HOOK_TYPE: m_endHookType = v.value<HookType>(); break;
    case Pid::BEGIN_HOOK_HEIGHT: m_beginHookHeight = v.value<Spatium>(); break;
    case Pid::END_HOOK_HEIGHT: m_endHookHeight = v.value<Spatium>(); break;
    case Pid::BEGIN_LINE_ARROW_HEIGHT: m_beginLineArrowHeight = v.value<Spatium>(); break;
    case Pid::BEGIN_LINE_ARROW_WIDTH: m_beginLineArrowWidth = v.value<Spatium>(); break;
    case Pid::BEGIN_FILLED_ARROW_HEIGHT: m_beginFilledArrowHeight = v.value<Spatium>(); break;
    case Pid::BEGIN_FILLED_ARROW_WIDTH: m_beginFilledArrowWidth = v.value<Spatium>(); break;
    case Pid::END_LINE_ARROW_HEIGHT: m_endLineArrowHeight = v.value<Spatium>(); break;
    case Pid::END_LINE_ARROW_WIDTH: m_endLineArrowWidth = v.value<Spatium>(); break;
    case Pid::END_FILLED_ARROW_HEIGHT: m_endFilledArrowHeight = v.value<Spatium>(); break;
    case Pid::END_FILLED_ARROW_WIDTH: m_endFilledArrowWidth = v.value<Spatium>(); break;
    case Pid::GAP_BETWEEN_TEXT_AND_LINE: m_gapBetweenTextAndLine = v.value<Spatium>(); break;
    case Pid::BEGIN_TEXT_PLACE: m_beginTextPlace = v.value<TextPlace>(); break;
    case Pid::BEGIN_TEXT: m_beginText = v.value<orva::String>(); break;
    case Pid::BEGIN_TEXT_ALIGN: m_beginTextAlign = v.value<Align>(); break;
    case Pid::BEGIN_TEXT_POSITION: m_beginTextPosition = v.value<AlignH>(); break;
    case Pid::BEGIN_FONT_FACE: m_beginFontFamily = v.value<orva::String>(); break;
    case Pid::BEGIN_FONT_SIZE: {
        // A non-positive size is kept as read; layout falls back to the style size.
        const double fontSize = v.toReal();
        ON_ASSERT_FAILED(fontSize > 0.0) {
            LOGE() << "font size is " << orva::String::number(fontSize, 6);
        }
        m_beginFontSize = fontSize;
        break;
    }
    case Pid::BEGIN_FONT_STYLE: m_beginFontStyle = v.toInt(); break;
    case Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE: m_beginMusicalSymbolsScale = v.toReal(); break;
    case Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE: m_beginMusicSymbolsSize = v.toReal(); break;
    case Pid::BEGIN_TEXT_OFFSET: m_beginTextOffset = v.value<orva::PointF>(); break;
    case Pid::CONTINUE_TEXT_PLACE: m_continueTextPlace = v.value<TextPlace>(); break;
    case Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE: m_continueMusicalSymbolsScale = v.toReal(); break;
    case Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE: m_continueMusicSymbolsSize = v.toReal(); break;
    case Pid::CONTINUE_TEXT: m_continueText = v.value<orva::String>(); break;
    case Pid::CONTINUE_TEXT_ALIGN: m_continueTextAlign = v.value<Align>(); break;
    case Pid::CONTINUE_TEXT_POSITION: m_continueTextPosition = v.value<AlignH>(); break;
    case Pid::CONTINUE_FONT_FACE: m_continueFontFamily = v.value<orva::String>(); break;
    case Pid::CONTINUE_FONT_SIZE: m_continueFontSize = v.toReal(); break;
    case Pid::CONTINUE_FONT_STYLE: m_continueFontStyle = v.toInt(); break;
    case Pid::CONTINUE_TEXT_OFFSET: m_continueTextOffset = v.value<orva::PointF>(); break;
    case Pid::END_TEXT_PLACE: m_endTextPlace = v.value<TextPlace>(); break;
    case Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE: m_endMusicalSymbolsScale = v.toReal(); break;
    case Pid::END_TEXT_MUSIC_SYMBOLS_SIZE: m_endMusicSymbolsSize = v.toReal(); break;
    case Pid::END_TEXT: m_endText = v.value<orva::String>(); break;
    case Pid::END_TEXT_ALIGN: m_endTextAlign = v.value<Align>(); break;
    case Pid::END_TEXT_POSITION: m_endTextPosition = v.value<AlignH>(); break;
    case Pid::END_FONT_FACE: m_endFontFamily = v.value<orva::String>(); break;
    case Pid::END_FONT_SIZE: m_endFontSize = v.toReal(); break;
    case Pid::END_FONT_STYLE: m_endFontStyle = v.toInt(); break;
    case Pid::END_TEXT_OFFSET: m_endTextOffset = v.value<orva::PointF>(); break;
    case Pid::TEXT_SIZE_IS_SPATIUM_DEPENDENT: m_textSizeSpatiumDependent = v.value<bool>(); break;
    default:
        return SLine::setProperty(id, v);
    }
    triggerLayout();
    return true;
}

PropertyValue TextLineBase::propertyDefault(Pid id) const
{
    if (const TlbGroup* g = tlbGroupOf(id)) {
        return propertyDefault(g->begin);
    }
    if (id == Pid::GAP_BETWEEN_TEXT_AND_LINE) {
        return Spatium(0.5);
    }
    return SLine::propertyDefault(id);
}

void TextLineBase::setPropertyFlags(Pid id, PropertyFlags f)
{
    if (const TlbGroup* g = tlbGroupOf(id)) {
        SLine::setPropertyFlags(g->begin, f);
        SLine::setPropertyFlags(g->cont, f);
        SLine::setPropertyFlags(g->end, f);
        return;
    }
    SLine::setPropertyFlags(id, f);
}

void TextLineBase::reset()
{
    // Texts the user typed survive a reset; styled ones follow the style again.
    const std::array<Pid, 3> texts { Pid::BEGIN_TEXT, Pid::CONTINUE_TEXT, Pid::END_TEXT };
    std::array<bool, 3> styled {};
    std::array<orva::String, 3> before;
    for (size_t i = 0; i < texts.size(); ++i) {
        styled[i] = isStyled(texts[i]);
        before[i] = getProperty(texts[i]).value<orva::String>();
    }
    SLine::reset();
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!styled[i]) {
            undoChangeProperty(texts[i], before[i], PropertyFlags::UNSTYLED);
        }
    }
}
