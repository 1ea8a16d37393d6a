#pragma once

#include "engraving/types/idsfwd.h"

#include "linesegment.h"
#include "sline.h"

namespace tes::engraving {
class Accidental;
class Chord;
class Ornament;
class Trill;

//! Fills a row of symbols for a line segment of the given width: the start symbol, as many body
//! symbols as fit (rounded to the nearest whole number, ties to even), then the end symbol.
//! Returns the row's bounding box.
orva::RectF lineSymbolRow(SymIdList& symbols, const IEngravingFont* font, double mag, double width, SymId start,
                          SymId body, SymId end = SymId {});

//! The part of a trill line on one system, drawn as a row of symbols.
class TrillSegment : public LineSegment
{
    OBJECT_ALLOCATOR(engraving, TrillSegment)

public:
    TrillSegment(Trill* sp, System* parent);
    explicit TrillSegment(System* parent);
    TrillSegment(const TrillSegment& other);
    TrillSegment& operator=(const TrillSegment&) = delete;

    TrillSegment* clone() const override { return new TrillSegment(*this); }
    Trill* trill() const;
    const SymIdList& symbols() const { return m_symbols; }

    void symbolLine(SymId start, SymId fill);
    void symbolLine(SymId start, SymId fill, SymId end);

    EngravingObject* propertyDelegate(Pid id) override;
    Sid getPropertyStyle(Pid id) const override;
    void scanElements(std::function<void(EngravingItem*)> func) override;
    void remove(EngravingItem* e) override;
    //! A trill on a chord moved to another staff keeps its anchors while dragged.
    void rebaseAnchors(EditData& ed, Grip grip) override;

private:
    SymIdList m_symbols;
};

//! A trill line: a trill or prall sign followed by a wavy line over the notes to be trilled. It
//! owns the ornament that carries its musical meaning; every copy makes its own.
class Trill : public SLine
{
    OBJECT_ALLOCATOR(engraving, Trill)

public:
    explicit Trill(EngravingItem* parent);
    Trill(const Trill& other);
    Trill& operator=(const Trill&) = delete;
    ~Trill() override;

    Trill* clone() const override;
    //! A copy whose ornament is a linked clone of this trill's, linked to this trill.
    EngravingItem* linkedClone() override;

    //! The styled properties of the line segments of a trill.
    static const ElementStyle& segmentStyle();
    //! The symbol of the ornament standing for a trill line of the type.
    static SymId ornamentSymbol(TrillType type);

    TrillType trillType() const { return m_trillType; }
    //! Stores the type; the first call creates the trill's ornament.
    void setTrillType(TrillType type);
    orva::String trillTypeUserName() const;
    static orva::TranslatableString trillTypeName(TrillType type);

    Ornament* ornament() const { return m_ornament; }
    Accidental* accidental() const { return m_accidental; }
    void setAccidental(Accidental* a) { m_accidental = a; }
    Chord* cueNoteChord() const { return m_cueNoteChord; }
    void setCueNoteChord(Chord* c) { m_cueNoteChord = c; }
    OrnamentStyle ornamentStyle() const { return m_ornamentStyle; }
    void setOrnamentStyle(OrnamentStyle s) { m_ornamentStyle = s; }

    LineSegment* createLineSegment(System* parent) override;
    void setScore(Score* s) override;
    void setTrack(track_idx_t track) override;
    void remove(EngravingItem* e) override;
    int subtype() const override { return int(m_trillType); }
    orva::TranslatableString subtypeUserName() const override { return trillTypeName(m_trillType); }
    orva::String accessibleInfo() const override;

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid id) const override;

private:
    TrillType m_trillType = TrillType::TRILL_LINE;
    Accidental* m_accidental = nullptr;
    Chord* m_cueNoteChord = nullptr;
    OrnamentStyle m_ornamentStyle = OrnamentStyle::DEFAULT;
    Ornament* m_ornament = nullptr;
    // Ends of the trill: the ornament follows the start chord; the line stops before the end
public:
    void computeStartElement() override;
    void doComputeEndElement() override;
    orva::PointF linePos(Grip grip, System** system) const override;
};
// Line ends shared by trills and vibratos: after the start segment, one spatium before the end
//! (further left past a clef or grace notes at the end tick).
orva::PointF trillLinePos(const SLine* line, Grip grip, System** system);
}
