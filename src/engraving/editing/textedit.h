#pragma once

#include "global/types/string.h"

#include "engraving/dom/editdata.h"
#include "engraving/dom/property.h"
#include "engraving/dom/textcursor.h"
#include "engraving/types/propertyvalue.h"

#include "undo.h"

namespace tes::engraving {
class TextBase;
class Score;

//! What one text item keeps while it is edited as text: how the text and the undo stack stood
//! when the edit began.
class TextEditData : public ElementEditData
{
    OBJECT_ALLOCATOR(engraving, TextEditData)

public:
    explicit TextEditData(TextBase* t);
    TextEditData(const TextEditData&) = delete;
    TextEditData& operator=(const TextEditData&) = delete;
    //! With deleteText set, schedules the text and its linked copies for deletion.
    ~TextEditData() override;

    EditDataType type() override { return EditDataType::TextEditData; }

    //! The item's own cursor; null (and an assertion) without a text.
    TextCursor* cursor() const;
    TextBase* textBase() const { return m_textBase; }

    //! The markup when the edit started.
    orva::String oldXmlText;
    //! The undo stack's current index when the edit started.
    size_t startUndoIdx = 0;
    //! The edit created the text and ends with it empty: the text goes with the record.
    bool deleteText = false;
    orva::String selectedText;
    orva::String selectedPlainText;

private:
    TextBase* m_textBase = nullptr;
};

//! The common part of the text-edit commands: a copy of the text cursor taken when made.
class TextEditUndoCommand : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, TextEditUndoCommand)

public:
    explicit TextEditUndoCommand(const TextCursor& tc);

    const char* name() const override { return "TextEdit"; }
    CommandType type() const override { return CommandType::TextEdit; }
    std::vector<EngravingObject*> objectItems() const override;
    bool isFiltered(Filter f, const EngravingItem* target) const override;

    const TextCursor& cursor() const { return m_cursor; }

protected:
    TextCursor m_cursor;
};

//! Insertion and removal of a string at the stored cursor; each undoes the other.
class ChangeText : public TextEditUndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeText)

public:
    ChangeText(const TextCursor* tc, const orva::String& s);

    const orva::String& string() const { return m_string; }

protected:
    void insertText(EditData* ed);
    void removeText(EditData* ed);

    orva::String m_string;
    CharFormat m_format;
};

//! Inserts a string at the cursor of a text item being edited.
class InsertText : public ChangeText
{
    OBJECT_ALLOCATOR(engraving, InsertText)

public:
    using ChangeText::ChangeText;

    const char* name() const override { return "InsertText"; }

    void undo(EditData* ed) override { removeText(ed); }
    void redo(EditData* ed) override { insertText(ed); }
};

//! Removes characters at the cursor of a text item being edited.
class RemoveText : public ChangeText
{
    OBJECT_ALLOCATOR(engraving, RemoveText)

public:
    using ChangeText::ChangeText;

    const char* name() const override { return "RemoveText"; }

    void undo(EditData* ed) override { insertText(ed); }
    void redo(EditData* ed) override { removeText(ed); }
};

//! Splitting a line at the cursor and joining the cursor's line to the previous one.
class SplitJoinText : public TextEditUndoCommand
{
    OBJECT_ALLOCATOR(engraving, SplitJoinText)

public:
    explicit SplitJoinText(const TextCursor* tc)
        : TextEditUndoCommand(*tc) {}

protected:
    virtual void split(EditData* ed);
    virtual void join(EditData* ed);
};

//! Splits the line at the cursor in two.
class SplitText : public SplitJoinText
{
    OBJECT_ALLOCATOR(engraving, SplitText)

public:
    using SplitJoinText::SplitJoinText;

    const char* name() const override { return "SplitText"; }

    void undo(EditData* ed) override { join(ed); }
    void redo(EditData* ed) override { split(ed); }
};

//! Joins the cursor's line (the cursor stands at its column 0) to the previous line.
class JoinText : public SplitJoinText
{
    OBJECT_ALLOCATOR(engraving, JoinText)

public:
    using SplitJoinText::SplitJoinText;

    const char* name() const override { return "JoinText"; }

    void undo(EditData* ed) override { split(ed); }
    void redo(EditData* ed) override { join(ed); }
};

//! An undoable change of one character property of a text item's selection.
class ChangeTextProperties : public TextEditUndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeTextProperties)

public:
    ChangeTextProperties(const TextCursor* tc, Pid propId, const PropertyValue& propVal,
                         PropertyFlags flags = PropertyFlags::NOSTYLE);

    void undo(EditData*) override;
    void redo(EditData*) override;

private:
    void restoreSelection();

    orva::String m_xmlText;
    Pid m_id = Pid::END;
    PropertyValue m_propertyVal;
    FontStyle m_existingStyle = FontStyle::Normal;
    PropertyFlags m_flags = PropertyFlags::NOSTYLE;
};

//! The objects one element command touches: a note's tie chain and spanner partners, a
//! chord's notes, a fret diagram's chord symbol; the object itself comes last.
std::vector<EngravingObject*> compoundObjects(EngravingObject* object);
//! Brings the score's capo or swing settings in line after a staff-text-like item changed.
void updateStaffTextCache(const EngravingObject* item, Score* score);
//! Whether the item is one whose changes update the staff-text cache.
bool isStaffTextLike(const EngravingObject* item);
}
