#pragma once

// A part definition of a master score: its name, the parts it shows and the
// part score built from them.

#include <vector>

#include "global/types/string.h"

namespace tes::engraving {
class MasterScore;
class Part;
class Score;

class Excerpt
{
public:
    explicit Excerpt(MasterScore* masterScore = nullptr)
        : m_masterScore(masterScore) {}
    Excerpt(const Excerpt&) = delete;
    Excerpt& operator=(const Excerpt&) = delete;

    MasterScore* masterScore() const { return m_masterScore; }
    //! The part score built from this definition; null until it is made.
    Score* excerptScore() const { return m_excerptScore; }
    void setExcerptScore(Score* s) { m_excerptScore = s; }
    const orva::String& name() const { return m_name; }
    void setName(const orva::String& name) { m_name = name; }
    const std::vector<Part*>& parts() const { return m_parts; }
    void setParts(const std::vector<Part*>& parts) { m_parts = parts; }
    bool inited() const { return m_inited; }
    void setInited(bool v) { m_inited = v; }

private:
    MasterScore* m_masterScore = nullptr;
    Score* m_excerptScore = nullptr;
    orva::String m_name;
    std::vector<Part*> m_parts;
    bool m_inited = false;
};
}
