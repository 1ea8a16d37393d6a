// Canvas appearance: background and foreground colours and wallpapers, score inversion,
// page borders and the colours of cursors, selections and drop targets.

#include "notationconfiguration.h"

#include "global/settings.h"

#include "notationconfiguration_p.h"

using namespace orva;
using namespace tes::notation;
using namespace tes::notation::confkeys;

namespace {
// Every settings read and write in this file goes through this one accessor, so getters read the
// same process-wide Settings instance that the setters change.
Settings* ncaSettings()
{
    return Settings::instance();
}

// A decoded wallpaper and the path it came from. One per canvas layer for the whole
// process: decoding happens only when the path changes. Used from the main thread only.
struct NcaWallpaperCache {
    // The last decoded image. It is a null pixmap when the path is empty or when Qt could not load
    // the file.
    QPixmap pixmap;
    // The path the pixmap was decoded from. It is compared on each request to decide whether to
    // decode again.
    io::path_t path;
};

// A function-local static is built on the first call, so each cache exists once per process and is
// created only when its wallpaper is first asked for.
NcaWallpaperCache& ncaBackgroundCache()
{
    static NcaWallpaperCache cache;
    return cache;
}

// Kept apart from the background cache, so changing one layer's path never drops the other layer's
// decoded image.
NcaWallpaperCache& ncaForegroundCache()
{
    static NcaWallpaperCache cache;
    return cache;
}

// Returns a reference into the cache, which stays valid until the next call for the same layer. An
// empty path clears the image, a new path decodes the file, and the same path reuses the stored
// pixmap. Example: asking twice for path A decodes once. Asking for A, then an empty path, then A
// again decodes twice, because the empty request overwrote the stored path.
const QPixmap& ncaWallpaper(NcaWallpaperCache& cache, const io::path_t& path)
{
    if (path.empty()) {
        cache.pixmap = QPixmap();
    } else if (path != cache.path) {
        cache.pixmap = QPixmap(path.toQString());
    }
    // The path is stored in every branch. After a failed load the failed path is kept, so later
    // requests for it return the null pixmap without trying to load the file again.
    cache.path = path;
    return cache.pixmap;
}

// The voice colours of an engraving configuration without user settings.
QColor ncaFallbackVoiceColor(size_t voice)
{
    // There are five entries. A voice index of 5 or more takes the first entry, so index 7 gets
    // the same colour as voice 0.
    static const char* const colors[] = { "#0065BF", "#007F00", "#C53F00", "#C31989", "#6038FC" };
    return QColor::fromString(QString::fromLatin1(colors[voice < 5 ? voice : 0]));
}

void ncaResetToDefault(const Settings::Key& key)
{
    // Writes the key's default value back with setSharedValue, the same call the setters use.
    ncaSettings()->setSharedValue(key, ncaSettings()->defaultValue(key));
}
}

// Without a user interface the light theme's colour serves: the preview has no theme.
static const Settings::Key& ncaBackgroundKey(const orva::ui::IUiConfiguration* ui)
{
    if (!ui) {
        return kLightScoreBackgroundColor;
    }
    // Matches the theme by exact code key. Any other theme, including an unknown code key, gets
    // the high-contrast white colour.
    const std::string& theme = ui->currentTheme().codeKey;
    if (theme == "light") {
        return kLightScoreBackgroundColor;
    }
    if (theme == "dark") {
        return kDarkScoreBackgroundColor;
    }
    if (theme == "high_contrast_black") {
        return kHcBlackScoreBackgroundColor;
    }
    return kHcWhiteScoreBackgroundColor;
}

// Returns the colour score elements are drawn in. While shouldInvertScore holds this is the
// engraving configuration's inversion colour; otherwise it is its default colour. With no
// engraving configuration it is black.
QColor NotationConfiguration::notationColor() const
{
    if (!engravingConfiguration.get()) {
        return QColor(Qt::black);
    }
    return shouldInvertScore() ? engravingConfiguration.get()->scoreInversionColor().toQColor()
           : engravingConfiguration.get()->defaultColor().toQColor();
}

QColor NotationConfiguration::backgroundColor() const
{
    // Reads the key of the current theme, so each of the four themes keeps its own stored
    // background colour and switching theme switches colours.
    return ncaSettings()->value(ncaBackgroundKey(uiConfiguration.get().get())).toQColor();
}

void NotationConfiguration::setBackgroundColor(const QColor& color)
{
    // Writes only the current theme's key; the colours of the other three themes stay as they
    // were.
    ncaSettings()->setSharedValue(ncaBackgroundKey(uiConfiguration.get().get()), Val(color));
}

io::path_t NotationConfiguration::backgroundWallpaperPath() const
{
    return io::path_t(ncaSettings()->value(kBackgroundWallpaperPath).toString());
}

// Decodes the image only when the stored path differs from the last one served.
const QPixmap& NotationConfiguration::backgroundWallpaper() const
{
    return ncaWallpaper(ncaBackgroundCache(), backgroundWallpaperPath());
}

void NotationConfiguration::setBackgroundWallpaperPath(const io::path_t& path)
{
    ncaSettings()->setSharedValue(kBackgroundWallpaperPath, Val(path.toStdString()));
}

bool NotationConfiguration::backgroundUseColor() const
{
    return ncaSettings()->value(kBackgroundUseColor).toBool();
}

void NotationConfiguration::setBackgroundUseColor(bool value)
{
    ncaSettings()->setSharedValue(kBackgroundUseColor, Val(value));
}

// Resets all four theme colours, not only the current theme's, together with the use-colour flag
// and the wallpaper path.
void NotationConfiguration::resetBackground()
{
    ncaResetToDefault(kLightScoreBackgroundColor);
    ncaResetToDefault(kDarkScoreBackgroundColor);
    ncaResetToDefault(kHcBlackScoreBackgroundColor);
    ncaResetToDefault(kHcWhiteScoreBackgroundColor);
    ncaResetToDefault(kBackgroundUseColor);
    ncaResetToDefault(kBackgroundWallpaperPath);
}

ivra::async::Notification NotationConfiguration::backgroundChanged() const
{
    return m_backgroundChanged;
}

QColor NotationConfiguration::foregroundColor() const
{
    // While the score is inverted the foreground colour is black, whatever colour is stored. The
    // stored value is returned again once inversion ends.
    if (shouldInvertScore()) {
        return QColor(Qt::black);
    }
    return ncaSettings()->value(kForegroundColor).toQColor();
}

void NotationConfiguration::setForegroundColor(const QColor& color)
{
    ncaSettings()->setSharedValue(kForegroundColor, Val(color));
}

io::path_t NotationConfiguration::foregroundWallpaperPath() const
{
    return io::path_t(ncaSettings()->value(kForegroundWallpaperPath).toString());
}

const QPixmap& NotationConfiguration::foregroundWallpaper() const
{
    return ncaWallpaper(ncaForegroundCache(), foregroundWallpaperPath());
}

void NotationConfiguration::setForegroundWallpaperPath(const io::path_t& path)
{
    ncaSettings()->setSharedValue(kForegroundWallpaperPath, Val(path.toStdString()));
}

bool NotationConfiguration::foregroundUseColor() const
{
    return ncaSettings()->value(kForegroundUseColor).toBool();
}

void NotationConfiguration::setForegroundUseColor(bool value)
{
    ncaSettings()->setSharedValue(kForegroundUseColor, Val(value));
}

// Also resets both inversion settings. After this call, shouldInvertScore, foregroundColor and
// notationColor follow the defaults of kInvertScoreColor and kOnlyInvertInDarkTheme.
void NotationConfiguration::resetForeground()
{
    ncaResetToDefault(kForegroundColor);
    ncaResetToDefault(kForegroundUseColor);
    ncaResetToDefault(kForegroundWallpaperPath);
    ncaResetToDefault(kInvertScoreColor);
    ncaResetToDefault(kOnlyInvertInDarkTheme);
}

ivra::async::Notification NotationConfiguration::foregroundChanged() const
{
    return m_foregroundChanged;
}

io::path_t NotationConfiguration::wallpapersDefaultDirPath() const
{
    // Joins the app data path and the subfolder with a slash, working on the std::string form of
    // the path.
    const io::path_t appData = globalConfiguration.get() ? globalConfiguration.get()->appDataPath() : io::path_t();
    return io::path_t(appData.toStdString() + "/wallpapers");
}

// Inversion requires the enabled flag. When only-in-dark-theme is also set, it further requires
// dark mode, and it is off if there is no user interface configuration. Example: enabled with
// only-dark set in a light theme gives false; enabled with only-dark unset gives true in any
// theme.
bool NotationConfiguration::shouldInvertScore() const
{
    if (!scoreInversionEnabled()) {
        return false;
    }
    if (!isOnlyInvertInDarkTheme()) {
        return true;
    }
    return uiConfiguration.get() ? uiConfiguration.get()->isDarkMode() : false;
}

bool NotationConfiguration::scoreInversionEnabled() const
{
    return ncaSettings()->value(kInvertScoreColor).toBool();
}

void NotationConfiguration::setScoreInversionEnabled(bool value)
{
    ncaSettings()->setSharedValue(kInvertScoreColor, Val(value));
}

ivra::async::Notification NotationConfiguration::scoreInversionChanged() const
{
    return m_scoreInversionChanged;
}

bool NotationConfiguration::isOnlyInvertInDarkTheme() const
{
    return ncaSettings()->value(kOnlyInvertInDarkTheme).toBool();
}

void NotationConfiguration::setOnlyInvertInDarkTheme(bool value)
{
    ncaSettings()->setSharedValue(kOnlyInvertInDarkTheme, Val(value));
}

ivra::async::Notification NotationConfiguration::isOnlyInvertInDarkThemeChanged() const
{
    return m_isOnlyInvertInDarkThemeChanged;
}

QColor NotationConfiguration::borderColor() const
{
    // High-contrast themes get a solid white border 10 wide. Other themes get a 1-wide black
    // border at alpha 102 of 255, about 40 percent.
    if (uiConfiguration.get() && uiConfiguration.get()->isHighContrast()) {
        return QColor(Qt::white);
    }
    return QColor(0, 0, 0, 102);
}

int NotationConfiguration::borderWidth() const
{
    return uiConfiguration.get() && uiConfiguration.get()->isHighContrast() ? 10 : 1;
}

QColor NotationConfiguration::playbackCursorColor() const
{
    // Uses voice 0's selection colour at alpha 178 of 255, about 70 percent, so the cursor follows
    // any change to that selection colour.
    QColor c = selectionColor(0);
    c.setAlpha(178);
    return c;
}

QColor NotationConfiguration::loopMarkerColor() const
{
    return QColor(0x2456AA);
}

int NotationConfiguration::cursorOpacity() const
{
    return 50;
}

bool NotationConfiguration::thinNoteInputCursor() const
{
    return ncaSettings()->value(kThinNoteInputCursor).toBool();
}

// Without an engraving configuration the voice colours of a configuration without user
// settings serve, so that a colour is never invalid.
QColor NotationConfiguration::selectionColor(size_t voiceIndex) const
{
    if (!engravingConfiguration.get()) {
        return ncaFallbackVoiceColor(voiceIndex);
    }
    return engravingConfiguration.get()->selectionColor(static_cast<int>(voiceIndex), true, false).toQColor();
}

QColor NotationConfiguration::highlightSelectionColor(size_t voice) const
{
    if (!engravingConfiguration.get()) {
        // With no engraving configuration, returns the fallback voice colour passed through
        // lighter(135), which makes it 35 percent lighter.
        return ncaFallbackVoiceColor(voice).lighter(135);
    }
    return engravingConfiguration.get()->highlightSelectionColor(static_cast<int>(voice)).toQColor();
}

QColor NotationConfiguration::dropRectColor() const
{
    // Uses the same base colour as the playback cursor, but at alpha 80 of 255, about 31 percent.
    QColor c = selectionColor(0);
    c.setAlpha(80);
    return c;
}

Color NotationConfiguration::noteInputPreviewColor() const
{
    // Read from settings as a QColor, then converted to the engraving Color type; the other colour
    // getters here return QColor.
    return Color::fromQColor(ncaSettings()->value(kNoteInputPreviewColor).toQColor());
}

bool NotationConfiguration::useNoteInputCursorInInputByDuration() const
{
    return ncaSettings()->value(kUseNoteInputCursorInInputByDuration).toBool();
}

void NotationConfiguration::setUseNoteInputCursorInInputByDuration(bool use)
{
    ncaSettings()->setSharedValue(kUseNoteInputCursorInInputByDuration, Val(use));
}

ivra::async::Notification NotationConfiguration::useNoteInputCursorInInputByDurationChanged() const
{
    return m_useNoteInputCursorInInputByDurationChanged;
}
