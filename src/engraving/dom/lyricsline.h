/*
 * Tessiva engraving library.
 */
#pragma once

#include "linesegment.h"
#include "sline.h"

namespace tes::engraving {
class Lyrics;
class LyricsLine;

//! The part of a lyrics line on one system; layout fills the line pieces it draws.
class LyricsLineSegment : public LineSegment
{
    OBJECT_ALLOCATOR(engraving, LyricsLineSegment)

public:
    LyricsLineSegment(LyricsLine* sp, System* parent, ElementFlags f = ElementFlag::ON_STAFF | ElementFlag::GENERATED);
    LyricsLineSegment(const ElementType& type, LyricsLine* sp, System* parent, ElementFlags f);
    LyricsLineSegment(const LyricsLineSegment& other);
    LyricsLineSegment& operator=(const LyricsLineSegment&) = delete;

    LyricsLineSegment* clone() const override;
    LyricsLine* lyricsLine() const;
    virtual Lyrics* lyrics() const;

    EngravingObject* propertyDelegate(Pid) override;
    //! The lyric's verse and placement, and whether the lyric takes part in the skyline.
    virtual int verse() const;
    virtual bool lyricsPlaceAbove() const;
    virtual bool lyricsAddToSkyline() const;
    //! The height of the text rows of the lyric the line belongs to.
    virtual double lineSpacing() const;
    //! A melisma line sits half its width above the lyric's base line; a dash sits a share
    //! (lyricsDashYposRatio) of the lyric font's x-height above it.
    double baseLineShift() const;
    //! Drawn in the lyric's colour.
    orva::Color color() const override;

    bool isEditAllowed(EditData&) const override { return false; }
    bool allowTimeAnchor() const override { return false; }
    void rebaseAnchors(EditData&, Grip) override {}

protected:
    //! The lyric whose text metrics place the line.
    virtual const Lyrics* metricsLyrics() const { return lyrics(); }
public:

    // Layout data: the strokes layout computes and painting draws
public:
    class LayoutData : public LineSegment::LayoutData
    {
    public:
        //! Relative to the segment: one stroke for an extender, one per dash.
        std::vector<orva::LineF> lines;
    };
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(EngravingItem::ldata()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(EngravingItem::mutldata()); }
};

//! The line after a lyric syllable: a melisma extender or the dashes of a hyphenated word. Owned
//! by its lyric and kept by the score as an unmanaged spanner.
class LyricsLine : public SLine
{
    OBJECT_ALLOCATOR(engraving, LyricsLine)

public:
    explicit LyricsLine(EngravingItem* parent);
    LyricsLine(const ElementType& type, EngravingItem* parent, ElementFlags f = ElementFlag::NOT_SELECTABLE);
    LyricsLine(const LyricsLine& other);
    LyricsLine& operator=(const LyricsLine&) = delete;

    LyricsLine* clone() const override;
    LineSegment* createLineSegment(System* parent) override;

    //! The line's lyric (its explicit parent), or null.
    virtual Lyrics* lyrics() const;
    //! A melisma line (the lyric holds its syllable), else a dash line.
    virtual bool isEndMelisma() const;
    Lyrics* nextLyrics() const { return m_nextLyrics; }
    void setNextLyrics(Lyrics* l) { m_nextLyrics = l; }

    bool setProperty(Pid propertyId, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid) const override;
    //! Takes the line out of the score and from its lyric: the caller owns it afterwards.
    void removeUnmanaged() override;

protected:
    void doComputeEndElement() override;

private:
    Lyrics* m_nextLyrics = nullptr;
};
}
