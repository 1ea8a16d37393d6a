/*
 * Implements a music-font symbol placed by the user. Its symbol id, its own font, its size and its
 * angle are read and written through the property interface, and every change there triggers
 * layout. All other properties go to BSymbol. Copies carry all four fields.
 */
#include "symbol.h"

#include "global/modularity/inject.h"
#include "global/translation.h"

#include "engraving/iengravingfontsprovider.h"
#include "engraving/style/style.h"
#include "engraving/types/symnames.h"

#include "score.h"
#include "segment.h"

using namespace tes::engraving;

Symbol::Symbol(EngravingItem* parent, ElementFlags f)
    : BSymbol(ElementType::SYMBOL, parent, f)
{
}

Symbol::Symbol(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : BSymbol(type, parent, f)
{
}

Symbol::Symbol(const Symbol& other)
    : BSymbol(other), m_sym(other.m_sym), m_scoreFont(other.m_scoreFont), m_symbolsSize(other.m_symbolsSize),
    m_symAngle(other.m_symAngle)
{
}

Symbol* Symbol::clone() const
{
    return new Symbol(*this);
}

void Symbol::setSym(SymId s, const IEngravingFontPtr& font)
{
    m_sym = s;
    // A null font keeps the current one, so this call can change the glyph alone. Clearing the
    // font takes setScoreFont.
    if (font) {
        m_scoreFont = font;
    }
}

orva::AsciiStringView Symbol::symName() const
{
    return SymNames::nameForSymId(m_sym);
}

Segment* Symbol::segment() const
{
    EngravingObject* p = explicitParent();
    return p && p->isSegment() ? static_cast<Segment*>(p) : nullptr;
}

orva::TranslatableString Symbol::subtypeUserName() const
{
    return SymNames::userNameForSymId(m_sym);
}

orva::String Symbol::accessibleInfo() const
{
    // The result is the base item's info, a colon, and then the symbol's translated user name.
    return orva::String(u"%1: %2").arg(EngravingItem::accessibleInfo(), SymNames::translatedUserNameForSymId(m_sym));
}

PropertyValue Symbol::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::SYMBOL:
        return PropertyValue::fromValue(m_sym);
    case Pid::SCORE_FONT:
        // A symbol without its own font reports an empty string, the same value that
        // propertyDefault gives in that case.
        return m_scoreFont ? orva::String::fromStdString(m_scoreFont->name()) : orva::String();
    case Pid::SYMBOLS_SIZE:
        return m_symbolsSize;
    case Pid::SYMBOL_ANGLE:
        return m_symAngle;
    default:
        return BSymbol::getProperty(propertyId);
    }
}

bool Symbol::setProperty(Pid propertyId, const PropertyValue& v)
{
    switch (propertyId) {
    case Pid::SYMBOL:
        m_sym = v.value<SymId>();
        break;
    case Pid::SCORE_FONT: {
        // A name no music font has leaves the symbol in the score's own font.
        const ivra::modularity::GlobalInject<IEngravingFontsProvider> fonts;
        const std::string name = v.value<orva::String>().toStdString();
        // Without a fonts provider, the font is cleared as well.
        m_scoreFont = fonts.get() ? fonts.get()->fontByName(name) : nullptr;
        break;
    }
    case Pid::SYMBOLS_SIZE:
        m_symbolsSize = v.value<double>();
        break;
    case Pid::SYMBOL_ANGLE:
        m_symAngle = v.value<double>();
        break;
    default:
        // For properties this class does not handle, layout is requested before the base class
        // applies the value. For handled properties it is requested afterwards.
        triggerLayout();
        return BSymbol::setProperty(propertyId, v);
    }
    triggerLayout();
    return true;
}

PropertyValue Symbol::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::SYMBOL:
        return PropertyValue::fromValue(SymId::accidentalSharp);
    case Pid::SCORE_FONT:
        // With its own font, the default is the style's music font name, which setProperty turns
        // back into a font on reset. Without one, the default is empty.
        if (m_scoreFont) {
            return style().value(Sid::musicalSymbolFont);
        }
        return orva::String();
    case Pid::SYMBOLS_SIZE:
        return 1.0;
    case Pid::SYMBOL_ANGLE:
        return 0.0;
    default:
        return BSymbol::propertyDefault(id);
    }
}

void Symbol::reset()
{
    // Each reset is undoable and goes through setProperty, so each one also triggers layout. The
    // base reset runs last.
    undoResetProperty(Pid::SYMBOLS_SIZE);
    undoResetProperty(Pid::SYMBOL_ANGLE);
    undoResetProperty(Pid::SCORE_FONT);
    BSymbol::reset();
}
