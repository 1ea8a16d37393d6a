#pragma once

#include <array>
#include <vector>

#include "engravingitem.h"
#include "engraving/types/idsfwd.h"

namespace tes::engraving {
class Note;

//! An index into the accidental table `Accidental::ACC_LIST`; 0 means no accidental.
//! Only the rows the code refers to by name are named; every value below END is a row.
enum class AccidentalType : uint8_t {
    NONE = 0,
    FLAT = 1,
    NATURAL = 2,
    SHARP = 3,
    SHARP2 = 4,
    FLAT2 = 5,
    SHARP3 = 6,
    FLAT3 = 7,
    NATURAL_FLAT = 8,
    NATURAL_SHARP = 9,
    SHARP_SHARP = 10,
    // Gould arrow quarter tones, the results of the microtonal conversion
    FLAT_ARROW_UP = 11,
    FLAT_ARROW_DOWN = 12,
    NATURAL_ARROW_UP = 13,
    NATURAL_ARROW_DOWN = 14,
    SHARP_ARROW_UP = 15,
    SHARP_ARROW_DOWN = 16,
    SHARP2_ARROW_UP = 17,
    SHARP2_ARROW_DOWN = 18,
    FLAT2_ARROW_UP = 19,
    FLAT2_ARROW_DOWN = 20,
    END = 147,
};

//! What is drawn around the symbol.
enum class AccidentalBracket : uint8_t {
    NONE = 0,
    PARENTHESIS = 1,
    BRACKET = 2,
    BRACE = 3,
};

//! One row of the accidental table.
struct AccidentalRow {
    AccidentalVal value = AccidentalVal::NATURAL;
    double centOffset = 0.0;
    SymId sym = SymId {};
};

//! A sharp, flat, natural or other sign before a note that raises or lowers its pitch.
class Accidental : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Accidental)

public:
    //! The accidental table, indexed by `AccidentalType`; constant data.
    static const std::array<AccidentalRow, size_t(AccidentalType::END)> ACC_LIST;

    explicit Accidental(EngravingItem* parent);
    Accidental(const Accidental& other);
    Accidental& operator=(const Accidental&) = delete;

    Accidental* clone() const override;

    // Stacking results of the accidental layout
    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        //! Index in the final stacking order of its sub-chord.
        int stackingOrder = 0;
        //! 0 when it can stand close to the chord, 1 when the chord pushes it further left.
        int displacementGroup = 0;
        //! The stack column it ended in: 0 next to the chord, higher further left.
        int column = 0;
        //! Accidentals of the same run and type an octave (or several) away.
        std::vector<Accidental*> octaves;
        //! Accidentals of the same run on an adjacent line that are not octaves.
        std::vector<Accidental*> seconds;
        //! The symbols drawn, left to right, each at its point.
        struct Sym {
            SymId sym = SymId {};
            orva::PointF pos;
        };
        std::vector<Sym> syms;
    };
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

    AccidentalType accidentalType() const { return m_accidentalType; }
    //! Stores the type; under a note also sets the note's cent offset from the row.
    void setAccidentalType(AccidentalType t);
    //! Sets the type from a symbol name (the file form); an unknown name gives NONE.
    void setSubtype(const orva::AsciiStringView& symName);

    AccidentalBracket bracket() const { return m_bracket; }
    void setBracket(AccidentalBracket b) { m_bracket = b; }
    AccidentalRole role() const { return m_role; }
    void setRole(AccidentalRole r) { m_role = r; }
    bool isSmall() const { return m_isSmall; }
    void setSmall(bool v) { m_isSmall = v; }
    int stackingOrderOffset() const { return m_stackingOrderOffset; }
    void setStackingOrderOffset(int v) { m_stackingOrderOffset = v; }

    SymId symId() const { return subtype2symbol(m_accidentalType); }
    Note* note() const;
    //! The parent note's staff line, 0 without a parent note.
    int line() const;
    bool parentNoteHasParentheses() const;
    //! The parent's magnification (1 without parent), times the small-note factor when small;
    //! stored in the layout data and returned.
    double computeMag();

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    int subtype() const override { return static_cast<int>(m_accidentalType); }
    bool isEditable() const override { return true; }
    void startEdit(EditData&) override { setGenerated(false); }
    orva::TranslatableString subtypeUserName() const override;
    bool acceptDrop(EditData&) const override;
    EngravingItem* drop(EditData&) override;
    orva::String accessibleInfo() const override;

    // Conversions over the table. Types outside the table read as row 0.
    static AccidentalVal subtype2value(AccidentalType t);
    static SymId subtype2symbol(AccidentalType t);
    static double subtype2centOffset(AccidentalType t);
    //! The name of the symbol of an accidental type; "noSym" for NONE and types outside the table.
    static orva::AsciiStringView subtype2name(AccidentalType type);
    //! The first row with the named symbol; NONE for unknown names.
    static AccidentalType name2subtype(const orva::AsciiStringView& name);
    //! The plain accidental of an alteration: 0 gives NONE (not the natural); a value outside
    //! -3..3 is logged and gives NONE.
    static AccidentalType value2subtype(AccidentalVal v);
    //! The arrowed quarter-tone accidental for a plain alteration and an arrow direction (+1 up,
    //! -1 down); other directions and triple alterations give `value2subtype`.
    static AccidentalType value2MicrotonalSubtype(AccidentalVal v, int arrow);
    //! The first row whose cent offset equals the cents (relative comparison); NONE when none does.
    static AccidentalType centOffset2Subtype(double cents);

private:
    AccidentalType m_accidentalType = AccidentalType::NONE;
    AccidentalBracket m_bracket = AccidentalBracket::NONE;
    AccidentalRole m_role = AccidentalRole::AUTO;
    bool m_isSmall = false;
    int m_stackingOrderOffset = 0;
};

//! The alteration an accidental symbol stands for: the value of the first table row with the
//! symbol, 0 for symbols without a row.
AccidentalVal sym2accidentalVal(SymId id);
}
