#pragma once

#include <QObject>
#include <QVariant>

namespace tes::engraving {
class MStyle;
class Score;
}

namespace tes::engraving::apiv1 {
//! Script object of a score's style settings. It refers to the live style, which the score owns.
class MStyle : public QObject
{
    Q_OBJECT

public:
    MStyle(tes::engraving::MStyle* style, tes::engraving::Score* score)
        : m_style(style), m_score(score) {}

    tes::engraving::MStyle* style() const { return m_style; }
    tes::engraving::Score* score() const { return m_score; }

    Q_INVOKABLE QVariant value(const QString& key) const;
    Q_INVOKABLE void setValue(const QString& key, const QVariant& value);
    Q_INVOKABLE void resetValue(const QString& key);

private:
    tes::engraving::MStyle* m_style = nullptr;
    tes::engraving::Score* m_score = nullptr;
};

//! A new style object handed to the script engine; null for a null style.
MStyle* styleWrap(tes::engraving::MStyle* style, tes::engraving::Score* score);
}
