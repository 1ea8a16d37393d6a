#pragma once

// Text measuring for layout tests: a drawing-layer font provider with simple,
// proportional metrics, published in the global container (where font metrics look)
// and answering only while a test holds a TextMetricsScope. Outside such a scope it
// measures everything as 0, as if no provider were registered, so tests elsewhere in
// the executable see no change.

#include <functional>
#include <memory>

#include "global/modularity/ioc.h"
#include "global/types/string.h"

#include "draw/ifontprovider.h"
#include "draw/types/font.h"

namespace tes::engraving::layouttests {
class ProportionalFontProvider : public orva::draw::IFontProvider
{
public:
    static inline bool active = false;

    // Every character is 0.6 of the point size wide; ascent 0.8, descent 0.2, line
    // spacing 1.2, x-height 0.5 and cap height 0.7 of it.
    static double unit(const orva::draw::Font& f) { return f.pointSizeF() > 0.0 ? f.pointSizeF() : 10.0; }

    int addSymbolFont(const orva::String&, const orva::io::path_t&) override { return -1; }
    double lineSpacing(const orva::draw::Font& f) const override { return active ? 1.2 * unit(f) : 0.0; }
    double xHeight(const orva::draw::Font& f) const override { return active ? 0.5 * unit(f) : 0.0; }
    double height(const orva::draw::Font& f) const override { return active ? unit(f) : 0.0; }
    double capHeight(const orva::draw::Font& f) const override { return active ? 0.7 * unit(f) : 0.0; }
    double ascent(const orva::draw::Font& f) const override { return active ? 0.8 * unit(f) : 0.0; }
    double descent(const orva::draw::Font& f) const override { return active ? 0.2 * unit(f) : 0.0; }
    //! Which characters a font has, while active; without a rule no font has any.
    static inline std::function<bool(const orva::draw::Font&, char32_t)> inFontRule;

    bool inFont(const orva::draw::Font& f, char32_t c) const override { return active && inFontRule ? inFontRule(f, c) : false; }
    double horizontalAdvance(const orva::draw::Font& f, const orva::String& s) const override
    {
        return active ? 0.6 * unit(f) * double(columns(s)) : 0.0;
    }
    double horizontalAdvance(const orva::draw::Font& f, char32_t) const override { return active ? 0.6 * unit(f) : 0.0; }
    orva::RectF boundingRect(const orva::draw::Font& f, const orva::String& s) const override
    {
        return tightBoundingRect(f, s);
    }
    orva::RectF boundingRect(const orva::draw::Font& f, char32_t) const override
    {
        return active ? orva::RectF(0.0, -0.7 * unit(f), 0.6 * unit(f), 0.7 * unit(f)) : orva::RectF();
    }
    orva::RectF tightBoundingRect(const orva::draw::Font& f, const orva::String& s) const override
    {
        if (!active || s.empty()) {
            return orva::RectF();
        }
        return orva::RectF(0.0, -0.7 * unit(f), 0.6 * unit(f) * double(columns(s)), 0.7 * unit(f));
    }

    static size_t columns(const orva::String& s)
    {
        size_t n = 0;
        const std::u16string u = s.toStdU16String();
        for (size_t i = 0; i < u.size(); ++i) {
            if (!(u[i] >= 0xDC00 && u[i] <= 0xDFFF)) {
                ++n;
            }
        }
        return n;
    }
};

//! Switches the proportional metrics on for its lifetime. Registers the provider once;
//! when another provider was registered first, its metrics are used instead and
//! tests compare against what FontMetrics reports.
class TextMetricsScope
{
public:
    TextMetricsScope()
    {
        static const bool registered = [] {
            ivra::modularity::globalIoc()->registerExport<orva::draw::IFontProvider>("engraving_tests",
                                                                                    new ProportionalFontProvider());
            return true;
        }();
        (void)registered;
        ProportionalFontProvider::active = true;
    }
    ~TextMetricsScope() { ProportionalFontProvider::active = false; }
    TextMetricsScope(const TextMetricsScope&) = delete;
    TextMetricsScope& operator=(const TextMetricsScope&) = delete;
};
}
