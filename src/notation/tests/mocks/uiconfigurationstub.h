#pragma once

#include <string>
#include <vector>

#include "global/modularity/ioc.h"
#include "ui/iuiconfiguration.h"

namespace tes::notation::testing {
//! A user-interface configuration whose answers the test sets directly. Changing the theme
//! through setTheme sends the theme-change notification, as a real one does.
class UiConfigurationStub : public orva::ui::IUiConfiguration
{
public:
    const orva::ui::ThemeInfo& currentTheme() const override { return m_theme; }
    bool isDarkMode() const override { return m_isDark; }
    bool isHighContrast() const override { return m_isHighContrast; }
    ivra::async::Notification currentThemeChanged() const override { return m_themeChanged; }

    std::string fontFamily() const override { return m_fontFamily; }
    int fontSize(orva::ui::FontSizeType) const override { return m_fontSize; }
    std::string iconsFontFamily() const override { return m_iconsFontFamily; }

    double guiScaling() const override { return m_guiScaling; }
    double physicalDpi() const override { return m_physicalDpi; }

    void setNonTextFonts(const std::vector<std::string>& fonts) override { m_nonTextFonts = fonts; }

    void setTheme(const std::string& code, bool isDark = false, bool isHighContrast = false)
    {
        m_theme.codeKey = code;
        m_isDark = isDark;
        m_isHighContrast = isHighContrast;
        m_themeChanged.notify();
    }

    std::string m_fontFamily = "Inter";
    int m_fontSize = 12;
    std::string m_iconsFontFamily;
    double m_guiScaling = 1.0;
    double m_physicalDpi = 96.0;
    std::vector<std::string> m_nonTextFonts;

private:
    orva::ui::ThemeInfo m_theme { "light", {} };
    bool m_isDark = false;
    bool m_isHighContrast = false;
    ivra::async::Notification m_themeChanged;
};

//! The user interface is a global service that cannot be taken back: every test of the run
//! shares the one stub registered first.
inline UiConfigurationStub* sharedUiConfigurationStub()
{
    auto ioc = ivra::modularity::globalIoc();
    if (!ioc->resolve<orva::ui::IUiConfiguration>("notation_tests", __func__)) {
        ioc->registerExport<orva::ui::IUiConfiguration>("notation_tests", new UiConfigurationStub());
    }
    return dynamic_cast<UiConfigurationStub*>(ioc->resolve<orva::ui::IUiConfiguration>("notation_tests", __func__).get());
}
}
