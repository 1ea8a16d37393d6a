#pragma once

#include <map>
#include <string>
#include <vector>

#include <QVariant>

#include "global/async/notification.h"
#include "global/modularity/imoduleinterface.h"

namespace orva::ui {
// The theme values the engraving and notation layers read, by integer style key.
enum ThemeStyleKey : int {
    // The primary font colour, as colour text such as "#111132".
    FONT_PRIMARY_COLOR = 11,
};

// One interface theme: its code ("light", "dark", "high_contrast_black", ...) and its
// values by style key. A key the theme does not set is absent from the map.
struct ThemeInfo {
    std::string codeKey;
    std::map<int, QVariant> values;
};

// Which of the interface's font sizes is asked for.
enum class FontSizeType : int {
    BODY = 0,
};

// The host application's user-interface settings: theme, interface fonts, scaling and the
// screen's resolution. No implementation is part of this program and none is registered
// in the preview: every caller has its own answer for a missing service.
class IUiConfiguration : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IUiConfiguration)

public:
    virtual ~IUiConfiguration() = default;

    virtual const ThemeInfo& currentTheme() const = 0;
    virtual bool isDarkMode() const = 0;
    virtual bool isHighContrast() const = 0;
    // Sent after every change of the current theme.
    virtual ivra::async::Notification currentThemeChanged() const = 0;

    // The interface's text font.
    virtual std::string fontFamily() const = 0;
    // A point size.
    virtual int fontSize(FontSizeType type = FontSizeType::BODY) const = 0;
    // The font of the interface's icons.
    virtual std::string iconsFontFamily() const = 0;

    // The interface scaling factor; 1.0 is unscaled.
    virtual double guiScaling() const = 0;
    // The screen's logical resolution in dots per inch.
    virtual double physicalDpi() const = 0;

    // The music fonts' names (each font's name followed by the same name plus " Text"),
    // which the interface must not offer as text fonts.
    virtual void setNonTextFonts(const std::vector<std::string>& fonts) = 0;
};
}
