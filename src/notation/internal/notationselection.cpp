/*
 * Exposes the score's current selection to the notation layer, always read live through IGetScore,
 * so a missing getter or score reads as an empty selection. Queries forward to the engraving
 * Selection. canCopy turns its state into translated error results. qMimeData wraps the clipboard
 * bytes in a Qt object. Bounds come from the single selected item or, failing that, from the union
 * of the range's rectangles. Only the last hit item is stored here.
 */
#include "notationselection.h"

#include <cmath>

#include <QMimeData>

#include "global/log.h"
#include "global/translation.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/note.h"
#include "engraving/dom/score.h"
#include "engraving/dom/select.h"

#include "notationselectionrange.h"

#include "itemtype.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {

// A static empty vector lets elements() return a reference even when there is no score.
const std::vector<EngravingItem*> s_noItems;

// These are the error codes canCopy places in its Ret; the emptiness check runs first.
constexpr int kSelectionNotCopyable = 1050;
constexpr int kSelectionEmpty = 1051;

}

NotationSelection::NotationSelection(const IGetScore* getScore)
    : m_getScore(getScore), m_range(std::make_shared<NotationSelectionRange>(getScore))
{
}

NotationSelection::~NotationSelection() = default;

Score* NotationSelection::score() const
{
    // A null getter gives a null score, and every method below handles that case.
    return m_getScore ? m_getScore->score() : nullptr;
}

bool NotationSelection::isNone() const
{
    const Score* s = score();
    // Having no score counts as having no selection.
    return !s || s->selection().isNone();
}

bool NotationSelection::isRange() const
{
    const Score* s = score();
    return s && s->selection().isRange();
}

SelState NotationSelection::state() const
{
    const Score* s = score();
    return s ? s->selection().state() : SelState::NONE;
}

orva::Ret NotationSelection::canCopy() const
{
    if (isNone()) {
        return orva::Ret(kSelectionEmpty, orva::trc("notation", "The selection is empty"));
    }
    // score() is not null here, because isNone already returned false.
    if (!score()->selection().canCopy()) {
        return orva::Ret(kSelectionNotCopyable, orva::trc("notation", "Please select the complete tuplet or tremolo and retry"));
    }
    return orva::Ret(orva::Ret::Ok);
}

orva::ByteArray NotationSelection::mimeData() const
{
    const Score* s = score();
    return s ? s->selection().mimeData() : orva::ByteArray();
}

// The QMimeData is created here with new and nothing in this class keeps it; it is null when there
// is no score or no MIME type.
QMimeData* NotationSelection::qMimeData() const
{
    const Score* s = score();
    if (!s) {
        return nullptr;
    }
    const orva::String type = s->selection().mimeType();
    // An empty MIME type means there is nothing to place on the clipboard, so nothing is
    // allocated.
    if (type.empty()) {
        return nullptr;
    }
    auto* data = new QMimeData();
    const orva::ByteArray bytes = s->selection().mimeData();
    // The constructed QByteArray takes a copy of the bytes, so the local ByteArray may go out of
    // scope.
    data->setData(type.toQString(), QByteArray(reinterpret_cast<const char*>(bytes.constData()), static_cast<qsizetype>(bytes.size())));
    return data;
}

EngravingItem* NotationSelection::element() const
{
    const Score* s = score();
    return s ? s->selection().element() : nullptr;
}

const std::vector<EngravingItem*>& NotationSelection::elements() const
{
    const Score* s = score();
    // The function returns a reference into the score's selection, or to the static empty vector.
    return s ? s->selection().elements() : s_noItems;
}

std::vector<Note*> NotationSelection::notes(NoteFilter filter) const
{
    const Score* s = score();
    if (!s) {
        return {};
    }
    switch (filter) {
    case NoteFilter::All:
        return s->selection().noteList();
    case NoteFilter::TieCandidates: {
        // The tie command's single-item forms: one note alone, or the notes of one chord.
        EngravingItem* single = s->selection().element();
        if (single && single->isNote()) {
            return { itemCast<Note>(single) };
        }
        // A selected chord yields all of its notes.
        if (single && single->isChord()) {
            return itemCast<Chord>(single)->notes();
        }
        // Any other case, such as several items or a range, uses the selection's full note list.
        return s->selection().noteList();
    }
    case NoteFilter::Reserved:
        // The Reserved filter only logs at debug level and returns no notes.
        LOGD() << "Not implemented!!";
        return {};
    }
    // This is reached only for an enum value that no case matches.
    return {};
}

orva::RectF NotationSelection::canvasBoundingRect() const
{
    if (isNone()) {
        return orva::RectF();
    }
    if (const EngravingItem* e = element()) {
        // The item's layout box is moved from item coordinates into canvas coordinates.
        const orva::RectF r = e->ldata()->bbox().translated(e->canvasPos());
        return orva::RectF(finiteOrZero(r.x()), finiteOrZero(r.y()), finiteOrZero(r.width()), finiteOrZero(r.height()));
    }
    // Without a single item, the result is the union of the range's rectangles; an empty list
    // gives a default RectF.
    orva::RectF result;
    for (const orva::RectF& r : m_range->boundingArea()) {
        result = result.united(r);
    }
    return result;
}

INotationSelectionRangePtr NotationSelection::range() const
{
    return m_range;
}

EngravingItem* NotationSelection::lastElementHit() const
{
    return m_lastElementHit;
}

void NotationSelection::onElementHit(EngravingItem* item)
{
    m_lastElementHit = item;
}

MeasureBase* NotationSelection::startMeasureBase() const
{
    const Score* s = score();
    return s ? s->selection().startMeasureBase() : nullptr;
}

MeasureBase* NotationSelection::endMeasureBase() const
{
    const Score* s = score();
    return s ? s->selection().endMeasureBase() : nullptr;
}

std::vector<System*> NotationSelection::selectedSystems() const
{
    const Score* s = score();
    return s ? s->selection().selectedSystems() : std::vector<System*>();
}

bool NotationSelection::elementsSelected(const std::set<ElementType>& types) const
{
    for (const EngravingItem* e : elements()) {
        // Null entries are skipped and the first match returns; an empty types set always gives
        // false.
        if (e && types.count(e->type())) {
            return true;
        }
    }
    return false;
}
