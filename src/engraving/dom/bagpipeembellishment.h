#pragma once

#include "engravingitem.h"

namespace tes::engraving {

class BagpipeEmbellishment : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, BagpipeEmbellishment)

public:
    explicit BagpipeEmbellishment(EngravingItem* parent);
    BagpipeEmbellishment(const BagpipeEmbellishment& other);
    BagpipeEmbellishment& operator=(const BagpipeEmbellishment&) = delete;

    BagpipeEmbellishment* clone() const override;

    EmbellishmentType embelType() const { return m_embelType; }
    void setEmbelType(EmbellishmentType t) { m_embelType = t; }

private:
    EmbellishmentType m_embelType = EmbellishmentType(0);
};
}
