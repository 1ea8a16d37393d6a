#include "score.h"

#include "global/log.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"

#include "elements.h"

namespace tes::engraving::apiv1 {
Score::Score(tes::engraving::Score* s, Ownership own)
    : ScoreElement(s, own), Contextable(s ? s->iocContext() : ivra::modularity::ContextPtr())
{
}

tes::engraving::Score* Score::score() const
{
    return static_cast<tes::engraving::Score*>(m_element);
}

notation::INotationPtr Score::notation() const
{
    const auto& ctx = globalContext.get();
    return ctx ? ctx->currentNotation() : nullptr;
}

int Score::npages() const
{
    return static_cast<int>(score()->npages());
}

int Score::nstaves() const
{
    return static_cast<int>(score()->nstaves());
}

int Score::nmeasures() const
{
    return score()->nmeasures();
}

Measure* Score::firstMeasure() const
{
    return wrap<Measure, tes::engraving::Measure>(score()->firstMeasure(), Ownership::SCORE_OWNED);
}

Measure* Score::lastMeasure() const
{
    return wrap<Measure, tes::engraving::Measure>(score()->lastMeasure(), Ownership::SCORE_OWNED);
}

int Score::layoutMode() const
{
    return static_cast<int8_t>(score()->layoutMode());
}

void Score::setLayoutMode(int mode)
{
    // The score keeps the mode in 8 bits; a value that is no layout mode after the cut
    // would leave the layout with a mode it has no branch for.
    const int cut = mode & 0xff;
    if (cut > static_cast<int>(LayoutMode::HORIZONTAL_FIXED)) {
        LOGW() << "PluginAPI::Score::setLayoutMode: invalid layout mode: " << mode;
        return;
    }
    score()->setLayoutMode(static_cast<LayoutMode>(cut));
}

QString Score::metaTag(const QString& tag) const
{
    const orva::String t = orva::String::fromQString(tag);
    const auto& own = score()->metaTags();
    const auto it = own.find(t);
    if (it != own.end()) {
        return it->second.toQString();
    }
    const MasterScore* master = score()->masterScore();
    if (master && master != score()) {
        const auto& tags = master->metaTags();
        const auto mit = tags.find(t);
        if (mit != tags.end()) {
            return mit->second.toQString();
        }
    }
    return QString();
}

void Score::setMetaTag(const QString& tag, const QString& val)
{
    score()->setMetaTag(orva::String::fromQString(tag), orva::String::fromQString(val));
}

Measure* Score::tick2measure(Fraction* tick) const
{
    if (!tick) {
        LOGW() << "tick2measure: tick is null";
        return nullptr;
    }
    const tes::engraving::Fraction& f = tick->fraction();
    if (f.denominator() == 0 || f.numerator() < 0) {
        return nullptr;
    }
    return wrap<Measure, tes::engraving::Measure>(score()->tick2measure(f), Ownership::SCORE_OWNED);
}
}
