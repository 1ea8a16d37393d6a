#pragma once

#include "global/types/string.h"
#include "global/types/stringlist.h"

#include "draw/types/font.h"

#include "engraving/editing/undo.h"

#include "engravingitem.h"

namespace tes::engraving {

//! A small icon on a staff text that tells playback to switch sounds (presets and playing
//! technique) from that point. An editing aid: never printed, shown only while the score shows
//! sound flags, an empty one only while it or its staff text is looked at.
class SoundFlag : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, SoundFlag)

public:
    explicit SoundFlag(EngravingItem* parent = nullptr);
    SoundFlag(const SoundFlag& other);
    SoundFlag& operator=(const SoundFlag&) = delete;

    SoundFlag* clone() const override;

    const orva::StringList& soundPresets() const { return m_soundPresets; }
    void setSoundPresets(const orva::StringList& v) { m_soundPresets = v; }
    const orva::String& playingTechnique() const { return m_playingTechnique; }
    void setPlayingTechnique(const orva::String& v) { m_playingTechnique = v; }
    bool play() const { return m_play; }
    void setPlay(bool v) { m_play = v; }
    bool applyToAllStaves() const { return m_applyToAllStaves; }
    void setApplyToAllStaves(bool v) { m_applyToAllStaves = v; }

    //! Empties presets and technique.
    void clear();
    //! Changes presets and technique through undo, in this flag and its linked copies;
    //! nothing when both are unchanged.
    void undoChangeSoundFlag(const orva::StringList& presets, const orva::String& technique);

    bool shouldHide() const;
    char16_t iconCode() const { return 0xEF4E; }
    orva::draw::Font iconFont() const;
    orva::Color iconBackgroundColor() const;

    void setSelected(bool f) override;
    bool isEditable() const override { return false; }

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& val) override;
    PropertyValue propertyDefault(Pid id) const override;

private:
    orva::StringList m_soundPresets;
    orva::String m_playingTechnique;
    orva::draw::Font m_iconFont;
    bool m_iconFontValid = false;
    bool m_play = true;
    bool m_applyToAllStaves = true;
};

//! Swaps a sound flag's presets and technique with the ones it holds.
class ChangeSoundFlag : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeSoundFlag)

public:
    ChangeSoundFlag(SoundFlag* soundFlag, const orva::StringList& presets, const orva::String& technique)
        : m_soundFlag(soundFlag), m_presets(presets), m_technique(technique) {}

    const char* name() const override { return "ChangeSoundFlag"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    SoundFlag* m_soundFlag = nullptr;
    orva::StringList m_presets;
    orva::String m_technique;
};
}
