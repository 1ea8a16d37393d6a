#include "engravingfont.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "global/log.h"

#include "draw/painter.h"

#include "engraving/dom/quenor.h"

using namespace orva;
using namespace orva::draw;

namespace tes::engraving {
namespace {
bool inRange(SymId id)
{
    const int32_t i = static_cast<int32_t>(id);
    return i >= 0 && i < kSymidCount;
}

// A symbol id outside the table is a caller's error: reported, then answered as a
// symbol no font has.
#define CHECK_SYM_RANGE(id, fallback) \
    ON_ASSERT_FAILED(inRange(id)) { \
        return fallback; \
    }

// Lays out a row: hands each symbol its x, starting at x0 and growing by the advances
// at the magnification. Stops at the first id outside the table.
template<typename PlaceAt>
void walkRow(const IEngravingFont& font, const SymIdList& ids, double x0, double advanceMag, PlaceAt&& placeAt)
{
    double x = x0;
    for (SymId id : ids) {
        ON_ASSERT_FAILED(inRange(id)) {
            return;
        }
        placeAt(id, x);
        x = finiteOrZero(x + font.advance(id, advanceMag));
    }
}

// The rectangle spanned by two corner points.
RectF span(const PointF& a, const PointF& b)
{
    return RectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()),
                 finiteOrZero(std::abs(a.x() - b.x())), finiteOrZero(std::abs(a.y() - b.y())));
}
}

size_t EngravingFont::Anchors::size() const
{
    return static_cast<size_t>(std::popcount(m_present));
}

EngravingFont::EngravingFont(const std::string& name, const std::string& family, const io::path_t& fontPath,
                             const io::path_t& metadataPath, const ivra::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx), m_name(name), m_family(family),
    m_fontPath(fontPath), m_metadataPath(metadataPath)
{
}

EngravingFont::EngravingFont(const EngravingFont& other)
    : IEngravingFont(), Contextable(other.iocContext()), m_name(other.m_name),
    m_family(other.m_family), m_fontPath(other.m_fontPath), m_metadataPath(other.m_metadataPath)
{
    // The copy cannot measure (it is not loaded): it takes the whole measured table.
    other.measureAll();
    m_symbols = other.m_symbols;
}

void EngravingFont::measureAll() const
{
    for (size_t i = 0; i < table().size(); ++i) {
        rec(i);
    }
}

const EngravingFont::Sym& EngravingFont::sym(SymId id) const
{
    ON_ASSERT_FAILED(inRange(id)) {
        static const Sym s_none;
        return s_none;
    }
    return rec(static_cast<size_t>(id));
}

std::shared_ptr<IEngravingFontsProvider> EngravingFont::engravingFonts() const
{
    const ivra::modularity::ContextInject<IEngravingFontsProvider> inject(this);
    return inject.get();
}

bool EngravingFont::useFallbackFont(SymId id) const
{
    if (!Quenor::useFallbackFont) {
        return false;
    }
    CHECK_SYM_RANGE(id, false);
    if (rec(static_cast<size_t>(id)).isValid()) {
        return false;
    }
    const std::shared_ptr<IEngravingFontsProvider> provider = engravingFonts();
    return provider && !provider->isFallbackFont(this);
}

IEngravingFontPtr EngravingFont::fallbackFor(SymId id) const
{
    // The test of useFallbackFont, with the provider looked up once.
    if (!Quenor::useFallbackFont || !inRange(id) || rec(static_cast<size_t>(id)).isValid()) {
        return nullptr;
    }
    const std::shared_ptr<IEngravingFontsProvider> provider = engravingFonts();
    if (!provider || provider->isFallbackFont(this)) {
        return nullptr;
    }
    // Without a resolvable fallback font the symbol stays this font's (not valid) one.
    IEngravingFontPtr fallback = provider->fallbackFont();
    return fallback.get() != this ? fallback : nullptr;
}

// ---- code points ----

bool EngravingFont::isValid(SymId id) const
{
    CHECK_SYM_RANGE(id, false);
    return rec(static_cast<size_t>(id)).isValid();
}

char32_t EngravingFont::symCode(SymId id) const
{
    CHECK_SYM_RANGE(id, 0);
    const Sym& s = rec(static_cast<size_t>(id));
    return s.isValid() ? s.code : Smufl::smuflCode(id);
}

SymId EngravingFont::fromCode(char32_t code) const
{
    measureAll();
    for (size_t i = 0; i < m_symbols.size(); ++i) {
        if (m_symbols[i].code == code) {
            return static_cast<SymId>(i);
        }
    }
    return SymId::noSym;
}

String EngravingFont::toString(SymId id) const
{
    CHECK_SYM_RANGE(id, String());
    return String::fromUcs4(symCode(id));
}

// ---- boxes and metrics ----

RectF EngravingFont::bbox(SymId id, double mag) const
{
    return bbox(id, SizeF(mag, mag));
}

RectF EngravingFont::bbox(SymId id, const SizeF& mag) const
{
    CHECK_SYM_RANGE(id, RectF());
    if (IEngravingFontPtr fallback = fallbackFor(id)) {
        return fallback->bbox(id, mag);
    }
    const RectF& b = rec(static_cast<size_t>(id)).bbox;
    const double w = mag.width();
    const double h = mag.height();
    return RectF(b.x() * w, b.y() * h, b.width() * w, b.height() * h);
}

double EngravingFont::width(SymId id, double mag) const
{
    return bbox(id, mag).width();
}

double EngravingFont::height(SymId id, double mag) const
{
    return bbox(id, mag).height();
}

double EngravingFont::advance(SymId id, double mag) const
{
    CHECK_SYM_RANGE(id, 0.0);
    if (IEngravingFontPtr fallback = fallbackFor(id)) {
        return fallback->advance(id, mag);
    }
    return rec(static_cast<size_t>(id)).advance * mag;
}

RectF EngravingFont::bbox(const SymIdList& ids, double mag) const
{
    return bbox(ids, SizeF(mag, mag));
}

RectF EngravingFont::bbox(const SymIdList& ids, const SizeF& mag) const
{
    RectF r;
    walkRow(*this, ids, 0.0, mag.width(), [&](SymId id, double x) {
        r = r.united(bbox(id, mag).translated(x, 0.0));
    });
    return r;
}

double EngravingFont::width(const SymIdList& ids, double mag) const
{
    return bbox(ids, mag).width();
}

Shape EngravingFont::shape(const SymIdList& ids, double mag) const
{
    return shape(ids, SizeF(mag, mag));
}

Shape EngravingFont::shape(const SymIdList& ids, const SizeF& mag) const
{
    Shape s;
    walkRow(*this, ids, 0.0, mag.width(), [&](SymId id, double x) {
        Shape one;
        one.setBBox(bbox(id, mag));
        s.add(one.translated(PointF(x, 0.0)));
    });
    return s;
}

// ---- cut-out shapes ----

Shape EngravingFont::shapeWithCutouts(SymId id, double mag)
{
    return shapeWithCutouts(id, SizeF(mag, mag));
}

Shape EngravingFont::shapeWithCutouts(SymId id, const SizeF& mag)
{
    CHECK_SYM_RANGE(id, Shape());
    Shape& cached = rec(static_cast<size_t>(id)).cutoutShape;
    if (cached.empty()) {
        constructShapeWithCutouts(cached, id);
    }
    return cached.scaled(mag);
}

//   NW ┌───┬───────┐ NE      A cut-out anchor marks the inner corner of an empty
//      │   │       │         notch of the glyph's box (as beside a flag or in the
//      ├───┘   ┌───┤         crook of a sharp). The box is cut into at most six
//      │       │   │         rectangles that leave the notches out, so that other
//   SW └───────┴───┘ SE      symbols may tuck into them.
void EngravingFont::constructShapeWithCutouts(Shape& shape, SymId id)
{
    const RectF b = bbox(id, 1.0);
    const double left = b.x();
    const double top = b.y();
    const double right = b.right();
    const double bottom = b.bottom();

    PointF nw = smuflAnchor(id, SmuflAnchorId::cutOutNW, 1.0);
    PointF ne = smuflAnchor(id, SmuflAnchorId::cutOutNE, 1.0);
    PointF sw = smuflAnchor(id, SmuflAnchorId::cutOutSW, 1.0);
    PointF se = smuflAnchor(id, SmuflAnchorId::cutOutSE, 1.0);

    const bool hasNW = !nw.isNull();
    const bool hasNE = !ne.isNull();
    const bool hasSW = !sw.isNull();
    const bool hasSE = !se.isNull();

    if (!hasNW && !hasNE && !hasSW && !hasSE) {
        shape.setBBox(b);
        return;
    }

    // A missing anchor is the matching corner of the box.
    nw = hasNW ? nw : PointF(left, top);
    ne = hasNE ? ne : PointF(right, top);
    sw = hasSW ? sw : PointF(left, bottom);
    se = hasSE ? se : PointF(right, bottom);

    const double leftIn = std::max(nw.x(), sw.x());
    const double rightIn = std::min(ne.x(), se.x());
    const double topIn = std::max(nw.y(), ne.y());
    const double bottomIn = std::min(sw.y(), se.y());

    std::vector<RectF> rects;
    rects.push_back(span(PointF(sw.x(), bottom), PointF(se.x(), topIn)));
    if (hasSE) {
        rects.push_back(span(PointF(right, se.y()), PointF(leftIn, ne.y())));
    }
    if (!hasSE || hasNE) {
        rects.push_back(span(PointF(nw.x(), top), PointF(ne.x(), bottomIn)));
    }
    if (hasNW || (hasSE && !hasNE)) {
        rects.push_back(span(PointF(left, sw.y()), PointF(rightIn, nw.y())));
    }
    if (leftIn > rightIn && topIn < bottomIn) {
        rects.push_back(span(PointF(left, bottomIn), PointF(right, topIn)));
    }
    if (leftIn < rightIn && topIn > bottomIn) {
        rects.push_back(span(PointF(leftIn, bottom), PointF(rightIn, top)));
    }

    shape = Shape(rects);
}

// ---- anchors ----

PointF EngravingFont::smuflAnchor(SymId id, SmuflAnchorId anchorId, double mag) const
{
    CHECK_SYM_RANGE(id, PointF());
    if (IEngravingFontPtr fallback = fallbackFor(id)) {
        return fallback->smuflAnchor(id, anchorId, mag);
    }
    const Anchors& anchors = rec(static_cast<size_t>(id)).smuflAnchors;
    if (!anchors.contains(anchorId)) {
        return PointF();
    }
    const PointF& p = anchors.value(anchorId);
    return PointF(p.x() * mag, p.y() * mag);
}

// ---- drawing ----

void EngravingFont::draw(SymId id, Painter* painter, double mag, const PointF& pos, double angle) const
{
    draw(id, painter, SizeF(mag, mag), pos, angle);
}

void EngravingFont::draw(SymId id, Painter* painter, const SizeF& mag, const PointF& pos, double angle) const
{
    CHECK_SYM_RANGE(id, );
    ON_ASSERT_FAILED(painter) {
        return;
    }

    const Sym& s = rec(static_cast<size_t>(id));
    // A composed symbol is always drawn from the components of the font that composed it.
    if (!s.subSymbolIds.empty()) {
        draw(s.subSymbolIds, painter, mag, pos, angle);
        return;
    }

    if (s.isValid()) {
        painter->save();
        m_font.setPointSizeF(drawPointSize());
        painter->scale(mag.width(), mag.height());
        painter->setFont(m_font);
        if (angle != 0) {
            // Turned about the centre of the box, in the scaled coordinates.
            const double w = s.bbox.width();
            const double h = s.bbox.height();
            painter->translate(w / 2, -h / 2);
            painter->rotate(angle);
            painter->translate(-w / 2, h / 2);
        }
        painter->drawSymbol(PointF(finiteOrZero(pos.x() / mag.width()), finiteOrZero(pos.y() / mag.height())),
                            symCode(id));
        painter->restore();
        return;
    }

    if (IEngravingFontPtr fallback = fallbackFor(id)) {
        fallback->draw(id, painter, mag, pos, angle);
        return;
    }

    LOGE() << "invalid sym: " << static_cast<int>(id);
}

// Every symbol of a row turns about its own middle, measured from the painter's origin,
// not from the pen.
void EngravingFont::draw(const SymIdList& ids, Painter* painter, double mag, const PointF& pos, double angle) const
{
    walkRow(*this, ids, pos.x(), mag, [&](SymId id, double x) {
        draw(id, painter, mag, PointF(x, pos.y()), angle);
    });
}

void EngravingFont::draw(const SymIdList& ids, Painter* painter, const SizeF& mag, const PointF& pos,
                         double angle) const
{
    walkRow(*this, ids, pos.x(), mag.width(), [&](SymId id, double x) {
        draw(id, painter, mag, PointF(x, pos.y()), angle);
    });
}
}
