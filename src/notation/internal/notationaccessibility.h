#pragma once

#include "notation/inotationaccessibility.h"

namespace tes::notation {
class Notation;

// What assistive technology is told of a notation; this engine has no view to describe.
class NotationAccessibility : public INotationAccessibility
{
public:
    explicit NotationAccessibility(const Notation* notation)
        : m_notation(notation) {}

private:
    const Notation* m_notation = nullptr;
};
}
