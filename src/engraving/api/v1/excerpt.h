#pragma once

#include <QObject>

namespace tes::engraving {
class Excerpt;
}

namespace tes::engraving::apiv1 {
//! Script object of an excerpt (a part score) of a score. It refers to the live excerpt,
//! which the master score owns.
class Excerpt : public QObject
{
    Q_OBJECT

public:
    explicit Excerpt(tes::engraving::Excerpt* e)
        : m_excerpt(e) {}

    tes::engraving::Excerpt* excerpt() const { return m_excerpt; }

private:
    tes::engraving::Excerpt* m_excerpt = nullptr;
};

//! A new excerpt object handed to the script engine; null for null.
Excerpt* excerptWrap(tes::engraving::Excerpt* e);
}
