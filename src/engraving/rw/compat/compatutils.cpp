/*
 * Holds the conversions that bring scores read from older file versions up to date.
 * doCompatibilityConversions reads the master score's stored version once and runs every group of
 * conversions whose version bound the file does not exceed, so older files run more groups, each
 * in the listed order. The other helpers convert single values, styles, images, notes or excerpts.
 * Two static tables feed them: a set of ornament symbol IDs and a map from each alignment style to
 * its position style.
 */
#include "compatutils.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"
#include "global/profiler/profiler.h"
#include "draw/types/font.h"
#include "draw/types/fontmetrics.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/image.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measurebase.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/part.h"
#include "engraving/editing/editchord.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"
#include "engraving/style/textstyle.h"

using namespace orva;
using namespace orva::draw;

namespace tes::engraving::compat {
// Kept as a std::set, so each ID appears once and lookups are logarithmic.
const std::set<SymId> CompatUtils::ORNAMENT_IDS = {
    SymId::brassMuteClosed,
    SymId::ornamentMordent,
    SymId::ornamentPinceCouperin,
    SymId::ornamentPrecompMordentUpperPrefix,
    SymId::ornamentPrecompSlide,
    SymId::ornamentShake3,
    SymId::ornamentShakeMuffat1,
    SymId::ornamentShortTrill,
    SymId::ornamentTremblement,
    SymId::ornamentTremblementCouperin,
    SymId::ornamentTrill,
    SymId::ornamentTurn,
    SymId::ornamentTurnInverted,
    SymId::ornamentTurnSlash,
    SymId::ornamentPrallMordent,
    SymId::ornamentUpPrall,
    SymId::ornamentUpMordent,
    SymId::ornamentPrallDown,
    SymId::ornamentDownMordent,
    SymId::ornamentPrallUp,
    SymId::ornamentLinePrall,
};

// Keys are alignment styles and values are the position styles that receive their horizontal part.
// A style absent from this map gets no position style.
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

// Does nothing when masterScore is null.
void CompatUtils::doCompatibilityConversions(MasterScore* masterScore)
{
    PROFILE_FUNCTION();
    if (!masterScore) {
        return;
    }
    // The checks are cumulative, not exclusive: a file of version 399 runs all five groups, one of
    // version 430 runs only the last two, and one above 449 runs none.
    const int v = masterScore->mscVersion();
    if (v <= 399) {
        replaceStaffTextWithPlayTechniqueAnnotation(masterScore);
    }
    if (v <= 409) {
        reconstructTypeOfCustomDynamics(masterScore);
        replaceOldWithNewExpressions(masterScore);
        replaceOldWithNewOrnaments(masterScore);
        resetRestVerticalOffset(masterScore);
        splitArticulations(masterScore);
        resetArticulationOffsets(masterScore);
        resetStemLengthsForTwoNoteTrems(masterScore);
        replaceStaffTextWithCapo(masterScore);
    }
    if (v <= 419) {
        addMissingInitKeyForTransposingInstrument(masterScore);
        resetFramesExclusionFromParts(masterScore);
    }
    if (v <= 439) {
        mapHeaderFooterStyles(masterScore);
    }
    if (v <= 449) {
        convertTextLineToNoteAnchoredLine(masterScore);
        convertLaissezVibArticToTie(masterScore);
    }
}

// Rescales a stored value by the cap height of the named font at 10 pt, as val / 5 ×
// defaultSpatium / capHeight. For example, val = 5 becomes defaultSpatium / capHeight.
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

// Scales linearly, dividing by the base default style's spatium rather than the score's own, so
// equal inputs always give equal results.
double CompatUtils::convertPre470FrameRadius(double radius)
{
    return radius * 3.3333333333333335 / DefaultStyle::baseStyle().value(Sid::spatium).toReal() * 0.5;
}

// Returns Sid::NOSTYLE for any style missing from ALIGN_VALS_TO_CONVERT;
// setPositionStylesFromAlign skips such styles.
Sid CompatUtils::positionStyleFromAlign(Sid align)
{
    const auto it = ALIGN_VALS_TO_CONVERT.find(align);
    return it != ALIGN_VALS_TO_CONVERT.end() ? it->second : Sid::NOSTYLE;
}

// Walks every style row and, for each alignment style in the table that is not in excluded, copies
// the horizontal part of its value into the matching position style. excluded is taken by value
// and searched linearly for every row.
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
        // A value not of type ALIGN writes AlignH::LEFT, so its position style is still set rather
        // than left untouched.
        const AlignH h = align.type() == P_TYPE::ALIGN ? align.value<Align>().horizontal : AlignH::LEFT;
        style->set(position, h);
    }
}

// Copies each text style's font size into its musical symbol size, using the two sids named in the
// text style's own property list. The later sid wins if a type repeats. Styles lacking either
// property, missing text styles and the two repeat styles are skipped. Tempo scales the size by
// 1.6666666666666667, so a font size of 12 gives about 20.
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

// Visits every score in the master's list and clears EXCLUDE_FROM_PARTS on each measure base that
// is not a measure; measures keep their setting. Does nothing when score is null.
void CompatUtils::resetFramesExclusionFromParts(MasterScore* score)
{
    if (!score) {
        return;
    }
    for (Score* s : score->scoreList()) {
        for (MeasureBase* mb = s->first(); mb; mb = mb->next()) {
            if (!mb->isMeasure()) {
                mb->setProperty(Pid::EXCLUDE_FROM_PARTS, false);
            }
        }
    }
}

// Runs two passes so that exact name matches win. The first pass gives each excerpt the first part
// whose name equals the excerpt's name and marks that ID taken. The second pass gives each excerpt
// still lacking a valid ID the first untaken part whose name the excerpt's name contains. For
// example, an excerpt "Flute & Oboe" gets "Flute" unless that part is already taken. Null excerpts
// and excerpts without a score are skipped; an excerpt matching nothing keeps its ID.
void CompatUtils::assignInitialPartToExcerpts(const std::vector<Excerpt*>& excerpts)
{
    PROFILE_FUNCTION();
    std::set<ID> taken;
    for (Excerpt* ex : excerpts) {
        Score* s = ex ? ex->excerptScore() : nullptr;
        if (!s) {
            continue;
        }
        for (Part* part : s->parts()) {
            if (part && part->partName() == ex->name()) {
                ex->setInitialPartId(part->id());
                taken.insert(part->id());
                break;
            }
        }
    }
    for (Excerpt* ex : excerpts) {
        Score* s = ex ? ex->excerptScore() : nullptr;
        if (!s || ex->initialPartId().isValid()) {
            continue;
        }
        for (Part* part : s->parts()) {
            if (!part || taken.count(part->id())) {
                continue;
            }
            if (ex->name().contains(part->partName())) {
                ex->setInitialPartId(part->id());
                taken.insert(part->id());
                break;
            }
        }
    }
}

// Acts only when the stored size is zero in both dimensions (within 1e-7) and the score's version
// is at most 469; every other image keeps its size. init() runs first, and the size it leaves is
// scaled by the same factor in both directions. A non-finite result becomes 0 for that dimension.
void CompatUtils::convertPre470ImageSize(Image* image)
{
    if (!image || !image->score()) {
        return;
    }
    const SizeF size = image->size();
    if (std::abs(size.width()) > 1e-7 || std::abs(size.height()) > 1e-7 || image->score()->mscVersion() > 469) {
        return;
    }
    image->init();
    const SizeF picture = image->size();
    const double w = picture.width() * 3.3333333333333335;
    const double h = picture.height() * 3.3333333333333335;
    image->setSize(SizeF(std::isfinite(w) ? w : 0.0, std::isfinite(h) ? h : 0.0));
}

// Replaces the note's own left and right parenthesis items with chord-level parentheses, for this
// note and for each linked note. Non-notes and notes without either parenthesis are left alone.
void CompatUtils::doMigrateNoteParens(EngravingItem* item)
{
    if (!item || !item->isNote()) {
        return;
    }
    Note* note = static_cast<Note*>(item);
    if (!note->leftParen() && !note->rightParen()) {
        return;
    }
    // The note and each linked copy get one group: a copy reached later in its own
    // score then has no parentheses of its own left and is passed over.
    std::vector<Note*> notes { note };
    // Only linked objects that are notes other than the note itself are added, so each note is
    // handled once.
    for (EngravingObject* o : note->linkList()) {
        if (o && o != note && o->isNote()) {
            notes.push_back(static_cast<Note*>(o));
        }
    }
    for (Note* n : notes) {
        for (Parenthesis* p : { n->leftParen(), n->rightParen() }) {
            if (p) {
                // Each parenthesis is removed from its note before it is deleted.
                n->remove(p);
                delete p;
            }
        }
        Chord* chord = n->chord();
        // The starting note always gets chord parentheses; a linked note gets them only when its
        // chord has no parenthesis info for it yet.
        if (chord && (n == note || !chord->findNoteParenthesisInfo(n))) {
            EditChord::addChordParentheses(chord, { n }, true, false);
        }
    }
}
}
