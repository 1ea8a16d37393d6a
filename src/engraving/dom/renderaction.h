/*
 * Declares the steps that make up a chord-symbol render list. Each action reports its kind through
 * actionType and holds only that kind's data: text to set, a pen offset, an x-height step, a saved
 * position to push or pop, a scale factor, or a parenthesis side. Variants that differ by a single
 * flag are subclasses that report the same kind and set the flag through a protected constructor:
 * width-only text, scaled moves and x-height steps, and pops of one axis. A reader therefore
 * switches on the kind and then reads the flag.
 */
#pragma once

// The steps of a chord-symbol drawing program. Actions are immutable once made and
// are shared between the lists that hold them.

#include <cmath>
#include <memory>
#include <vector>

#include "global/types/geometry.h"
#include "global/types/string.h"

namespace tes::engraving {
class RenderAction
{
public:
    // Several classes share one kind: RenderActionMoveScaled reports MOVE, and both parenthesis
    // classes report PAREN.
    enum class RenderActionType : uint8_t {
        SET = 0,
        MOVE,
        MOVEXHEIGHT,
        PUSH,
        POP,
        NOTE,
        ACCIDENTAL,
        STOPHALIGN,
        SCALE,
        PAREN,
    };

    virtual RenderActionType actionType() const = 0;
    // The default prints only the kind's name; the classes that hold data override it.
    virtual void print() const;
    virtual ~RenderAction() = default;

    //! The debug name of a kind ("SET", "MOVE", ...).
    static const char* typeName(RenderActionType t);

protected:
    //! One debug line "%10s %s" with the kind's name and the text; nothing below debug level.
    static void print(RenderActionType type, const orva::String& info);
};

using RenderActionPtr = std::shared_ptr<const RenderAction>;
using RenderActionList = std::vector<RenderActionPtr>;

class RenderActionSet : public RenderAction
{
public:
    // Passing render as false means the text is measured but not drawn, which is what
    // RenderActionMoveTextWidth does.
    explicit RenderActionSet(const orva::String& text, bool render = true)
        : m_text(text), m_renderText(render) {}
    RenderActionType actionType() const override { return RenderActionType::SET; }
    void print() const override;

    const orva::String& text() const { return m_text; }
    bool renderText() const { return m_renderText; }

private:
    orva::String m_text;
    bool m_renderText = true;
};

//! Advances the pen by the width of the text without drawing it.
class RenderActionMoveTextWidth : public RenderActionSet
{
public:
    explicit RenderActionMoveTextWidth(const orva::String& text)
        : RenderActionSet(text, false) {}
};

class RenderActionMove : public RenderAction
{
public:
    // Any x or y that is not finite is stored as 0.
    RenderActionMove(double x, double y);
    RenderActionType actionType() const override { return RenderActionType::MOVE; }
    void print() const override;

    const orva::PointF& vec() const { return m_vec; }
    bool scaled() const { return m_scaled; }

protected:
    // Protected, so a scaled move is made through RenderActionMoveScaled.
    RenderActionMove(double x, double y, bool scaled);

private:
    orva::PointF m_vec;
    // True only for moves built through the protected constructor, as RenderActionMoveScaled does.
    bool m_scaled = false;
};

class RenderActionMoveScaled : public RenderActionMove
{
public:
    RenderActionMoveScaled(double x, double y)
        : RenderActionMove(x, y, true) {}
};

class RenderActionMoveXHeight : public RenderAction
{
public:
    // The up flag gives the direction of the x-height step.
    explicit RenderActionMoveXHeight(bool up = true)
        : m_up(up) {}
    RenderActionType actionType() const override { return RenderActionType::MOVEXHEIGHT; }
    void print() const override;

    bool up() const { return m_up; }
    bool scaled() const { return m_scaled; }

protected:
    // Protected, so the scaled variant is made through RenderActionMoveXHeightScaled.
    RenderActionMoveXHeight(bool up, bool scaled)
        : m_up(up), m_scaled(scaled) {}

private:
    bool m_up = true;
    bool m_scaled = false;
};

class RenderActionMoveXHeightScaled : public RenderActionMoveXHeight
{
public:
    explicit RenderActionMoveXHeightScaled(bool up = true)
        : RenderActionMoveXHeight(up, true) {}
};

// Carries no data: the kind alone is the whole action.
class RenderActionPush : public RenderAction
{
public:
    RenderActionType actionType() const override { return RenderActionType::PUSH; }
};

class RenderActionPop : public RenderAction
{
public:
    RenderActionPop() = default;
    RenderActionType actionType() const override { return RenderActionType::POP; }
    void print() const override;

    bool popX() const { return m_popX; }
    bool popY() const { return m_popY; }

protected:
    // Protected, so a one-axis pop is made through RenderActionPopX or RenderActionPopY.
    RenderActionPop(bool x, bool y)
        : m_popX(x), m_popY(y) {}

private:
    // Both flags are true for a plain pop; RenderActionPopX keeps only x and RenderActionPopY
    // keeps only y.
    bool m_popX = true;
    bool m_popY = true;
};

class RenderActionPopX : public RenderActionPop
{
public:
    RenderActionPopX()
        : RenderActionPop(true, false) {}
};

class RenderActionPopY : public RenderActionPop
{
public:
    RenderActionPopY()
        : RenderActionPop(false, true) {}
};

// NOTE and ACCIDENTAL carry no data, only their kind.
class RenderActionNote : public RenderAction
{
public:
    RenderActionType actionType() const override { return RenderActionType::NOTE; }
};

class RenderActionAccidental : public RenderAction
{
public:
    RenderActionType actionType() const override { return RenderActionType::ACCIDENTAL; }
};

//! Leaves the rest of the list out of the horizontal alignment.
class RenderActionStopHAlign : public RenderAction
{
public:
    RenderActionType actionType() const override { return RenderActionType::STOPHALIGN; }
};

class RenderActionScale : public RenderAction
{
public:
    //! A scale that is not a finite number (as 1 / 0 from an unset stacked-modifier scale) scales nothing.
    explicit RenderActionScale(double scale)
        : m_scale(std::isfinite(scale) ? scale : 1.0) {}
    RenderActionType actionType() const override { return RenderActionType::SCALE; }
    void print() const override;

    double scale() const { return m_scale; }

private:
    double m_scale = 1.0;
};

class RenderActionParen : public RenderAction
{
public:
    // There is no zero value: the two sides are 1 and 2.
    enum class Direction : uint8_t {
        LEFT = 1,
        RIGHT = 2,
    };

    RenderActionType actionType() const override { return RenderActionType::PAREN; }
    void print() const override;
    // Each concrete subclass fixes the side, so the side never changes after the action is made.
    virtual Direction direction() const = 0;
};

class RenderActionParenLeft : public RenderActionParen
{
public:
    Direction direction() const override { return Direction::LEFT; }
};

class RenderActionParenRight : public RenderActionParen
{
public:
    Direction direction() const override { return Direction::RIGHT; }
};
}
