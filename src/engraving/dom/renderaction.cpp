/*
 * Prints each chord-symbol render action for debugging and keeps move offsets finite. Every action
 * prints one debug line made of its kind's name from typeName and a short text of its own data:
 * the SET text in angle brackets, the move offset, the x-height direction, the axes a pop
 * restores, the scale, or the parenthesis side. Kinds that carry no data print their name alone
 * through the base print().
 */
#include "renderaction.h"

#include <cmath>
#include <cstdio>

#include "global/log.h"

using namespace orva;

namespace tes::engraving {
namespace {
// NaN or infinity becomes 0, so a move never carries a coordinate that is not finite.
double renderActionFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}
}

const char* RenderAction::typeName(RenderActionType t)
{
    switch (t) {
    case RenderActionType::SET: return "SET";
    case RenderActionType::MOVE: return "MOVE";
    case RenderActionType::MOVEXHEIGHT: return "MOVEXHEIGHT";
    case RenderActionType::PUSH: return "PUSH";
    case RenderActionType::POP: return "POP";
    case RenderActionType::NOTE: return "NOTE";
    case RenderActionType::ACCIDENTAL: return "ACCIDENTAL";
    case RenderActionType::STOPHALIGN: return "STOPHALIGN";
    case RenderActionType::SCALE: return "SCALE";
    case RenderActionType::PAREN: return "PAREN";
    }
    // Reached only for a value outside the listed enumerators; such a kind gets an empty name.
    return "";
}

void RenderAction::print(RenderActionType type, const String& info)
{
    LOGD("%10s %s", typeName(type), info.toStdString().c_str());
}

void RenderAction::print() const
{
    print(actionType(), String());
}

void RenderActionSet::print() const
{
    // For example, the text maj prints as <maj>.
    RenderAction::print(actionType(), String(u"<") + m_text + String(u">"));
}

RenderActionMove::RenderActionMove(double x, double y)
    : m_vec(renderActionFinite(x), renderActionFinite(y))
{
}

RenderActionMove::RenderActionMove(double x, double y, bool scaled)
    : m_vec(renderActionFinite(x), renderActionFinite(y)), m_scaled(scaled)
{
}

void RenderActionMove::print() const
{
    // Both coordinates use precision 6; a scaled move gets the word SCALED in front.
    const String xy = String(u"%1 %2").arg(String::number(m_vec.x(), 6), String::number(m_vec.y(), 6));
    RenderAction::print(actionType(), m_scaled ? String(u"SCALED ") + xy : xy);
}

void RenderActionMoveXHeight::print() const
{
    RenderAction::print(actionType(), String(u"up: %1").arg(m_up ? 1 : 0));
}

void RenderActionPop::print() const
{
    // A RenderActionPopX prints "pop x: 1 pop y: 0".
    RenderAction::print(actionType(), String(u"pop x: %1 pop y: %2").arg(m_popX ? 1 : 0, m_popY ? 1 : 0));
}

void RenderActionScale::print() const
{
    RenderAction::print(actionType(), String::number(m_scale, 6));
}

void RenderActionParen::print() const
{
    RenderAction::print(actionType(), String(u"direction: %1").arg(String(direction() == Direction::LEFT ? u"left" : u"right")));
}
}
