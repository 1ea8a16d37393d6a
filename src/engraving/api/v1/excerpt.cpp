/*
 * Wraps an excerpt for scripts: partScore wraps its score as score-owned, title converts its name,
 * and a null excerpt wraps to null.
 */
#include "excerpt.h"

#include "engraving/dom/excerpt.h"
#include "engraving/dom/score.h"

#include "elements.h"
#include "score.h"

namespace tes::engraving::apiv1 {
Excerpt* excerptWrap(tes::engraving::Excerpt* e)
{
    return e ? toScript(new Excerpt(e)) : nullptr;
}

Score* Excerpt::partScore() const
{
    return wrap<Score, tes::engraving::Score>(m_excerpt->excerptScore(), Ownership::SCORE_OWNED);
}

QString Excerpt::title() const
{
    return m_excerpt->name().toQString();
}
}
