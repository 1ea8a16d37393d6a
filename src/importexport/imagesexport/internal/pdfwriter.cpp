/*
 * Renders notations to PDF through QPdfWriter into an in-memory buffer, then copies the finished
 * document to the destination in one write. preparePdfWriter sets resolution, metadata, zero
 * margins, page size and colour model from the settings, with fallbacks when a service is missing.
 * write paints one notation, on a recording thread when the painter is not extended. writeList
 * paints several one after another, each starting a new page sized to its own score. Success means
 * the whole document reached the device.
 */
#include "pdfwriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include "global/internal/baseapplication.h"
#include "global/log.h"

#include "draw/pagedpaintrecorder.h"
#include "draw/painter.h"

using namespace tes::iex::imagesexport;
using tes::project::INotationWriter;
using tes::notation::INotationPainting;

namespace {
QPageSize pdfPageSize(const orva::SizeF& sizeInch)
{
    // Fuzzy matching: a size within Qt's tolerance of a standard paper size becomes that size.
    return QPageSize(QSizeF(sizeInch.width(), sizeInch.height()), QPageSize::Inch, QString(), QPageSize::FuzzyMatch);
}

// The device's own resolution reaches the painting, so it draws at what the PDF holds.
INotationPainting::Options pdfPaintOptions(QPdfWriter& pdfWriter, bool transparentBackground)
{
    INotationPainting::Options opt;
    opt.forPrint = false;
    opt.setsViewport = true;
    opt.atCanvasPosition = false;
    opt.whitePageSheet = !transparentBackground;
    opt.pageFrom = -1;
    opt.pageTo = -1;
    opt.copies = 1;
    opt.trimMargin = -1;
    // QPdfWriter's logical DPI follows setResolution, so both callers build these options after
    // preparePdfWriter.
    opt.targetDpi = pdfWriter.logicalDpiX();
    // Captures the writer by reference: the options must not outlive it.
    opt.newPageHook = [&pdfWriter]() { pdfWriter.newPage(); };
    return opt;
}
}

PdfWriter::PdfWriter(const ivra::modularity::ContextPtr& iocCtx)
    : AbstractImageWriter(iocCtx)
{
}

std::vector<INotationWriter::UnitType> PdfWriter::supportedUnitTypes() const
{
    return { UnitType::PER_PART, UnitType::MULTI_PART };
}

void PdfWriter::preparePdfWriter(QPdfWriter& pdfWriter, const QString& title, const orva::SizeF& sizeInch) const
{
    const auto& conf = m_configuration.get();
    // Without the settings service the resolution is 1200, the same as the stored default.
    pdfWriter.setResolution(conf ? conf->exportPdfDpiResolution() : 1200);

    const auto& app = m_application.get();
    // Without the application service the version comes from BaseApplication.
    const orva::Version version = app ? app->version() : orva::BaseApplication::appVersion();
    pdfWriter.setCreator(QStringLiteral("Tessiva Studio Version: ") + version.toString().toQString());
    pdfWriter.setTitle(title);
    // Margins are zero here and again in the layout below, so the page size is the whole drawing
    // area.
    pdfWriter.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

    const QPageLayout layout(pdfPageSize(sizeInch), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    pdfWriter.setPageLayout(layout);

    // The colour model of the PDF writer arrived with Qt 6.8; older Qt writes colour documents.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    const bool grayscale = conf && conf->exportPdfWithGrayscale();
    // Without the settings service the document stays in the Auto colour model.
    pdfWriter.setColorModel(grayscale ? QPdfWriter::ColorModel::Grayscale : QPdfWriter::ColorModel::Auto);
#endif
}

bool PdfWriter::transparentBackground(const Options& options) const
{
    auto it = options.find(OptionKey::TRANSPARENT_BACKGROUND);
    if (it != options.end()) {
        // An option wins even when false, so a caller can force an opaque page against the
        // setting.
        return it->second.toBool();
    }
    const auto& conf = m_configuration.get();
    return conf && conf->exportPdfWithTransparentBackground();
}

orva::Ret PdfWriter::write(notation::INotationPtr notation, orva::io::IODevice& destinationDevice, const Options& options)
{
    const UnitType unitType = unitTypeFromOptions(options);
    // PDF supports both unit types, so only a request asking MULTI_PART, which belongs to
    // writeList, fails here.
    ON_ASSERT_FAILED(unitType == UnitType::PER_PART) {
        return orva::Ret(orva::Ret::NotSupported);
    }
    ON_ASSERT_FAILED(notation) {
        return orva::Ret(orva::Ret::UnknownError);
    }

    QByteArray data;
    QBuffer buffer(&data);
    // The buffer collects the whole PDF, so a failed painter leaves the destination untouched.
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdfWriter(&buffer);

    INotationPainting* painting = notation->painting().get();
    // A notation without painting still gets a prepared writer, with a default-constructed size,
    // and nothing is painted on it.
    const orva::SizeF size = painting ? painting->pageSizeInch() : orva::SizeF();
    preparePdfWriter(pdfWriter, notation->projectWorkTitleAndPartName().toQString(), size);

    orva::draw::Painter painter(&pdfWriter, "pdfwriter");
    if (!painter.isActive()) {
        return orva::Ret(false);
    }

    const bool transparent = transparentBackground(options);

    INotationPainting::Options opt = pdfPaintOptions(pdfWriter, transparent);
    // A page number paints that page alone: PAGE_NUMBER 3 sets both pageFrom and pageTo to 3.
    if (auto page = options.find(OptionKey::PAGE_NUMBER); page != options.end()) {
        opt.pageFrom = page->second.toInt();
        opt.pageTo = opt.pageFrom;
    }
    // Recording is used only when the painter is not extended; otherwise the score is painted
    // directly on this thread.
    if (painting && !orva::draw::Painter::extended) {
        // The score is painted on a second thread while this one hands the finished pages to
        // the PDF engine, which builds and compresses each: the same calls reach the engine in
        // the same order, and the score is read by the painting thread alone.
        orva::draw::PagedPaintRecorder::paint(painter.provider(),
                                              [painting, &opt](orva::draw::Painter& recording,
                                                               const std::function<void()>& newPage) {
            INotationPainting::Options recordingOpt = opt;
            // Page breaks go through the recorder, which replays them with the pdfWriter.newPage
            // callback given below.
            recordingOpt.newPageHook = newPage;
            painting->paintPdf(&recording, recordingOpt);
        }, [&pdfWriter]() { pdfWriter.newPage(); });
    } else if (painting) {
        painting->paintPdf(&painter, opt);
    }
    // Ends painting before the data is written out, so the buffer holds the complete document.
    painter.endDraw();

    // One write of the finished document. A short write means a full disk or a closed pipe:
    // reported, where the document alone would not show it.
    const size_t written = destinationDevice.write(data);
    return orva::Ret(written == size_t(data.size()));
}

orva::Ret PdfWriter::writeList(const notation::INotationPtrList& notations, orva::io::IODevice& destinationDevice,
                               const Options& options)
{
    // An empty list is refused before any writer is built.
    ON_ASSERT_FAILED(!notations.empty()) {
        return orva::Ret(orva::Ret::UnknownError);
    }
    const UnitType unitType = unitTypeFromOptions(options);
    ON_ASSERT_FAILED(unitType == UnitType::MULTI_PART) {
        return orva::Ret(orva::Ret::NotSupported);
    }
    // The first notation gives the document's title and its first page size.
    const notation::INotationPtr& firstNotation = notations.front();
    ON_ASSERT_FAILED(firstNotation) {
        return orva::Ret(orva::Ret::UnknownError);
    }

    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdfWriter(&buffer);

    // A missing painting gives a default-constructed size, as in write.
    auto sizeOf = [](const notation::INotationPtr& n) {
        INotationPainting* p = n->painting().get();
        return p ? p->pageSizeInch() : orva::SizeF();
    };
    // Uses the work title alone, where write adds the part name.
    preparePdfWriter(pdfWriter, firstNotation->projectWorkTitle().toQString(), sizeOf(firstNotation));

    orva::draw::Painter painter(&pdfWriter, "pdfwriter");
    if (!painter.isActive()) {
        return orva::Ret(false);
    }

    const bool transparent = transparentBackground(options);
    const INotationPainting::Options opt = pdfPaintOptions(pdfWriter, transparent);

    for (size_t i = 0; i < notations.size(); ++i) {
        const notation::INotationPtr& notation = notations[i];
        ON_ASSERT_FAILED(notation) {
            // The painter is ended before leaving; what was painted is dropped and nothing reaches
            // the destination.
            painter.endDraw();
            return orva::Ret(orva::Ret::UnknownError);
        }
        // preparePdfWriter set the first notation's page size; each later one sets its size before
        // the new page so that page takes it. Example: three notations give two newPage calls
        // here.
        if (i > 0) {
            pdfWriter.setPageSize(pdfPageSize(sizeOf(notation)));
            pdfWriter.newPage();
        }
        if (INotationPainting* p = notation->painting().get()) {
            // PAGE_NUMBER is not read here, unlike in write.
            p->paintPdf(&painter, opt);
        }
    }
    painter.endDraw();

    const size_t written = destinationDevice.write(data);
    // The same whole-document check as in write.
    return orva::Ret(written == size_t(data.size()));
}
