/*
 * Stroke settings for outlines. The pen keeps a style and a dash pattern; the pattern is filled
 * lazily with the style's default, replaced by a custom pattern, or computed to fit a line length.
 * It converts to and from QPen by casting its enums onto Qt's and copying the pattern.
 */
#include "pen.h"

#include <algorithm>
#include <cmath>

#include <QPen>

using namespace orva;
using namespace orva::draw;

void Pen::setStyle(PenStyle style)
{
    if (m_style == style) {
        return;
    }
    m_style = style;
    // Clearing lets dashPattern() refill the new style's default. The early return above keeps a
    // custom pattern when the style is unchanged.
    m_dashPattern.clear();
}

std::vector<double> Pen::dashPattern() const
{
    if (m_style == PenStyle::NoPen || m_style == PenStyle::SolidLine) {
        return {};
    }

    if (m_dashPattern.empty()) {
        // Dash and gap lengths in units of the pen width.
        switch (m_style) {
        case PenStyle::DashLine:
            // DashLine gives dashes 4 widths long with gaps of 2. A CustomDashLine with an empty
            // stored pattern reaches the default case and stays empty.
            m_dashPattern = { 4, 2 };
            break;
        case PenStyle::DotLine:
            m_dashPattern = { 1, 2 };
            break;
        case PenStyle::DashDotLine:
            m_dashPattern = { 4, 2, 1, 2 };
            break;
        case PenStyle::DashDotDotLine:
            m_dashPattern = { 4, 2, 1, 2, 1, 2 };
            break;
        default:
            break;
        }
    }
    return m_dashPattern;
}

void Pen::setDashPattern(const std::vector<double>& pattern)
{
    if (pattern.empty()) {
        return;
    }

    m_dashPattern = pattern;
    m_style = PenStyle::CustomDashLine;
    if (m_dashPattern.size() % 2 == 1) {
        // Dash and gap must come in pairs, so {3} becomes {3, 1}.
        m_dashPattern.push_back(1);
    }
}

std::vector<double> orva::draw::distributedDashPattern(double dash, double gap, double lineLength)
{
    const double period = dash + gap;
    if (!std::isfinite(period) || !std::isfinite(lineLength) || dash <= 0.0 || period <= 0.0) {
        return {};
    }
    // Example: dash 4, gap 2 and length 20 give period 6, k = 3 and a gap of (20 - 16) / 3 = 4/3,
    // so four dashes and three gaps fill 20 exactly. Length 5 gives k = 1 and a gap of -3, so the
    // result is empty.
    const double k = std::floor(std::max(lineLength / period, 1.0));
    const double stretchedGap = (lineLength - dash * (k + 1.0)) / k;
    if (!std::isfinite(stretchedGap) || stretchedGap < 0.0) {
        return {};
    }
    return { dash, stretchedGap };
}

Pen Pen::fromQPen(const QPen& qpen)
{
    Pen pen;
    pen.m_color = Color::fromQColor(qpen.color());
    pen.m_width = qpen.widthF();
    pen.m_style = static_cast<PenStyle>(qpen.style());
    pen.m_capStyle = static_cast<PenCapStyle>(qpen.capStyle());
    pen.m_joinStyle = static_cast<PenJoinStyle>(qpen.joinStyle());
    // Whatever pattern QPen reports is copied as the stored pattern.
    const QList<qreal> dashes = qpen.dashPattern();
    pen.m_dashPattern.assign(dashes.begin(), dashes.end());
    return pen;
}

QPen Pen::toQPen(const Pen& pen)
{
    QPen qpen(QBrush(pen.m_color.toQColor(), Qt::SolidPattern), pen.m_width, static_cast<Qt::PenStyle>(pen.m_style),
              static_cast<Qt::PenCapStyle>(pen.m_capStyle), static_cast<Qt::PenJoinStyle>(pen.m_joinStyle));
    // The stored pattern itself, not the style defaults that dashPattern() would fill in.
    QList<qreal> dashes(pen.m_dashPattern.begin(), pen.m_dashPattern.end());
    qpen.setDashPattern(dashes);
    return qpen;
}
