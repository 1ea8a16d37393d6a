#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <QString>

#include "global/actions/actiontypes.h"
#include "global/types/mnemonicstring.h"
#include "global/types/translatablestring.h"

namespace orva::ui {
// Names the part of the user interface in which an action applies. It holds a
// pointer to static text: build it from literals only.
class UiContext
{
public:
    constexpr UiContext() = default;
    constexpr explicit UiContext(const char* name)
        : m_name(name) {}

    const char* name() const { return m_name ? m_name : ""; }

    bool operator==(const UiContext& other) const { return std::strcmp(name(), other.name()) == 0; }
    bool operator!=(const UiContext& other) const { return !operator==(other); }

private:
    const char* m_name = nullptr;
};

// Any context: the action applies everywhere.
inline constexpr UiContext UiCtxAny("UiCtxAny");

// A glyph of the application's icon font.
struct IconCode {
    enum class Code : int32_t {
        None = -1,
    };
};

enum class Checkable : int32_t {
    No = 0,
    Yes = 1,
};

// The description of one user action: its code, where it applies, and how menus and
// buttons show it.
struct UiAction {
    actions::ActionCode code;
    std::vector<std::string> shortcuts;
    UiContext uiCtx;
    std::string scCtx;
    MnemonicString title;
    TranslatableString description;
    IconCode::Code iconCode = IconCode::Code::None;
    QString iconColor;
    Checkable checkable = Checkable::No;

    UiAction() = default;
    UiAction(const actions::ActionCode& code, UiContext ctx, const std::string& scCtx, const MnemonicString& title,
             const TranslatableString& description, IconCode::Code icon, Checkable checkable = Checkable::No)
        : code(code), uiCtx(ctx), scCtx(scCtx), title(title), description(description), iconCode(icon),
        checkable(checkable) {}
    UiAction(const actions::ActionCode& code, UiContext ctx, const std::string& scCtx, const MnemonicString& title,
             const TranslatableString& description, Checkable checkable = Checkable::No)
        : UiAction(code, ctx, scCtx, title, description, IconCode::Code::None, checkable) {}
};

using UiActionList = std::vector<UiAction>;
}
