/*
 * Answers font measurement questions through Qt objects bound to one shared 1200 dpi device. Each
 * question gets a Measurer for its font and thread from a short most-recently-used list. It then
 * asks that Measurer's float metrics, its integer metrics or its raw font, the last two built on
 * first use, and keeps recent answers in per-Measurer maps. Vertical line metrics prefer the OS/2
 * typographic values and fall back to Qt's metrics when the table is missing or unusable.
 */
#include "qfontprovider.h"

#include <optional>
#include <unordered_map>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainterPath>
#include <QRawFont>
#include <QtEndian>

using namespace orva;
using namespace orva::draw;

namespace {
// Lengths measured on this device come out in units of 1/1200 inch. It has no paint
// engine: nothing can be painted on it.
class FontPaintDevice : public QPaintDevice
{
public:
    int devType() const override { return 0; }
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        // Point sizes become pixels through the vertical resolution, so a 10 point font has an em
        // of 10 * 1200 / 72 ≈ 166.7 units. Every other metric, the device size included, reads 1.
        return m == PdmDpiY ? 1200 : 1;
    }
};

// The number of Measurers kept across all threads together; past this count the least recently
// used one is dropped.
constexpr size_t kMaxMeasurers = 32;

RectF finiteRect(const QRectF& r)
{
    return RectF(finiteOrZero(r.x()), finiteOrZero(r.y()), finiteOrZero(r.width()), finiteOrZero(r.height()));
}

QString toQString(char32_t ucs4)
{
    return QString::fromUcs4(&ucs4, 1);
}

// Line metrics from the OS/2 table: ascender, descender (positive below the baseline)
// and line gap at the font's pixel size, in the 1/64 steps of Qt's metrics.
struct TypoMetrics {
    double ascent = 0.0;
    double descent = 0.0;
    double leading = 0.0;
};

std::optional<TypoMetrics> readTypoMetrics(const QRawFont& raw)
{
    if (!raw.isValid()) {
        return std::nullopt;
    }
    const QByteArray os2 = raw.fontTable("OS/2");
    // The table needs 74 bytes, because the typographic ascender, descender and line gap are
    // big-endian 16-bit fields at offsets 68, 70 and 72.
    if (os2.size() < 74) {
        return std::nullopt;
    }
    const uchar* d = reinterpret_cast<const uchar*>(os2.constData());
    const qint16 typoAscender = qFromBigEndian<qint16>(d + 68);
    const qint16 typoDescender = qFromBigEndian<qint16>(d + 70);
    const qint16 typoLineGap = qFromBigEndian<qint16>(d + 72);
    // Both values zero is treated as absent, and the callers then use Qt's metrics.
    if (typoAscender == 0 && typoDescender == 0) {
        return std::nullopt;
    }

    const double upem = raw.unitsPerEm();
    if (upem <= 0) {
        return std::nullopt;
    }
    const double px = raw.pixelSize();
    // Rounds to 1/64. An ascender of 800 in a 1000-unit em at 13 px is 10.4, which is stored as
    // 666/64 = 10.40625.
    auto fixed = [](double v) { return std::round(v * 64.0) / 64.0; };

    TypoMetrics m;
    m.ascent = fixed(typoAscender * px / upem);
    // The table's descender is negative below the baseline, so its sign is flipped to make descent
    // positive.
    m.descent = fixed(-typoDescender * px / upem);
    m.leading = fixed(typoLineGap * px / upem);
    return m;
}
}

struct QFontProvider::Measurer {
    Font font;
    std::thread::id thread;
    QFont qfont; // bound to the measuring device
    QFontMetricsF metrics;
    std::optional<QFontMetrics> intMetrics;
    std::optional<QRawFont> rawFont;
    // The outer optional means not yet read; the inner one says whether the table gave usable
    // values.
    std::optional<std::optional<TypoMetrics> > typo;

    // Answers already given: layout asks about the same symbols and words again and
    // again, and a music symbol's box costs an outline at four times the size.
    static constexpr size_t kMaxAnswers = 1024;
    std::unordered_map<char32_t, double> charAdvances;
    std::unordered_map<char32_t, RectF> charBoxes;
    std::unordered_map<QString, double> textAdvances;
    std::unordered_map<QString, RectF> textBoxes;

    template<typename Map, typename Key, typename Compute>
    static auto remembered(Map& map, const Key& key, Compute compute)
    {
        auto it = map.find(key);
        if (it != map.end()) {
            return it->second;
        }
        // A full map is emptied whole rather than trimmed, so each kind holds at most 1024
        // answers.
        if (map.size() >= kMaxAnswers) {
            map.clear();
        }
        // Returns a copy of the stored answer.
        return map.emplace(key, compute()).first->second;
    }

    // Records the creating thread; measurer() hands this object back only to questions from that
    // same thread.
    Measurer(const Font& f, const QFont& qf)
        : font(f), thread(std::this_thread::get_id()), qfont(qf), metrics(qf, QFontProvider::fontPaintDevice()) {}

    const QFontMetrics& integerMetrics()
    {
        // Built only on first use; capHeight and characters outside the Basic Multilingual Plane
        // need these integer metrics.
        if (!intMetrics) {
            intMetrics.emplace(qfont, QFontProvider::fontPaintDevice());
        }
        return *intMetrics;
    }

    const QRawFont& raw()
    {
        if (!rawFont) {
            // Also built lazily, and used for glyph lookups and for reading the OS/2 table.
            rawFont = QRawFont::fromFont(qfont, QFontDatabase::Any);
        }
        return *rawFont;
    }

    const std::optional<TypoMetrics>& typoMetrics()
    {
        if (!typo) {
            typo = readTypoMetrics(raw());
        }
        return *typo;
    }
};

QFontProvider::QFontProvider() = default;
QFontProvider::~QFontProvider() = default;

QPaintDevice* QFontProvider::fontPaintDevice()
{
    static FontPaintDevice s_device;
    return &s_device;
}

std::shared_ptr<QFontProvider::Measurer> QFontProvider::measurer(const Font& f) const
{
    const std::thread::id thisThread = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_measurers.begin(); it != m_measurers.end(); ++it) {
            const Measurer& m = **it;
            // A Measurer is matched on thread and font equality, with pixel size and font merging
            // checked explicitly as well.
            if (m.thread == thisThread && m.font == f && m.font.pixelSize() == f.pixelSize()
                && m.font.noFontMerging() == f.noFontMerging()) {
                if (it != m_measurers.begin()) {
                    // A hit moves to the front, so pop_back drops the least recently used
                    // Measurer.
                    m_measurers.splice(m_measurers.begin(), m_measurers, it);
                }
                return m_measurers.front();
            }
        }
    }

    // Built outside the lock, since this is the costly step. Only this thread can use the result,
    // so no other thread adds the same Measurer meanwhile.
    auto m = std::make_shared<Measurer>(f, QFont(f.toQFont(), fontPaintDevice()));

    std::lock_guard<std::mutex> lock(m_mutex);
    m_measurers.push_front(m);
    if (m_measurers.size() > kMaxMeasurers) {
        // A caller still holding a dropped Measurer keeps it alive through its shared pointer.
        m_measurers.pop_back();
    }
    return m;
}

int QFontProvider::addSymbolFont(const String&, const io::path_t& path)
{
    // The family name is not used. The result is Qt's font id, which is -1 when the file cannot be
    // loaded.
    return QFontDatabase::addApplicationFont(path.toQString());
}

double QFontProvider::lineSpacing(const Font& f) const
{
    const std::shared_ptr<Measurer> m = measurer(f);
    if (const std::optional<TypoMetrics>& t = m->typoMetrics()) {
        // Example: ascent 16, descent 4 and line gap 2 give a line spacing of 22.
        return t->leading + t->ascent + t->descent;
    }
    return m->metrics.lineSpacing();
}

double QFontProvider::xHeight(const Font& f) const
{
    return measurer(f)->metrics.xHeight();
}

double QFontProvider::height(const Font& f) const
{
    const std::shared_ptr<Measurer> m = measurer(f);
    if (const std::optional<TypoMetrics>& t = m->typoMetrics()) {
        return t->ascent + t->descent;
    }
    return m->metrics.height();
}

double QFontProvider::capHeight(const Font& f) const
{
    // Read from the integer metrics, so the result is a whole number of device units.
    return static_cast<double>(measurer(f)->integerMetrics().capHeight());
}

double QFontProvider::ascent(const Font& f) const
{
    const std::shared_ptr<Measurer> m = measurer(f);
    if (const std::optional<TypoMetrics>& t = m->typoMetrics()) {
        return t->ascent;
    }
    return m->metrics.ascent();
}

double QFontProvider::descent(const Font& f) const
{
    const std::shared_ptr<Measurer> m = measurer(f);
    if (const std::optional<TypoMetrics>& t = m->typoMetrics()) {
        return t->descent;
    }
    return m->metrics.descent();
}

bool QFontProvider::inFont(const Font& f, char32_t ucs4) const
{
    const std::shared_ptr<Measurer> m = measurer(f);
    const QRawFont& raw = m->raw();
    const QList<quint32> indexes = raw.glyphIndexesForString(toQString(ucs4));
    if (indexes.isEmpty()) {
        return false;
    }

    // A glyph without ink (a space) does not count.
    const quint32 idx = indexes.at(0);
    // Glyph 0 is the font's missing-glyph index, so the character counts as not in the font.
    if (idx == 0) {
        return false;
    }
    const QRectF r = raw.boundingRect(idx);
    return r.width() > 0 && r.height() > 0;
}

double QFontProvider::horizontalAdvance(const Font& f, const String& string) const
{
    const std::shared_ptr<Measurer> m = measurer(f);
    const QString text = string.toQString();
    return Measurer::remembered(m->textAdvances, text, [&] { return m->metrics.horizontalAdvance(text); });
}

double QFontProvider::horizontalAdvance(const Font& f, char32_t ucs4) const
{
    const std::shared_ptr<Measurer> m = measurer(f);
    return Measurer::remembered(m->charAdvances, ucs4, [&] {
        // A character of the Basic Multilingual Plane fits one QChar; the others need a
        // surrogate-pair string.
        if (ucs4 < 0x10000) {
            return m->metrics.horizontalAdvance(QChar(static_cast<char16_t>(ucs4)));
        }
        return m->metrics.horizontalAdvance(toQString(ucs4));
    });
}

RectF QFontProvider::boundingRect(const Font& f, const String& string) const
{
    const std::shared_ptr<Measurer> m = measurer(f);
    const QString text = string.toQString();
    return Measurer::remembered(m->textBoxes, text, [&] { return finiteRect(m->metrics.boundingRect(text)); });
}

RectF QFontProvider::boundingRect(const Font& f, char32_t ucs4) const
{
    const std::shared_ptr<Measurer> m = measurer(f);
    // The answer depends on the font's type, which the cached Qt objects do not.
    if (f.type() != m->font.type()) {
        // Answered without caching, so the box map only ever holds answers for the Measurer's own
        // font type.
        return charBoundingRect(m.get(), f, ucs4);
    }
    return Measurer::remembered(m->charBoxes, ucs4, [&] { return charBoundingRect(m.get(), f, ucs4); });
}

RectF QFontProvider::charBoundingRect(Measurer* m, const Font& f, char32_t ucs4) const
{
    if (ucs4 >= 0x10000) {
        const QRect r = m->integerMetrics().boundingRect(toQString(ucs4));
        // QRect's right and bottom are inclusive, so left 2 and right 9 give a width of 8.
        return RectF(r.left(), r.top(), r.right() - r.left() + 1, r.bottom() - r.top() + 1);
    }

    if (f.type() == Font::Type::MusicSymbol || f.type() == Font::Type::MusicSymbolText) {
        // Music symbols are measured by their outlines at four times the size, for
        // precision, and scaled back.
        QFont big(m->qfont, fontPaintDevice());
        // A font sized in points is enlarged in points, and one sized in pixels is enlarged in
        // pixels.
        if (big.pointSizeF() > 0) {
            big.setPointSizeF(big.pointSizeF() * 4);
        } else if (big.pixelSize() > 0) {
            big.setPixelSize(big.pixelSize() * 4);
        }
        QPainterPath path;
        path.addText(0, 0, big, toQString(ucs4));
        const QRectF r = path.boundingRect();
        // Example: an outline 40 units wide at four times the size gives a box 10 units wide.
        return finiteRect(QRectF(r.x() * 0.25, r.y() * 0.25, r.width() * 0.25, r.height() * 0.25));
    }

    // Only Basic Multilingual Plane characters reach this line, so the cast to 16 bits keeps the
    // whole code point.
    return finiteRect(m->metrics.boundingRect(QChar(static_cast<char16_t>(ucs4))));
}

RectF QFontProvider::tightBoundingRect(const Font& f, const String& string) const
{
    const QRectF r = measurer(f)->metrics.tightBoundingRect(string.toQString());
    if (r.width() > 0 && r.height() > 0) {
        return finiteRect(r);
    }
    // Text without ink, such as spaces only, gives an empty rectangle.
    return RectF();
}
