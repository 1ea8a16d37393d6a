#pragma once

#include <memory>
#include <vector>

#include "global/modularity/context.h"

#include "engravingobject.h"
#include "engraving/iengravingfont.h"

namespace tes::engraving {
class EditData;
class EngravingItem;
class IEngravingConfiguration;
class IEngravingElementsProvider;
class MStyle;
class Part;
class RootItem;
class Staff;
class UndoCommand;
class UndoStack;

//! The time-tick anchors to show while editing.
struct ShowAnchors {
    size_t voiceIdx = orva::nidx;
    size_t staffIdx = orva::nidx;
    size_t endStaffIdx = orva::nidx;
    Fraction startTickMainRegion = Fraction(-1, 1);
    Fraction endTickMainRegion = Fraction(-1, 1);
    Fraction startTickExtendedRegion = Fraction(-1, 1);
    Fraction endTickExtendedRegion = Fraction(-1, 1);

    void reset()
    {
        voiceIdx = orva::nidx;
        staffIdx = orva::nidx;
        startTickMainRegion = endTickMainRegion = Fraction(-1, 1);
        startTickExtendedRegion = endTickExtendedRegion = Fraction(-1, 1);
    }
};

//! A score: the master score or a part score.
class Score : public EngravingObject
{
    OBJECT_ALLOCATOR(engraving, Score)

public:
    explicit Score(MasterScore* master = nullptr);
    ~Score() override;

    PropertyValue getProperty(Pid) const override { return PropertyValue(); }
    bool setProperty(Pid, const PropertyValue&) override { return false; }

    virtual bool isMaster() const { return false; }
    virtual MasterScore* masterScore() const { return m_masterScore; }
    void setMasterScore(MasterScore* s) { m_masterScore = s; }
    virtual UndoStack* undoStack() const;

    const MStyle& style() const { return *m_style; }
    MStyle& style() { return *m_style; }
    void setStyle(const MStyle& s);

    RootItem* rootItem() const { return m_rootItem; }

    const std::vector<Staff*>& staves() const { return m_staves; }
    size_t nstaves() const { return m_staves.size(); }
    size_t ntracks() const { return m_staves.size() * 4; }
    Staff* staff(size_t idx) const { return idx < m_staves.size() ? m_staves[idx] : nullptr; }
    void appendStaff(Staff* st) { m_staves.push_back(st); }
    const std::vector<Staff*>& systemObjectStaves() const { return m_systemObjectStaves; }
    void addSystemObjectStaff(Staff* st) { m_systemObjectStaves.push_back(st); }
    const std::vector<Part*>& parts() const { return m_parts; }
    void appendPart(Part* p) { m_parts.push_back(p); }

    bool isPaletteScore() const { return m_paletteMode; }
    void setPaletteMode(bool v) { m_paletteMode = v; }
    bool printing() const { return m_printing; }
    void setPrinting(bool v) { m_printing = v; }
    bool showInvisible() const { return m_showInvisible; }
    void setShowInvisible(bool v) { m_showInvisible = v; }

    IEngravingElementsProvider* elementsProvider() const { return m_elementsProvider; }
    void setElementsProvider(IEngravingElementsProvider* p) { m_elementsProvider = p; }
    const IEngravingConfiguration* configuration() const { return m_configuration; }
    void setConfiguration(const IEngravingConfiguration* c) { m_configuration = c; }

    const ivra::modularity::ContextPtr& iocContext() const { return m_iocContext; }
    void setIocContext(const ivra::modularity::ContextPtr& ctx) { m_iocContext = ctx; }

    IEngravingFontPtr engravingFont() const { return m_engravingFont; }
    void setEngravingFont(IEngravingFontPtr f) { m_engravingFont = std::move(f); }

    // The command state
    void onElementDestruction(EngravingItem* e);
    void undo(UndoCommand* cmd, EditData* ed = nullptr) const;
    void deselect(EngravingItem* e);
    const std::vector<EngravingItem*>& selection() const { return m_selection; }
    void select(EngravingItem* e);
    void setLayout(const Fraction& tick, staff_idx_t staffIdx, const EngravingItem* e = nullptr);
    void setLayout(const Fraction& tick1, const Fraction& tick2, staff_idx_t staffIdx1, staff_idx_t staffIdx2,
                   const EngravingItem* e = nullptr);
    void setLayoutAll(staff_idx_t staff = orva::nidx, const EngravingItem* e = nullptr);
    bool layoutAllRequested() const { return m_layoutAll; }
    const Fraction& layoutStartTick() const { return m_layoutStart; }
    const Fraction& layoutEndTick() const { return m_layoutEnd; }
    Fraction endTick() const { return m_endTick; }
    void setEndTick(const Fraction& t) { m_endTick = t; }
    void addRefresh(const orva::RectF& r) { m_refresh = m_refresh.united(r); }
    const orva::RectF& refresh() const { return m_refresh; }
    ShowAnchors& showAnchors() { return m_showAnchors; }
    void resetShowAnchors() { m_showAnchors.reset(); }

    EngravingItem* firstElement(bool frame = true);

    // Undoable structure changes
    void undoAddElement(EngravingItem* element, bool addToLinkedStaves = true, bool ctrlModifier = false,
                        EngravingItem* elementToRelink = nullptr);
    void undoRemoveElement(EngravingItem* element, bool removeLinked = true);
    bool undoPropertyChanged(EngravingObject* e, Pid t, const PropertyValue& st, PropertyFlags ps = PropertyFlags::NOSTYLE);

private:
    MasterScore* m_masterScore = nullptr;
    std::unique_ptr<MStyle> m_style;
    RootItem* m_rootItem = nullptr;
    std::vector<Staff*> m_staves;
    std::vector<Staff*> m_systemObjectStaves;
    std::vector<Part*> m_parts;
    bool m_paletteMode = false;
    bool m_printing = false;
    bool m_showInvisible = true;
    IEngravingElementsProvider* m_elementsProvider = nullptr;
    const IEngravingConfiguration* m_configuration = nullptr;
    IEngravingFontPtr m_engravingFont;
    ivra::modularity::ContextPtr m_iocContext;
    std::vector<EngravingItem*> m_selection;
    bool m_layoutAll = false;
    Fraction m_layoutStart = Fraction(-1, 1);
    Fraction m_layoutEnd = Fraction(-1, 1);
    Fraction m_endTick = Fraction(0, 1);
    orva::RectF m_refresh;
    ShowAnchors m_showAnchors;
};
}
