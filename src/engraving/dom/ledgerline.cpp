/*
 * Creates ledger lines as unselectable on-staff items and rescales their stored length when the
 * spatium changes.
 */
#include "ledgerline.h"

namespace tes::engraving {
LedgerLine::LedgerLine(EngravingItem* parent)
    : EngravingItem(ElementType::LEDGER_LINE, parent, ElementFlag::ON_STAFF | ElementFlag::NOT_SELECTABLE)
{
}

void LedgerLine::spatiumChanged(double oldValue, double newValue)
{
    if (oldValue != 0.0) {
        m_len = m_len / oldValue * newValue;
    }
}
}
