/*
 * Keeps the view state of one notation: the canvas transform with its derived zoom percentage, the
 * zoom type, and the view mode. Only the view mode is read from and written to the container, as
 * JSON shaped {"notation":{"viewMode":text}}. kViewStateModeTexts maps modes to text in both
 * directions. setMatrix sends the new transform with its sender on matrixChanged, then updates
 * zoomPercentage from the horizontal scale. When the notation closes, the subscription made in the
 * constructor clears the matrix and its inited flag.
 */
#include "notationviewstate.h"

#include <cmath>

#include <QJsonDocument>
#include <QJsonObject>

#include "global/log.h"

#include "engraving/infrastructure/tvxreader.h"
#include "engraving/infrastructure/tvxwriter.h"

#include "notation/inotationconfiguration.h"

#include "notation.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {
// Pairs a view mode with its text in the view-settings JSON.
struct ViewStateModeText {
    ViewMode mode;
    const char* text;
};

// Looked up in this order; the text is compared exactly.
constexpr ViewStateModeText kViewStateModeTexts[] = {
    { ViewMode::PAGE, "page" },
    { ViewMode::FLOAT, "float" },
    { ViewMode::LINE, "continuous_v" },
    { ViewMode::SYSTEM, "continuous_h" },
    { ViewMode::HORIZONTAL_FIXED, "continuous_h_fixed" },
};
}

NotationViewState::NotationViewState(Notation* notation, const ivra::modularity::ContextPtr& iocCtx)
    : ivra::modularity::Contextable(iocCtx)
{
    // Without a notation there is no close subscription, so the matrix is never reset this way.
    if (!notation) {
        return;
    }
    notation->openChanged().onNotify(this, [this, notation]() {
        if (!notation->isOpen()) {
            setMatrixInited(false);
            // This goes through setMatrix, so a matrixChanged message and a zoom update follow
            // only if the matrix differed from a default transform; the sender is null.
            setMatrix(orva::draw::Transform(), nullptr);
        }
    });
}

orva::ByteArray NotationViewState::viewSettingsJson(ViewMode mode)
{
    // A mode missing from the table leaves the text empty, and an empty text reads back as PAGE.
    QString text;
    for (const ViewStateModeText& vt : kViewStateModeTexts) {
        if (vt.mode == mode) {
            text = QString::fromLatin1(vt.text);
            break;
        }
    }
    QJsonObject notation;
    notation["viewMode"] = text;
    QJsonObject root;
    root["notation"] = notation;
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    return orva::ByteArray(bytes.constData(), static_cast<size_t>(bytes.size()));
}

ViewMode NotationViewState::viewModeFromJson(const orva::ByteArray& json)
{
    // fromRawData wraps json's bytes without copying them; json outlives bytes within this
    // function.
    const QByteArray bytes = QByteArray::fromRawData(json.constChar(), static_cast<qsizetype>(json.size()));
    // Malformed or empty JSON gives a null document, whose object() is empty, so the text is empty
    // and the result is PAGE.
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    const QString text = root.value("notation").toObject().value("viewMode").toString();
    for (const ViewStateModeText& vt : kViewStateModeTexts) {
        if (text == QLatin1String(vt.text)) {
            return vt.mode;
        }
    }
    return ViewMode::PAGE;
}

orva::Ret NotationViewState::read(const TvxReader& reader, const orva::io::path_t& pathPrefix)
{
    // Whatever the reader returns is parsed, so a missing entry yields PAGE, and read always
    // reports Ok.
    m_viewMode = viewModeFromJson(reader.readViewSettingsJsonFile(pathPrefix));
    return orva::Ret(orva::Ret::Ok);
}

orva::Ret NotationViewState::write(TvxWriter& writer, const orva::io::path_t& pathPrefix)
{
    writer.writeViewSettingsJsonFile(viewSettingsJson(m_viewMode), pathPrefix);
    return orva::Ret(orva::Ret::Ok);
}

bool NotationViewState::isMatrixInited() const
{
    return m_isMatrixInited;
}

void NotationViewState::setMatrixInited(bool inited)
{
    m_isMatrixInited = inited;
}

const orva::draw::Transform& NotationViewState::matrix() const
{
    return m_matrix;
}

ivra::async::Channel<orva::draw::Transform, NotationPaintView*> NotationViewState::matrixChanged() const
{
    return m_matrixChanged;
}

void NotationViewState::setMatrix(const orva::draw::Transform& matrix, NotationPaintView* sender)
{
    // An equal matrix skips both the channel send and the zoom recompute.
    if (m_matrix == matrix) {
        return;
    }
    m_matrix = matrix;
    m_matrixChanged.send(matrix, sender);

    // m11 is the horizontal scale; in the fallback below, 1.5 gives 150.
    const int zoom = zoomPercentageFromScaling(matrix.m11());
    // The ValCh is set only when the whole-percent value changes, so small scale changes within
    // the same percent stay quiet.
    if (zoom != m_zoomPercentage.val) {
        m_zoomPercentage.set(zoom);
    }
}

int NotationViewState::zoomPercentageFromScaling(double scaling) const
{
    if (const std::shared_ptr<INotationConfiguration>& config = configuration.get()) {
        return config->zoomPercentageFromScaling(scaling);
    }
    // Without the settings the notation scaling is 1.0.
    return static_cast<int>(std::round(scaling * 100.0));
}

orva::ValCh<int> NotationViewState::zoomPercentage() const
{
    return m_zoomPercentage;
}

orva::ValCh<ZoomType> NotationViewState::zoomType() const
{
    return m_zoomType;
}

void NotationViewState::setZoomType(ZoomType type)
{
    if (m_zoomType.val == type) {
        return;
    }
    // Zoom type changes are announced through this ValCh, not through stateChanged().
    m_zoomType.set(type);
}

ViewMode NotationViewState::viewMode() const
{
    return m_viewMode;
}

void NotationViewState::setViewMode(const ViewMode& mode)
{
    if (m_viewMode == mode) {
        return;
    }
    m_viewMode = mode;
    // Of the state here, only view mode changes fire stateChanged().
    m_stateChanged.notify();
}

ivra::async::Notification NotationViewState::stateChanged() const
{
    return m_stateChanged;
}

void NotationViewState::makeDefault()
{
    // Unlike setViewMode, this resets without notifying.
    m_viewMode = ViewMode::PAGE;
}
