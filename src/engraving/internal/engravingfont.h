#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "global/io/path.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"
#include "global/types/geometry.h"

#include "draw/ifontprovider.h"
#include "draw/types/font.h"

#include "engraving/iengravingfont.h"
#include "engraving/iengravingfontsprovider.h"
#include "engraving/infrastructure/shape.h"
#include "engraving/infrastructure/smufl.h"

namespace orva {
class JsonObject;
}

namespace tes::engraving {
// A SMuFL music font with its metadata: layout reads boxes, advances and anchors from a
// table indexed by the symbol id. The font is registered with the drawing layer under its
// family and drawn at four staff spaces of the default spatium to the em.
//
// Each symbol is measured when it is first asked for, and a font whose loading was only
// requested (requestLoad) reads its file and metadata when it is first queried. A
// score uses one or two fonts and a few dozen of their three thousand symbols, and the
// answers are those of measuring everything up front.
class EngravingFont : public IEngravingFont, public ivra::modularity::Contextable
{
public:
    // The anchors of one glyph by id, in id order; each id at most once.
    class Anchors
    {
    public:
        bool contains(SmuflAnchorId id) const { return m_present & bit(id); }
        // (0, 0) when absent.
        const orva::PointF& value(SmuflAnchorId id) const { return m_points[static_cast<size_t>(id)]; }
        void set(SmuflAnchorId id, const orva::PointF& p)
        {
            m_points[static_cast<size_t>(id)] = p;
            m_present |= bit(id);
        }
        bool empty() const { return m_present == 0; }
        size_t size() const;

    private:
        static uint16_t bit(SmuflAnchorId id) { return static_cast<uint16_t>(1u << static_cast<unsigned>(id)); }

        std::array<orva::PointF, kSmuflAnchorCount> m_points {};
        uint16_t m_present = 0;
    };

    // One symbol in this font; all zero while the font lacks it.
    struct Sym {
        char32_t code = 0;
        orva::RectF bbox;
        // The shape with its cut-outs at magnification 1; built on first request.
        Shape cutoutShape;
        double advance = 0.0;
        Anchors smuflAnchors;
        // Only for a symbol composed of others: the symbols drawn in its place.
        SymIdList subSymbolIds;
        // Code, box and advance hold the font's values (the font is measured lazily).
        bool measured = false;

        bool isValid() const { return code != 0 && bbox.width() > 0 && bbox.height() > 0; }
    };

    EngravingFont(const std::string& name, const std::string& family, const orva::io::path_t& fontPath,
                  const orva::io::path_t& metadataPath, const ivra::modularity::ContextPtr& iocCtx);
    // A copy holds the other's symbol table but is not loaded.
    EngravingFont(const EngravingFont& other);
    EngravingFont& operator=(const EngravingFont&) = delete;

    const std::string& name() const override { return m_name; }
    const std::string& family() const override { return m_family; }
    const orva::io::path_t& fontPath() const { return m_fontPath; }
    const orva::io::path_t& metadataPath() const { return m_metadataPath; }

    // Registers the font file and reads the metadata, once. A font whose file or metadata
    // cannot be read logs why and is not tried again.
    void ensureLoad();
    // Asks for ensureLoad at the first query of the font: the fonts provider loads every
    // font this way, so that fonts no score asks for cost nothing.
    void requestLoad();
    // Carries out a load that was asked for.
    bool isLoaded() const
    {
        ready();
        return m_loaded;
    }

    bool isValid(SymId id) const override;
    char32_t symCode(SymId id) const override;
    SymId fromCode(char32_t code) const override;
    orva::String toString(SymId id) const override;

    std::unordered_map<Sid, PropertyValue> engravingDefaults() const override
    {
        ready();
        return m_engravingDefaults;
    }
    double textEnclosureThickness() const
    {
        ready();
        return m_textEnclosureThickness;
    }

    double width(SymId id, double mag) const override;
    double width(const SymIdList& ids, double mag) const override;
    double height(SymId id, double mag) const override;
    double advance(SymId id, double mag) const override;

    orva::RectF bbox(SymId id, double mag) const override;
    orva::RectF bbox(SymId id, const orva::SizeF& mag) const override;
    orva::RectF bbox(const SymIdList& ids, double mag) const override;
    orva::RectF bbox(const SymIdList& ids, const orva::SizeF& mag) const override;

    Shape shape(const SymIdList& ids, double mag) const override;
    Shape shape(const SymIdList& ids, const orva::SizeF& mag) const override;
    Shape shapeWithCutouts(SymId id, double mag) override;
    Shape shapeWithCutouts(SymId id, const orva::SizeF& mag) override;

    orva::PointF smuflAnchor(SymId id, SmuflAnchorId anchorId, double mag) const override;

    void draw(SymId id, orva::draw::Painter* painter, double mag, const orva::PointF& pos,
              double angle = 0) const override;
    void draw(SymId id, orva::draw::Painter* painter, const orva::SizeF& mag, const orva::PointF& pos,
              double angle = 0) const override;
    void draw(const SymIdList& ids, orva::draw::Painter* painter, double mag, const orva::PointF& pos,
              double angle = 0) const override;
    void draw(const SymIdList& ids, orva::draw::Painter* painter, const orva::SizeF& mag,
              const orva::PointF& pos, double angle = 0) const override;

    // The measured record; the id must be in range.
    Sym& sym(SymId id) { return rec(static_cast<size_t>(id)); }
    // The measured record; an id out of range logs a failed assertion and gives an empty record.
    const Sym& sym(SymId id) const;

    // True when a symbol is answered by the fallback font: fallback is switched on, this
    // font lacks the symbol and is not itself the fallback font.
    bool useFallbackFont(SymId id) const;
    void constructShapeWithCutouts(Shape& shape, SymId id);

    // Loading steps, in the order ensureLoad runs them.
    void computeMetrics(Sym& sym, const Smufl::Code& code);
    void loadGlyphsWithAnchors(const orva::JsonObject& glyphsWithAnchors);
    void loadComposedGlyphs();
    void loadStylisticAlternates(const orva::JsonObject& glyphsWithAlternates);
    void loadEngravingDefaults(const orva::JsonObject& engravingDefaults);

    // The default spatium in score units: magnification 1.0 of every stored length.
    static double defaultSpatium();
    // The point size at which glyphs are measured and drawn: four staff spaces to the em.
    static double drawPointSize();

private:
    // Runs a load that was asked for and has not run yet.
    void ready() const
    {
        if (m_loadPending) {
            const_cast<EngravingFont*>(this)->load();
        }
    }
    void load();
    // The record of symbol i (in range), measured on first use.
    Sym& rec(size_t i) const
    {
        ready();
        Sym& s = table()[i];
        if (!s.measured && m_metricsReady) {
            const_cast<EngravingFont*>(this)->measure(i);
        }
        return s;
    }
    void measure(size_t i);
    void measureAll() const;
    // The symbol table, made at first use: fonts that no score asks for hold none.
    std::vector<Sym>& table() const
    {
        if (m_symbols.empty()) {
            m_symbols.resize(static_cast<size_t>(kSymidCount));
        }
        return m_symbols;
    }

    // The fallback font when this font should hand the symbol over, else null.
    IEngravingFontPtr fallbackFor(SymId id) const;
    // Looked up at each use, not kept: the fonts provider owns this font, and a kept
    // reference would be a cycle that keeps both alive for ever.
    std::shared_ptr<IEngravingFontsProvider> engravingFonts() const;

    ivra::modularity::ContextInject<orva::draw::IFontProvider> fontProvider { this };

    bool m_loaded = false;
    bool m_loadFailed = false;
    bool m_loadPending = false;
    // The draw font is set up: symbols can be measured.
    bool m_metricsReady = false;
    mutable std::vector<Sym> m_symbols;
    // Stylistic alternates read from the metadata for symbols not measured yet, in the
    // order of the alternates table: applied when the symbol is measured.
    std::vector<std::pair<SymId, Smufl::Code> > m_pendingAlternates;
    mutable orva::draw::Font m_font;
    std::string m_name;
    std::string m_family;
    orva::io::path_t m_fontPath;
    orva::io::path_t m_metadataPath;
    std::unordered_map<Sid, PropertyValue> m_engravingDefaults;
    double m_textEnclosureThickness = 0.0;
};
}
