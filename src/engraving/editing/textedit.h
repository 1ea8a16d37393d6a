#pragma once

#include "global/types/string.h"

#include "engraving/dom/editdata.h"
#include "engraving/dom/property.h"
#include "engraving/dom/textcursor.h"
#include "engraving/types/propertyvalue.h"

#include "undo.h"

namespace tes::engraving {
class TextBase;

//! What one text item keeps while it is edited as text.
class TextEditData : public ElementEditData
{
public:
    explicit TextEditData(TextBase* t);
    TextEditData(const TextEditData&) = delete;
    TextEditData& operator=(const TextEditData&) = delete;
    ~TextEditData() override = default;

    EditDataType type() override { return EditDataType::TextEditData; }

    //! The item's own cursor.
    TextCursor* cursor() const { return m_cursor; }

    orva::String oldXmlText;
    orva::String selectedText;
    orva::String selectedPlainText;
    bool deleteText = false;

private:
    TextCursor* m_cursor = nullptr;
};

//! An undoable change of one property of a text item that keeps the cursor's format
//! and selection as they were when the change was made.
class ChangeTextProperties : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeTextProperties)

public:
    ChangeTextProperties(const TextCursor* tc, Pid propId, const PropertyValue& propVal,
                         PropertyFlags flags = PropertyFlags::NOSTYLE);

    const char* name() const override { return "ChangeTextProperties"; }
    std::vector<EngravingObject*> objectItems() const override;

    void undo(EditData*) override;
    void redo(EditData*) override;

private:
    void restoreSelection();

    TextCursor m_cursor;
    orva::String m_xmlText;
    Pid m_id = Pid::END;
    PropertyValue m_propertyVal;
    FontStyle m_existingStyle = FontStyle::Normal;
    PropertyFlags m_flags = PropertyFlags::NOSTYLE;
};

//! The common part of inserting and removing text: the cursor position and the string.
class TextEditUndoCommand : public UndoCommand
{
public:
    TextEditUndoCommand(const TextCursor* tc, const orva::String& s);

    std::vector<EngravingObject*> objectItems() const override;
    bool isFiltered(Filter f, const EngravingItem* target) const override;

protected:
    // Insertion and removal undo each other.
    void insertText();
    void removeText();

    TextCursor m_cursor;
    orva::String m_string;
};

//! Inserts a string at the cursor of a text item being edited.
class InsertText : public TextEditUndoCommand
{
    OBJECT_ALLOCATOR(engraving, InsertText)

public:
    using TextEditUndoCommand::TextEditUndoCommand;

    const char* name() const override { return "InsertText"; }

    void undo(EditData*) override { removeText(); }
    void redo(EditData*) override { insertText(); }
};

//! Removes characters at the cursor of a text item being edited.
class RemoveText : public TextEditUndoCommand
{
    OBJECT_ALLOCATOR(engraving, RemoveText)

public:
    using TextEditUndoCommand::TextEditUndoCommand;

    const char* name() const override { return "RemoveText"; }

    void undo(EditData*) override { insertText(); }
    void redo(EditData*) override { removeText(); }
};
}
