#pragma once

#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "context/iglobalcontext.h"

#include "scoreelement.h"

namespace tes::engraving {
class Score;
}

namespace tes::engraving::apiv1 {
class Fraction;
class Measure;

//! Script object of a score: its metadata, structure and queries.
class Score : public ScoreElement, public ivra::modularity::Contextable
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title)
    Q_PROPERTY(QString composer READ composer)
    Q_PROPERTY(QString lyricist READ lyricist)
    Q_PROPERTY(int npages READ npages)
    Q_PROPERTY(int nstaves READ nstaves)
    Q_PROPERTY(int ntracks READ ntracks)
    Q_PROPERTY(int nmeasures READ nmeasures)
    Q_PROPERTY(tes::engraving::apiv1::Measure* firstMeasure READ firstMeasure)
    Q_PROPERTY(tes::engraving::apiv1::Measure* lastMeasure READ lastMeasure)
    Q_PROPERTY(int layoutMode READ layoutMode WRITE setLayoutMode)

    ivra::modularity::ContextInject<context::IGlobalContext> globalContext { this };

public:
    Score(tes::engraving::Score* s, Ownership own);

    tes::engraving::Score* score() const;

    //! The application's current notation, whatever score this object wraps.
    notation::INotationPtr notation() const;

    QString title() const { return metaTag(QStringLiteral("workTitle")); }
    QString composer() const { return metaTag(QStringLiteral("composer")); }
    QString lyricist() const { return metaTag(QStringLiteral("lyricist")); }
    int npages() const;
    int nstaves() const;
    int ntracks() const { return nstaves() * 4; }
    int nmeasures() const;
    Measure* firstMeasure() const;
    Measure* lastMeasure() const;
    int layoutMode() const;
    void setLayoutMode(int mode);

    Q_INVOKABLE QString metaTag(const QString& tag) const;
    Q_INVOKABLE void setMetaTag(const QString& tag, const QString& val);
    Q_INVOKABLE tes::engraving::apiv1::Measure* tick2measure(tes::engraving::apiv1::Fraction* tick) const;
};
}
