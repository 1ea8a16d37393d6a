/*
 * Tessiva engraving library.
 */
#pragma once

#include "lyricsline.h"

namespace tes::engraving {
class PartialLyricsLine;

//! The part of a partial lyrics line on one system.
class PartialLyricsLineSegment : public LyricsLineSegment
{
    OBJECT_ALLOCATOR(engraving, PartialLyricsLineSegment)

public:
    PartialLyricsLineSegment(PartialLyricsLine* sp, System* parent);
    PartialLyricsLineSegment(const PartialLyricsLineSegment& other);
    PartialLyricsLineSegment& operator=(const PartialLyricsLineSegment&) = delete;

    PartialLyricsLineSegment* clone() const override;

    PartialLyricsLine* partialLyricsLine() const;
    Lyrics* lyrics() const override { return nullptr; }
    int verse() const override;
    bool lyricsPlaceAbove() const override;
    bool lyricsAddToSkyline() const override;
    double lineSpacing() const override;
    orva::Color color() const override;

protected:
    const Lyrics* metricsLyrics() const override;
};

//! A lyrics line that starts after a repeat or jump, continuing a melisma or word from elsewhere.
//! It has no lyric of its own: it carries its verse and its melisma flag.
class PartialLyricsLine : public LyricsLine
{
    OBJECT_ALLOCATOR(engraving, PartialLyricsLine)

public:
    explicit PartialLyricsLine(EngravingItem* parent);
    PartialLyricsLine(const PartialLyricsLine& other);
    PartialLyricsLine& operator=(const PartialLyricsLine&) = delete;

    PartialLyricsLine* clone() const override;
    LineSegment* createLineSegment(System* parent) override;

    Lyrics* lyrics() const override { return nullptr; }
    bool isEndMelisma() const override { return m_isEndMelisma; }
    void setIsEndMelisma(bool v) { m_isEndMelisma = v; }
    int verse() const { return m_no; }
    void setVerse(int v) { m_no = v; }

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid propertyId, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid) const override;
    //! A new verse also goes to the lyric of the old verse on the end chord, when there is one.
    void undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps) override;
    using LyricsLine::undoChangeProperty;

    //! The lyric this line continues: the last one of its verse and placement on its staff in
    //! the measures played just before its repeat segment; null when none.
    Lyrics* findLyricsInPreviousRepeatSeg() const;
    //! That lyric, else the next lyric, else the score's one default lyric (kept for its metrics
    //! by the score's dummy chord).
    const Lyrics* findAdjacentLyricsOrDefault() const;

protected:
    void doComputeEndElement() override;

private:
    bool m_isEndMelisma = false;
    int m_no = 0;
};
}
