#pragma once

#include <QByteArray>
#include <QMarginsF>
#include <QPageSize>
#include <QPdfWriter>

#include "draw/painter.h"

#include "testfonts.h"

namespace orva::draw::tests {
// The test documents: A4 at 1200 dpi without margins.
inline void setUpTestPdf(QPdfWriter& writer)
{
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
}

// A written PDF without its creation date, the one part that differs from run to run.
inline QByteArray withoutCreationDate(QByteArray bytes)
{
    const qsizetype date = bytes.indexOf("/CreationDate (");
    if (date >= 0) {
        bytes.remove(date, bytes.indexOf(')', date) + 1 - date);
    }
    return bytes;
}

// A small page: a staff line, a filled box, an ellipse, a bar line, a clef and a note
// head in Bravura, and two texts in FreeSerif, inside one named page object.
inline void drawTestPage(Painter& painter)
{
    registerTestFonts();

    painter.beginObject("page1");

    PainterPath staffLine;
    staffLine.moveTo(PointF(600, 1200));
    staffLine.lineTo(PointF(8000, 1200));
    painter.setPen(Pen(Color::BLACK, 10));
    painter.drawPath(staffLine);
    painter.drawEllipse(RectF(1000, 2000, 400, 300));
    painter.fillRect(RectF(2000, 2000, 300, 300), Brush(Color::BLACK));
    painter.drawLine(LineF(8000, 1000, 8000, 1400));

    painter.save();
    painter.translate(-50.5, 3.25); // negative, fractional coordinates on the way
    painter.drawEllipse(RectF(-20.1234, -10.5678, 40, 21));
    painter.restore();

    Font music(Font::FontFamily(u"Bravura"), Font::Type::MusicSymbol);
    music.setPointSizeF(20);
    music.setNoFontMerging(true);
    painter.setFont(music);
    painter.drawSymbol(PointF(1000, 1200), U'\uE050'); // G clef
    painter.drawSymbol(PointF(1800, 1200), U'\uE0A4'); // black note head

    Font text(Font::FontFamily(u"FreeSerif"), Font::Type::Text);
    text.setPointSizeF(12);
    painter.setFont(text);
    painter.drawText(PointF(600, 600), u"Allegro");
    painter.drawText(RectF(600, 3000, 4000, 400), AlignHCenter | AlignTop, u"Title text");

    painter.endObject();
}
}
