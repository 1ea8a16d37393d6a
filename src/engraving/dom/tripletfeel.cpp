#include "tripletfeel.h"

#include <map>

#include "global/types/translatablestring.h"

#include "engraving/style/styledef.h"

using namespace tes::engraving;
using orva::String;
using orva::TranslatableString;

namespace {
const ElementStyle tripletFeelStyle {
    { Sid::subTitleFontSize, Pid::FONT_SIZE },
    { Sid::tempoFontStyle, Pid::FONT_STYLE },
};

const std::map<TripletFeelType, String> TRIPLET_FEEL_SYMBOLS {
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

const std::map<TripletFeelType, TranslatableString> TRIPLET_FEEL_NAMES {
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
    : SystemText(parent, TextStyleType::TEMPO, ElementType::TRIPLET_FEEL), m_tripletFeelType(tripletFeelType)
{
    initElementStyle(&tripletFeelStyle);
}

TripletFeel::TripletFeel(const TripletFeel& other)
    : SystemText(other), m_tripletFeelType(other.m_tripletFeelType)
{
}

const String& TripletFeel::symbolText(TripletFeelType type)
{
    auto it = TRIPLET_FEEL_SYMBOLS.find(type);
    return it != TRIPLET_FEEL_SYMBOLS.end() ? it->second : TRIPLET_FEEL_SYMBOLS.at(TripletFeelType::NONE);
}

const TranslatableString& TripletFeel::typeName(TripletFeelType type)
{
    auto it = TRIPLET_FEEL_NAMES.find(type);
    return it != TRIPLET_FEEL_NAMES.end() ? it->second : TRIPLET_FEEL_NAMES.at(TripletFeelType::NONE);
}

TripletFeel* TripletFeel::clone() const
{
    return new TripletFeel(*this);
}
