/*
 * Applies style changes to a score, either as a whole style swapped by changeStyleFlip or as a map
 * of single values swapped by ChangeStyleValues::flip. Each path writes the new values and hands
 * the replaced ones back to its caller, so running the same call again reverses it. After that it
 * triggers the follow-up work the score needs: concert pitch, music font, chord list, spatium and
 * a final styleChanged.
 */
#include "editstyle.h"

#include "global/log.h"

#include "engraving/dom/chordlist.h"
#include "engraving/dom/engravingitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/textfragment.h"
#include "engraving/iengravingfontsprovider.h"
#include "engraving/style/style.h"

#include "editsystemlocks.h"

namespace tes::engraving {
namespace {
bool esBool(const PropertyValue& v)
{
    // An invalid value reads as false.
    return v.isValid() && v.value<bool>();
}

double esReal(const PropertyValue& v)
{
    return v.value<double>();
}
}

void changeChordStyle(Score* score)
{
    if (!score) {
        return;
    }
    ChordList* cl = score->chordList();
    // The old list is unloaded first so the load below starts from empty.
    cl->unload();
    // The description file is taken only as a bare name of a built-in list (the stored value
    // stays as it is).
    cl->loadFromStyle(score->style());
    // The custom flag follows the chord-style preset alone.
    cl->customChordList = score->style().value(Sid::chordStyle).value<ChordStylePreset>() == ChordStylePreset::CUSTOM;
}

std::unordered_set<Sid> differingStyleIds(const MStyle& a, const MStyle& b)
{
    std::unordered_set<Sid> ids;
    for (size_t i = 0; i < kStyleCount; ++i) {
        const Sid sid = static_cast<Sid>(i);
        // Only operator== is used, so a difference is written as its negation.
        if (!(a.value(sid) == b.value(sid))) {
            ids.insert(sid);
        }
    }
    return ids;
}

void changeStyleFlip(Score* score, MStyle& style, bool overlap)
{
    if (!score) {
        return;
    }
    // The style is copied before setStyle so the checks below see the values still in force.
    const MStyle old = score->style();
    const PropertyValue newConcert = style.value(Sid::concertPitch);
    if (!(old.value(Sid::concertPitch) == newConcert)) {
        // Concert pitch is switched before the new style is set.
        score->cmdConcertPitchChanged(esBool(newConcert));
    }
    const PropertyValue newFont = style.value(Sid::musicalSymbolFont);
    if (!(old.value(Sid::musicalSymbolFont) == newFont)) {
        // The font is looked up by name only when a fonts provider is available; without one the
        // font stays as it was.
        if (const IEngravingFontsProvider* fonts = textFontsProvider()) {
            score->setEngravingFont(fonts->fontByName(newFont.value<orva::String>().toStdString()));
        }
    }
    score->setStyle(style, overlap);
    changeChordStyle(score);
    const double oldSpatium = esReal(old.value(Sid::spatium));
    const double newSpatium = esReal(style.value(Sid::spatium));
    // For example, going from 1.75 to 2.0 calls spatiumChanged(1.75, 2.0).
    if (oldSpatium != newSpatium) {
        score->spatiumChanged(oldSpatium, newSpatium);
    }
    // Items, staves and staff types take up the new values; the whole score is laid out again.
    score->styleChanged();
    // The argument now holds the replaced style, so the next call with it undoes this one.
    style = old;
}

std::vector<Sid> ChangeStyleValues::changedStyleIds() const
{
    std::vector<Sid> ids;
    ids.reserve(m_values.size());
    // The order follows the unordered map and is unspecified.
    for (const auto& [sid, value] : m_values) {
        (void)value;
        ids.push_back(sid);
    }
    return ids;
}

std::vector<EngravingObject*> ChangeStyleValues::objectItems() const
{
    return { m_score };
}

void ChangeStyleValues::flip(EditData*)
{
    if (!m_score || m_values.empty()) {
        return;
    }
    bool changed = false;
    for (auto& [sid, value] : m_values) {
        PropertyValue old = m_score->style().value(sid);
        // An entry already equal to the score's value is skipped and keeps that value.
        if (old == value) {
            continue;
        }
        m_score->style().set(sid, value);
        switch (sid) {
        case Sid::chordDescriptionFile:
        case Sid::chordExtensionMag:
        case Sid::chordExtensionAdjust:
        case Sid::chordModifierMag:
        case Sid::chordModifierAdjust:
        case Sid::verticallyStackModifiers:
        case Sid::chordAlignmentExcludeModifiers:
        case Sid::musicalTextFont:
            changeChordStyle(m_score);
            break;
        case Sid::createMultiMeasureRests:
            // Locks that hold multi-measure rests are dropped only when the setting goes from on
            // to off.
            if (esBool(old) && !esBool(value)) {
                EditSystemLocks::removeSystemLocksContainingMMRests(m_score);
            }
            break;
        case Sid::spatium:
            m_score->spatiumChanged(esReal(old), esReal(value));
            break;
        case Sid::defaultsVersion:
            m_score->style().setDefaultStyleVersion(value.toInt());
            break;
        default:
            break;
        }
        // The replaced value is stored back so the next flip restores it.
        value = std::move(old);
        changed = true;
    }
    // styleChanged runs once for the whole batch, and only if at least one value changed.
    if (changed) {
        m_score->styleChanged();
    }
}
}
