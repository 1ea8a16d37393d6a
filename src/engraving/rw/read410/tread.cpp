/*
 * Reads the link marks of items and staves in format 4.10 files. A "linkedMain" mark starts a new
 * link list headed by the item and records it in the context under the item's staff and current
 * location. Any other mark reads the main copy's location relative to the current one, moved onto
 * the main staff when the staff is linked, and looks the list up through the context, so main
 * copies must be read before their linked copies. A staff link joins a staff to a master-score
 * staff given by its one-based number.
 */
#include "tread.h"

#include "global/log.h"

#include "engraving/dom/engravingitem.h"
#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/location.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/rw/xmlreader.h"

#include "readcontext.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read410 {
void TRead::readItemLinks(EngravingItem* item, XmlReader& e, ReadContext& ctx)
{
    Staff* staff = item->staff();
    // An item without a staff takes the staff of the context's current track, at track / kVoices.
    if (!staff && ctx.score()) {
        const size_t track = ctx.track();
        if (track != nidx) {
            staff = ctx.score()->staff(track / kVoices);
        }
    }
    if (!staff) {
        LOGW() << "EngravingItem::readProperties: linked element's staff not found (" << item->typeName() << ")";
        e.skipCurrentElement();
        return;
    }

    if (e.name() == "linkedMain") {
        // An item that already has links keeps them, and the element is skipped.
        if (item->links()) {
            // A second mark: the item already heads the list other items are linked to.
            LOGW() << "EngravingItem::readProperties: " << item->typeName() << " is linked twice; the second mark is ignored";
            e.readNext();
            return;
        }
        LinkedObjects* links = new LinkedObjects();
        item->setLinks(links);
        links->push_back(item);
        ctx.addLink(staff, links, ctx.location(true));
        e.readNext();
        return;
    }

    Location mainLoc = ctx.location(true);
    bool locationInMaster = false;
    // When the staff's main element is a staff, that staff's index replaces the current one. That
    // staff's score also decides whether the master's lists are searched.
    if (staff->links()) {
        if (EngravingObject* mainObj = staff->links()->mainElement(); mainObj && mainObj->type() == ElementType::STAFF) {
            Staff* mainStaff = static_cast<Staff*>(mainObj);
            mainLoc.setStaff(int(mainStaff->idx()));
            locationInMaster = mainStaff->score() && mainStaff->score()->isMaster();
        }
    }
    Location loc = mainLoc;
    int indexDiff = 0;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "score") {
            // "same" means the main copy sits in the item's own score.
            if (e.readText() == u"same") {
                locationInMaster = item->score() && item->score()->isMaster();
            }
        } else if (tag == "location") {
            // The location is read as relative and made absolute against mainLoc. Without a
            // "location" element, mainLoc itself is looked up.
            loc = Location::relativeFromHere();
            read(&loc, e, ctx);
            loc.toAbsolute(mainLoc);
        } else if (tag == "indexDiff") {
            indexDiff = e.readInt();
        } else {
            e.unknown();
        }
    }
    if (LinkedObjects* link = ctx.getLink(locationInMaster, loc, indexDiff)) {
        EngravingObject* linked = link->mainElement();
        // The item is linked only when the main copy has the same type.
        if (linked && linked->type() == item->type()) {
            item->linkTo(linked);
        } else {
            LOGW() << "EngravingItem::readProperties: linked elements have different types: " << item->typeName()
                   << ", " << (linked ? linked->typeName() : "none") << ". Input file corrupted?";
        }
    }
    if (!item->links()) {
        LOGW() << "EngravingItem::readProperties: could not link " << item->typeName() << " at staff " << loc.staff() + 1;
    }
}

void TRead::readStaffLink(Staff* s, XmlReader& e, read460::ReadContext& ctx)
{
    // Checked before counting from 0: the lowest int has no number below it.
    const int number = e.readInt();
    // Example: 3 names the master's third staff (index 2). Zero or negative numbers give -1, which
    // means no target.
    const int v = number > 0 ? number - 1 : -1;
    Score* score = ctx.score() ? ctx.score() : s->score();
    MasterScore* master = score ? score->masterScore() : nullptr;
    Staff* target = (master && v >= 0 && size_t(v) < master->nstaves()) ? master->staff(size_t(v)) : nullptr;
    // On a second "linkedTo", the staff keeps its links when the mark names no new staff.
    // Otherwise it unlinks before taking the new target.
    if (s->links()) {
        LOGD() << "Staff::readProperties: multiple <linkedTo> tags";
        // A link to the staff itself would only cut the staff from the links it has.
        if (!target || target == s || s->isLinked(target)) {
            return;
        }
        s->unlink();
    }
    if (target && target != s) {
        s->linkTo(target);
    } else if (!target && score && !score->isMaster()) {
        LOGD() << "staff " << v << " not found in parent";
    }
}
}
