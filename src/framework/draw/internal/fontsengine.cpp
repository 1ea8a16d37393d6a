/*
 * Measures text for a Font by resolving it to a main face plus substitution faces and scaling the
 * faces' 26.6 fixed-point values. fontFace builds one RequireFace per distinct FaceKey and caches
 * it. Faces are loaded only at kLoadedPixelSize and are shared across all sizes, matched by
 * family, style and symbol mode, so only the scale differs between sizes. String measurements
 * split text at newlines, then into runs by which face holds each character, then combine glyph
 * boxes per line and stack the lines in a TextBox. Both caches are mutable and are filled from
 * const methods.
 */
#include "fontsengine.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "global/log.h"

#include "fontfacedu.h"
#include "fontfaceft.h"

using namespace orva;
using namespace orva::draw;

namespace {
// Every face is loaded at this size; requests scale from it.
constexpr int kLoadedPixelSize = 200;
// Used when a request's pixel size works out below 1.
constexpr int kDefaultPixelSize = 100;

// 26.6 values hold 64 steps per unit: 640 is 10.0, and with a scale of 0.5 the result is 5.0.
double fromF26(f26dot6_t v, double scale)
{
    return static_cast<double>(v) / 64.0 * scale;
}

RectF scaledRect(f26dot6_t x, f26dot6_t y, f26dot6_t w, f26dot6_t h, double scale)
{
    return RectF(finiteOrZero(fromF26(x, scale)), finiteOrZero(fromF26(y, scale)),
                 finiteOrZero(fromF26(w, scale)), finiteOrZero(fromF26(h, scale)));
}

int truncatedPixelSize(double points)
{
    // For example, 12 points give 60 pixels, and 10.5 points give 52.5, truncated to 52.
    const double px = points * 360.0 / 72.0; // five pixels per point
    // NaN fails both comparisons and maps to 0; values outside the int range clamp to INT_MAX or
    // INT_MIN instead of being cast, because that cast would be undefined.
    if (!(px > INT_MIN) || !(px < INT_MAX)) {
        return std::isnan(px) ? 0 : (px > 0 ? INT_MAX : INT_MIN);
    }
    return static_cast<int>(px);
}

// Lines stack: the text box takes the first line's origin, the widest line's width
// and the sum of the line heights.
struct TextBox {
    f26dot6_t x = 0, y = 0, w = 0, h = 0;
    bool empty = true;

    void addLine(f26dot6_t lx, f26dot6_t ly, f26dot6_t lw, f26dot6_t lh)
    {
        // The first line fixes the origin; later lines only widen the box and add their height.
        if (empty) {
            x = lx;
            y = ly;
            w = lw;
            h = lh;
            empty = false;
        } else {
            w = std::max(w, lw);
            h += lh;
        }
    }
};

bool sameFamilyAndStyle(const FontDataKey& a, const FontDataKey& b)
{
    // Size and type are not compared and the family match ignores case, so one loaded face serves
    // every size of a family and style.
    return a.bold() == b.bold() && a.italic() == b.italic() && a.family().isEqualIgnoreCase(b.family());
}
}

FontsEngine::FontsEngine(const ivra::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx)
{
}

FontsEngine::~FontsEngine()
{
    // RequireFace entries hold raw pointers into m_loadedFaces, so they are cleared first and none
    // outlives the faces it points at.
    m_requiredFaces.clear();
    m_loadedFaces.clear();
}

void FontsEngine::init()
{
}

void FontsEngine::setFontFaceFactory(const FontFaceFactory& f)
{
    m_fontFaceFactory = f;
}

IFontFace* FontsEngine::createFontFace(const io::path_t& path) const
{
    // An installed factory takes over face creation. The default branch does not use path; the
    // face receives it later through load.
    if (m_fontFaceFactory) {
        return m_fontFaceFactory(path);
    }
    return new FontFaceDU(std::make_unique<FontFaceFT>());
}

FaceKey FontsEngine::faceKeyForFont(const Font& f) const
{
    FaceKey key;
    key.dataKey = FontDataKey(f.family().id(), f.bold(), f.italic());
    key.type = f.type();
    // An explicit pixel size of 1 or more wins; otherwise it is derived from the point size, which
    // can give 0 or less.
    key.pixelSize = f.pixelSize() >= 1 ? f.pixelSize() : truncatedPixelSize(f.pointSizeF());
    return key;
}

const IFontFace* FontsEngine::loadedFace(const FontDataKey& key, Font::Type type, bool isSymbolMode,
                                         const io::path_t& fontPath) const
{
    // A cache hit ignores fontPath and type, so the first load of a family and style is reused for
    // all of them.
    for (const std::unique_ptr<IFontFace>& face : m_loadedFaces) {
        if (face->isSymbolMode() == isSymbolMode && sameFamilyAndStyle(face->key().dataKey, key)) {
            return face.get();
        }
    }

    ON_ASSERT_FAILED(!fontPath.empty()) {
        return nullptr;
    }

    IFontFace* face = createFontFace(fontPath);
    if (!face) {
        return nullptr;
    }
    FaceKey faceKey;
    faceKey.dataKey = key;
    faceKey.type = type;
    // Faces are always loaded at kLoadedPixelSize, whatever size was requested.
    faceKey.pixelSize = kLoadedPixelSize;
    // A face that fails to load stays: it measures every character as undefined.
    face->load(faceKey, fontPath, isSymbolMode);
    // m_loadedFaces takes ownership here; callers receive only borrowed pointers.
    m_loadedFaces.emplace_back(face);
    return face;
}

FontsEngine::RequireFace* FontsEngine::fontFace(const Font& f, bool isSymbolMode) const
{
    FaceKey key = faceKeyForFont(f);
    // Symbol mode always uses kLoadedPixelSize. Otherwise a size below 1 becomes 100, so a font
    // with point size 0 is measured at 100 pixels.
    if (key.pixelSize < 1 || isSymbolMode) {
        key.pixelSize = isSymbolMode ? kLoadedPixelSize : kDefaultPixelSize;
    }
    // Undefined and Unspecified become Text, so they share cache entries and Text's substitution
    // list.
    if (key.type == Font::Type::Undefined || key.type == Font::Type::Unspecified) {
        key.type = Font::Type::Text;
    }

    // The cache key includes pixel size, so each size gets its own RequireFace even when the face
    // is shared.
    for (const std::unique_ptr<RequireFace>& rf : m_requiredFaces) {
        if (rf->requireKey == key && rf->face && rf->face->isSymbolMode() == isSymbolMode) {
            return rf.get();
        }
    }

    const std::shared_ptr<IFontsDatabase>& db = m_fontsDatabase.get();
    ON_ASSERT_FAILED(db) {
        return nullptr;
    }

    auto rf = std::make_unique<RequireFace>();
    rf->requireKey = key;

    // actual can differ from the requested key when the requested file is missing, and faces are
    // matched against actual.
    const FontDataKey actual = db->actualFont(key.dataKey, key.type);
    bool found = false;
    for (const std::unique_ptr<IFontFace>& face : m_loadedFaces) {
        if (face->isSymbolMode() == isSymbolMode && sameFamilyAndStyle(face->key().dataKey, actual)) {
            rf->face = face.get();
            found = true;
            break;
        }
    }
    if (!found) {
        // fontPath resolves through actualFont as well, so this path belongs to actual.
        const io::path_t path = db->fontPath(key.dataKey, key.type);
        rf->face = loadedFace(actual, key.type, isSymbolMode, path);
        if (!rf->face) {
            return nullptr;
        }
    }

    // Every substitution face must load: one failure returns nullptr before anything is cached, so
    // the next call tries again from the start.
    for (const FontDataKey& subKey : db->substitutionFonts(key.type)) {
        const IFontFace* subFace = nullptr;
        for (const std::unique_ptr<IFontFace>& face : m_loadedFaces) {
            if (face->isSymbolMode() == isSymbolMode && sameFamilyAndStyle(face->key().dataKey, subKey)) {
                subFace = face.get();
                break;
            }
        }
        if (!subFace) {
            subFace = loadedFace(subKey, key.type, isSymbolMode, db->fontPath(subKey, key.type));
            if (!subFace) {
                return nullptr;
            }
        }
        rf->subtitutionFaces.push_back(subFace);
    }

    // A RequireFace is cached only once the main face and every substitution face are in place.
    m_requiredFaces.push_back(std::move(rf));
    return m_requiredFaces.back().get();
}

// Single values

#define REQUIRE_FACE(font, fallback) \
    const RequireFace* rf = fontFace(font); \
    ON_ASSERT_FAILED(rf && rf->face) { \
        return fallback; \
    }

double FontsEngine::lineSpacing(const Font& f) const
{
    REQUIRE_FACE(f, 0.0);
    const IFontFace* face = rf->face;
    // Line spacing is leading + ascent + descent of the face loaded at 200 pixels, then scaled to
    // the request.
    return fromF26(face->leading() + face->ascent() + face->descent(), rf->pixelScale());
}

double FontsEngine::xHeight(const Font& f) const
{
    REQUIRE_FACE(f, 0.0);
    return fromF26(rf->face->xHeight(), rf->pixelScale());
}

double FontsEngine::height(const Font& f) const
{
    REQUIRE_FACE(f, 0.0);
    return fromF26(rf->face->ascent() + rf->face->descent(), rf->pixelScale());
}

double FontsEngine::capHeight(const Font& f) const
{
    REQUIRE_FACE(f, 0.0);
    return fromF26(rf->face->capHeight(), rf->pixelScale());
}

double FontsEngine::ascent(const Font& f) const
{
    REQUIRE_FACE(f, 0.0);
    return fromF26(rf->face->ascent(), rf->pixelScale());
}

double FontsEngine::descent(const Font& f) const
{
    REQUIRE_FACE(f, 0.0);
    return fromF26(rf->face->descent(), rf->pixelScale());
}

bool FontsEngine::inFont(const Font& f, char32_t ucs4) const
{
    REQUIRE_FACE(f, false);
    // Glyph index 0 counts as "no glyph" here, in runFace and in splitTextByFontFaces. Only the
    // main face is asked.
    return rf->face->glyphIndex(ucs4) != 0;
}

double FontsEngine::horizontalAdvance(const Font& f, char32_t ucs4) const
{
    REQUIRE_FACE(f, 0.0);
    // A character the main face lacks measures the advance of glyph 0; substitutions are not
    // consulted.
    const glyph_idx_t idx = rf->face->glyphIndex(ucs4);
    return fromF26(rf->face->glyphAdvance(idx), rf->pixelScale());
}

double FontsEngine::horizontalAdvance(const Font& f, const std::u32string& text) const
{
    // Empty text returns before any face lookup, so it never triggers a font load.
    if (text.empty()) {
        return 0.0;
    }

    REQUIRE_FACE(f, 0.0);
    f26dot6_t advance = 0;
    // The whole string is shaped with the main face only, so any shaping adjustments are included
    // in the summed x_advance values.
    for (const GlyphPos& g : rf->face->glyphs(text.data(), static_cast<int>(text.size()))) {
        advance += g.x_advance;
    }
    return fromF26(advance, rf->pixelScale());
}

RectF FontsEngine::boundingRect(const Font& f, char32_t ucs4) const
{
    REQUIRE_FACE(f, RectF());
    const FBBox b = rf->face->glyphBbox(rf->face->glyphIndex(ucs4));
    return scaledRect(b.x, b.y, b.w, b.h, rf->pixelScale());
}

const IFontFace* FontsEngine::runFace(const RequireFace* rf, const TextBlock& run) const
{
    // A run's face is chosen by its first character: the main face first, then substitutions from
    // last to first. Every glyph in the run is then taken from that face.
    if (run.size < 1) {
        return nullptr;
    }
    const char32_t c = run.text[0];
    if (rf->face->glyphIndex(c) != 0) {
        return rf->face;
    }
    for (auto it = rf->subtitutionFaces.rbegin(); it != rf->subtitutionFaces.rend(); ++it) {
        if ((*it)->glyphIndex(c) != 0) {
            return *it;
        }
    }
    return nullptr;
}

RectF FontsEngine::boundingRect(const Font& f, const std::u32string& text) const
{
    if (text.empty()) {
        return RectF();
    }

    REQUIRE_FACE(f, RectF());

    TextBox box;
    for (const TextBlock& line : splitTextByLines(text)) {
        f26dot6_t x = 0, y = 0, w = 0, h = 0;
        bool firstGlyph = true;
        // Runs with no face for their first character are skipped, so their characters add nothing
        // to the box.
        for (const TextBlock& run : splitTextByFontFaces(rf, line)) {
            const IFontFace* face = runFace(rf, run);
            if (!face) {
                continue;
            }
            // The glyph boxes are measured as if placed side by side.
            for (const GlyphPos& g : face->glyphs(run.text, run.size)) {
                const FBBox b = face->glyphBbox(g.idx);
                if (firstGlyph) {
                    x = b.x;
                    y = b.y;
                    w = b.w;
                    h = b.h;
                    firstGlyph = false;
                    continue;
                }
                // For example, a first box (x 0, y -10, w 50, h 60) and a next box (x 5, y -20, w
                // 40, h 50) give h = 60 - 10 + 20 = 70, w = 50 + 40 = 90, x 0, y -20.
                h = std::max(h, b.h) + y - std::min(y, b.y);
                w = w + b.w + x - std::min(x, b.x);
                x = std::min(x, b.x);
                y = std::min(y, b.y);
            }
        }

        // A line with no measured glyphs adds a zero box: it adds no height, but if it is the
        // first line it sets the origin to 0,0.
        box.addLine(x, y, w, h);
    }

    return scaledRect(box.x, box.y, box.w, box.h, rf->pixelScale());
}

RectF FontsEngine::tightBoundingRect(const Font& f, const std::u32string& text) const
{
    if (text.empty()) {
        return RectF();
    }

    REQUIRE_FACE(f, RectF());

    TextBox box;
    for (const TextBlock& line : splitTextByLines(text)) {
        f26dot6_t x = 0, y = 0, h = 0;
        f26dot6_t advances = 0;
        glyph_idx_t lastIdx = 0;
        f26dot6_t lastAdvance = 0;
        const IFontFace* lastFace = nullptr;
        bool firstGlyph = true;

        for (const TextBlock& run : splitTextByFontFaces(rf, line)) {
            const IFontFace* face = runFace(rf, run);
            if (!face) {
                continue;
            }
            const std::vector<GlyphPos> glyphs = face->glyphs(run.text, run.size);
            for (const GlyphPos& g : glyphs) {
                const FBBox b = face->glyphBbox(g.idx);
                if (firstGlyph) {
                    x = b.x;
                    y = b.y;
                    h = b.h;
                    firstGlyph = false;
                } else {
                    // The bottom edge is taken before y moves up, so h spans from the highest top
                    // to the lowest bottom.
                    const f26dot6_t bottom = std::max(y + h, b.y + b.h);
                    y = std::min(y, b.y);
                    x = std::min(x, b.x);
                    h = bottom - y;
                }
                advances += g.x_advance;
            }
            if (!glyphs.empty()) {
                lastIdx = glyphs.back().idx;
                lastAdvance = glyphs.back().x_advance;
                lastFace = face;
            }
        }

        // The line ends where the last glyph's ink ends, past the advances before it.
        const IFontFace* boxFace = lastFace ? lastFace : rf->face;
        // For example, advances of 300 with a last advance of 100 and a last ink width of 80 give
        // 280. A line with no glyphs measures glyph 0 of the main face.
        const f26dot6_t w = boxFace->glyphBbox(lastIdx).w - lastAdvance + advances;

        box.addLine(x, y, w, h);
    }

    return scaledRect(box.x, box.y, box.w, box.h, rf->pixelScale());
}

std::vector<GlyphImage> FontsEngine::render(const Font& f, const std::u32string&) const
{
    REQUIRE_FACE(f, {});
    return {};
}

#undef REQUIRE_FACE

std::vector<FontsEngine::TextBlock> FontsEngine::splitTextByLines(const std::u32string& text) const
{
    std::vector<TextBlock> blocks;
    if (text.empty()) {
        return blocks;
    }

    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\n') {
            blocks.push_back({ text.data() + start, static_cast<int>(i - start) });
            start = i + 1;
        }
    }
    blocks.push_back({ text.data() + start, static_cast<int>(text.size() - start) });
    return blocks;
}

std::vector<FontsEngine::TextBlock> FontsEngine::splitTextByFontFaces(const RequireFace* rf,
                                                                      const TextBlock& block) const
{
    std::vector<TextBlock> runs;
    if (!rf || !rf->face || block.size < 1) {
        return runs;
    }

    const IFontFace* mainFace = rf->face;
    const IFontFace* current = mainFace;
    const char32_t* start = block.text;
    int n = 0;

    // For example, with 'a' in the main face and 'α' only in a substitution, "aαa" splits into
    // "a", "α", "a". A leading 'α' does not start its own run, because n is still 0 when it is
    // seen.
    for (int i = 0; i < block.size; ++i) {
        const char32_t* c = block.text + i;
        if (mainFace->glyphIndex(*c) != 0) {
            if (current->key() != mainFace->key()) {
                runs.push_back({ start, n });
                start = c;
                n = 0;
                current = mainFace;
            }
        } else {
            const IFontFace* sub = nullptr;
            for (auto it = rf->subtitutionFaces.rbegin(); it != rf->subtitutionFaces.rend(); ++it) {
                if ((*it)->glyphIndex(*c) != 0) {
                    sub = *it;
                    break;
                }
            }
            // A character that no face holds stays in the current run and is rendered with that
            // run's face.
            if (sub && sub->key() != current->key() && n > 0) {
                runs.push_back({ start, n });
                start = c;
                n = 0;
                current = sub;
            }
        }
        ++n;
    }
    // The last run is always pushed, and it holds at least one character because block.size is at
    // least 1.
    runs.push_back({ start, n });
    return runs;
}
