/*
 * Declares how score objects appear to the platform's accessibility layer. The tree is walked
 * through a parent link and indexed children, and an object reports its role, name, state and
 * screen rectangle. Value and text queries serve elements that carry a value or editable text.
 * Property and state changes are sent on channels to whoever listens.
 */
#pragma once

#include <QRect>
#include <QString>
#include <QVariant>

#include "global/async/channel.h"
#include "global/modularity/context.h"
#include "global/types/val.h"

// Only a pointer to a window is used, so a declaration is enough.
class QWindow;

namespace orva::accessibility {
// An object as the platform's accessibility layer (screen readers) sees it. Only the
// enumerator values the system uses are named; the numbers are fixed.
class IAccessible
{
public:
    // The numbers are fixed, so any new role must keep the existing values unchanged.
    enum class Role {
        NoRole = 0,
        Panel = 3,           // the root of a score
        EditableText = 5,    // text items
        Group = 16,          // systems, segments, pages, measures, chords
        ElementOnScore = 24, // every other score item
    };

    enum class State {
        Undefined = 0,
        Enabled = 1,
        Active = 2,
        Focused = 3,
        Selected = 4,
    };

    enum class Property {
        Undefined = 0,
        Name = 2,
    };

    enum class TextBoundaryType {
        CharBoundary = 0,
        WordBoundary = 1,
        LineBoundary = 4,
    };

    virtual ~IAccessible() = default;

    // Together with the child count and the indexed child, the parent link forms the tree that the
    // controller exposes under its root.
    virtual const IAccessible* accessibleParent() const = 0;
    virtual size_t accessibleChildCount() const = 0;
    virtual const IAccessible* accessibleChild(size_t i) const = 0;
    virtual QWindow* accessibleWindow() const = 0;
    virtual const ivra::modularity::ContextPtr& iocContext() const = 0;

    virtual Role accessibleRole() const = 0;
    virtual QString accessibleName() const = 0;
    virtual QString accessibleDescription() const = 0;
    virtual bool accessibleState(State st) const = 0;
    virtual QRect accessibleRect() const = 0;
    // An ignored object reports true here.
    virtual bool accessibleIgnored() const = 0;

    virtual QVariant accessibleValue() const = 0;
    virtual QVariant accessibleMaximumValue() const = 0;
    virtual QVariant accessibleMinimumValue() const = 0;
    virtual QVariant accessibleValueStepSize() const = 0;

    // Text interface; character offsets into the whole text.
    virtual void accessibleSelection(int selectionIndex, int* startOffset, int* endOffset) const = 0;
    virtual int accessibleSelectionCount() const = 0;
    virtual int accessibleCursorPosition() const = 0;
    virtual QString accessibleText(int startOffset, int endOffset) const = 0;
    // The boundary type chooses whether a character, a word or a line is returned. Its start and
    // end offsets are written through the pointers.
    virtual QString accessibleTextBeforeOffset(int offset, TextBoundaryType boundaryType, int* startOffset,
                                               int* endOffset) const = 0;
    virtual QString accessibleTextAfterOffset(int offset, TextBoundaryType boundaryType, int* startOffset,
                                              int* endOffset) const = 0;
    virtual QString accessibleTextAtOffset(int offset, TextBoundaryType boundaryType, int* startOffset,
                                           int* endOffset) const = 0;
    virtual int accessibleCharacterCount() const = 0;

    virtual int accessibleRowIndex() const = 0;

    // Sends a changed property together with a value.
    virtual ivra::async::Channel<Property, Val> accessiblePropertyChanged() const = 0;
    // Sets or clears one state flag of the object.
    virtual void setState(State state, bool arg) = 0;
    virtual ivra::async::Channel<State, bool> accessibleStateChanged() const = 0;
};
}
