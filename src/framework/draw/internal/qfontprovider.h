#pragma once

#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "draw/ifontprovider.h"

class QPaintDevice;

namespace orva::draw {
// Measures with Qt's font machinery on a private device of 1200 dots per inch: a font of
// p points has an em of p * 1200 / 72 units. Vertical line metrics (ascent, descent,
// height, line spacing) are the font's typographic metrics from its OS/2 table.
class QFontProvider : public IFontProvider
{
public:
    QFontProvider();
    ~QFontProvider() override;

    // The measuring device shared by every provider.
    static QPaintDevice* fontPaintDevice();

    int addSymbolFont(const String& family, const io::path_t& path) override;

    double lineSpacing(const Font& f) const override;
    double xHeight(const Font& f) const override;
    double height(const Font& f) const override;
    double capHeight(const Font& f) const override;
    double ascent(const Font& f) const override;
    double descent(const Font& f) const override;

    bool inFont(const Font& f, char32_t ucs4) const override;

    double horizontalAdvance(const Font& f, const String& string) const override;
    double horizontalAdvance(const Font& f, char32_t ucs4) const override;

    RectF boundingRect(const Font& f, const String& string) const override;
    RectF boundingRect(const Font& f, char32_t ucs4) const override;
    RectF tightBoundingRect(const Font& f, const String& string) const override;

private:
    struct Measurer;

    // The Qt objects for a font, made once per font and thread and kept for the next
    // questions; building them is the costly part of a question.
    std::shared_ptr<Measurer> measurer(const Font& f) const;
    RectF charBoundingRect(Measurer* m, const Font& f, char32_t ucs4) const;

    mutable std::mutex m_mutex;
    mutable std::list<std::shared_ptr<Measurer> > m_measurers; // most recently used first
};
}
