/*
 * Implements the sound flag icon attached to a staff text. It holds the presets and playing
 * technique that playback should switch to, two playback switches, and the icon font it draws
 * with. Undoable changes to presets and technique go through undoChangeSoundFlag, which pushes a
 * ChangeSoundFlag command for this flag and for each linked sound flag. The command's flip swaps
 * its stored values with the flag's, so one step serves both undo and redo. shouldHide decides
 * whether the icon appears at all, and selecting the flag also selects its parent.
 */
#include "soundflag.h"

#include "global/log.h"

#include "engraving/iengravingconfiguration.h"
#include "engraving/rendering/paintoptions.h"

#include "linkedobjects.h"
#include "score.h"
#include "select.h"

using namespace tes::engraving;

namespace {
constexpr double kSoundflagPointSize = 12.0;
}

SoundFlag::SoundFlag(EngravingItem* parent)
    : EngravingItem(ElementType::SOUND_FLAG, parent)
{
    // Uses the highest int value as z, so the flag draws above items with a lower z.
    setZ(2147483647);
    const IEngravingConfiguration* conf = configuration();
    const orva::String family = conf ? conf->iconsFontFamily() : orva::String();
    m_iconFont.setFamily(family, orva::draw::Font::Type::Unspecified);
    m_iconFont.setPointSizeF(kSoundflagPointSize);
    // Without a configuration, or with an empty family, the font is marked invalid, and shouldHide
    // then always hides the flag.
    m_iconFontValid = !family.empty();
}

SoundFlag::SoundFlag(const SoundFlag& other)
    : EngravingItem(other), m_soundPresets(other.m_soundPresets), m_playingTechnique(other.m_playingTechnique),
    m_iconFont(other.m_iconFont), m_iconFontValid(other.m_iconFontValid), m_play(other.m_play),
    m_applyToAllStaves(other.m_applyToAllStaves)
{
}

SoundFlag* SoundFlag::clone() const
{
    return new SoundFlag(*this);
}

// Not recorded for undo; returns without triggering layout when both are already empty.
void SoundFlag::clear()
{
    if (m_soundPresets.empty() && m_playingTechnique.empty()) {
        return;
    }
    m_soundPresets.clear();
    m_playingTechnique.clear();
    triggerLayout();
}

// Without a score nothing is changed, linked copies included. Linked objects that are this flag,
// null, not sound flags or without a score are skipped; each other copy gets its own command in
// its own score.
void SoundFlag::undoChangeSoundFlag(const orva::StringList& presets, const orva::String& technique)
{
    if (presets == m_soundPresets && technique == m_playingTechnique) {
        return;
    }
    Score* s = score();
    if (!s) {
        return;
    }
    s->undo(new ChangeSoundFlag(this, presets, technique));
    triggerLayout();
    if (const LinkedObjects* links = this->links()) {
        for (EngravingObject* o : *links) {
            if (o == this || !o || o->type() != ElementType::SOUND_FLAG) {
                continue;
            }
            SoundFlag* copy = static_cast<SoundFlag*>(o);
            if (Score* cs = copy->score()) {
                cs->undo(new ChangeSoundFlag(copy, presets, technique));
                copy->triggerLayout();
            }
        }
    }
}

// The checks run in order. An invalid font, or a score that hides flags or is printing, hides the
// flag. Content or its own selection shows it. Otherwise it shows only while its parent is the
// single item in a list selection.
bool SoundFlag::shouldHide() const
{
    if (!m_iconFontValid) {
        return true;
    }
    const Score* s = score();
    if (s && (!s->showSoundFlags() || s->printing())) {
        return true;
    }
    if (!m_soundPresets.empty() || !m_playingTechnique.empty() || selected()) {
        return false;
    }
    const EngravingItem* p = parentItem();
    if (p && p->selected() && s && s->selection().isList() && s->selection().elements().size() == 1) {
        return false;
    }
    return true;
}

// The point size scales with magS, e.g. 12 × 1.5 = 18.
orva::draw::Font SoundFlag::iconFont() const
{
    orva::draw::Font f = m_iconFont;
    f.setPointSizeF(kSoundflagPointSize * magS());
    return f;
}

// A selected flag uses its current colour with default paint options; otherwise it uses a fixed
// colour at alpha 128, half transparent.
orva::Color SoundFlag::iconBackgroundColor() const
{
    if (selected()) {
        return curColor(PaintOptions());
    }
    orva::Color c = orva::Color::fromString("#CFD5DD");
    c.setAlpha(128);
    return c;
}

// Selection is passed to the parent first, so selecting the flag also selects its staff text.
void SoundFlag::setSelected(bool f)
{
    if (EngravingItem* p = parentItem()) {
        p->setSelected(f);
    }
    EngravingItem::setSelected(f);
}

// VISIBLE, SMALL and AUTOPLACE are not supported: they read as empty, setting them returns false,
// and their default is empty.
PropertyValue SoundFlag::getProperty(Pid id) const
{
    switch (id) {
    case Pid::PLAY:
        return m_play;
    case Pid::APPLY_TO_ALL_STAVES:
        return m_applyToAllStaves;
    case Pid::VISIBLE:
    case Pid::SMALL:
    case Pid::AUTOPLACE:
        return PropertyValue();
    default:
        return EngravingItem::getProperty(id);
    }
}

bool SoundFlag::setProperty(Pid id, const PropertyValue& val)
{
    switch (id) {
    case Pid::PLAY:
        m_play = val.value<bool>();
        break;
    case Pid::APPLY_TO_ALL_STAVES:
        m_applyToAllStaves = val.value<bool>();
        break;
    case Pid::VISIBLE:
    case Pid::SMALL:
    case Pid::AUTOPLACE:
        return false;
    default:
        return EngravingItem::setProperty(id, val);
    }
    triggerLayout();
    return true;
}

PropertyValue SoundFlag::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::PLAY:
    case Pid::APPLY_TO_ALL_STAVES:
        return true;
    case Pid::VISIBLE:
    case Pid::SMALL:
    case Pid::AUTOPLACE:
        return PropertyValue();
    default:
        return EngravingItem::propertyDefault(id);
    }
}

std::vector<EngravingObject*> ChangeSoundFlag::objectItems() const
{
    return { m_soundFlag };
}

// Swapping instead of setting lets one flip serve both undo and redo: two flips restore the
// original values.
void ChangeSoundFlag::flip(EditData*)
{
    ON_ASSERT_FAILED(m_soundFlag) {
        return;
    }
    orva::StringList presets = m_soundFlag->soundPresets();
    orva::String technique = m_soundFlag->playingTechnique();
    m_soundFlag->setSoundPresets(m_presets);
    m_soundFlag->setPlayingTechnique(m_technique);
    m_presets = std::move(presets);
    m_technique = std::move(technique);
}
