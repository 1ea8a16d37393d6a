/*
 * Checks what NotationConfiguration stores, returns and announces. Most tests run inside
 * runWithFreshSettings, which hands them a folder, then build a configuration and call init before
 * they read from it. The Settings singleton is the state that is shared: tests read it to see what
 * a setter wrote, and they write it through setStored to see how a getter reads values that no
 * setter produces. Change channels are counted, or their values are collected through a local
 * Asyncable receiver. Static Quenor flags are checked as the engraving-side state that some
 * setters also write.
 */
#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>

#include "global/modularity/ioc.h"
#include "global/settings.h"

#include "engraving/dom/input.h"
#include "engraving/dom/quenor.h"

#include "notation/internal/notationconfiguration.h"

#include "mocks/globalconfigurationstub.h"
#include "mocks/notationtestenv.h"
#include "mocks/uiconfigurationstub.h"

using namespace orva;
using namespace tes::notation;
using namespace tes::notation::testing;
using tes::engraving::NoteEntryMethod;
using tes::engraving::Quenor;
using NcOrientation = tes::notation::Orientation;

namespace {
// Builds a settings key under the "notation" module. Every key in these tests lives there except
// the score inversion key, which lives under "engraving".
Settings::Key notationKey(const char* key)
{
    return Settings::Key("notation", key);
}

// Writes straight into the shared settings and skips the configuration's setters. This lets a test
// store texts or numbers the setters would never produce, such as an unknown input-method name or
// a zoom type of 257.
void setStored(const char* key, const Val& value)
{
    Settings::instance()->setSharedValue(notationKey(key), value);
}

// The user folders of a test live under its own folder.
void publishGlobalConfiguration(const QString& folder)
{
    // Registers the stub under the global IoC so that the user folders resolve below the test
    // folder. The myStyles default and the Styles folder that init creates are both expected under
    // that folder.
    ivra::modularity::globalIoc()->registerExport<IGlobalConfiguration>(
        "notation_tests", new GlobalConfigurationStub(io::path_t(folder)));
}
}

// Every key the configuration registers, with the default a user without settings gets.
// The key texts are written out here so that a renamed key (which would lose every user's
// stored value) fails.
TEST(NotationConfigurationTests, defaults_after_init_match_the_key_table)
{
    // The global configuration is published before init, because the expected myStyles default and
    // the Styles folder that init makes both depend on the folder this lambda receives.
    runWithFreshSettings([](const QString& folder) {
        publishGlobalConfiguration(folder);
        NotationConfiguration conf;
        conf.init();

        struct Case {
            const char* key;
            // A Val is compared exactly as stored, while a QColor is compared after toQColor. A
            // colour therefore matches whatever form the settings keep it in.
            std::variant<Val, QColor> expected;
        };
        // An empty Val means the key reads as empty after init. The note input preview colour is
        // expected to equal the selection colour of voice 0 rather than a fixed value.
        const Case cases[] = {
            { "ui/canvas/background/useColor", Val(true) },
            { "ui/canvas/background/lightTheme_score_background_color", QColor("#BCC1CC") },
            { "ui/canvas/background/darkTheme_score_background_color", QColor("#27272B") },
            { "ui/canvas/background/hc_black_score_background_color", QColor("#000000") },
            { "ui/canvas/background/hc_white_score_background_color", QColor("#000000") },
            { "ui/canvas/background/wallpaper", Val() },
            { "ui/canvas/foreground/useColor", Val(true) },
            { "ui/canvas/foreground/color", QColor("#f9f9f9") },
            { "engraving/scoreColorInversion", Val(false) },
            { "ui/canvas/onlyInvertInDarkTheme", Val(false) },
            { "ui/canvas/noteInputPreviewColor", conf.selectionColor(0) },
            { "ui/canvas/useNoteInputCursorInInputByDuration", Val(false) },
            { "ui/canvas/thinNoteInputCursor", Val(false) },
            { "ui/canvas/foreground/wallpaper", Val() },
            { "ui/canvas/zoomDefaultType", Val(0) },
            { "ui/canvas/zoomDefaultLevel", Val(100) },
            { "ui/canvas/zoomPrecisionKeyboard", Val(2) },
            { "ui/canvas/zoomPrecisionMouse", Val(6) },
            { "application/paths/myStyles", Val((folder + "/documents/Styles").toStdString()) },
            { "application/paths/myMusicFonts", Val(std::string()) },
            { "score/defaultInputMethod", Val("BY_NOTE_NAME") },
            { "score/addAccidentalDotsArticulationsToNextNoteEntered", Val(true) },
            { "ui/canvas/misc/selectionProximity", Val(2) },
            { "io/midi/enableInput", Val(true) },
            { "score/startNoteInputAtSelectionWhenPressingMidiKey", Val(true) },
            { "application/playback/panPlayback", Val(true) },
            { "application/playback/playRepeats", Val(true) },
            { "application/playback/metronomeEnabled", Val(false) },
            { "application/playback/countInEnabled", Val(false) },
            { "application/playback/playChordSymbols", Val(true) },
            { "application/playback/playPreviewNotesInInputByDuration", Val(true) },
            { "application/playback/playPreviewNotesWithScoreDynamics", Val(true) },
            { "ui/canvas/scroll/verticalOrientation", Val(false) },
            { "score/note/warnPitchRange", Val(true) },
            { "score/note/warnGuitarBends", Val(true) },
            { "io/midi/realtimeDelay", Val(750) },
            { "io/midi/useMidiVelocityAndDurationDuringNoteInput", Val(true) },
            { "score/note/defaultPlayDuration", Val(500) },
            { "import/style/styleFile", Val(std::string()) },
            { "application/paths/userInstruments", Val(std::string()) },
            { "ui/application/raster/horizontal", Val(2) },
            { "ui/application/raster/vertical", Val(2) },
            { "io/midi/useWrittenPitch", Val(true) },
            // Never registered: they read as false until stored.
            { "ui/application/raster/isSnappedToVerticalGrid", Val() },
            { "ui/application/raster/isSnappedToHorizontalGrid", Val() },
        };

        Settings* s = Settings::instance();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            // Only the inversion key is looked up under "engraving". Looking it up under
            // "notation" would read an empty Val and fail the comparison.
            const Settings::Key key(c.key == std::string("engraving/scoreColorInversion") ? "engraving" : "notation", c.key);
            if (const QColor* color = std::get_if<QColor>(&c.expected)) {
                EXPECT_EQ(s->value(key).toQColor(), *color);
            } else {
                EXPECT_EQ(s->value(key), std::get<Val>(c.expected));
            }
        }

        // The getters convert what is stored.
        EXPECT_EQ(conf.defaultNoteInputMethod(), NoteEntryMethod::BY_NOTE_NAME);
        // A stored zoomDefaultType of 0 converts to ZoomType::Percentage.
        EXPECT_EQ(conf.defaultZoomType(), ZoomType::Percentage);
        // The stored verticalOrientation of false converts to Horizontal.
        EXPECT_EQ(conf.canvasOrientation().val, NcOrientation::Horizontal);
        EXPECT_TRUE(conf.backgroundWallpaperPath().empty());
        EXPECT_TRUE(conf.userMusicFontsPath().empty());
        EXPECT_TRUE(conf.midiUseWrittenPitch().val);
        // The snapping keys were never registered, so the empty Val the getters read converts to
        // false in both orientations.
        EXPECT_FALSE(conf.isSnappedToGrid(NcOrientation::Horizontal));
        EXPECT_FALSE(conf.isSnappedToGrid(NcOrientation::Vertical));
        EXPECT_EQ(conf.gridSizeSpatium(NcOrientation::Horizontal), 2);
        EXPECT_EQ(conf.gridSizeSpatium(NcOrientation::Vertical), 2);
        // These three resource paths are fixed returns and are not read from settings.
        EXPECT_EQ(conf.instrumentsXmlPath(), io::path_t(":/engraving/instruments/instruments.xml"));
        EXPECT_EQ(conf.scoreOrdersXmlPath(), io::path_t(":/engraving/instruments/orders.xml"));
        EXPECT_EQ(conf.stringTuningsPresetsPath(), io::path_t(":/engraving/instruments/string_tunings_presets.json"));

        // init made the user styles folder and the link to the shipped styles in it.
        EXPECT_TRUE(QDir(folder + "/documents/Styles").exists());
        // init also creates a symbolic link named "Built-in styles" inside the user styles folder,
        // and not a plain folder.
        EXPECT_TRUE(QFileInfo(folder + "/documents/Styles/Built-in styles").isSymLink());
    });
}

TEST(NotationConfigurationTests, an_equal_value_notifies_nobody_but_play_repeats_always_notifies)
{
    runWithFreshSettings([](const QString& folder) {
        publishGlobalConfiguration(folder);
        NotationConfiguration conf;
        conf.init();

        // The metronome default is false, so storing false again sends nothing. Storing true is a
        // change and sends exactly one notification.
        EXPECT_EQ(countNotifications(conf.isMetronomeEnabledChanged(), [&]() { conf.setIsMetronomeEnabled(false); }), 0);
        EXPECT_EQ(countNotifications(conf.isMetronomeEnabledChanged(), [&]() { conf.setIsMetronomeEnabled(true); }), 1);
        EXPECT_TRUE(conf.isMetronomeEnabled());

        // The play-repeats default is true, yet storing true still notifies once. Unlike the other
        // setters, this setter does not compare against the stored value.
        EXPECT_EQ(countNotifications(conf.isPlayRepeatsChanged(), [&]() { conf.setIsPlayRepeatsEnabled(true); }), 1);
        EXPECT_EQ(countNotifications(conf.isPlayRepeatsChanged(), [&]() { conf.setIsPlayRepeatsEnabled(false); }), 1);
        EXPECT_FALSE(conf.isPlayRepeatsEnabled());

        // Either zoom key notifies the one default-zoom channel.
        EXPECT_EQ(countNotifications(conf.defaultZoomChanged(), [&]() { conf.setDefaultZoomType(ZoomType::PageWidth); }), 1);
        // The default zoom level is 100, so 150 is a change. It is announced on the same channel
        // as the zoom type.
        EXPECT_EQ(countNotifications(conf.defaultZoomChanged(), [&]() { conf.setDefaultZoom(150); }), 1);

        // Typed channels carry the new value.
        ivra::async::Asyncable receiver;
        std::vector<int> delays;
        // onReceive delivers the new int to the lambda. The receiver object ties the subscription
        // to its own lifetime.
        conf.delayBetweenNotesInRealTimeModeMillisecondsChanged().onReceive(&receiver, [&](int v) { delays.push_back(v); });
        // 750 equals the registered default and sends nothing. Only 300 reaches the vector.
        conf.setDelayBetweenNotesInRealTimeModeMilliseconds(750);
        conf.setDelayBetweenNotesInRealTimeModeMilliseconds(300);
        EXPECT_EQ(delays, std::vector<int>({ 300 }));

        std::vector<io::path_t> folders;
        conf.userInstrumentsFolderChanged().onReceive(&receiver, [&](const io::path_t& p) { folders.push_back(p); });
        conf.setUserInstrumentsFolder(io::path_t("/instruments"));
        EXPECT_EQ(folders, std::vector<io::path_t>({ io::path_t("/instruments") }));

        std::vector<std::string> styles;
        conf.styleFileImportPathChanged().onReceive(&receiver, [&](const std::string& p) { styles.push_back(p); });
        // The setter takes an io::path_t, but the channel sends a std::string, and the getter
        // gives back a path equal to the one set.
        conf.setStyleFileImportPath(io::path_t("/styles/a.ksy"));
        EXPECT_EQ(styles, std::vector<std::string>({ "/styles/a.ksy" }));
        EXPECT_EQ(conf.styleFileImportPath(), io::path_t("/styles/a.ksy"));
    });
}

TEST(NotationConfigurationTests, score_inversion_sends_its_own_change_before_the_foreground_change)
{
    runWithFreshSettings([](const QString& folder) {
        publishGlobalConfiguration(folder);
        NotationConfiguration conf;
        conf.init();

        ivra::async::Asyncable receiver;
        std::vector<std::string> order;
        // onNotify takes no value; the order of the pushes records the order in which the channels
        // fire.
        conf.scoreInversionChanged().onNotify(&receiver, [&]() { order.push_back("inversion"); });
        conf.isOnlyInvertInDarkThemeChanged().onNotify(&receiver, [&]() { order.push_back("darkOnly"); });
        conf.foregroundChanged().onNotify(&receiver, [&]() { order.push_back("foreground"); });

        conf.setScoreInversionEnabled(true);
        conf.setOnlyInvertInDarkTheme(true);
        // Each setter fires its own channel first and foregroundChanged after it. Two setters
        // therefore give four entries, alternating with foreground.
        EXPECT_EQ(order, std::vector<std::string>({ "inversion", "foreground", "darkOnly", "foreground" }));

        // resetForeground puts inversion back too.
        conf.resetForeground();
        EXPECT_FALSE(conf.scoreInversionEnabled());
        EXPECT_FALSE(conf.isOnlyInvertInDarkTheme());
    });
}

TEST(NotationConfigurationTests, note_input_method_is_stored_as_its_text_and_unknown_texts_read_as_note_name)
{
    runWithFreshSettings([](const QString&) {
        NotationConfiguration conf;
        conf.init();

        struct Case {
            NoteEntryMethod method;
            const char* text;
        };
        // Each method is stored as the exact text of its enumerator name. Reading that text back
        // must give the same method.
        const Case methods[] = {
            { NoteEntryMethod::BY_NOTE_NAME, "BY_NOTE_NAME" },
            { NoteEntryMethod::BY_DURATION, "BY_DURATION" },
            { NoteEntryMethod::REPITCH, "REPITCH" },
            { NoteEntryMethod::RHYTHM, "RHYTHM" },
            { NoteEntryMethod::REALTIME_AUTO, "REALTIME_AUTO" },
            { NoteEntryMethod::REALTIME_MANUAL, "REALTIME_MANUAL" },
            { NoteEntryMethod::TIMEWISE, "TIMEWISE" },
        };
        for (const Case& c : methods) {
            SCOPED_TRACE(c.text);
            conf.setDefaultNoteInputMethod(c.method);
            // The stored value is the text itself, so the setting stays readable when the enum's
            // numbering changes.
            EXPECT_EQ(Settings::instance()->value(notationKey("score/defaultInputMethod")).toString(), c.text);
            EXPECT_EQ(conf.defaultNoteInputMethod(), c.method);
        }

        // Matching is exact: the empty text, a lowercase name, a trailing space and an unknown
        // name all fall back to BY_NOTE_NAME.
        for (const char* text : { "", "by_duration", "BY_DURATION ", "SOMETHING" }) {
            SCOPED_TRACE(text);
            setStored("score/defaultInputMethod", Val(text));
            EXPECT_EQ(conf.defaultNoteInputMethod(), NoteEntryMethod::BY_NOTE_NAME);
        }

        // A method outside the table is stored as the empty text.
        conf.setDefaultNoteInputMethod(NoteEntryMethod::UNKNOWN);
        // UNKNOWN has no text in the table, so it is stored as "". That empty text then reads back
        // as BY_NOTE_NAME, like any unmatched text.
        EXPECT_EQ(Settings::instance()->value(notationKey("score/defaultInputMethod")).toString(), "");
        EXPECT_EQ(conf.defaultNoteInputMethod(), NoteEntryMethod::BY_NOTE_NAME);
    });
}

TEST(NotationConfigurationTests, midi_written_pitch_is_false_before_init_and_follows_the_stored_value)
{
    runWithFreshSettings([](const QString&) {
        NotationConfiguration conf;
        // Before init the getter returns false, even though init registers true as the default.
        EXPECT_FALSE(conf.midiUseWrittenPitch().val);

        conf.init();
        // ValCh carries the current val and a channel ch. Subscribing to the channel of this copy
        // still receives later changes.
        ValCh<bool> flag = conf.midiUseWrittenPitch();
        EXPECT_TRUE(flag.val);

        ivra::async::Asyncable receiver;
        std::vector<bool> sent;
        flag.ch.onReceive(&receiver, [&](bool v) { sent.push_back(v); });
        conf.setMidiUseWrittenPitch(false);
        EXPECT_EQ(sent, std::vector<bool>({ false }));
        EXPECT_FALSE(conf.midiUseWrittenPitch().val);
    });
}

TEST(NotationConfigurationTests, error_dialogs_show_until_answered_and_global_modes_are_on_only_for_true)
{
    runWithFreshSettings([](const QString&) {
        NotationConfiguration conf;
        conf.init();

        // Each error name has its own setting and shows by default. Answering one name leaves the
        // others showing.
        EXPECT_TRUE(conf.needToShowQuenorError("CANNOT_SPLIT_TUPLET"));
        conf.setNeedToShowQuenorError("CANNOT_SPLIT_TUPLET", false);
        EXPECT_FALSE(conf.needToShowQuenorError("CANNOT_SPLIT_TUPLET"));
        EXPECT_TRUE(conf.needToShowQuenorError("CANNOT_SPLIT_MEASURE_HERE"));

        conf.setTemplateModeEnabled(true);
        EXPECT_TRUE(Quenor::saveTemplateMode);
        // std::nullopt counts as off: only an explicit true turns the static Quenor mode on.
        conf.setTemplateModeEnabled(std::nullopt);
        EXPECT_FALSE(Quenor::saveTemplateMode);
        conf.setTestModeEnabled(false);
        EXPECT_FALSE(Quenor::testMode);
        conf.setTestModeEnabled(true);
        EXPECT_TRUE(Quenor::testMode);

        // The engraving flags follow this class's setters.
        conf.setColorNotesOutsideOfUsablePitchRange(false);
        // These setters write the static Quenor flags directly, so engraving code sees the change
        // without asking the configuration.
        EXPECT_FALSE(Quenor::warnPitchRange);
        conf.setWarnGuitarBends(false);
        EXPECT_FALSE(Quenor::warnGuitarBends);
    });
}

TEST(NotationConfigurationTests, user_instruments_are_the_xml_files_directly_in_the_folder)
{
    runWithFreshSettings([](const QString& folder) {
        NotationConfiguration conf;
        conf.init();

        // The default user instruments folder is an empty string, which yields no paths.
        EXPECT_TRUE(conf.userInstrumentsAndScoreOrdersPaths().empty());

        const QString instruments = folder + "/instruments";
        QDir().mkpath(instruments + "/sub");
        // Of the three files, only a.xml counts. b.txt has the wrong extension, and sub/c.xml sits
        // in a subfolder that is not searched.
        for (const char* name : { "/a.xml", "/b.txt", "/sub/c.xml" }) {
            QFile f(instruments + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        conf.setUserInstrumentsFolder(io::path_t(instruments));
        EXPECT_EQ(conf.userInstrumentsAndScoreOrdersPaths(), io::paths_t({ io::path_t(instruments + "/a.xml") }));

        // A folder that does not exist gives an empty list and does not fail.
        conf.setUserInstrumentsFolder(io::path_t(folder + "/missing"));
        EXPECT_TRUE(conf.userInstrumentsAndScoreOrdersPaths().empty());
    });
}

// The preview has no user interface: nothing may reach for one, and the canvas takes the
// light theme's colours, a thin translucent border and unscaled zoom.
TEST(NotationConfigurationTests, without_a_user_interface_the_canvas_takes_its_fallbacks)
{
    runWithFreshSettings([](const QString&) {
        NotationConfiguration conf;
        conf.init();

        // Without a user interface, the background is the light theme's default colour.
        // setBackgroundColor writes the light-theme key.
        EXPECT_EQ(conf.backgroundColor(), QColor("#BCC1CC"));
        conf.setBackgroundColor(QColor("#102030"));
        EXPECT_EQ(Settings::instance()->value(notationKey("ui/canvas/background/lightTheme_score_background_color")).toQColor(),
                  QColor("#102030"));
        // The fallback border is black with alpha 102 and a width of 1, and the font and scaling
        // fall back to empty, 0 and 1.0.
        EXPECT_EQ(conf.borderColor(), QColor(0, 0, 0, 102));
        EXPECT_EQ(conf.borderWidth(), 1);
        EXPECT_EQ(conf.fontFamily(), "");
        EXPECT_EQ(conf.fontSize(), 0);
        EXPECT_DOUBLE_EQ(conf.guiScaling(), 1.0);
        EXPECT_DOUBLE_EQ(conf.notationScaling(), 1.0);

        // Dark-only inversion cannot know the theme: the score is not inverted.
        conf.setScoreInversionEnabled(true);
        conf.setOnlyInvertInDarkTheme(true);
        // With no theme to ask, dark-only inversion never applies.
        EXPECT_FALSE(conf.shouldInvertScore());
        // Inversion everywhere paints the page black, whatever the stored colour.
        conf.setOnlyInvertInDarkTheme(false);
        EXPECT_TRUE(conf.shouldInvertScore());
        // When inversion applies, the foreground colour reads as black, whatever colour is stored.
        EXPECT_EQ(conf.foregroundColor(), QColor(Qt::black));
    });
}

TEST(NotationConfigurationTests, zoom_conversions_round_halves_away_from_zero)
{
    runWithFreshSettings([](const QString&) {
        NotationConfiguration conf;
        conf.init();

        // Scaling is the percentage divided by 100 when there is no user interface: 150 gives 1.5.
        EXPECT_DOUBLE_EQ(conf.scalingFromZoomPercentage(150), 1.5);
        struct Case {
            double scaling;
            int percent;
        };
        // Times 100, these scalings give 150, 12.5, 0.5 and -12.5. Rounding halves away from zero
        // turns them into 150, 13, 1 and -13, so -12.5 does not round up to -12.
        for (const Case& c : { Case { 1.5, 150 }, Case { 0.125, 13 }, Case { 0.005, 1 }, Case { -0.125, -13 } }) {
            SCOPED_TRACE(c.scaling);
            EXPECT_EQ(conf.zoomPercentageFromScaling(c.scaling), c.percent);
        }
        // Every preset percentage must survive the round trip through scaling unchanged.
        for (int percent : conf.possibleZoomPercentageList()) {
            EXPECT_EQ(conf.zoomPercentageFromScaling(conf.scalingFromZoomPercentage(percent)), percent);
        }
        EXPECT_EQ(conf.possibleZoomPercentageList(), QList<int>({ 5, 10, 15, 25, 50, 75, 100, 150, 200, 400, 800, 1600 }));

        // Only the low 8 bits of the stored zoom type count.
        setStored("ui/canvas/zoomDefaultType", Val(257));
        // 257 is 256 + 1, so the low byte is 1, and that converts to PageWidth.
        EXPECT_EQ(conf.defaultZoomType(), ZoomType::PageWidth);
    });
}

TEST(NotationConfigurationTests, grid_and_orientation_setters_update_the_engraving_flags_and_ignore_other_orientations)
{
    runWithFreshSettings([](const QString&) {
        NotationConfiguration conf;
        conf.init();

        // The cast gives an orientation value that is neither Horizontal nor Vertical. The setters
        // must ignore it without touching any key or flag.
        const NcOrientation other = static_cast<NcOrientation>(3);
        conf.setGridSize(other, 7);
        conf.setIsSnappedToGrid(other, true);
        EXPECT_EQ(conf.gridSizeSpatium(other), 2);
        EXPECT_FALSE(conf.isSnappedToGrid(other));
        // Both engraving raster sizes keep their default of 2 after the ignored calls.
        EXPECT_EQ(Quenor::_hRaster, 2);
        EXPECT_EQ(Quenor::_vRaster, 2);

        conf.setGridSize(NcOrientation::Vertical, 4);
        conf.setIsSnappedToGrid(NcOrientation::Horizontal, true);
        // Setting the vertical grid size writes Quenor::_vRaster and the stored key together.
        EXPECT_EQ(Quenor::_vRaster, 4);
        EXPECT_EQ(conf.gridSizeSpatium(NcOrientation::Vertical), 4);
        EXPECT_TRUE(conf.isSnappedToGrid(NcOrientation::Horizontal));
        // Snapping is kept per orientation: turning it on horizontally leaves the vertical setting
        // off.
        EXPECT_FALSE(conf.isSnappedToGrid(NcOrientation::Vertical));

        ivra::async::Asyncable receiver;
        std::vector<NcOrientation> sent;
        conf.canvasOrientation().ch.onReceive(&receiver, [&](NcOrientation o) { sent.push_back(o); });
        conf.setCanvasOrientation(NcOrientation::Vertical);
        EXPECT_EQ(sent, std::vector<NcOrientation>({ NcOrientation::Vertical }));
        EXPECT_EQ(conf.canvasOrientation().val, NcOrientation::Vertical);

        // The flag is set even when the stored value does not change.
        Quenor::_verticalOrientation = false;
        conf.setCanvasOrientation(NcOrientation::Vertical);
        EXPECT_TRUE(Quenor::_verticalOrientation);
        EXPECT_EQ(sent.size(), 1u);
    });
}

TEST(NotationConfigurationTests, reset_background_restores_every_background_key_and_notifies_per_changed_key)
{
    runWithFreshSettings([](const QString&) {
        NotationConfiguration conf;
        conf.init();

        conf.setBackgroundColor(QColor("#123456"));
        conf.setBackgroundUseColor(false);
        setStored("ui/canvas/background/darkTheme_score_background_color", Val(QColor("#654321")));

        // Three keys differ from their defaults: the light colour, useColor and the dark colour.
        // Each restored key sends one notification, and the unchanged keys send none.
        EXPECT_EQ(countNotifications(conf.backgroundChanged(), [&]() { conf.resetBackground(); }), 3);
        EXPECT_EQ(conf.backgroundColor(), QColor("#BCC1CC"));
        EXPECT_TRUE(conf.backgroundUseColor());
        EXPECT_EQ(Settings::instance()->value(notationKey("ui/canvas/background/darkTheme_score_background_color")).toQColor(),
                  QColor("#27272B"));
    });
}

// The picture is decoded when its path changes, not at every paint: a file changed on disk
// under the same path keeps the picture already loaded.
TEST(NotationConfigurationTests, wallpaper_is_decoded_once_per_path)
{
    runWithFreshSettings([](const QString& folder) {
        NotationConfiguration conf;
        conf.init();

        // With no path set, the wallpaper is a null image.
        EXPECT_TRUE(conf.foregroundWallpaper().isNull());

        const QString path = folder + "/paper.png";
        QImage small(4, 4, QImage::Format_RGB32);
        small.fill(Qt::red);
        ASSERT_TRUE(small.save(path));
        conf.setForegroundWallpaperPath(io::path_t(path));
        EXPECT_EQ(conf.foregroundWallpaper().size(), QSize(4, 4));

        QImage large(8, 8, QImage::Format_RGB32);
        large.fill(Qt::blue);
        ASSERT_TRUE(large.save(path));
        // The file was rewritten at 8x8, but the path did not change, so the already decoded 4x4
        // picture is kept.
        EXPECT_EQ(conf.foregroundWallpaper().size(), QSize(4, 4));

        conf.setForegroundWallpaperPath(io::path_t(folder + "/missing.png"));
        // A path to a missing file gives a null image and drops the earlier picture.
        EXPECT_TRUE(conf.foregroundWallpaper().isNull());
        conf.setForegroundWallpaperPath(io::path_t(path));
        // Setting the original path again after a different one decodes the file anew and picks up
        // the 8x8 contents.
        EXPECT_EQ(conf.foregroundWallpaper().size(), QSize(8, 8));
    });
}

TEST(NotationConfigurationTests, with_a_user_interface_the_theme_chooses_background_border_and_inversion)
{
    runWithFreshSettings([](const QString&) {
        // A shared UI stub is present in this test, which turns on the theme-dependent behaviour
        // that the fallback test did not get.
        UiConfigurationStub* ui = sharedUiConfigurationStub();
        ASSERT_TRUE(ui);

        NotationConfiguration conf;
        conf.init();

        struct Case {
            const char* theme;
            const char* color;
        };
        // Theme names are matched exactly. The empty name and "Dark" both read the colour stored
        // under the high-contrast white key, which is set to #ffffff below so it can be told apart
        // from the black one.
        const Case cases[] = {
            { "light", "#BCC1CC" },
            { "dark", "#27272B" },
            { "high_contrast_black", "#000000" },
            { "high_contrast_white", "#ffffff" },
            { "", "#ffffff" },
            { "Dark", "#ffffff" },
        };
        setStored("ui/canvas/background/hc_white_score_background_color", Val(QColor("#ffffff")));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.theme);
            // Every theme switch sends exactly one background notification, including switches to
            // names that are not recognised.
            EXPECT_EQ(countNotifications(conf.backgroundChanged(), [&]() { ui->setTheme(c.theme); }), 1);
            EXPECT_EQ(conf.backgroundColor(), QColor(c.color));
        }

        // In the high-contrast black theme, with both extra arguments true, the border becomes
        // white and 10 wide.
        ui->setTheme("high_contrast_black", true, true);
        EXPECT_EQ(conf.borderColor(), QColor(Qt::white));
        EXPECT_EQ(conf.borderWidth(), 10);

        conf.setScoreInversionEnabled(true);
        conf.setOnlyInvertInDarkTheme(true);
        // The high-contrast black theme counts as dark, so dark-only inversion applies. Switching
        // to light turns it off.
        EXPECT_TRUE(conf.shouldInvertScore());
        ui->setTheme("light", false, false);
        EXPECT_FALSE(conf.shouldInvertScore());

        ui->m_physicalDpi = 96.0;
        // At a physical DPI of 96, notationScaling is 0.08. zoomPercentageFromScaling divides by
        // that value, so 0.08 / 0.08 = 1.0, which gives 100%.
        EXPECT_DOUBLE_EQ(conf.notationScaling(), 0.08);
        EXPECT_EQ(conf.zoomPercentageFromScaling(0.08), 100);
        EXPECT_EQ(conf.fontFamily(), "Inter");
        EXPECT_EQ(conf.fontSize(), 12);
    });
}

TEST(NotationConfigurationTests, cursor_and_drop_colours_are_the_voice_colour_with_their_own_alpha)
{
    runWithFreshSettings([](const QString&) {
        NotationConfiguration conf;
        conf.init();

        const QColor voice = conf.selectionColor(0);
        // Both colours keep the RGB of the voice 0 selection colour. The playback cursor uses
        // alpha 178 and the drop rectangle uses alpha 80.
        for (const auto& [color, alpha] : { std::pair { conf.playbackCursorColor(), 178 }, std::pair { conf.dropRectColor(), 80 } }) {
            EXPECT_EQ(color.rgb(), voice.rgb());
            EXPECT_EQ(color.alpha(), alpha);
        }
        EXPECT_EQ(conf.loopMarkerColor(), QColor(0x24, 0x56, 0xAA));
        // The preview colour default was registered from selectionColor(0), so the two compare
        // equal.
        EXPECT_EQ(conf.noteInputPreviewColor().toQColor(), voice);
    });
}
