// Whole-score facts: the scores of a master, unique staves, spanners, time insertion
// and the score's key.

#include <algorithm>
#include <cmath>

#include "engraving/automation/iautomation.h"

#include "key.h"
#include "linkedobjects.h"
#include "masterscore.h"
#include "excerpt.h"
#include "part.h"
#include "repeatlist.h"
#include "score.h"
#include "spanner.h"
#include "staff.h"
#include "stafftype.h"

using namespace tes::engraving;

std::vector<Score*> Score::scoreList() const
{
    std::vector<Score*> scores;
    MasterScore* ms = masterScore();
    if (!ms) {
        scores.push_back(const_cast<Score*>(this));
        return scores;
    }
    scores.reserve(ms->excerpts().size() + 1);
    scores.push_back(ms);
    for (const Excerpt* ex : ms->excerpts()) {
        if (ex && ex->excerptScore()) {
            scores.push_back(ex->excerptScore());
        }
    }
    return scores;
}

std::vector<staff_idx_t> Score::uniqueStaves() const
{
    std::vector<staff_idx_t> result;
    const std::vector<Staff*>& all = staves();
    for (staff_idx_t i = 0; i < all.size(); ++i) {
        const LinkedObjects* links = all[i]->links();
        const bool linkedToListed = links && std::any_of(result.begin(), result.end(), [&](staff_idx_t listed) {
            return links->contains(all[listed]);
        });
        if (!linkedToListed) {
            result.push_back(i);
        }
    }
    return result;
}

std::vector<Spanner*> Score::spannerList() const
{
    std::vector<Spanner*> list;
    list.reserve(m_spanner.size());
    for (const auto& entry : m_spanner.map()) {
        list.push_back(entry.second);
    }
    return list;
}

bool Score::isSpannerStartEnd(const Fraction& tick, track_idx_t track) const
{
    for (const auto& entry : m_spanner.map()) {
        const Spanner* sp = entry.second;
        if (sp->track() != track) {
            continue;
        }
        if (sp->tick() == tick || sp->tick2() == tick) {
            return true;
        }
    }
    return false;
}

void Score::insertTime(const Fraction& tick, const Fraction& len)
{
    // The staves' key and clef maps and the parts' instrument changes are kept by tick:
    // they move with the time.
    for (Staff* st : staves()) {
        st->insertTime(tick, len);
    }
    for (Part* p : parts()) {
        p->insertTime(tick, len);
    }

    // Automation curves are kept by unrolled tick: only the master score holds them.
    IAutomation* curves = isMaster() ? automation() : nullptr;
    // Curves follow the expanded playback order; the ties are left to the command's end.
    const RepeatList* rl = curves && !curves->isEmpty() ? repeatList(true, false) : nullptr;
    // A length, not a tick: -1/1 is a whole note removed, not the tick -1.
    const int l = len < Fraction(0, 1) ? -(-len).ticks() : len.ticks();
    if (!rl || l == 0) {
        return;
    }
    const int utick = rl->tick2utick(tick.ticks());
    if (l < 0) {
        // The removed time begins at the tick: its curve points go, later ones move back.
        curves->removeTicks(utick, utick - l - 1);
    } else {
        curves->moveTicks(utick, l);
    }
}

Key Score::keysig() const
{
    for (const Staff* st : staves()) {
        const KeySigEvent ev = st->keySigEvent(Fraction(0, 1));
        const StaffType* type = st->staffType(Fraction(0, 1));
        if (type && type->group() != StaffGroup::PERCUSSION && !ev.isAtonal()) {
            return ev.concertKey();
        }
    }
    return Key::C;
}

namespace {
int queriesPlayingSeconds(const Score* score, const RepeatList* list)
{
    if (!list || list->empty()) {
        return 0;
    }
    const RepeatSegment* last = list->back();
    const int end = last->utick + last->len();
    const RepeatList* current = score->repeatList();
    const double seconds = current ? current->utick2utime(end) : 0.0;
    // Whole seconds, halves to even.
    return static_cast<int>(std::nearbyint(seconds));
}
}

int Score::duration()
{
    MasterScore* ms = masterScore();
    return ms ? queriesPlayingSeconds(this, ms->repeatList(true, true)) : 0;
}

int Score::durationWithoutRepeats()
{
    MasterScore* ms = masterScore();
    return ms ? queriesPlayingSeconds(this, ms->repeatList(false, true)) : 0;
}
