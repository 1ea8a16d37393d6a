#pragma once

#include <QObject>

namespace tes::engraving::apiv1 {
//! A script's position in a score, for walking and entering music. So far it carries only
//! its enumerations, which scripts name through the root object's `Cursor`.
class Cursor : public QObject
{
    Q_OBJECT

public:
    enum RewindMode {
        SCORE_START = 0,
        SELECTION_START = 1,
        SELECTION_END = 2,
    };
    Q_ENUM(RewindMode)

    enum InputStateMode {
        INPUT_STATE_INDEPENDENT = 0,
        INPUT_STATE_SYNC_WITH_SCORE = 1,
    };
    Q_ENUM(InputStateMode)

    explicit Cursor(QObject* parent = nullptr)
        : QObject(parent) {}
};
}
