#pragma once

#include <vector>

#include "engraving/types/idsfwd.h"

#include "engravingitem.h"
#include "key.h"

namespace tes::engraving {
class Segment;

//! A key signature: the sharps or flats at the start of a staff that hold for every note until the
//! next one.
class KeySig : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, KeySig)

public:
    //! One placed accidental of the signature, as the layout fills it.
    struct KeySym {
        SymId sym = SymId {};
        orva::PointF spos;
        orva::PointF pos;
        // Item layout: staff position in half line distances from the top line, x in spaces
        int line = 0;
        double x = 0.0;
    };
    struct LayoutData : public EngravingItem::LayoutData {
        std::vector<KeySym> keySymbols;
    };

    explicit KeySig(Segment* parent);
    //! The copy is never a courtesy signature and shows its naturals.
    KeySig(const KeySig& other);
    KeySig& operator=(const KeySig&) = delete;

    KeySig* clone() const override;
    LayoutData* createLayoutData() const override { return new LayoutData(); }
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }

    //! A courtesy signature at the end of a system or before a repeat.
    bool isCourtesy() const { return m_isCourtesy; }
    void setIsCourtesy(bool v) { m_isCourtesy = v; }
    bool showCourtesy() const { return m_showCourtesy; }
    void setShowCourtesy(bool v) { m_showCourtesy = v; }
    bool hideNaturals() const { return m_hideNaturals; }
    void setHideNaturals(bool v) { m_hideNaturals = v; }

    // The key the signature sets on its staff
    const KeySigEvent& keySigEvent() const { return m_sig; }
    void setKeySigEvent(const KeySigEvent& e) { m_sig = e; }
    //! Replaces the event unless it equals the current one.
    void changeKeySigEvent(const KeySigEvent& e);
    Key key() const { return m_sig.key(); }
    Key concertKey() const { return m_sig.concertKey(); }
    KeyMode mode() const { return m_sig.mode(); }
    bool isCustom() const { return m_sig.custom(); }
    bool isAtonal() const { return m_sig.isAtonal(); }
    //! A fresh event in the concert key; the written key follows the staff's transposition
    //! when the score shows written pitch.
    void setKey(Key key);
    //! A fresh event with the concert key and the written key given.
    void setKey(Key concertKey, Key key);
    void setMode(KeyMode m) { m_sig.setMode(m); }

    bool operator==(const KeySig& k) const { return m_sig == k.m_sig; }
    //! Whether the staff's key changes exactly here.
    bool isChange() const;

    EngravingObject* propertyDelegate(Pid id) override;
    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

    int subtype() const override { return static_cast<int>(m_sig.key()) + 7; }
    orva::TranslatableString subtypeUserName() const override;
    //! A dropped key signature changes the key from here: on this staff with Control, else on every staff.
    bool acceptDrop(EditData& data) const override;
    EngravingItem* drop(EditData& data) override;
    EngravingItem* nextSegmentElement() override;
    EngravingItem* prevSegmentElement() override;
    orva::String accessibleInfo() const override;
    double mag() const override;
    orva::PointF staffOffset() const override;

private:
    //! The item that stands for this courtesy signature: the signature of the next key
    //! segment at the same tick; null when there is none.
    KeySig* courtesyDelegate() const;

    bool m_isCourtesy = false;
    bool m_showCourtesy = true;
    bool m_hideNaturals = false;
    KeySigEvent m_sig;
};
}
