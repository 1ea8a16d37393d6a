#pragma once

#include <QObject>

namespace tes::engraving {
class Selection;
}

namespace tes::engraving::apiv1 {
//! Script object of a score's selection. It refers to the live selection, which the score owns.
class Selection : public QObject
{
    Q_OBJECT

public:
    explicit Selection(tes::engraving::Selection* s)
        : m_selection(s) {}

    tes::engraving::Selection* selection() const { return m_selection; }

private:
    tes::engraving::Selection* m_selection = nullptr;
};

//! A new selection object handed to the script engine; null for null.
Selection* selectionWrap(tes::engraving::Selection* s);
}
