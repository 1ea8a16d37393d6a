#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engraving/dom/location.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/rw/read460/readcontext.h"

namespace tes::engraving {
class LinkedObjects;
class Score;
class Staff;
}

namespace tes::engraving::read410 {
//! The state of one read of format 4.10 XML. The readers are those of the current format;
//! this context switches them to the 4.10 rules and keeps the link table that joins linked
//! copies by the location of their main copy. The format 4.00 context builds on it.
class ReadContext : public read460::ReadContext
{
public:
    explicit ReadContext(Score* score);
    ~ReadContext() override;

    // ---- Links of linked copies, by the location of the main copy ----
    //! The table becomes a copy of the given one, bookkeeping included.
    void initLinks(const rw::ReadLinks& links);
    const rw::ReadLinks& readLinks() const { return m_links; }
    //! Hands the table over (the context's own is left empty).
    rw::ReadLinks takeLinks();
    //! Records the main copy's link list under its staff and location.
    void addLink(Staff* staff, LinkedObjects* link, const Location& location);
    //! The link list of the main copy at the location; null when there is none.
    LinkedObjects* getLink(bool masterScore, const Location& location, int indexDiff);

protected:
    void forgetLinks(const std::vector<const LinkedObjects*>& links) override;

private:
    void updateLastLinked(const Location& location);

    // The first entry of each location in each list of the link table, so that a part score
    // finds its main copies without scanning the lists (they grow with the score).
    struct LinkKey {
        int staff;
        int voice;
        int measure;
        int64_t num;
        int64_t den;
        int grace;
        int note;
        bool operator==(const LinkKey& o) const
        {
            return staff == o.staff && voice == o.voice && measure == o.measure && num == o.num && den == o.den
                   && grace == o.grace && note == o.note;
        }
    };
    struct LinkKeyHash {
        size_t operator()(const LinkKey& k) const noexcept;
    };
    using FirstIndex = std::unordered_map<LinkKey, size_t, LinkKeyHash>;
    static LinkKey linkKey(const Location& l);
    FirstIndex& firstIndex(int key);
    void resetLinkIndex() { m_linkIndex.clear(); }

    rw::ReadLinks m_links;
    std::unordered_map<int, FirstIndex> m_linkIndex;
};
}
