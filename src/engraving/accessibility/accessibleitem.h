#pragma once

#include <cstdint>
#include <memory>

#include <QRect>
#include <QString>
#include <QVariant>

#include "global/accessibility/iaccessibilitycontroller.h"
#include "global/accessibility/iaccessible.h"
#include "global/allocator.h"
#include "global/async/channel.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"
#include "global/types/val.h"

namespace tes::engraving {
class AccessibleRoot;
class EngravingItem;
class TextCursor;

//! What a score item tells the platform's accessibility layer (screen readers). It
//! registers with the accessibility controller of its item's context when there is one;
//! unregistered, it still answers names and texts but reports no state and no rectangle.
class AccessibleItem : public orva::accessibility::IAccessible, public ivra::modularity::Contextable,
    public std::enable_shared_from_this<AccessibleItem>
{
    OBJECT_ALLOCATOR(engraving, AccessibleItem)

public:
    using Role = orva::accessibility::IAccessible::Role;
    using State = orva::accessibility::IAccessible::State;
    using TextBoundaryType = orva::accessibility::IAccessible::TextBoundaryType;

    //! The properties announced on the property channel; text items use 5 to 7.
    enum class Property : int {
        Undefined = 0,
        Parent,
        Name,
        Description,
        Value,
        TextCursor = 5,
        TextInsert = 6,
        TextRemove = 7,
    };

    AccessibleItem(EngravingItem* e, Role role);
    ~AccessibleItem() override;

    AccessibleItem(const AccessibleItem&) = delete;
    AccessibleItem& operator=(const AccessibleItem&) = delete;

    //! Off while the engraving module builds its palette score: those items never register.
    static bool enabled;

    virtual AccessibleItem* clone(EngravingItem* e) const;
    //! Registers with the accessibility controller, when accessibility is on and there is one.
    virtual void setup();

    EngravingItem* element() const { return m_element; }
    bool registered() const { return m_registered; }
    //! The root object of the element's score.
    AccessibleRoot* accessibleRoot() const;
    void notifyAboutFocus(bool focused);
    //! Sends a property change on the property channel.
    void accessiblePropertyChanged(Property p, const orva::Val& value) const;

    // IAccessible
    const IAccessible* accessibleParent() const override;
    size_t accessibleChildCount() const override;
    const IAccessible* accessibleChild(size_t i) const override;
    QWindow* accessibleWindow() const override { return nullptr; }
    const ivra::modularity::ContextPtr& iocContext() const override { return Contextable::iocContext(); }

    Role accessibleRole() const override { return m_role; }
    QString accessibleName() const override;
    QString accessibleDescription() const override;
    bool accessibleState(State st) const override;
    QRect accessibleRect() const override;
    bool accessibleIgnored() const override { return false; }

    QVariant accessibleValue() const override { return QVariant(); }
    QVariant accessibleMaximumValue() const override { return QVariant(); }
    QVariant accessibleMinimumValue() const override { return QVariant(); }
    QVariant accessibleValueStepSize() const override { return QVariant(); }

    void accessibleSelection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int accessibleSelectionCount() const override;
    int accessibleCursorPosition() const override;
    QString accessibleText(int startOffset, int endOffset) const override;
    QString accessibleTextBeforeOffset(int offset, TextBoundaryType boundaryType, int* startOffset,
                                       int* endOffset) const override;
    QString accessibleTextAfterOffset(int offset, TextBoundaryType boundaryType, int* startOffset,
                                      int* endOffset) const override;
    QString accessibleTextAtOffset(int offset, TextBoundaryType boundaryType, int* startOffset,
                                   int* endOffset) const override;
    int accessibleCharacterCount() const override;
    int accessibleRowIndex() const override;

    ivra::async::Channel<orva::accessibility::IAccessible::Property, orva::Val> accessiblePropertyChanged() const override
    {
        return m_propertyChanged;
    }
    void setState(State state, bool arg) override;
    ivra::async::Channel<State, bool> accessibleStateChanged() const override { return m_stateChanged; }

protected:
    //! The edit cursor of a text item, else null.
    TextCursor* textCursor() const;

    ivra::modularity::ContextInject<orva::accessibility::IAccessibilityController> m_accessibilityController { this };
    EngravingItem* m_element = nullptr;
    bool m_registered = false;

private:
    Role m_role = Role::NoRole;
    ivra::async::Channel<orva::accessibility::IAccessible::Property, orva::Val> m_propertyChanged;
    ivra::async::Channel<State, bool> m_stateChanged;
};

//! An item's object with the role of every score item; nothing makes one yet.
class AccessibleNote : public AccessibleItem
{
    OBJECT_ALLOCATOR(engraving, AccessibleNote)

public:
    explicit AccessibleNote(EngravingItem* e)
        : AccessibleItem(e, Role::ElementOnScore) {}

    AccessibleItem* clone(EngravingItem* e) const override;
};

using AccessibleItemPtr = std::shared_ptr<AccessibleItem>;
using AccessibleItemWeakPtr = std::weak_ptr<AccessibleItem>;
}
