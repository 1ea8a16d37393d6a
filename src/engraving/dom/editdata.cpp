/*
 * Keeps the per-item records of one interactive edit, finds them by item and answers modifier
 * queries; clear() resets every field but the view.
 */
#include "editdata.h"

using namespace tes::engraving;

void EditData::clear()
{
    // The view is kept across the reset, since assigning a fresh EditData would null it.
    TessivaView* v = view;
    *this = EditData();
    view = v;
}

std::shared_ptr<ElementEditData> EditData::getData(const EngravingItem* e) const
{
    // Linear search; the first record for the item wins, and null comes back when there is none.
    for (const std::shared_ptr<ElementEditData>& ed : elementData) {
        if (ed->e == e) {
            return ed;
        }
    }
    return nullptr;
}

void EditData::addData(std::shared_ptr<ElementEditData> ed)
{
    elementData.push_back(std::move(ed));
}

bool EditData::control(bool textEditing) const
{
    // While editing text the Alt bit is tested in place of the Control bit.
    return modifiers & (textEditing ? AltModifier : ControlModifier);
}
