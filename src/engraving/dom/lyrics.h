#pragma once

#include "textbase.h"

namespace tes::engraving {
class ChordRest;
class LyricsLine;
class PartialLyricsLine;

//! One syllable of sung text under a note, with its verse, how it joins the next syllable
//! and the dash or melisma line that follows it.
class Lyrics : public TextBase
{
    OBJECT_ALLOCATOR(engraving, Lyrics)

public:
    //! The shortest melisma (one tick): a melisma cut back to its own chord.
    static constexpr Fraction TEMP_MELISMA_TICKS = Fraction(1, 1920);

    explicit Lyrics(ChordRest* parent);
    Lyrics(const Lyrics& other);
    Lyrics& operator=(const Lyrics&) = delete;
    ~Lyrics() override;

    Lyrics* clone() const override;

    ChordRest* chordRest() const;
    Measure* measure() const;

    //! The 0-based verse.
    int verse() const { return m_verse; }
    void setVerse(int v) { m_verse = v; }
    LyricsSyllabic syllabic() const { return m_syllabic; }
    void setSyllabic(LyricsSyllabic s) { m_syllabic = s; }
    //! The length of an underscore melisma from the lyric's tick; zero for none.
    const Fraction& ticks() const { return m_ticks; }
    void setTicks(const Fraction& t) { m_ticks = t; }
    Fraction endTick() const;
    bool avoidBarLines() const { return m_avoidBarLines; }
    //! The dash or melisma line after the lyric; null when it has none.
    LyricsLine* separator() const { return m_separator; }

    //! Whether a melisma follows the lyric: underscore ticks, or a begin/middle syllable
    //! whose next note of the voice carries no syllable of the verse.
    bool isMelisma() const;

    //! After the lyric was entered: a melisma of the previous lyric that runs into it is
    //! cut back to end before it.
    void adjustPrevious();
    //! Asks the next layout to clean the line up (not when the line leads over a repeat).
    void setNeedRemoveInvalidSegments();
    bool needRemoveInvalidSegments() const { return m_needRemoveInvalidSegments; }
    //! Drops a melisma line that no longer reaches past its chord.
    void removeInvalidSegments();
    //! Unhooks the lyric from the score's lines and melisma ends when it leaves the score.
    void removeScoreLinks();

    double yRelativeToStaff() const;
    void setYRelativeToStaff(double y);

    int subtype() const override { return m_verse; }
    orva::TranslatableString subtypeUserName() const override;

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    void undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps) override;
    using EngravingObject::undoChangeProperty;

    //! Only a LyricsLine or PartialLyricsLine is taken, as the lyric's line.
    void add(EngravingItem* e) override;
    void remove(EngravingItem* e) override;
    void triggerLayout() const override;

    bool isEditAllowed(EditData& ed) const override;
    void endEdit(EditData& ed) override;
    //! Plain text goes in as its first word (up to a hyphen); markup is pasted as markup.
    void paste(EditData& ed, const orva::String& txt) override;
    bool acceptDrop(EditData& ed) const override;
    EngravingItem* drop(EditData& ed) override;
    bool allowTimeAnchor() const override { return false; }
    bool positionRelativeToNoteheadRest() const override { return true; }

private:
    void disposeSeparator();

    int m_verse = 0;
    Fraction m_ticks = Fraction(0, 1);
    LyricsSyllabic m_syllabic = LyricsSyllabic::SINGLE;
    LyricsLine* m_separator = nullptr;
    bool m_needRemoveInvalidSegments = false;
    bool m_avoidBarLines = true;
};

//! The lyric of the verse and placement before this one on its staff (rests skipped); null
//! when there is none.
Lyrics* prevLyrics(const Lyrics* lyrics);
//! The same forwards.
Lyrics* nextLyrics(const Lyrics* lyrics);
//! The partial dash line (one that continues over a repeat) that leads to the lyric; null
//! when none does.
PartialLyricsLine* findPrevPartialLyricsLineDash(const Lyrics* lyrics);
}
