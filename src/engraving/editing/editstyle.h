#pragma once

// Undoable changes of a score's style values. The whole-style change, ChangeStyle, is declared
// with the notation-layer commands in undo.h.

#include <unordered_map>
#include <unordered_set>

#include "engraving/style/styledef.h"
#include "engraving/types/propertyvalue.h"

#include "undo.h"

namespace tes::engraving {
class Score;

//! Sets several style values at once; each applied entry keeps the value it replaced, so the
//! same flip serves undo and redo. Values equal to the current ones are passed over.
class ChangeStyleValues : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeStyleValues)

public:
    ChangeStyleValues(Score* score, std::unordered_map<Sid, PropertyValue>&& values)
        : m_score(score), m_values(std::move(values)) {}

    const char* name() const override { return "ChangeStyleValues"; }
    std::vector<EngravingObject*> objectItems() const override;
    const std::unordered_map<Sid, PropertyValue>& values() const { return m_values; }

protected:
    void flip(EditData*) override;

private:
    Score* m_score = nullptr;
    std::unordered_map<Sid, PropertyValue> m_values;
};

//! Rebuilds the score's chord list from its chord-symbol style values.
void changeChordStyle(Score* score);
//! The whole-style change of ChangeStyle: concert pitch, music font, the style itself, chord
//! list, spatium and the items' styled values follow; style receives the replaced style.
void changeStyleFlip(Score* score, MStyle& style, bool overlap);
//! Every style id whose value differs between the two styles.
std::unordered_set<Sid> changedStyleIds(const MStyle& a, const MStyle& b);
}
