/*
 * Implements character formats and text runs: CharFormat reads and writes one attribute at a time
 * through FormatValue, and TextFragment splits runs by column and builds the font each run is
 * drawn with. Columns count UTF-16 units but skip high surrogates, so a surrogate pair counts as
 * one column in both textColumns and split. The font depends on the owning text item: plain runs
 * take their family and style bits from the format. Runs in the score-text family take a music
 * font from the item's style and, through resolveFallback, may switch to a fallback symbol font
 * when the styled font lacks characters the run uses. The fallback fonts and the font provider are
 * process-wide statics built on first use.
 */
#include "textfragment.h"

#include <mutex>

#include "global/log.h"
#include "global/modularity/inject.h"

#include "engraving/iengravingfontsprovider.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "instrumentname.h"
#include "textbase.h"
#include "textcursor.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;

namespace {
// True for a UTF-16 high (leading) surrogate; counting only the units that fail this test counts
// each surrogate pair once.
bool tfIsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

// The fallback symbol fonts are kept with their metrics so that resolveFallback can test
// characters without building metrics on each call.
struct TfFallbackFonts {
    Font bravura;
    Font bravuraText;
    FontMetrics bravuraMetrics;
    FontMetrics bravuraTextMetrics;

    TfFallbackFonts()
        : bravura(makeFont(u"Bravura", Font::Type::MusicSymbol)),
        bravuraText(makeFont(u"Bravura Text", Font::Type::MusicSymbolText)),
        bravuraMetrics(bravura), bravuraTextMetrics(bravuraText) {}

    static Font makeFont(const char16_t* family, Font::Type type)
    {
        Font f;
        f.setFamily(String(family), type);
        return f;
    }
};

// Built once per process; a function-local static is initialised thread-safely.
const TfFallbackFonts& tfFallbackFonts()
{
    static const TfFallbackFonts fonts;
    return fonts;
}

// Maps a font name from the style to the family the provider reports for it; without a provider,
// or without a font of that name, the name comes back unchanged.
String tfEngravingFontFamily(const String& name)
{
    if (const IEngravingFontsProvider* p = textFontsProvider()) {
        if (IEngravingFontPtr f = p->fontByName(name.toStdString())) {
            return String::fromStdString(f->family());
        }
    }
    return name;
}
}

const IEngravingFontsProvider* tes::engraving::textFontsProvider()
{
    // Shared by every text of every score: two previews may ask at once.
    static const ivra::modularity::GlobalThreadSafeInject<IEngravingFontsProvider> provider;
    // The first get() yields the injected pointer and the second its raw pointer, which is null
    // when nothing is registered.
    return provider.get().get();
}

// Example: 'a', a surrogate pair and 'b' make four units and give 3 columns.
int tes::engraving::textColumns(const String& s)
{
    int n = 0;
    for (char16_t c : s.constStr()) {
        if (!tfIsHighSurrogate(c)) {
            ++n;
        }
    }
    return n;
}

// ---------------------------------------------------------------------------
// CharFormat
// ---------------------------------------------------------------------------

bool CharFormat::operator==(const CharFormat& cf) const
{
    // The fragment position is not part of the format; two formats are equal when the style bits,
    // script alignment, size and family all match.
    return cf.m_style == m_style && cf.m_valign == m_valign && cf.m_fontSize == m_fontSize
           && cf.m_fontFamily == m_fontFamily;
}

// Each id returns the variant kind that setFormatValue expects for it (bool, int, double or
// String); an id outside the enum gives an empty monostate.
FormatValue CharFormat::formatValue(FormatId id) const
{
    switch (id) {
    case FormatId::Bold: return bold();
    case FormatId::Italic: return italic();
    case FormatId::Underline: return underline();
    case FormatId::Strike: return strike();
    case FormatId::Valign: return static_cast<int>(m_valign);
    case FormatId::FontSize: return m_fontSize;
    case FormatId::FontFamily: return m_fontFamily;
    }
    return FormatValue();
}

void CharFormat::setFormatValue(FormatId id, const FormatValue& val)
{
    switch (id) {
    case FormatId::Bold:
    case FormatId::Italic:
    case FormatId::Underline:
    case FormatId::Strike: {
        const bool* b = std::get_if<bool>(&val);
        ON_ASSERT_FAILED(b != nullptr) {
            return;
        }
        // Indexed by the id, so this relies on Bold through Strike being 0 to 3 in FormatId;
        // reordering that enum would set the wrong bit.
        static constexpr FontStyle bits[] = { FontStyle::Bold, FontStyle::Italic, FontStyle::Underline, FontStyle::Strike };
        setStyleBit(bits[static_cast<int>(id)], *b);
        return;
    }
    case FormatId::Valign: {
        const int* v = std::get_if<int>(&val);
        ON_ASSERT_FAILED(v != nullptr) {
            return;
        }
        // Only normal, superscript and subscript are run formats.
        ON_ASSERT_FAILED(*v >= 0 && *v <= 2) {
            return;
        }
        m_valign = static_cast<VerticalAlignment>(*v);
        return;
    }
    case FormatId::FontSize: {
        const double* v = std::get_if<double>(&val);
        ON_ASSERT_FAILED(v != nullptr) {
            return;
        }
        // Any double is stored as it is; zero or negative sizes are not checked here.
        m_fontSize = *v;
        return;
    }
    case FormatId::FontFamily: {
        const String* v = std::get_if<String>(&val);
        ON_ASSERT_FAILED(v != nullptr) {
            return;
        }
        m_fontFamily = *v;
        return;
    }
    }
}

// ---------------------------------------------------------------------------
// TextFragment
// ---------------------------------------------------------------------------

TextFragment::TextFragment(const String& s)
    : text(s)
{
}

// With a cursor the run takes the cursor's current format, so typed text gets the format set at
// the cursor; with null it keeps the default format.
TextFragment::TextFragment(TextCursor* cursor, const String& s)
    : text(s)
{
    if (cursor) {
        format = *cursor->format();
    }
}

bool TextFragment::operator==(const TextFragment& f) const
{
    return format == f.format && text == f.text;
}

int TextFragment::columns() const
{
    return textColumns(text);
}

// Walks the UTF-16 units, counting columns as textColumns does, until column characters have
// passed; i is then the unit where the tail begins. Example: "abc" with column 1 stops at i 1,
// keeps "a" and returns "bc".
TextFragment TextFragment::split(int column)
{
    const std::u16string& s = text.constStr();
    size_t i = 0;
    int c = 0;
    for (; i < s.size(); ++i) {
        if (c == column) {
            break;
        }
        if (!tfIsHighSurrogate(s[i])) {
            ++c;
        }
    }
    TextFragment f;
    f.format = format;
    // Cuts only strictly inside the text: at column 0 (i is 0), or at a column at or past the end
    // (i reaches the size), the fragment stays whole and the returned tail is empty.
    if (c == column && i > 0 && i < s.size()) {
        f.text = text.mid(i);
        text.truncate(i);
    }
    return f;
}

void TextFragment::changeFormat(FormatId id, const FormatValue& val)
{
    format.setFormatValue(id, val);
}

Font TextFragment::font(const TextBase* t) const
{
    Font f;
    // Without an item only the family and the format size are set, with no style bits and no
    // scaling.
    if (!t) {
        f.setFamily(format.fontFamily(), Font::Type::Unspecified);
        f.setPointSizeF(format.fontSize());
        return f;
    }

    // The ratio of the item's staff space to its default stays 1 when the default is not positive,
    // so there is no division by zero.
    double spatiumRatio = 1.0;
    const double defSp = t->defaultSpatium();
    // An instrument name stands for all staves of its part: it is sized by the largest.
    const double sp = t->type() == ElementType::INSTRUMENT_NAME
                      ? static_cast<const InstrumentName*>(t)->largestStaffSpatium() : textSpatium(t);
    if (defSp > 0.0) {
        spatiumRatio = sp / defSp;
    }

    double m = format.fontSize();
    if (t->sizeIsSpatiumDependent()) {
        m *= spatiumRatio;
    }
    // Superscript and subscript runs are drawn at 0.6 of the size: a 10 point run becomes 6 points
    // before the item's mag is applied.
    if (format.valign() != VerticalAlignment::AlignNormal) {
        m *= 0.6;
    }

    String family;
    Font::Type fontType = Font::Type::Unspecified;
    // Runs in the score-text family are music symbols. Their size ignores the run's font size and
    // comes from the item's symbol settings instead.
    if (format.fontFamily() == kScoreTextFamily) {
        if (t->hasSymbolScale()) {
            family = tfEngravingFontFamily(textStyleOf(t).value(Sid::musicalSymbolFont).value<String>());
            // The table default of the staff space, not the score's: the symbol size
            // does not follow a changed staff space except through the ratio below.
            const double defaultSpatium = StyleDef::styleValues[size_t(Sid::spatium)].defaultValue().value<double>();
            m = defaultSpatium / 1200.0 * 72.0 * 4.0 * t->musicalSymbolsScale();
            if (t->sizeIsSpatiumDependent()) {
                m *= spatiumRatio;
            }
            // When the style overrides the font for dynamics, the dynamics family replaces the
            // musical symbol font.
            if (textStyleOf(t).value(Sid::dynamicsOverrideFont).value<bool>()) {
                family = tfEngravingFontFamily(textStyleOf(t).value(Sid::dynamicsFont).value<String>());
            }
            m *= t->mag();
            fontType = Font::Type::MusicSymbol;
        } else {
            // Without a symbol scale, the run uses the musical text font at the item's music
            // symbol size.
            family = textStyleOf(t).value(Sid::musicalTextFont).value<String>();
            m = t->musicSymbolSize();
            if (t->sizeIsSpatiumDependent()) {
                m *= spatiumRatio;
            }
            fontType = Font::Type::MusicSymbolText;
        }
        f.setFamily(family, fontType);
        // Set before the metrics are built, so the metrics describe this family with merging
        // turned off.
        f.setNoFontMerging(true);
        const FontMetrics fm(f);
        // May replace family with a fallback font, which is why the family is set again after the
        // branches.
        resolveFallback(fontType, fm, family);
    } else {
        // Other runs keep the size from the format, take bold, italic, underline and strike from
        // its style bits, and leave the font type Unspecified.
        family = format.fontFamily();
        f.setBold(format.bold());
        f.setItalic(format.italic());
        f.setUnderline(format.underline());
        f.setStrike(format.strike());
    }

    f.setFamily(family, fontType);
    f.setPointSizeF(m * t->mag());
    return f;
}

// Decodes the text into code points and collects those the given metrics lack. If any of them is
// in the fallback font for the type, that font's family is written into family; otherwise family
// is left as it was. A music symbol font falls back to the symbol font, and every other type falls
// back to the text symbol font.
void TextFragment::resolveFallback(Font::Type type, const FontMetrics& metrics, String& family) const
{
    const std::u16string& s = text.constStr();
    std::vector<char32_t> missing;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t code = s[i];
        if (tfIsHighSurrogate(s[i])) {
            // A lone high surrogate at the end is completed with a null unit.
            char16_t low = 0;
            ON_ASSERT_FAILED(i + 1 < s.size() && "bad string") {}
            if (i + 1 < s.size()) {
                low = s[i + 1];
            }
            // Combines the pair into one code point, for example 0xD834 with 0xDD1E gives 0x1D11E;
            // the ++i then skips the low unit.
            code = 0x10000 + ((char32_t(s[i]) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
            ++i;
        }
        if (!metrics.inFont(code)) {
            missing.push_back(code);
        }
    }
    if (missing.empty()) {
        return;
    }
    const TfFallbackFonts& fb = tfFallbackFonts();
    const bool symbol = type == Font::Type::MusicSymbol;
    const FontMetrics& fm = symbol ? fb.bravuraMetrics : fb.bravuraTextMetrics;
    // The first missing character that the fallback holds decides; if the fallback holds none of
    // them, the family stays unchanged.
    for (char32_t c : missing) {
        if (fm.inFont(c)) {
            family = symbol ? String(u"Bravura") : String(u"Bravura Text");
            return;
        }
    }
}
