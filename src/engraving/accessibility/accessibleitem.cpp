/*
 * Answers screen-reader queries for one score item by reading its engraving element, and for text
 * items by reading the text through cursors of its own. Each object registers in setup with the
 * accessibility controller found through its score's context and unregisters when destroyed. Only
 * registered objects appear in their parent's child list. Focus, staff announcements,
 * range-selection status and the mapping to screen coordinates all come from the score's root
 * object, which accessibleRoot finds anew on every query. States therefore need registration and
 * an enabled root, and rectangles need registration and a screen mapping on the root.
 */
#include "accessibleitem.h"

#include <cmath>

#include "global/log.h"
#include "global/profiler/profiler.h"
#include "global/translation.h"

#include "engraving/dom/engravingitem.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rootitem.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/dom/score.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/textcursor.h"

#include "accessibleroot.h"

using namespace orva;
using namespace orva::accessibility;

namespace tes::engraving {
// Global switch read only by setup: turning it off stops new registrations but leaves objects
// already registered alone.
bool AccessibleItem::enabled = true;

namespace {
// The screen reader reads ":" as a pause it does not need and ";" best as a comma.
QString accessibleReadable(QString s)
{
    s.remove(u':');
    // Example: "Staff 1 (Piano); C4" becomes "Staff 1 (Piano), C4".
    s.replace(u';', u',');
    return s;
}

const TextBase* accessibleTextItem(const EngravingItem* e)
{
    // Null for a null item or any item that is not text, so the text queries below answer empty,
    // -1 or 0 for all other items.
    return e && e->isTextBase() ? static_cast<const TextBase*>(e) : nullptr;
}
}

// The lambda reads m_element only when called, after this constructor has set it, so it sees the
// element even though it is built first.
AccessibleItem::AccessibleItem(EngravingItem* e, Role role)
    : ivra::modularity::Contextable([this]() {
        // The score's context, asked for when first needed (the item may not have its score yet).
        const Score* score = m_element ? m_element->score() : nullptr;
        return score ? score->iocContext() : ivra::modularity::ContextPtr();
    }), m_element(e), m_role(role)
{
}

AccessibleItem::~AccessibleItem()
{
    // Cleared first, so a query arriving during unregistration finds no element and answers empty.
    m_element = nullptr;
    if (m_registered) {
        // When the controller can no longer be reached, the object is still marked unregistered.
        if (const std::shared_ptr<IAccessibilityController>& controller = m_accessibilityController.get()) {
            controller->unregisterAccessible(this);
        }
        m_registered = false;
    }
}

AccessibleItem* AccessibleItem::clone(EngravingItem* e) const
{
    // The copy keeps the role but belongs to another element and starts unregistered; it needs a
    // setup call of its own.
    return new AccessibleItem(e, m_role);
}

AccessibleItem* AccessibleNote::clone(EngravingItem* e) const
{
    return new AccessibleNote(e);
}

void AccessibleItem::setup()
{
    // A second call after a successful registration does nothing; without a controller the object
    // stays unregistered and a later call can try again.
    if (!AccessibleItem::enabled || m_registered) {
        return;
    }
    if (const std::shared_ptr<IAccessibilityController>& controller = m_accessibilityController.get()) {
        controller->registerAccessible(this);
        m_registered = true;
    }
}

AccessibleRoot* AccessibleItem::accessibleRoot() const
{
    if (!m_element) {
        return nullptr;
    }
    // The root item's own object is the root; the cast yields null if that object is not an
    // AccessibleRoot.
    if (m_element->type() == ElementType::ROOT_ITEM) {
        return dynamic_cast<AccessibleRoot*>(const_cast<AccessibleItem*>(this));
    }
    const Score* score = m_element->score();
    const RootItem* root = score ? score->rootItem() : nullptr;
    // An item without a parent is not in the score's tree: it hangs under the dummy's root,
    // which no screen reader follows, so it takes no part in the score's focus or selection.
    if (root && !m_element->explicitParent()) {
        root = root->dummy() ? root->dummy()->rootItem() : nullptr;
    }
    if (!root) {
        return nullptr;
    }
    // Null when the chosen root item's object is not an AccessibleRoot.
    return dynamic_cast<AccessibleRoot*>(root->accessible().get());
}

void AccessibleItem::notifyAboutFocus(bool focused)
{
    m_stateChanged.send(State::Focused, focused);
}

void AccessibleItem::accessiblePropertyChanged(Property p, const Val& value) const
{
    auto channel = m_propertyChanged;
    // The cast keeps the number, so each Property maps onto the interface property with the same
    // value, e.g. Name is 2 and TextCursor is 5.
    channel.send(static_cast<IAccessible::Property>(p), value);
}

const IAccessible* AccessibleItem::accessibleParent() const
{
    const EngravingItem* parent = m_element ? m_element->parentItem(false) : nullptr;
    return parent ? parent->accessible().get() : nullptr;
}

size_t AccessibleItem::accessibleChildCount() const
{
    PROFILE_FUNCTION();
    if (!m_element) {
        return 0;
    }
    size_t n = 0;
    // Only children whose object is registered count. accessibleChild applies the same filter in
    // the same order, so valid indexes run from 0 to this count minus one.
    for (const EngravingItem* child : m_element->childrenItems()) {
        const std::shared_ptr<AccessibleItem> acc = child ? child->accessible() : nullptr;
        if (acc && acc->registered()) {
            ++n;
        }
    }
    return n;
}

const IAccessible* AccessibleItem::accessibleChild(size_t i) const
{
    PROFILE_FUNCTION();
    if (!m_element) {
        return nullptr;
    }
    size_t n = 0;
    for (const EngravingItem* child : m_element->childrenItems()) {
        const std::shared_ptr<AccessibleItem> acc = child ? child->accessible() : nullptr;
        if (acc && acc->registered()) {
            // i counts registered children only: with children A (unregistered), B and C, index 0
            // is B, index 1 is C and index 2 is null.
            if (n == i) {
                return acc.get();
            }
            ++n;
        }
    }
    return nullptr;
}

QString AccessibleItem::accessibleName() const
{
    if (!m_element) {
        return QString();
    }
    const AccessibleRoot* root = accessibleRoot();
    // Empty unless the root's last focus change announced a new staff.
    const QString staffInfo = root ? root->staffInfo() : QString();
    QString barsAndBeats = m_element->formatBarsAndBeats().toQString();
    // Its own semicolons are removed, so that after accessibleReadable the only commas are the
    // separators added below.
    barsAndBeats.remove(u';');

    // One substitution for all parts: a staff or text holding "%2" stays as it is.
    const QString name = QStringLiteral("%1%2%3%4%5").arg(
        staffInfo.isEmpty() ? QString() : staffInfo + QStringLiteral("; "),
        m_element->screenReaderInfo().toQString(),
        m_element->visible() ? QString() : QStringLiteral(" ") + qtrc("engraving", "invisible"),
        barsAndBeats.isEmpty() ? QString() : QStringLiteral("; ") + barsAndBeats,
        root && root->isRangeSelection() ? QStringLiteral("; ") + qtrc("engraving", "selected") : QString());
    // Example: staff info "Staff 1 (Piano)", a visible item and bars text give "Staff 1 (Piano),
    // <item info>, <bars>"; a hidden item adds " invisible" after its info, and under a range
    // selection ", selected" ends the name.
    return accessibleReadable(name);
}

QString AccessibleItem::accessibleDescription() const
{
    if (!m_element) {
        return QString();
    }
    const AccessibleRoot* root = accessibleRoot();
    // Under a range selection, every item of the score describes the whole range rather than
    // itself.
    if (root && root->isRangeSelection()) {
        return accessibleReadable(root->rangeSelectionInfo());
    }
    return accessibleReadable(m_element->accessibleExtraInfo().toQString());
}

bool AccessibleItem::accessibleState(State st) const
{
    // An unregistered object reports no state at all, before the root is even looked up.
    if (!m_registered) {
        return false;
    }
    const AccessibleRoot* root = accessibleRoot();
    if (!root || !root->enabled()) {
        return false;
    }
    switch (st) {
    case State::Enabled:
    // Enabled and Active hold for every registered object under an enabled root.
    case State::Active:
        return true;
    case State::Selected:
        return m_element && m_element->selected();
    case State::Focused: {
        const AccessibleItem* focused = root->focusedElement();
        // The comparison is by element, so any object for the same element counts as focused.
        return focused && focused->element() == m_element;
    }
    default:
        return false;
    }
}

QRect AccessibleItem::accessibleRect() const
{
    if (!m_registered || !m_element) {
        return QRect();
    }
    const AccessibleRoot* root = accessibleRoot();
    if (!root) {
        return QRect();
    }
    const EngravingItem* item = m_element;
    // Items other than measures report the rectangle of their measure when they have one;
    // measures, and items outside any measure, report their own.
    if (m_element->type() != ElementType::MEASURE) {
        if (const Measure* m = m_element->findMeasure()) {
            item = m;
        }
    }
    // NaN or infinite coordinates and sizes become 0 before the conversion to int.
    auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
    const PointF pos = item->canvasPos();
    // An item without layout data gets an empty box, so only its position is mapped.
    const RectF bbox = item->ldata() ? item->ldata()->bbox() : RectF();
    const RectF canvasRect(finite(pos.x()), finite(pos.y()), finite(bbox.width()), finite(bbox.height()));
    bool ok = false;
    const RectF screen = root->toScreenRect(canvasRect, &ok);
    // Without a screen mapping on the root, the rectangle is null.
    if (!ok) {
        return QRect();
    }
    // The casts truncate toward zero, e.g. an x of 10.7 gives 10.
    return QRect(static_cast<int>(screen.x()), static_cast<int>(screen.y()), static_cast<int>(screen.width()),
                 static_cast<int>(screen.height()));
}

TextCursor* AccessibleItem::textCursor() const
{
    const TextBase* text = accessibleTextItem(m_element);
    return text ? text->cursor() : nullptr;
}

void AccessibleItem::accessibleSelection(int selectionIndex, int* startOffset, int* endOffset) const
{
    int start = -1;
    int end = -1;
    const TextCursor* cursor = textCursor();
    // Only selection index 0 exists, and only while the cursor has a selection; every other case
    // reports -1 for both offsets.
    if (cursor && cursor->hasSelection() && selectionIndex == 0) {
        const TextCursor::Range r = cursor->selectionRange();
        start = r.startPosition;
        end = r.endPosition;
    }
    if (startOffset) {
        *startOffset = start;
    }
    if (endOffset) {
        *endOffset = end;
    }
}

int AccessibleItem::accessibleSelectionCount() const
{
    const TextCursor* cursor = textCursor();
    // Gives the number of selected characters, or 0 without a text cursor.
    return cursor ? static_cast<int>(cursor->selectedText().size()) : 0;
}

int AccessibleItem::accessibleCursorPosition() const
{
    const TextCursor* cursor = textCursor();
    return cursor ? cursor->currentPosition() : 0;
}

QString AccessibleItem::accessibleText(int startOffset, int endOffset) const
{
    const TextBase* text = accessibleTextItem(m_element);
    // An empty or reversed range gives empty text, e.g. offsets 4 and 4.
    if (!text || endOffset <= startOffset) {
        return QString();
    }
    // A cursor of its own, so the item's edit cursor and its selection are left untouched.
    TextCursor cursor(const_cast<TextBase*>(text));
    const std::pair<int, int> at = cursor.positionToLocalCoord(startOffset);
    // A negative row means the offset lies outside the text.
    if (at.first < 0) {
        return QString();
    }
    cursor.setRow(static_cast<size_t>(at.first));
    cursor.setColumn(static_cast<size_t>(at.second));
    // With the selection cleared at the start offset, the move below selects exactly endOffset -
    // startOffset characters to the right, e.g. offsets 2 and 5 select three.
    cursor.clearSelection();
    cursor.movePosition(TextCursor::MoveOperation::CharRight, TextCursor::MoveMode::AnchorStays, endOffset - startOffset);
    // The selection is passed through TextBase::unEscape before it is returned.
    return TextBase::unEscape(cursor.selectedText()).toQString();
}

QString AccessibleItem::accessibleTextBeforeOffset(int, TextBoundaryType, int* startOffset, int* endOffset) const
{
    LOGD() << "Not implemented!!";
    if (startOffset) {
        *startOffset = -1;
    }
    if (endOffset) {
        *endOffset = -1;
    }
    return QString();
}

QString AccessibleItem::accessibleTextAfterOffset(int, TextBoundaryType, int* startOffset, int* endOffset) const
{
    LOGD() << "Not implemented!!";
    if (startOffset) {
        *startOffset = -1;
    }
    if (endOffset) {
        *endOffset = -1;
    }
    return QString();
}

QString AccessibleItem::accessibleTextAtOffset(int offset, TextBoundaryType boundaryType, int* startOffset,
                                               int* endOffset) const
{
    const TextBase* text = accessibleTextItem(m_element);
    if (!text) {
        return QString();
    }
    // Like accessibleText, this works on a cursor of its own placed at the offset.
    TextCursor cursor(const_cast<TextBase*>(text));
    const std::pair<int, int> at = cursor.positionToLocalCoord(offset);
    if (at.first < 0) {
        return QString();
    }
    cursor.setRow(static_cast<size_t>(at.first));
    cursor.setColumn(static_cast<size_t>(at.second));
    cursor.clearSelection();

    int start = 0;
    int end = 0;
    switch (boundaryType) {
    case TextBoundaryType::LineBoundary:
        cursor.movePosition(TextCursor::MoveOperation::ToLineStart);
        // start is the position of the line's start and end, below, that of the line's end.
        start = cursor.currentPosition();
        cursor.movePosition(TextCursor::MoveOperation::ToLineEnd, TextCursor::MoveMode::AnchorStays);
        end = cursor.currentPosition();
        break;
    case TextBoundaryType::WordBoundary:
        cursor.movePosition(TextCursor::MoveOperation::WordBack);
        // start is where WordBack lands, and end is where WordForward lands from there.
        start = cursor.currentPosition();
        cursor.movePosition(TextCursor::MoveOperation::WordForward, TextCursor::MoveMode::AnchorStays);
        end = cursor.currentPosition();
        break;
    case TextBoundaryType::CharBoundary:
        // For a character, start is the offset itself and end is where one move to the right
        // lands, e.g. offset 3 gives 3 and 4.
        start = offset;
        cursor.movePosition(TextCursor::MoveOperation::CharRight, TextCursor::MoveMode::AnchorStays);
        end = cursor.currentPosition();
        break;
    default:
        LOGD() << "Not implemented!!";
        return QString();
    }
    // Output offsets are written only for the three handled boundaries.
    if (startOffset) {
        *startOffset = start;
    }
    if (endOffset) {
        *endOffset = end;
    }
    // From the given offset to where the cursor ended.
    TextCursor from(const_cast<TextBase*>(text));
    from.setRow(static_cast<size_t>(at.first));
    from.setColumn(static_cast<size_t>(at.second));
    // With the anchor at the boundary cursor's end and the position at the offset, the text runs
    // from offset to the boundary's end; for a line or word it therefore starts at offset, not at
    // start.
    from.setAnchorRow(cursor.row());
    from.setAnchorColumn(cursor.column());
    return TextBase::unEscape(from.selectedText()).toQString();
}

int AccessibleItem::accessibleCharacterCount() const
{
    const TextBase* text = accessibleTextItem(m_element);
    return text ? static_cast<int>(text->plainText().size()) : 0;
}

int AccessibleItem::accessibleRowIndex() const
{
    LOGD() << "Not implemented!!";
    return 0;
}

void AccessibleItem::setState(State state, bool arg)
{
    // Only a request to take focus acts; clearing focus or setting any other state is ignored.
    if (state != State::Focused || !arg) {
        return;
    }
    if (AccessibleRoot* root = accessibleRoot()) {
        // Passing false means focus set this way announces no staff, and the root's staff info is
        // cleared.
        root->setFocusedElement(this, false);
    }
}
}
