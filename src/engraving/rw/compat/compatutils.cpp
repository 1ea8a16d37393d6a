#include "compatutils.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"
#include "draw/types/font.h"
#include "draw/types/fontmetrics.h"
#include "engraving/dom/masterscore.h"
#include "engraving/style/style.h"
#include "engraving/style/textstyle.h"

using namespace orva;
using namespace orva::draw;

namespace tes::engraving::compat {
const std::map<Sid, Sid> CompatUtils::ALIGN_VALS_TO_CONVERT = {
    { Sid::lyricsOddAlign, Sid::lyricsOddPosition },
    { Sid::lyricsEvenAlign, Sid::lyricsEvenPosition },
    { Sid::hairpinTextAlign, Sid::hairpinPosition },
    { Sid::pedalTextAlign, Sid::pedalPosition },
    { Sid::chordSymbolAAlign, Sid::chordSymPosition },
    { Sid::voltaAlign, Sid::voltaPosition },
    { Sid::ottavaTextAlignAbove, Sid::ottavaPosition },
    { Sid::tupletAlign, Sid::tupletPosition },
    { Sid::defaultAlign, Sid::defaultPosition },
    { Sid::titleAlign, Sid::titlePosition },
    { Sid::subTitleAlign, Sid::subTitlePosition },
    { Sid::composerAlign, Sid::composerPosition },
    { Sid::lyricistAlign, Sid::lyricistPosition },
    { Sid::fingeringAlign, Sid::fingeringPosition },
    { Sid::lhGuitarFingeringAlign, Sid::lhGuitarFingeringPosition },
    { Sid::rhGuitarFingeringAlign, Sid::rhGuitarFingeringPosition },
    { Sid::hammerOnPullOffTappingAlign, Sid::hammerOnPullOffTappingPosition },
    { Sid::stringNumberAlign, Sid::stringNumberPosition },
    { Sid::harpPedalDiagramAlign, Sid::harpPedalDiagramPosition },
    { Sid::harpPedalTextDiagramAlign, Sid::harpPedalTextDiagramPosition },
    { Sid::longInstrumentAlign, Sid::longInstrumentPosition },
    { Sid::shortInstrumentAlign, Sid::shortInstrumentPosition },
    { Sid::partInstrumentAlign, Sid::partInstrumentPosition },
    { Sid::dynamicsAlign, Sid::dynamicsPosition },
    { Sid::expressionAlign, Sid::expressionPosition },
    { Sid::tempoAlign, Sid::tempoPosition },
    { Sid::tempoChangeAlign, Sid::tempoChangePosition },
    { Sid::metronomeAlign, Sid::metronomePosition },
    { Sid::measureNumberAlign, Sid::measureNumberPosition },
    { Sid::mmRestRangeAlign, Sid::mmRestRangePosition },
    { Sid::translatorAlign, Sid::translatorPosition },
    { Sid::systemTextAlign, Sid::systemTextPosition },
    { Sid::staffTextAlign, Sid::staffTextPosition },
    { Sid::fretDiagramFingeringAlign, Sid::fretDiagramFingeringPosition },
    { Sid::fretDiagramFretNumberAlign, Sid::fretDiagramFretNumberPosition },
    { Sid::repeatLeftAlign, Sid::repeatLeftPosition },
    { Sid::repeatRightAlign, Sid::repeatRightPosition },
    { Sid::frameAlign, Sid::framePosition },
    { Sid::textLineTextAlign, Sid::textLinePosition },
    { Sid::noteLineAlign, Sid::noteLinePosition },
    { Sid::glissandoAlign, Sid::glissandoPosition },
    { Sid::bendAlign, Sid::bendPosition },
    { Sid::headerAlign, Sid::headerPosition },
    { Sid::footerAlign, Sid::footerPosition },
    { Sid::copyrightAlign, Sid::copyrightPosition },
    { Sid::pageNumberAlign, Sid::pageNumberPosition },
    { Sid::instrumentChangeAlign, Sid::instrumentChangePosition },
    { Sid::stickingAlign, Sid::stickingPosition },
    { Sid::user1Align, Sid::user1Position },
    { Sid::user2Align, Sid::user2Position },
    { Sid::user3Align, Sid::user3Position },
    { Sid::user4Align, Sid::user4Position },
    { Sid::user5Align, Sid::user5Position },
    { Sid::user6Align, Sid::user6Position },
    { Sid::user7Align, Sid::user7Position },
    { Sid::user8Align, Sid::user8Position },
    { Sid::user9Align, Sid::user9Position },
    { Sid::user10Align, Sid::user10Position },
    { Sid::user11Align, Sid::user11Position },
    { Sid::user12Align, Sid::user12Position },
    { Sid::letRingTextAlign, Sid::letRingPosition },
    { Sid::palmMuteTextAlign, Sid::palmMutePosition },
};

void CompatUtils::doCompatibilityConversions(MasterScore* masterScore)
{
    if (!masterScore) {
        return;
    }
}

double CompatUtils::convertChordExtModUnits(double val)
{
    Font font(Font::FontFamily(u"Brisca"), Font::Type::Text);
    font.setPointSizeF(10.0);
    const double capHeight = FontMetrics::capHeight(font);
    // Without a measurable font the old value cannot be converted; keep it
    // rather than turn it into an infinite distance.
    if (!(capHeight > 0.0) || !std::isfinite(capHeight)) {
        LOGW() << "no cap height for the chord symbol font, value kept: " << val;
        return val;
    }
    return val / 5.0 * MStyle::defaultSpatium() / capHeight;
}

double CompatUtils::convertPre470FrameRadius(double radius)
{
    // The base style holds no values of its own: its spatium is the table default.
    return radius * 3.3333333333333335 / MStyle::defaultSpatium() * 0.5;
}

Sid CompatUtils::positionStyleFromAlign(Sid align)
{
    const auto it = ALIGN_VALS_TO_CONVERT.find(align);
    return it != ALIGN_VALS_TO_CONVERT.end() ? it->second : Sid::NOSTYLE;
}

void CompatUtils::setPositionStylesFromAlign(MStyle* style, std::vector<Sid> excluded)
{
    for (const StyleDef::StyleValue& row : StyleDef::styleValues) {
        const Sid sid = row.styleIdx();
        if (std::find(excluded.begin(), excluded.end(), sid) != excluded.end()) {
            continue;
        }
        const Sid position = positionStyleFromAlign(sid);
        if (position == Sid::NOSTYLE) {
            continue;
        }
        const PropertyValue& align = style->value(sid);
        const AlignH h = align.type() == P_TYPE::ALIGN ? align.value<Align>().horizontal : AlignH::LEFT;
        style->set(position, h);
    }
}

void CompatUtils::setMusicSymbolSize470(MStyle* style)
{
    for (TextStyleType type : allTextStyles()) {
        if (type == TextStyleType::REPEAT_LEFT || type == TextStyleType::REPEAT_RIGHT) {
            continue;
        }
        const TextStyle* ts = textStyle(type);
        if (!ts) {
            continue;
        }
        Sid target = Sid::NOSTYLE;
        Sid source = Sid::NOSTYLE;
        for (const TextStyleProperty& p : *ts) {
            if (p.type == TextStylePropertyType::MusicalSymbolSize) {
                target = p.sid;
            } else if (p.type == TextStylePropertyType::FontSize) {
                source = p.sid;
            }
        }
        if (target == Sid::NOSTYLE || source == Sid::NOSTYLE) {
            continue;
        }
        double size = style->value(source).value<double>();
        if (type == TextStyleType::TEMPO) {
            size *= 1.6666666666666667;
        }
        style->set(target, size);
    }
}
}
