#pragma once

#include <memory>

#include <QPaintDevice>
#include <QRectF>
#include <QSize>
#include <QString>

class QIODevice;

namespace tes::engraving {
class EngravingItem;
}

namespace tes::iex::imagesexport {
class SvgPaintEngine;

// A paint device that writes SVG: every element is classed by the score item being drawn,
// clip paths may be written as masks, and pure translations are folded into coordinates.
// Sizes are in units of 1/1200 inch and appear in millimetres.
class SvgGenerator : public QPaintDevice
{
public:
    SvgGenerator();
    ~SvgGenerator() override;

    QString title() const;
    void setTitle(const QString& title);
    QString description() const;
    void setDescription(const QString& description);

    QSize size() const;
    void setSize(const QSize& size);

    QRect viewBox() const;
    QRectF viewBoxF() const;
    void setViewBox(const QRect& viewBox);
    void setViewBox(const QRectF& viewBox);

    QString fileName() const;
    void setFileName(const QString& fileName);

    QIODevice* outputDevice() const;
    void setOutputDevice(QIODevice* outputDevice);

    int resolution() const;
    void setResolution(int dpi);

    void setReplaceClipPathWithMask(bool replace);
    // The item the next painting calls belong to: its type becomes the elements' class.
    void setElement(const engraving::EngravingItem* element);

    QPaintEngine* paintEngine() const override;

protected:
    int metric(QPaintDevice::PaintDeviceMetric metric) const override;

private:
    std::unique_ptr<SvgPaintEngine> m_engine;
    bool m_ownsDevice = false;
    QString m_fileName;
};
}
