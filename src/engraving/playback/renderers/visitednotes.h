#pragma once

// The notes a walk along ties or bends has passed, so that a loop in a broken chain ends it.
// Chains are short and such walks run for most tied notes: the first few notes stay inline,
// and only a long chain takes a hash set.

#include <array>
#include <cstddef>
#include <unordered_set>

namespace tes::engraving {
class Note;

class VisitedNotes
{
public:
    VisitedNotes() = default;
    explicit VisitedNotes(const Note* first) { insert(first); }

    bool contains(const Note* note) const
    {
        for (size_t i = 0; i < m_size; ++i) {
            if (m_inline[i] == note) {
                return true;
            }
        }
        return !m_more.empty() && m_more.count(note) > 0;
    }

    //! Adds the note; false when it was there already.
    bool insert(const Note* note)
    {
        if (contains(note)) {
            return false;
        }
        if (m_size < m_inline.size()) {
            m_inline[m_size++] = note;
        } else {
            m_more.insert(note);
        }
        return true;
    }

private:
    std::array<const Note*, 8> m_inline {};
    size_t m_size = 0;
    std::unordered_set<const Note*> m_more;
};
}
