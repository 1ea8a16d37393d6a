/*
 * Provides the triplet-feel marking, a system text whose type picks three things from fixed
 * tables: the symbol text shown, the swing unit and ratio used for playback, and the name shown to
 * users. The constructor applies the style and then runs setTripletProperty, which turns swing on,
 * applies the table's swing values and fills the text from the symbol template. Font size and font
 * style come from the subtitle size and tempo style settings.
 */
#include "tripletfeel.h"

#include <map>

#include "global/types/translatablestring.h"

#include "engraving/style/styledef.h"

using namespace tes::engraving;
using orva::String;
using orva::TranslatableString;

namespace {
// Font size follows the subtitle size and font style the tempo style, matching propertyDefault and
// getPropertyStyle below.
const ElementStyle tripletFeelStyle {
    { Sid::subTitleFontSize, Pid::FONT_SIZE },
    { Sid::tempoFontStyle, Pid::FONT_STYLE },
};

// Templates in which %1 and %2 wrap each symbol name; setTripletProperty fills them so each name
// becomes a symbol element.
const std::map<TripletFeelType, String> kTripletFeelSymbols {
    { TripletFeelType::NONE,
      u"%1textBlackNoteShortStem%2%1textCont8thBeamShortStem%2%1textBlackNoteFrac8thShortStem%2 = "
      u"%1textBlackNoteShortStem%2%1textCont8thBeamShortStem%2%1textBlackNoteFrac8thShortStem%2" },
    { TripletFeelType::TRIPLET_8TH,
      u"%1textBlackNoteShortStem%2%1textCont8thBeamShortStem%2%1textBlackNoteFrac8thShortStem%2 = "
      u"%1textBlackNoteShortStem%2%1textTupletBracketStartShortStem%2%1textTuplet3ShortStem%2%1note8thUp%2"
      u"%1textTupletBracketEndShortStem%2" },
    { TripletFeelType::TRIPLET_16TH,
      u"%1textBlackNoteShortStem%2%1textCont16thBeamShortStem%2%1textBlackNoteFrac16thShortStem%2 = "
      u"%1textBlackNoteShortStem%2%1textCont8thBeamShortStem%2%1textTuplet3ShortStem%2"
      u"%1textBlackNoteFrac16thShortStem%2" },
    { TripletFeelType::DOTTED_8TH,
      u"%1textBlackNoteShortStem%2%1textCont8thBeamShortStem%2%1textBlackNoteFrac8thShortStem%2 = "
      u"%1textBlackNoteShortStem%2%1textCont8thBeamShortStem%2%1textAugmentationDot%2"
      u"%1textCont8thBeamShortStem%2%1textBlackNoteFrac16thShortStem%2" },
    { TripletFeelType::DOTTED_16TH,
      u"%1textBlackNoteShortStem%2%1textCont16thBeamShortStem%2%1textBlackNoteFrac16thShortStem%2 = "
      u"%1textBlackNoteLongStem%2%1textCont16thBeamLongStem%2%1textAugmentationDot%2"
      u"%1textCont16thBeamLongStem%2%1textBlackNoteFrac32ndLongStem%2" },
    { TripletFeelType::SCOTTISH_8TH,
      u"%1textBlackNoteShortStem%2%1textCont8thBeamShortStem%2%1textBlackNoteFrac8thShortStem%2 = "
      u"%1textBlackNoteShortStem%2%1textCont16thBeamShortStem%2%1textBlackNoteFrac8thShortStem%2"
      u"%1textAugmentationDot%2" },
    { TripletFeelType::SCOTTISH_16TH,
      u"%1textBlackNoteShortStem%2%1textCont16thBeamShortStem%2%1textBlackNoteFrac16thShortStem%2 = "
      u"%1textBlackNoteLongStem%2%1textCont32ndBeamLongStem%2%1textBlackNoteFrac16thLongStem%2"
      u"%1textAugmentationDot%2" },
};

// Swing unit in ticks and ratio in percent.
const std::map<TripletFeelType, SwingParameters> kTripletFeelSwing {
    { TripletFeelType::NONE, { 0, 0 } },
    { TripletFeelType::TRIPLET_8TH, { 240, 66 } },
    { TripletFeelType::TRIPLET_16TH, { 120, 66 } },
    { TripletFeelType::DOTTED_8TH, { 240, 75 } },
    { TripletFeelType::DOTTED_16TH, { 120, 75 } },
    { TripletFeelType::SCOTTISH_8TH, { 240, 25 } },
    { TripletFeelType::SCOTTISH_16TH, { 120, 25 } },
};

// NONE has a name too, so every listed type, including no feel, has a user-visible name.
const std::map<TripletFeelType, TranslatableString> kTripletFeelNames {
    { TripletFeelType::TRIPLET_8TH, TranslatableString("engraving/tripletfeel", "Triplet 8th") },
    { TripletFeelType::TRIPLET_16TH, TranslatableString("engraving/tripletfeel", "Triplet 16th") },
    { TripletFeelType::DOTTED_8TH, TranslatableString("engraving/tripletfeel", "Dotted 8th") },
    { TripletFeelType::DOTTED_16TH, TranslatableString("engraving/tripletfeel", "Dotted 16th") },
    { TripletFeelType::SCOTTISH_8TH, TranslatableString("engraving/tripletfeel", "Scottish 8th") },
    { TripletFeelType::SCOTTISH_16TH, TranslatableString("engraving/tripletfeel", "Scottish 16th") },
    { TripletFeelType::NONE, TranslatableString("engraving/tripletfeel", "No triplet feel") },
};
}

TripletFeel::TripletFeel(Segment* parent, TripletFeelType tripletFeelType)
    : SystemText(parent, TextStyleType::SYSTEM, ElementType::TRIPLET_FEEL), m_tripletFeelType(tripletFeelType)
{
    // Style goes on first, then the type's text and swing, so a new marking shows and plays its
    // type at once.
    initElementStyle(&tripletFeelStyle);
    setTripletProperty();
}

// The copy does not rerun initElementStyle or setTripletProperty.
TripletFeel::TripletFeel(const TripletFeel& other)
    : SystemText(other), m_tripletFeelType(other.m_tripletFeelType)
{
}

const String& TripletFeel::symbolText(TripletFeelType type)
{
    // An unlisted type gets a reference to a static empty string, so the returned reference stays
    // valid after the call.
    static const String none;
    auto it = kTripletFeelSymbols.find(type);
    return it != kTripletFeelSymbols.end() ? it->second : none;
}

const TranslatableString& TripletFeel::typeName(TripletFeelType type)
{
    // Same fallback as symbolText: a static empty name for unlisted types.
    static const TranslatableString none;
    auto it = kTripletFeelNames.find(type);
    return it != kTripletFeelNames.end() ? it->second : none;
}

void TripletFeel::setTripletProperty()
{
    // Swing is turned on even for an unlisted type, whose swing values are then left as they were.
    setSwing(true);
    auto it = kTripletFeelSwing.find(m_tripletFeelType);
    if (it != kTripletFeelSwing.end()) {
        setSwingParameters(it->second);
    }
    // Every symbol is lowered into the text line by a positioning symbol before it.
    setXmlText(symbolText(m_tripletFeelType).arg(String(u"<sym>staffPosLower3</sym><sym>"), String(u"</sym>")));
}

PropertyValue TripletFeel::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::FONT_SIZE:
        // Defaults are read from the current style, so they change with the style.
        return styleValue(Pid::FONT_SIZE, Sid::subTitleFontSize);
    case Pid::FONT_STYLE:
        return styleValue(Pid::FONT_STYLE, Sid::tempoFontStyle);
    default:
        return SystemText::propertyDefault(id);
    }
}

Sid TripletFeel::getPropertyStyle(Pid id) const
{
    switch (id) {
    case Pid::FONT_SIZE:
        return Sid::subTitleFontSize;
    case Pid::FONT_STYLE:
        return Sid::tempoFontStyle;
    default:
        return SystemText::getPropertyStyle(id);
    }
}

TranslatableString TripletFeel::subtypeUserName() const
{
    return typeName(m_tripletFeelType);
}

String TripletFeel::accessibleInfo() const
{
    // The result is the base description, then a colon, then the translated type name; an unlisted
    // type adds the empty name.
    return String(u"%1: %2").arg(EngravingItem::accessibleInfo(), typeName(m_tripletFeelType).translated());
}

TripletFeel* TripletFeel::clone() const
{
    // Built through the copy constructor, so the clone keeps the type without rebuilding text or
    // swing.
    return new TripletFeel(*this);
}
