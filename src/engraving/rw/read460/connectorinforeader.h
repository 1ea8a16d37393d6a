#pragma once

#include <memory>

#include "global/allocator.h"

#include "engraving/dom/connector.h"

namespace tes::engraving {
class ChordRest;
class EngravingItem;
class EngravingObject;
class Measure;
class Note;
class Score;
class XmlReader;
}

namespace tes::engraving::read460 {
class ReadContext;

//! One "Spanner" element of a file: the piece of a spanner written at one of its ends,
//! with where its other pieces are. The start piece normally carries the spanner item,
//! which the chain's first piece owns until the finished chain is added to the score.
class ConnectorInfoReader final : public ConnectorInfo
{
    OBJECT_ALLOCATOR(engraving, ConnectorInfoReader)

public:
    //! A piece read inside an item (measure, chord or rest, note) on the track.
    ConnectorInfoReader(XmlReader& e, ReadContext& ctx, EngravingItem* current, int track = -1);
    //! A piece read at score level (pasted staff data): its location is the context's.
    ConnectorInfoReader(XmlReader& e, ReadContext& ctx, Score* current, int track = -1);
    ~ConnectorInfoReader() override;

    ConnectorInfoReader* prev() const { return static_cast<ConnectorInfoReader*>(m_prev); }
    ConnectorInfoReader* next() const { return static_cast<ConnectorInfoReader*>(m_next); }
    ConnectorInfoReader* start() { return static_cast<ConnectorInfoReader*>(ConnectorInfo::start()); }
    ConnectorInfoReader* end() { return static_cast<ConnectorInfoReader*>(ConnectorInfo::end()); }

    //! The connector of the chain's first piece; null for a ring.
    EngravingItem* connector();
    const EngravingItem* connector() const;
    //! Takes the connector out of the chain and hands it over.
    EngravingItem* releaseConnector();
    //! The item or score the piece was read in; its element type chooses how it attaches.
    EngravingObject* connectorReceiver() const { return m_connectorReceiver; }

    //! False when the element is unusable (a child before any connector that names no type).
    bool read();
    void readEndpointLocation(Location& l);
    //! Completes the current location and makes the previous and next ones absolute.
    void update();
    //! Attaches every piece of the finished chain; a spanner that no piece could attach
    //! (a type its anchors do not take) is deleted.
    void addToScore(bool pasteMode);

    //! The reader's current tick.
    Fraction curTick() const;

    //! Reads the element; a usable piece goes to the context's pending list.
    static void readConnector(std::shared_ptr<ConnectorInfoReader> info, XmlReader& e, ReadContext& ctx);

    //! Attach one piece; true when the piece handed the spanner to an owner (score, note).
    static bool readAddConnector(ChordRest* item, ConnectorInfoReader* info, bool pasteMode);
    static bool readAddConnector(Measure* item, ConnectorInfoReader* info, bool pasteMode);
    static bool readAddConnector(Note* item, ConnectorInfoReader* info, bool pasteMode);
    static bool readAddConnector(Score* item, ConnectorInfoReader* info, bool pasteMode);

    XmlReader& reader() const { return *m_reader; }
    ReadContext& context() const { return *m_ctx; }

private:
    XmlReader* m_reader = nullptr;
    ReadContext* m_ctx = nullptr;
    EngravingItem* m_connector = nullptr;
    EngravingObject* m_connectorReceiver = nullptr;
};
}
