#pragma once

#include <QObject>

namespace tes::engraving {
class Excerpt;
}

namespace tes::engraving::apiv1 {
class Score;
Q_MOC_INCLUDE("engraving/api/v1/score.h")
//! Script object of an excerpt (a part score) of a score. It refers to the live excerpt,
//! which the master score owns.
class Excerpt : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tes::engraving::apiv1::Score* partScore READ partScore)
    Q_PROPERTY(QString title READ title)

public:
    explicit Excerpt(tes::engraving::Excerpt* e)
        : m_excerpt(e) {}

    tes::engraving::Excerpt* excerpt() const { return m_excerpt; }

    Score* partScore() const;
    QString title() const;
    Q_INVOKABLE bool is(tes::engraving::apiv1::Excerpt* other) const { return other && other->m_excerpt == m_excerpt; }

private:
    tes::engraving::Excerpt* m_excerpt = nullptr;
};

//! A new excerpt object handed to the script engine; null for null.
Excerpt* excerptWrap(tes::engraving::Excerpt* e);
}
