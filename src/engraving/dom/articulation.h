#pragma once

#include <set>
#include <utility>

#include "engravingitem.h"
#include "engraving/style/styledef.h"
#include "engraving/types/idsfwd.h"

namespace tes::engraving {
class ChordRest;
class Measure;
class Page;
class Segment;
class System;
class Text;

//! Where an articulation is anchored.
enum class ArticulationAnchor : uint8_t {
    TOP = 0,
    BOTTOM = 1,
    AUTO = 2,
};

//! Classes of articulation symbols that layout and playback read.
enum class ArticulationCategory : uint32_t {
    NONE = 0x00,
    COMBINED = 0x01,
    TENUTO = 0x02,
    STACCATO = 0x04,
    ACCENT = 0x08,
    MARCATO = 0x10,
    LUTE_FINGERING = 0x20,
    LAISSEZ_VIBRER = 0x40,
    HANDBELL = 0x80,
};

enum class ArticulationsUpdateMode : uint8_t {
    Insert = 0,
    Remove = 1,
};

//! A pair of symbols that combine into one mark.
using ArticulationGroup = std::pair<SymId, SymId>;

//! A mark above or below a note or rest saying how it is played, such as staccato, accent or
//! tenuto; also the base of ornaments and tapping marks.
class Articulation : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Articulation)

public:
    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        void reset() override;
        //! The side the layout chose, true for above.
        bool up = true;
        //! The symbol actually drawn after `setUp`.
        SymId symId = SymId {};
    };
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

    Articulation(ChordRest* parent, ElementType type = ElementType::ARTICULATION);
    //! A copy starts without a text item: the layout makes its own.
    Articulation(const Articulation& other);
    Articulation& operator=(const Articulation&) = delete;
    ~Articulation() override;

    Articulation* clone() const override;

    SymId symId() const { return m_symId; }
    //! Stores the symbol and derives from it the categories, the tablature keys and the anchor;
    //! clears the text type.
    void setSymId(SymId id);
    ArticulationTextType textType() const { return m_textType; }
    void setTextType(ArticulationTextType t) { m_textType = t; }
    bool isTextArticulation() const { return m_textType != ArticulationTextType::NO_TEXT; }
    uint32_t categories() const { return m_categories; }
    bool hasCategory(ArticulationCategory c) const { return m_categories & uint32_t(c); }
    DirectionV direction() const { return m_direction; }
    void setDirection(DirectionV d) { m_direction = d; }
    ArticulationAnchor anchor() const { return m_anchor; }
    void setAnchor(ArticulationAnchor a) { m_anchor = a; }
    OrnamentStyle ornamentStyle() const { return m_ornamentStyle; }
    void setOrnamentStyle(OrnamentStyle s) { m_ornamentStyle = s; }
    bool playArticulation() const { return m_playArticulation; }
    void setPlayArticulation(bool v) { m_playArticulation = v; }
    const orva::String& channelName() const { return m_channelName; }
    void setChannelName(const orva::String& s) { m_channelName = s; }
    const std::pair<Sid, Sid>& showOnTabStyles() const { return m_showOnTabStyles; }

    //! The text of a text articulation; made by the layout, owned by the articulation.
    Text* text() const { return m_text; }
    void setText(Text* t);

    int subtype() const override;
    orva::TranslatableString typeUserName() const override;
    orva::TranslatableString subtypeUserName() const override;
    orva::String accessibleInfo() const override;
    orva::String articulationName() const { return symId2ArticulationName(m_symId); }

    //! Turns the symbol to the side that layout chose (or the user's direction).
    void setUp(bool up);
    bool up() const { return ldata() ? ldata()->up : true; }

    ChordRest* chordRest() const;
    Segment* segment() const;
    Measure* measure() const;
    System* system() const;
    Page* page() const;
    staff_idx_t vStaffIdx() const override;
    double mag() const override;
    bool isHiddenOnTabStaff() const;
    bool layoutCloseToNote() const;
    bool isBasicArticulation() const;
    bool isOnCrossBeamSide() const;
    std::vector<orva::LineF> dragAnchorLines() const override;
    //! Half the width of the drawn mark, or of a reference symbol for handbell marks.
    double opticalCenter() const;

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    void resetProperty(Pid id) override;
    Sid getPropertyStyle(Pid id) const override;
    void styleChanged() override;
    void setSelected(bool f) override;
    void setVisible(bool f) override;

    //! 0 for the articulation symbols proper, 1 for lute fingerings, 2 for everything else.
    static int anchorGroup(SymId id);
    static orva::String symId2ArticulationName(SymId id);

protected:
    void computeCategories();
    void setupShowOnTabStyles();
    //! The anchor default for the current symbol, from the score's style or the default style.
    ArticulationAnchor anchorStyleValue() const;

    uint32_t m_categories = 0;
    SymId m_symId = SymId {};
    DirectionV m_direction = DirectionV::AUTO;
    orva::String m_channelName;
    ArticulationTextType m_textType = ArticulationTextType::NO_TEXT;
    Text* m_text = nullptr;
    ArticulationAnchor m_anchor = ArticulationAnchor::AUTO;
    OrnamentStyle m_ornamentStyle = OrnamentStyle::DEFAULT;
    bool m_playArticulation = true;
    std::pair<Sid, Sid> m_showOnTabStyles { Sid::NOSTYLE, Sid::NOSTYLE };
};

// Operations on sets of articulation symbols; none changes its argument.
//! Combined marks become their two parts.
std::set<SymId> splitArticulations(const std::set<SymId>& articulationSymbolIds);
//! Pairs of above marks that have a combined symbol become that symbol.
std::set<SymId> joinArticulations(const std::set<SymId>& articulationSymbolIds);
//! Toggles (or, on insert, keeps) one of accent, marcato, staccato or tenuto in the split set.
std::set<SymId> updateArticulations(const std::set<SymId>& articulationSymbolIds, SymId articulationSymbolId,
                                    ArticulationsUpdateMode updateMode = ArticulationsUpdateMode::Insert);
//! Moves the marks that have two forms to the given side; another placement gives the empty set.
std::set<SymId> flipArticulations(const std::set<SymId>& articulationSymbolIds, PlacementV placement);
}
