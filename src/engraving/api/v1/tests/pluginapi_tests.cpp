/*
 * Exercises the version-2 plugin script API end to end: each test builds what it needs through the
 * fixture, loads a small plugin document into a PluginHost, runs it and reads back the script's
 * result object r as a QVariantMap. Most tests go through run(), which wraps a body in a plugin
 * document and runs it once. Others drive the host directly to reach the root object, its signals,
 * and the file and process helpers. A score must be made current with open() before a body runs,
 * since without it curScore reads null, as the first test checks.
 */
#include "pluginapitestsupport.h"


namespace tes::engraving::apitests {

TEST_F(PluginApiTests, root_object_constants_metadata_and_no_score)
{
    // The values are read first, then menuPath, dockArea and title are assigned. The expectations
    // show the first two reading back empty while title keeps what was written.
    const QVariantMap r = run(R"(
        r = { division: division, dpi: quenorDPI, requires: requiresScore, version: quenorVersion,
              major: quenorMajorVersion, minor: quenorMinorVersion, patch: quenorUpdateVersion,
              score: curScore === null, nscores: scores.length };
        menuPath = "x"; dockArea = "y"; title = "t";
        r.menuPath = menuPath; r.dockArea = dockArea; r.title = title;)");
    // Division is 480 ticks per quarter, so a whole note is 4 × 480 = 1920 ticks, which the
    // fraction tests rely on.
    EXPECT_EQ(r["division"].toInt(), 480);
    EXPECT_DOUBLE_EQ(r["dpi"].toDouble(), 1200.0);
    EXPECT_TRUE(r["requires"].toBool());
    // The host's application reports 4.6.3, packed as 4 × 10000 + 6 × 100 + 3 = 40603. Major,
    // minor and patch give the same parts separately.
    EXPECT_EQ(r["version"].toInt(), 40603);
    EXPECT_EQ(r["major"].toInt(), 4);
    EXPECT_EQ(r["minor"].toInt(), 6);
    EXPECT_EQ(r["patch"].toInt(), 3);
    // No score was opened, so curScore reads null and scores is empty.
    EXPECT_TRUE(r["score"].toBool());
    EXPECT_EQ(r["nscores"].toInt(), 0);
    EXPECT_EQ(r["menuPath"].toString(), QString());
    EXPECT_EQ(r["dockArea"].toString(), QString());
    EXPECT_EQ(r["title"].toString(), QStringLiteral("t"));
}

TEST_F(PluginApiTests, registration_runs_once_and_run_and_quit_reach_the_host)
{
    apiv1::PluginAPI::registerQmlTypes(); // a second time: Qt would report a duplicate type

    // A host with API version 2 and no score. The body counts its runs in r and calls quit only on
    // the second run.
    PluginHost host(ctx, 2);
    apiv1::PluginAPI* root = host.load(plugin("r.runs = (r.runs || 0) + 1; r = r; if (r.runs === 2) quit();"));
    ASSERT_TRUE(root) << host.errors.toStdString();
    EXPECT_EQ(host.engraving->api(), root); // setup installed the root object

    // The async channel and the Qt signal are counted separately: one quit must reach each exactly
    // once, and the first run, which does not quit, must reach neither.
    int sent = 0;
    int emitted = 0;
    ivra::async::Asyncable receiver;
    root->closeRequest().onReceive(&receiver, [&sent]() { ++sent; });
    QObject::connect(root, &apiv1::PluginAPI::closeRequested, [&emitted]() { ++emitted; });
    root->runPlugin();
    root->runPlugin();
    // result reads the root's r property, so two runPlugin calls on one root share that state and
    // runs goes from 1 to 2.
    EXPECT_EQ(host.result("r").toMap()["runs"].toInt(), 2);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(emitted, 1);
}

TEST_F(PluginApiTests, setup_reports_a_missing_or_foreign_api_object)
{
    // Each value replaces the api global the host constructor set, before the document is created:
    // null, an object without engraving, and one whose engraving is not the API object.
    for (const char* api : { "null", "({})", "({ engraving: 1 })" }) {
        PluginHost host(ctx, 2);
        host.engine.globalObject().setProperty("api", host.engine.evaluate(api));
        // Loading still succeeds; setup finds no engine and leaves apiEngine null.
        ASSERT_TRUE(host.load(plugin(""))) << api;
        EXPECT_EQ(host.root->apiEngine(), nullptr) << api;
    }
}

TEST_F(PluginApiTests, fractions_keep_their_terms_and_compute_exactly)
{
    // Most results are taken as str strings, so terms left unreduced, such as 2/4, stay visible.
    const QVariantMap r = run(R"(
        var f = function(n, d) { return fraction(n, d); };
        r = {
            neg: f(3, -4).str, unreduced: f(2, 4).str,
            t720: fractionFromTicks(720).str, tm1: fractionFromTicks(-1).str, t0: fractionFromTicks(0).str,
            ticks7: f(1, 7).ticks, ticks3: f(1, 3).ticks,
            plus: f(1, 3).plus(f(1, 6)).str, minus: f(1, 2).minus(f(1, 3)).str,
            times: f(2, 4).times(f(3, 1)).str, timesReduced: f(2, 3).times(f(3, 4)).str, timesInt: f(1, 2).times(-1).str,
            div: f(1, 2).dividedBy(f(1, 4)).str, divReduced: f(1, 2).dividedBy(f(2, 4)).str,
            divInt: f(3, 8).dividedBy(3).str, divNeg: f(1, 2).dividedBy(-2).str,
            div0: f(1, 2).dividedBy(0).str, div0ticks: f(1, 2).dividedBy(0).ticks,
            eq: f(1, 2).equals(f(2, 4)), ident: f(1, 2).identical(f(2, 4)), gt: f(1, 2).greaterThan(f(1, 3)),
            lt: f(1, 2).lessThan(f(1, 3)),
            inv: f(-2, 3).inverse.str, red: f(2, -4).reduced.str, red0: f(0, 5).reduced.str, red30: fraction(3, 0).reduced.str,
            abs: f(-3, 4).absValue.str, real: f(1, 4).real,
            num: f(6, 8).numerator, den: f(6, 8).denominator
        };)");
    // The strings pin which operations keep their terms. 1/3 plus 1/6 gives 3/6, and 2/4 × 3/1
    // gives 6/4, yet 2/3 × 3/4 gives 1/2, and 1/2 ÷ 1/4 gives 4/2. From ticks, 720 / 1920 = 3/8.
    const std::pair<const char*, const char*> strings[] = {
        { "neg", "-3/4" }, { "unreduced", "2/4" }, { "t720", "3/8" }, { "tm1", "-1/1" }, { "t0", "0/1" },
        { "plus", "3/6" }, { "minus", "1/6" }, { "times", "6/4" }, { "timesReduced", "1/2" }, { "timesInt", "-1/2" },
        { "div", "4/2" }, { "divReduced", "1/1" }, { "divInt", "1/8" }, { "divNeg", "-1/4" }, { "div0", "1/0" },
        { "inv", "-3/2" }, { "red", "-1/2" }, { "red0", "0/1" }, { "red30", "1/0" }, { "abs", "3/4" },
    };
    for (const auto& [key, expected] : strings) {
        EXPECT_EQ(r[key].toString().toStdString(), expected) << key;
    }
    // Ticks truncate: 1/7 of 1920 is about 274.28, read as 274, while 1/3 of 1920 is exactly 640.
    EXPECT_EQ(r["ticks7"].toInt(), 274);
    EXPECT_EQ(r["ticks3"].toInt(), 640);
    // Division by zero gives 1/0, whose ticks read 0 instead of failing.
    EXPECT_EQ(r["div0ticks"].toInt(), 0);
    EXPECT_TRUE(r["eq"].toBool());
    // equals compares values, so 1/2 equals 2/4. identical also compares the terms, so it does
    // not.
    EXPECT_FALSE(r["ident"].toBool());
    EXPECT_TRUE(r["gt"].toBool());
    EXPECT_FALSE(r["lt"].toBool());
    EXPECT_DOUBLE_EQ(r["real"].toDouble(), 0.25);
    // numerator and denominator return the terms as given: 6/8 is not reduced to 3/4.
    EXPECT_EQ(r["num"].toInt(), 6);
    EXPECT_EQ(r["den"].toInt(), 8);
}

TEST_F(PluginApiTests, intervals_from_ornament_intervals_and_flip)
{
    // An ornament interval converts to diatonic and chromatic steps. flip negates both, so
    // interval(2, 4) becomes -2 and -4.
    const QVariantMap r = run(R"(
        var a = intervalFromOrnamentInterval(ornamentInterval(2, 4));
        var b = intervalFromOrnamentInterval(ornamentInterval(4, 5));
        var c = interval(2, 4); c.flip();
        r = { ad: a.diatonic, ac: a.chromatic, bd: b.diatonic, bc: b.chromatic, cd: c.diatonic, cc: c.chromatic,
              zero: interval(0, 0).isZero, nonzero: c.isZero,
              perfect: [0, 1, 2, 3, 4, 5, 6, 7].map(function(s) { return ornamentInterval(s, 2).isPerfect; }).join(","),
              nullArg: intervalFromOrnamentInterval(null) === null };)");
    EXPECT_EQ(r["ad"].toInt(), 2);
    EXPECT_EQ(r["ac"].toInt(), 3);
    EXPECT_EQ(r["bd"].toInt(), 4);
    EXPECT_EQ(r["bc"].toInt(), 6);
    EXPECT_EQ(r["cd"].toInt(), -2);
    EXPECT_EQ(r["cc"].toInt(), -4);
    EXPECT_TRUE(r["zero"].toBool());
    EXPECT_FALSE(r["nonzero"].toBool());
    // Of steps 0 to 7 with type 2, only 0, 3, 4 and 7 are expected to be perfect.
    EXPECT_EQ(r["perfect"].toString(), QStringLiteral("true,false,false,true,true,false,false,true"));
    // A null ornament interval gives null instead of an interval.
    EXPECT_TRUE(r["nullArg"].toBool());
}

TEST_F(PluginApiTests, score_wrapper_reads_the_current_score)
{
    layouttests::PianoScoreSpec spec;
    spec.measures = 3;
    // The workTitle tag is set so that the wrapper's title can be checked against a known value.
    std::unique_ptr<MasterScore> score = makeScore(spec);
    score->setMetaTag(u"workTitle", u"Piece");
    layoutScore(score.get());
    // open installs a plain notation stub, which is enough for reads; edit transactions would need
    // openEditable.
    open(score.get());

    // a and b are two reads of curScore. is compares the score underneath, while === compares the
    // wrappers, and each read makes a new one.
    const char* body = R"(
        var a = curScore, b = curScore;
        r = { same: a.is(b), identical: a === b, title: a.title, nstaves: a.nstaves, ntracks: a.ntracks,
              nmeasures: a.nmeasures, npages: a.npages, type: a.type, name: a.name,
              before: a.tick2measure(fraction(-1, 4)) === null, zeroDen: a.tick2measure(fraction(1, 0)) === null,
              first: a.tick2measure(fraction(0, 1)).is(a.firstMeasure), missing: a.metaTag("nothing") };
        a.layoutMode = 260; r.mode260 = a.layoutMode;
        a.layoutMode = 7; r.mode7 = a.layoutMode;)";
    const QVariantMap r = run(body);
    EXPECT_TRUE(r["same"].toBool());
    EXPECT_FALSE(r["identical"].toBool());
    EXPECT_EQ(r["title"].toString(), QStringLiteral("Piece"));
    EXPECT_EQ(r["nstaves"].toInt(), 2);
    EXPECT_EQ(r["ntracks"].toInt(), 8);
    EXPECT_EQ(r["nmeasures"].toInt(), 3);
    // The page count depends on layout, so only at least one page is required.
    EXPECT_GE(r["npages"].toInt(), 1);
    EXPECT_EQ(r["type"].toString(), QStringLiteral("SCORE"));
    EXPECT_EQ(r["name"].toString(), QStringLiteral("Score"));
    // A negative tick and a zero denominator both give no measure, while tick 0 maps to the first
    // measure.
    EXPECT_TRUE(r["before"].toBool());
    EXPECT_TRUE(r["zeroDen"].toBool());
    EXPECT_TRUE(r["first"].toBool());
    EXPECT_EQ(r["missing"].toString(), QString());
    // Setting 260 reads back as 4. The later value 7 is refused, so 4 remains.
    EXPECT_EQ(r["mode260"].toInt(), 4);
    EXPECT_EQ(r["mode7"].toInt(), 4); // refused: no such layout mode

    // Under API version 1, type is the numeric element type, not the name that version 2 gives.
    const QVariantMap v1 = run("r = { type: curScore.type };", 1);
    EXPECT_EQ(v1["type"].toInt(), static_cast<int>(ElementType::SCORE));
}

TEST_F(PluginApiTests, staff_wrapper_answers_what_is_in_force_at_a_position)
{
    layouttests::PianoScoreSpec spec;
    spec.measures = 2;
    std::unique_ptr<MasterScore> score = makeScore(spec);
    layoutScore(score.get());
    open(score.get());

    // Every query is made at tick 0, and upper and lower are the piano's two staves.
    const char* body = R"(
        var upper = curScore.staves[0], lower = curScore.staves[1], at = fraction(0, 1);
        var sw = upper.swing(at), cp = upper.capo(at), stretch = upper.timeStretch(at);
        r = { idx0: upper.idx, idx1: lower.idx, swingUnit: sw.swingUnit, swingOn: sw.isOn, swingKeys: Object.keys(sw).length,
              capoActive: cp.active, capoFret: cp.fretPosition, capoStrings: cp.ignoredStrings.length,
              voice0: upper.isVoiceVisible(0), voice4: upper.isVoiceVisible(4), voiceNeg: upper.isVoiceVisible(-1),
              primaryNull: upper.primaryStaff === null, partObjects: upper.part === upper.part, partSame: upper.part.is(upper.part),
              height: upper.staffHeight(at), lines: upper.lines(at), dist: upper.lineDistance(at), sp: upper.spatium(at),
              clefUpper: upper.clefType(at), clefLower: lower.clefType(at), key: upper.key(at),
              stretchN: stretch.numerator, stretchD: stretch.denominator, tab: upper.isTabStaff(at),
              pitched: upper.isPitchedStaff(at), drum: upper.isDrumStaff(at), transposeZero: upper.transpose(at).isZero,
              middle: upper.middleLine(at), bottom: upper.bottomLine(at), timeSigNull: upper.timeSig(at) === null,
              show: upper.show, visible: upper.visible, small: upper.small };)";
    const QVariantMap r = run(body);
    EXPECT_EQ(r["idx0"].toInt(), 0);
    EXPECT_EQ(r["idx1"].toInt(), 1);
    // No swing in the style: unit 0 and off; three keys and no more.
    EXPECT_EQ(r["swingUnit"].toInt(), 0);
    EXPECT_FALSE(r["swingOn"].toBool());
    EXPECT_EQ(r["swingKeys"].toInt(), 3);
    EXPECT_FALSE(r["capoActive"].toBool());
    EXPECT_EQ(r["capoFret"].toInt(), 0);
    EXPECT_EQ(r["capoStrings"].toInt(), 0);
    EXPECT_TRUE(r["voice0"].toBool());
    EXPECT_FALSE(r["voice4"].toBool());
    EXPECT_FALSE(r["voiceNeg"].toBool());
    EXPECT_TRUE(r["primaryNull"].toBool()) << "a staff linked to no other has no primary staff";
    EXPECT_FALSE(r["partObjects"].toBool()) << "each read makes a new wrapper";
    EXPECT_TRUE(r["partSame"].toBool());
    EXPECT_EQ(r["lines"].toInt(), 5);
    // Staff height is derived rather than stored: with 5 lines it is 4 line distances times the
    // spatium.
    EXPECT_DOUBLE_EQ(r["height"].toDouble(), (r["lines"].toInt() - 1) * r["dist"].toDouble() * r["sp"].toDouble());
    EXPECT_EQ(r["clefUpper"].toInt(), static_cast<int>(ClefType::G));
    EXPECT_EQ(r["clefLower"].toInt(), static_cast<int>(ClefType::F));
    EXPECT_EQ(r["key"].toInt(), static_cast<int>(Key::D)) << "the fixture's piano score is in D major";
    EXPECT_EQ(r["stretchN"].toInt(), 1);
    EXPECT_EQ(r["stretchD"].toInt(), 1);
    EXPECT_FALSE(r["tab"].toBool());
    EXPECT_TRUE(r["pitched"].toBool());
    EXPECT_FALSE(r["drum"].toBool());
    EXPECT_TRUE(r["transposeZero"].toBool());
    EXPECT_EQ(r["middle"].toInt(), 4);
    EXPECT_EQ(r["bottom"].toInt(), 8);
    // A time signature is in force at tick 0, so timeSig does not return null there.
    EXPECT_FALSE(r["timeSigNull"].toBool());
    EXPECT_TRUE(r["show"].toBool());
    EXPECT_TRUE(r["visible"].toBool());
    EXPECT_FALSE(r["small"].toBool());
}

TEST_F(PluginApiTests, file_access_reads_and_writes_inside_allowed_directories_only)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path();
    // An ASSERT inside a lambda returns only from the lambda, so a failed open skips the write and
    // the test goes on.
    auto makeFile = [](const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    makeFile(base + "/x.txt", "x");
    makeFile(base + "/empty.txt", "");
    makeFile(base + "/crlf.txt", "a\r\nb\r\n");

    apiv1::FileIO io;
    QStringList errors;
    QObject::connect(&io, &apiv1::FileIO::error, [&errors](const QString& m) { errors << m; });

    // read ends each line with a newline and adds one more at the end. So x gives x followed by
    // two newlines, an empty file gives one newline, and CR LF endings become plain newlines. A
    // file URL reads the same as the plain path.
    const std::pair<QString, QString> reads[] = {
        { base + "/x.txt", "x\n\n" }, { base + "/empty.txt", "\n" }, { base + "/crlf.txt", "a\nb\n\n" },
        { QUrl::fromLocalFile(base + "/x.txt").toString(), "x\n\n" },
    };
    for (const auto& [source, expected] : reads) {
        io.setSource(source);
        EXPECT_EQ(io.read(), expected) << source.toStdString();
    }
    // With an empty source, read returns empty and emits the error, and write and remove fail.
    io.setSource(QString());
    EXPECT_EQ(io.read(), QString());
    EXPECT_EQ(errors.value(0), QStringLiteral("source is empty"));
    EXPECT_FALSE(io.write("a"));
    EXPECT_FALSE(io.remove());

    // A temporary directory is allowed; its sibling with a longer name and paths leading out are not.
    const QString tmp = QFileInfo(QDir::tempPath()).canonicalFilePath();
    // Paths are checked as directories, not as string prefixes, so tmp is allowed but tmp followed
    // by x is not. Dot-dot parts are resolved before the check, even through a directory that does
    // not exist.
    const std::pair<QString, bool> targets[] = {
        { base + "/new.txt", true },
        { base + "/sub/../new2.txt", true },
        { tmp, true },
        { "/root/outside.txt", false },
        { tmp + "x/file.txt", false },
        { base + "/../../../etc/passwd", false },
        { base + "/missing/../../../../etc/x", false },
    };
    for (const auto& [path, allowed] : targets) {
        EXPECT_EQ(apiv1::isPathAllowed(path), allowed) << path.toStdString();
    }

    // The error list is cleared so that the blocked write below produces its first message.
    errors.clear();
    io.setSource(base + "/new.txt");
    // Non-ASCII text round-trips through write and read, with read's usual two trailing newlines.
    EXPECT_TRUE(io.write(QStringLiteral("héllo")));
    EXPECT_EQ(io.read(), QStringLiteral("héllo\n\n"));
    EXPECT_GT(io.modifiedTime(), 0);
    io.setSource("/root/outside.txt");
    EXPECT_FALSE(io.write("a"));
    EXPECT_FALSE(io.writeBinary("a"));
    // Both write and writeBinary refuse the outside path; only the first message is checked.
    EXPECT_EQ(errors.value(0), QStringLiteral("File write blocked: path is outside allowed directories"));

    // A link inside an allowed directory that points outside it is refused.
    ASSERT_TRUE(QFile::link("/root/outside.txt", base + "/link.txt"));
    io.setSource(base + "/link.txt");
    EXPECT_FALSE(io.write("a"));
    // The link's target must still not exist afterwards, which shows the write did not go through
    // the link.
    EXPECT_FALSE(QFile::exists("/root/outside.txt"));

    QString bytes;
    // Each QChar from 0 to 255 must become one byte of the same value, 256 bytes in all.
    for (int c = 0; c < 256; ++c) {
        bytes += QChar(c);
    }
    io.setSource(base + "/bytes.bin");
    EXPECT_TRUE(io.writeBinary(bytes));
    QFile written(base + "/bytes.bin");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray data = written.readAll();
    ASSERT_EQ(data.size(), 256);
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(static_cast<unsigned char>(data[c]), c);
    }

    io.setSource(base + "/new.txt");
    // remove works on the allowed file written earlier, and exists reports the change before and
    // after.
    EXPECT_TRUE(io.exists());
    EXPECT_TRUE(io.remove());
    EXPECT_FALSE(io.exists());
}

TEST_F(PluginApiTests, processes_take_their_arguments_as_given)
{
    // startWithArgs passes the arguments apart from the program, so echo prints hi and a newline.
    apiv1::TsProcess echo;
    echo.startWithArgs("/bin/echo", { "hi" });
    EXPECT_TRUE(echo.waitForFinished());
    EXPECT_EQ(echo.readAllStandardOutput(), QByteArray("hi\n"));

    apiv1::TsProcess unsplit;
    // A single string is not split into program and arguments, so no program named /bin/echo hi
    // runs and waitForFinished reports false.
    unsplit.start("/bin/echo hi");
    EXPECT_FALSE(unsplit.waitForFinished());
}

TEST_F(PluginApiTests, a_plugin_file_reads_the_opened_score_and_writes_it_out)
{
    // The reader tests' piano file is read into a new score and laid out.
    std::unique_ptr<MasterScore> score = readTestScore(std::make_unique<MasterScore>());
    ASSERT_TRUE(score);
    open(score.get());

    QTemporaryDir dir;
    const QString target = dir.path() + "/info.txt";
    PluginHost host(ctx, 2);
    // The plugin is loaded from a local file. Its target property, set next, names the file it
    // writes.
    apiv1::PluginAPI* root = host.load({}, QUrl::fromLocalFile(QStringLiteral(TES_API_TEST_DATA) + "/scoreinfo.qml"));
    ASSERT_TRUE(root) << host.errors.toStdString();
    root->setProperty("target", target);
    int closes = 0;
    ivra::async::Asyncable receiver;
    root->closeRequest().onReceive(&receiver, [&closes]() { ++closes; });
    root->runPlugin();
    host.engine.collectGarbage();

    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The plugin writes title, composer and the staff, measure and page counts, joined by bars.
    // These must match the score's own values.
    const QString expected = QStringLiteral("%1|%2|%3|%4|%5")
                             .arg(score->metaTag(u"workTitle").toQString(), score->metaTag(u"composer").toQString())
                             .arg(score->nstaves()).arg(score->nmeasures()).arg(score->npages());
    EXPECT_EQ(QString::fromUtf8(f.readAll()), expected);
    // Running the plugin file requests a close exactly once.
    EXPECT_EQ(closes, 1);

    PluginHost remote(ctx, 2);
    // A remote URL is refused before anything is loaded, so load returns null.
    EXPECT_EQ(remote.load({}, QUrl("http://example.org/p.qml")), nullptr);
}
}
