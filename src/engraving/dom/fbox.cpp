/*
 * Keeps a frame of fret diagrams in step with the chord names used in the score and lays them out
 * with its own scale, gap, row and alignment properties. init() walks the score's chord-rest
 * segments and collects each distinct name from fret diagrams and standard harmonies. It then
 * removes diagrams whose names are gone and adds new ones after their predecessor in score order.
 * Both changes go through the AddFretDiagramToFretBox and RemoveFretDiagramFromFretBox undo
 * commands. Those commands find the box through the diagram's explicit parent and reinsert at a
 * remembered index. The diagram order is also a property, stored as comma-joined names, and
 * setting it stably sorts the box's element list.
 */
#include "fbox.h"

#include <algorithm>

#include "global/log.h"

#include "fretdiagram.h"
#include "harmony.h"
#include "score.h"
#include "segment.h"

using namespace tes::engraving;
using namespace orva;

namespace {
// A null diagram, or one whose explicit parent is not an FBox, gives null, and then the undo
// commands below do nothing.
FBox* fboxOf(const FretDiagram* f)
{
    EngravingObject* p = f ? f->explicitParent() : nullptr;
    return p && p->isFBox() ? static_cast<FBox*>(p) : nullptr;
}
}

FBox::FBox(System* parent)
    : VBox(ElementType::FBOX, parent)
{
    // The diagrams-order property is not in this list; its default comes from m_defaultOrder,
    // which init() fills.
    for (Pid pid : { Pid::FRET_FRAME_TEXT_SCALE, Pid::FRET_FRAME_DIAGRAM_SCALE, Pid::FRET_FRAME_COLUMN_GAP,
                     Pid::FRET_FRAME_ROW_GAP, Pid::FRET_FRAME_CHORDS_PER_ROW, Pid::FRET_FRAME_HORIZONTAL_ALIGN,
                     Pid::TOP_MARGIN, Pid::BOTTOM_MARGIN, Pid::LEFT_MARGIN, Pid::RIGHT_MARGIN, Pid::TOP_GAP,
                     Pid::BOTTOM_GAP, Pid::EXCLUDE_FROM_PARTS, Pid::APPEARANCE_LINKED_TO_MASTER,
                     Pid::POSITION_LINKED_TO_MASTER }) {
        resetProperty(pid);
    }
}

// Copies every FBox field, including the cached default order, on top of the VBox copy.
FBox::FBox(const FBox& other)
    : VBox(other), m_textScale(other.m_textScale), m_diagramScale(other.m_diagramScale),
    m_columnGap(other.m_columnGap), m_rowGap(other.m_rowGap), m_chordsPerRow(other.m_chordsPerRow),
    m_needsRebuild(other.m_needsRebuild), m_contentAlignmentH(other.m_contentAlignmentH),
    m_defaultOrder(other.m_defaultOrder)
{
}

FBox* FBox::clone() const
{
    return new FBox(*this);
}

void FBox::init()
{
    // Without a score there are no segments to scan, so the box is left as it is.
    Score* sc = score();
    if (!sc) {
        return;
    }
    // oldNames and oldDiagrams are kept index-aligned, so oldNames[i] is the name of
    // oldDiagrams[i].
    StringList oldNames;
    std::vector<FretDiagram*> oldDiagrams;
    for (EngravingItem* e : el()) {
        if (e->type() == ElementType::FRET_DIAGRAM) {
            FretDiagram* fd = static_cast<FretDiagram*>(e);
            oldNames.push_back(fd->harmonyDisplayText());
            oldDiagrams.push_back(fd);
        }
    }

    StringList newNames;
    std::vector<const EngravingItem*> newSources;
    for (Segment* s = sc->firstSegment(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
        for (const EngravingItem* a : s->annotations()) {
            // Annotations with no part are skipped.
            if (!a || !a->part()) {
                continue;
            }
            String name;
            if (a->type() == ElementType::FRET_DIAGRAM) {
                name = static_cast<const FretDiagram*>(a)->harmonyDisplayText();
            } else if (a->type() == ElementType::HARMONY) {
                const Harmony* h = static_cast<const Harmony*>(a);
                // Only standard harmonies count; every other harmony type is skipped.
                if (h->harmonyType() != HarmonyType::STANDARD) {
                    continue;
                }
                name = h->displayText();
            } else {
                continue;
            }
            // First occurrence wins, so newSources[i] is the earliest item named newNames[i]. For
            // example, C, G, C, Am across segments gives [C, G, Am].
            if (name.empty() || std::find(newNames.begin(), newNames.end(), name) != newNames.end()) {
                continue;
            }
            newNames.push_back(name);
            newSources.push_back(a);
        }
    }

    // Score order becomes the default for the diagrams-order property.
    m_defaultOrder = newNames;

    // Diagrams whose names no longer appear in the score are removed through undoable commands.
    for (size_t i = 0; i < oldNames.size(); ++i) {
        if (std::find(newNames.begin(), newNames.end(), oldNames[i]) == newNames.end()) {
            sc->undo(new RemoveFretDiagramFromFretBox(oldDiagrams[i]));
        }
    }

    // previous is updated for every name, not only added ones, so a new diagram lands right after
    // its predecessor in score order. For example, with old [C, Am] and new [C, G, Am], G gets
    // index 1, just after C.
    String previous;
    for (size_t i = 0; i < newNames.size(); ++i) {
        if (std::find(oldNames.begin(), oldNames.end(), newNames[i]) == oldNames.end()) {
            if (FretDiagram* fd = FretDiagram::makeFromHarmonyOrFretDiagram(newSources[i])) {
                fd->setParent(this);
                sc->undo(new AddFretDiagramToFretBox(fd, computeInsertionIdx(previous)));
            }
        }
        previous = newNames[i];
    }
}

// Returns 0 for an empty name, the matching item's index plus one, or -1 when no diagram has that
// name, which addAtIdx() treats as append. The index counts every element, not only diagrams.
int FBox::computeInsertionIdx(const String& previousName) const
{
    if (previousName.empty()) {
        return 0;
    }
    const ElementList& list = el();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->type() == ElementType::FRET_DIAGRAM && static_cast<FretDiagram*>(list[i])->harmonyDisplayText() == previousName) {
            return static_cast<int>(i) + 1;
        }
    }
    return -1;
}

void FBox::add(EngravingItem* e)
{
    // Any element gets this box as parent, but only fret diagrams are stored; other types are
    // logged and left out of the list.
    e->setParent(this);
    if (e->type() == ElementType::FRET_DIAGRAM) {
        addAtIdx(static_cast<FretDiagram*>(e), -1);
        return;
    }
    LOGD() << "FBox::add: element not allowed";
}

void FBox::addAtIdx(FretDiagram* diagram, int idx)
{
    // Diagrams and their harmony lose their track and the MOVABLE and ON_STAFF flags, so they
    // belong to the frame, not a staff.
    diagram->setParent(this);
    diagram->setTrack(orva::nidx);
    diagram->setFlag(ElementFlag::MOVABLE, false);
    diagram->setFlag(ElementFlag::ON_STAFF, false);
    if (Harmony* h = diagram->harmony()) {
        h->setTrack(orva::nidx);
        h->setFlag(ElementFlag::MOVABLE, false);
        h->setFlag(ElementFlag::ON_STAFF, false);
    }
    ElementList& list = el();
    // An index in [0, size) inserts there; a negative index or one of size or more appends. With 3
    // items, idx 3 or -1 both append.
    if (idx >= 0 && static_cast<size_t>(idx) < list.size()) {
        list.insert(list.begin() + idx, diagram);
    } else {
        list.push_back(diagram);
    }
    diagram->added();
    triggerLayout();
}

StringList FBox::diagramsOrder() const
{
    StringList names;
    for (const EngravingItem* e : el()) {
        // Non-diagram items give an empty string, so positions stay aligned with el().
        names.push_back(e->type() == ElementType::FRET_DIAGRAM ? static_cast<const FretDiagram*>(e)->harmonyDisplayText() : String());
    }
    return names;
}

void FBox::reorderElements(const StringList& order)
{
    // The position is the index in order, or order.size() when the name is absent. So with order
    // [G, C], the list [C, Am, G] becomes [G, C, Am].
    auto position = [&order](const EngravingItem* e) {
        const String name = e->type() == ElementType::FRET_DIAGRAM ? static_cast<const FretDiagram*>(e)->harmonyDisplayText() : String();
        const auto it = std::find(order.begin(), order.end(), name);
        return static_cast<size_t>(it - order.begin());
    };
    // Stable: diagrams missing from the list keep the order the user gave them.
    ElementList& list = el();
    std::stable_sort(list.begin(), list.end(), [&position](const EngravingItem* a, const EngravingItem* b) {
        return position(a) < position(b);
    });
}

void FBox::undoReorderElements(const StringList& order)
{
    // Going through the property records an undoable change; setProperty() then splits the string
    // and reorders.
    undoChangeProperty(Pid::FRET_FRAME_DIAGRAMS_ORDER, order.join(u","));
    triggerLayout();
}

PropertyValue FBox::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::FRET_FRAME_TEXT_SCALE:
        return m_textScale;
    case Pid::FRET_FRAME_DIAGRAM_SCALE:
        return m_diagramScale;
    case Pid::FRET_FRAME_COLUMN_GAP:
        return m_columnGap;
    case Pid::FRET_FRAME_ROW_GAP:
        return m_rowGap;
    case Pid::FRET_FRAME_CHORDS_PER_ROW:
        return m_chordsPerRow;
    case Pid::FRET_FRAME_HORIZONTAL_ALIGN:
        return static_cast<int>(m_contentAlignmentH);
    case Pid::FRET_FRAME_DIAGRAMS_ORDER:
        return diagramsOrder().join(u",");
    case Pid::LEFT_MARGIN:
        // Margins are reported only on the side the content is aligned to; otherwise an empty
        // value is returned.
        return m_contentAlignmentH == AlignH::LEFT ? VBox::getProperty(propertyId) : PropertyValue();
    case Pid::RIGHT_MARGIN:
        return m_contentAlignmentH == AlignH::RIGHT ? VBox::getProperty(propertyId) : PropertyValue();
    default:
        return VBox::getProperty(propertyId);
    }
}

bool FBox::setProperty(Pid propertyId, const PropertyValue& v)
{
    switch (propertyId) {
    case Pid::FRET_FRAME_TEXT_SCALE:
        m_textScale = v.value<double>();
        break;
    case Pid::FRET_FRAME_DIAGRAM_SCALE:
        m_diagramScale = v.value<double>();
        break;
    case Pid::FRET_FRAME_COLUMN_GAP:
        m_columnGap = v.value<Spatium>();
        break;
    case Pid::FRET_FRAME_ROW_GAP:
        m_rowGap = v.value<Spatium>();
        break;
    case Pid::FRET_FRAME_CHORDS_PER_ROW:
        m_chordsPerRow = v.value<int>();
        break;
    // Changing alignment resets both side margins, so the margin of the side no longer in use does
    // not linger.
    case Pid::FRET_FRAME_HORIZONTAL_ALIGN:
        m_contentAlignmentH = static_cast<AlignH>(v.value<int>());
        resetProperty(Pid::LEFT_MARGIN);
        resetProperty(Pid::RIGHT_MARGIN);
        break;
    case Pid::FRET_FRAME_DIAGRAMS_ORDER:
        reorderElements(v.value<String>().split(u","));
        break;
    default:
        return VBox::setProperty(propertyId, v);
    }
    // Only properties handled here trigger a layout from this method; the others are left to VBox.
    triggerLayout();
    return true;
}

PropertyValue FBox::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::FRET_FRAME_TEXT_SCALE:
    case Pid::FRET_FRAME_DIAGRAM_SCALE:
        return 1.0;
    case Pid::FRET_FRAME_COLUMN_GAP:
    case Pid::FRET_FRAME_ROW_GAP:
        return Spatium(3.0);
    case Pid::FRET_FRAME_CHORDS_PER_ROW:
        return 8;
    case Pid::FRET_FRAME_HORIZONTAL_ALIGN:
        return static_cast<int>(AlignH::HCENTER);
    case Pid::FRET_FRAME_DIAGRAMS_ORDER:
        // Follows the last init(), so this default changes whenever the score's chord names do.
        return m_defaultOrder.join(u",");
    case Pid::HEIGHT:
        return Spatium(10.0);
    case Pid::POSITION_LINKED_TO_MASTER:
    case Pid::APPEARANCE_LINKED_TO_MASTER:
        return false;
    case Pid::EXCLUDE_FROM_PARTS:
        return true;
    default:
        return VBox::propertyDefault(id);
    }
}

void AddFretDiagramToFretBox::redo(EditData*)
{
    // The diagram must still have this box as explicit parent, or redo and undo find no box.
    if (FBox* box = fboxOf(m_fretDiagram)) {
        box->addAtIdx(m_fretDiagram, m_idx);
    }
}

void AddFretDiagramToFretBox::undo(EditData*)
{
    if (FBox* box = fboxOf(m_fretDiagram)) {
        // Calls MeasureBase::remove() directly, skipping any FBox override.
        box->MeasureBase::remove(m_fretDiagram);
    }
}

std::vector<EngravingObject*> AddFretDiagramToFretBox::objectItems() const
{
    return { m_fretDiagram };
}

// Records the diagram's current index in the box, or -1 if it is not in the list, so undo puts it
// back in the same slot.
RemoveFretDiagramFromFretBox::RemoveFretDiagramFromFretBox(FretDiagram* f)
    : m_fretDiagram(f)
{
    if (const FBox* box = fboxOf(f)) {
        const ElementList& list = box->el();
        const auto it = std::find(list.begin(), list.end(), f);
        m_idx = it == list.end() ? -1 : static_cast<int>(it - list.begin());
    }
}

void RemoveFretDiagramFromFretBox::redo(EditData*)
{
    if (FBox* box = fboxOf(m_fretDiagram)) {
        box->MeasureBase::remove(m_fretDiagram);
    }
}

void RemoveFretDiagramFromFretBox::undo(EditData*)
{
    if (FBox* box = fboxOf(m_fretDiagram)) {
        box->addAtIdx(m_fretDiagram, m_idx);
    }
}

std::vector<EngravingObject*> RemoveFretDiagramFromFretBox::objectItems() const
{
    return { m_fretDiagram };
}
