/*
 * Converts fonts to and from QFont and compares them. toQFont passes size, style bits, no-merging
 * and hinting to Qt; fromQFont reads them back under a role the caller names, keeping Qt's weight
 * number as is.
 */
#include "font.h"

#include <QFont>

#include "global/realfn.h"

using namespace orva;
using namespace orva::draw;

bool Font::g_disableFontMerging = false;

bool Font::operator==(const Font& o) const
{
    return m_family.id().isEqualIgnoreCase(o.m_family.id())
           && RealIsEqual(m_pointSizeF, o.m_pointSizeF)
           && m_weight == o.m_weight
           && m_style == o.m_style
           && m_noFontMerging == o.m_noFontMerging
           && m_hinting == o.m_hinting;
}

QFont Font::toQFont() const
{
    QFont qf(m_family.id().toQString(), -1, -1, false);
    // Point size wins when positive; each setter puts the other size back to -1, so normally only
    // one is set. With neither set, the size stays whatever the QFont constructor chose.
    if (m_pointSizeF > 0) {
        qf.setPointSizeF(m_pointSizeF);
    } else if (m_pixelSize >= 1) {
        qf.setPixelSize(m_pixelSize);
    }

    // Only the bold bit reaches Qt; the weight field stays ours.
    qf.setWeight(bold() ? QFont::Bold : QFont::Normal);
    qf.setItalic(italic());
    qf.setUnderline(underline());
    qf.setStrikeOut(strike());

    // Typographic line metrics are taken from the font's tables by the font provider.
    if (noFontMerging()) {
        qf.setStyleStrategy(QFont::NoFontMerging);
    }
    qf.setHintingPreference(static_cast<QFont::HintingPreference>(m_hinting));
    return qf;
}

Font Font::fromQFont(const QFont& qf, Type type)
{
    Font f(FontFamily(String::fromQString(qf.family())), type);
    if (qf.pointSizeF() > 0) {
        f.setPointSizeF(qf.pointSizeF());
    } else if (qf.pixelSize() > 0) {
        f.setPixelSize(qf.pixelSize());
    }

    const int w = static_cast<int>(qf.weight());
    f.setWeight(static_cast<Weight>(w));
    // Any weight above 500 counts as bold, e.g. 700 sets the bit and 400 clears it; the raw number
    // is still stored as the weight.
    f.setBold(w > 500);
    f.setItalic(qf.style() != QFont::StyleNormal);
    f.setUnderline(qf.underline());
    f.setStrike(qf.strikeOut());
    f.setNoFontMerging(qf.styleStrategy() == QFont::NoFontMerging);
    f.setHinting(static_cast<Hinting>(qf.hintingPreference()));
    return f;
}
