#pragma once

#include <QMap>
#include <QQuickItem>
#include <QString>
#include <QVariant>

#include "global/async/channel.h"
#include "global/iapplication.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "context/iglobalcontext.h"
#include "extensions/api/v1/ipluginapiv1.h"

#include "score.h"

namespace orva::api {
class IApiEngine;
}

namespace tes::engraving {
class Score;
}

namespace tes::engraving::apiv1 {
class Fraction;
class IntervalWrapper;
class OrnamentIntervalWrapper;

//! The root item of a plugin document: the plugin's metadata, the application's constants,
//! the current score and the value factories scripts use.
class PluginAPI : public QQuickItem, public orva::extensions::apiv1::IPluginApiV1, public ivra::modularity::Contextable
{
    Q_OBJECT

    Q_PROPERTY(QString menuPath READ menuPath WRITE setMenuPath)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString version READ version WRITE setVersion)
    Q_PROPERTY(QString description READ description WRITE setDescription)
    Q_PROPERTY(QString pluginType READ pluginType WRITE setPluginType)
    Q_PROPERTY(QString dockArea READ dockArea WRITE setDockArea)
    Q_PROPERTY(bool requiresScore READ requiresScore WRITE setRequiresScore)
    Q_PROPERTY(QString thumbnailName READ thumbnailName WRITE setThumbnailName)
    Q_PROPERTY(QString categoryCode READ categoryCode WRITE setCategoryCode)
    Q_PROPERTY(int division READ division CONSTANT)
    Q_PROPERTY(int quenorVersion READ quenorVersion CONSTANT)
    Q_PROPERTY(int quenorMajorVersion READ quenorMajorVersion CONSTANT)
    Q_PROPERTY(int quenorMinorVersion READ quenorMinorVersion CONSTANT)
    Q_PROPERTY(int quenorUpdateVersion READ quenorUpdateVersion CONSTANT)
    Q_PROPERTY(qreal quenorDPI READ quenorDPI CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Score* curScore READ curScore CONSTANT)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::Score> scores READ scores)

    ivra::modularity::ContextInject<tes::context::IGlobalContext> globalContext { this };
    ivra::modularity::ContextInject<orva::IApplication> application { this };

public:
    explicit PluginAPI(QQuickItem* parent = nullptr);

    //! Registers the plugin API's QML types, once per process.
    static void registerQmlTypes();
    //! What the engraving module's registerApi runs once installed: the QML types, the
    //! engraving script API and its two enumerations.
    static void registerEngravingApi(const std::string& moduleName);
    //! Makes the engraving module's registerApi run registerEngravingApi.
    static void installApiRegistration();

    // the host's interface
    void setup(QQmlEngine* engine) override;
    void runPlugin() override;
    ivra::async::Channel<> closeRequest() const override;

    //! The master score of the current notation, or null.
    tes::engraving::Score* currentScore() const;
    //! The engraving script API's engine, known after a successful setup.
    orva::api::IApiEngine* apiEngine() const { return m_engine; }

    QString menuPath() const { return QString(); }
    void setMenuPath(const QString&);
    QString title() const { return m_title; }
    void setTitle(const QString& s) { m_title = s; }
    QString version() const { return m_version; }
    void setVersion(const QString& s) { m_version = s; }
    QString description() const { return m_description; }
    void setDescription(const QString& s) { m_description = s; }
    QString pluginType() const { return m_pluginType; }
    void setPluginType(const QString& s) { m_pluginType = s; }
    QString dockArea() const { return QString(); }
    void setDockArea(const QString&);
    bool requiresScore() const { return m_requiresScore; }
    void setRequiresScore(bool b) { m_requiresScore = b; }
    QString thumbnailName() const { return m_thumbnailName; }
    void setThumbnailName(const QString& s) { m_thumbnailName = s; }
    QString categoryCode() const { return m_categoryCode; }
    void setCategoryCode(const QString& s) { m_categoryCode = s; }

    int division() const { return 480; }
    int quenorVersion() const;
    int quenorMajorVersion() const;
    int quenorMinorVersion() const;
    int quenorUpdateVersion() const;
    qreal quenorDPI() const { return 1200.0; }

    Score* curScore() const;
    QQmlListProperty<Score> scores();

    Q_INVOKABLE void log(const QString& text);
    Q_INVOKABLE void logn(const QString& text);
    Q_INVOKABLE void log2(const QString& first, const QString& second);
    Q_INVOKABLE tes::engraving::apiv1::Fraction* fraction(int numerator, int denominator) const;
    Q_INVOKABLE tes::engraving::apiv1::Fraction* fractionFromTicks(int ticks) const;
    Q_INVOKABLE tes::engraving::apiv1::OrnamentIntervalWrapper* ornamentInterval(int step, int type) const;
    Q_INVOKABLE tes::engraving::apiv1::IntervalWrapper* interval(int diatonic, int chromatic) const;
    Q_INVOKABLE tes::engraving::apiv1::IntervalWrapper* intervalFromOrnamentInterval(
        tes::engraving::apiv1::OrnamentIntervalWrapper* o) const;
    Q_INVOKABLE void quit();

    OrnamentIntervalWrapper* defaultOrnamentInterval() const;

signals:
    void run();
    void closeRequested();
    void scoreStateChanged(const QMap<QString, QVariant>& state);

private:
    orva::api::IApiEngine* m_engine = nullptr;
    QString m_pluginType;
    QString m_title;
    QString m_version;
    QString m_description;
    bool m_requiresScore = true;
    QString m_thumbnailName;
    QString m_categoryCode;
    ivra::async::Channel<> m_closeRequest;
};
}
