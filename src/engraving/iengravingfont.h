#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "global/types/geometry.h"
#include "global/types/string.h"

#include "engraving/types/idsfwd.h"
#include "engraving/types/propertyvalue.h"

namespace orva::draw {
class Painter;
}

namespace tes::engraving {
class Shape;

// The glyph anchors that SMuFL font metadata gives, named after their metadata keys.
enum class SmuflAnchorId : uint8_t {
    stemDownNW,
    stemUpSE,
    stemDownSW,
    stemUpNW,
    cutOutNE,
    cutOutNW,
    cutOutSE,
    cutOutSW,
    opticalCenter,
};

inline constexpr size_t kSmuflAnchorCount = 9;

// One music font. Lengths are at magnification 1.0, a staff space of the default
// spatium; a magnification given as a size scales x by its width and y by its height.
// A symbol the font lacks is answered by the fallback font where noted.
class IEngravingFont
{
public:
    virtual ~IEngravingFont() = default;

    virtual const std::string& name() const = 0;
    virtual const std::string& family() const = 0;

    // The font's own glyph: a code point and a box of positive width and height.
    virtual bool isValid(SymId id) const = 0;
    // The font's code, else the SMuFL code point (0 when SMuFL defines none).
    virtual char32_t symCode(SymId id) const = 0;
    // The first symbol holding the code point; noSym when none does.
    virtual SymId fromCode(char32_t code) const = 0;
    virtual orva::String toString(SymId id) const = 0;

    // Style values recommended by the font's metadata.
    virtual std::unordered_map<Sid, PropertyValue> engravingDefaults() const = 0;

    virtual double width(SymId id, double mag) const = 0;
    virtual double width(const SymIdList& ids, double mag) const = 0;
    virtual double height(SymId id, double mag) const = 0;
    virtual double advance(SymId id, double mag) const = 0;

    virtual orva::RectF bbox(SymId id, double mag) const = 0;
    virtual orva::RectF bbox(SymId id, const orva::SizeF& mag) const = 0;
    virtual orva::RectF bbox(const SymIdList& ids, double mag) const = 0;
    virtual orva::RectF bbox(const SymIdList& ids, const orva::SizeF& mag) const = 0;

    virtual Shape shape(const SymIdList& ids, double mag) const = 0;
    virtual Shape shape(const SymIdList& ids, const orva::SizeF& mag) const = 0;
    // Not const: the shape is built once per symbol and cached.
    virtual Shape shapeWithCutouts(SymId id, double mag) = 0;
    virtual Shape shapeWithCutouts(SymId id, const orva::SizeF& mag) = 0;

    // (0, 0) when the glyph has no such anchor.
    virtual orva::PointF smuflAnchor(SymId id, SmuflAnchorId anchorId, double mag) const = 0;

    // angle in degrees, about the centre of the symbol's box.
    virtual void draw(SymId id, orva::draw::Painter* painter, double mag, const orva::PointF& pos,
                      double angle = 0) const = 0;
    virtual void draw(SymId id, orva::draw::Painter* painter, const orva::SizeF& mag, const orva::PointF& pos,
                      double angle = 0) const = 0;
    virtual void draw(const SymIdList& ids, orva::draw::Painter* painter, double mag, const orva::PointF& pos,
                      double angle = 0) const = 0;
    virtual void draw(const SymIdList& ids, orva::draw::Painter* painter, const orva::SizeF& mag,
                      const orva::PointF& pos, double angle = 0) const = 0;
};

using IEngravingFontPtr = std::shared_ptr<IEngravingFont>;
}
