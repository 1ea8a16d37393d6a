// The per-notation states kept in the score container: view settings and solo/mute flags.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "global/io/buffer.h"

#include "engraving/dom/masterscore.h"

#include "notation/internal/masternotation.h"
#include "notation/internal/notationsolomutestate.h"
#include "notation/internal/notationviewstate.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {
// Wraps a NUL-terminated literal in the byte array that the readers take. The settings-text cases
// pass every row through it, including the non-JSON and empty ones.
orva::ByteArray statesBytes(const char* text)
{
    return orva::ByteArray(text);
}

// Copies exactly size() bytes rather than stopping at a NUL. This way the text comparisons see
// every byte the writer produced, down to the trailing newline.
std::string statesText(const orva::ByteArray& bytes)
{
    return std::string(bytes.constChar(), bytes.size());
}

// Builds the key that a solo/mute record is stored under: a numeric part id plus an instrument id.
// The reading test shows that (0, "harp") and (0, "") are two separate keys.
InstrumentTrackId statesTrack(uint64_t part, const char* instrument)
{
    return InstrumentTrackId { orva::ID(part), orva::String::fromAscii(instrument) };
}
}

// Each row pairs a settings text with the mode that viewModeFromJson should give. Only the five
// exact strings under notation.viewMode pick a mode. A wrong case, a non-string value, a wrong
// nesting, a non-object root, unparsable text or empty input all fall back to PAGE.
TEST(NotationViewStateTests, view_settings_texts_give_their_modes_and_anything_else_gives_page_view)
{
    struct Case {
        const char* json;
        ViewMode mode;
    };
    const Case cases[] = {
        { R"({"notation": {"viewMode": "page"}})", ViewMode::PAGE },
        { R"({"notation": {"viewMode": "float"}})", ViewMode::FLOAT },
        { R"({"notation": {"viewMode": "continuous_v"}})", ViewMode::LINE },
        { R"({"notation": {"viewMode": "continuous_h"}})", ViewMode::SYSTEM },
        { R"({"notation": {"viewMode": "continuous_h_fixed"}})", ViewMode::HORIZONTAL_FIXED },
        // Compared exactly, case included.
        { R"({"notation": {"viewMode": "Float"}})", ViewMode::PAGE },
        { R"({"notation": {"viewMode": 2}})", ViewMode::PAGE },
        { R"({"notation": "continuous_v"})", ViewMode::PAGE },
        { R"(["continuous_v"])", ViewMode::PAGE },
        { "not json", ViewMode::PAGE },
        { "", ViewMode::PAGE },
    };
    // SCOPED_TRACE adds the input text to any failure message, so a failing row can be told apart
    // inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(NotationViewState::viewModeFromJson(statesBytes(c.json)), c.mode);
    }
}

// The written text is compared byte for byte: four-space indentation, one key per level and a
// trailing newline. The second check round-trips SYSTEM through the writer and the reader, which
// covers the continuous_h spelling.
TEST(NotationViewStateTests, view_settings_are_written_as_indented_json_with_the_one_key)
{
    EXPECT_EQ(statesText(NotationViewState::viewSettingsJson(ViewMode::PAGE)),
              "{\n    \"notation\": {\n        \"viewMode\": \"page\"\n    }\n}\n");
    EXPECT_EQ(NotationViewState::viewModeFromJson(NotationViewState::viewSettingsJson(ViewMode::SYSTEM)), ViewMode::SYSTEM);
}

// setViewMode and setMatrix should notify only when the value differs. Closing the master notation
// clears the inited flag and puts the matrix back to identity, and that reset counts as one more
// matrix change.
TEST(NotationViewStateTests, view_mode_and_matrix_notify_only_on_real_changes_and_closing_resets_the_matrix)
{
    MasterScore score;
    // Made with two null arguments, then attached to a score on the stack. The score is declared
    // first, so it is destroyed after the notation.
    auto master = std::make_shared<MasterNotation>(nullptr, nullptr);
    master->setMasterScore(&score);
    INotationViewStatePtr state = master->viewState();

    int stateChanges = 0;
    int matrixChanges = 0;
    int zoomChanges = 0;
    // The receiver owns the three subscriptions and is declared after the counters. It is
    // therefore destroyed first, so no callback can run against a counter that is already gone.
    ivra::async::Asyncable receiver;
    state->stateChanged().onNotify(&receiver, [&stateChanges]() { ++stateChanges; });
    state->matrixChanged().onReceive(&receiver, [&matrixChanges](const orva::draw::Transform&, NotationPaintView*) {
        ++matrixChanges;
    });
    state->zoomPercentage().ch.onReceive(&receiver, [&zoomChanges](const int&) { ++zoomChanges; });

    state->setViewMode(ViewMode::LINE);
    // The second call passes the mode already set, so stateChanges stays at 1.
    state->setViewMode(ViewMode::LINE);
    EXPECT_EQ(stateChanges, 1);
    // makeDefault brings the mode back to PAGE, yet the counter below is still 1, so this reset
    // sends no stateChanged.
    state->makeDefault();
    EXPECT_EQ(state->viewMode(), ViewMode::PAGE);
    EXPECT_EQ(stateChanges, 1);

    // The identity right after construction is no change: the zoom stays unset.
    state->setMatrix(orva::draw::Transform(), nullptr);
    EXPECT_EQ(matrixChanges, 0);
    EXPECT_EQ(state->zoomPercentage().val, 0);

    // A scale of 1.5 on both axes gives a zoom of 150 percent; the translation of 10, 20 plays no
    // part in it.
    state->setMatrix(orva::draw::Transform(1.5, 0, 0, 1.5, 10, 20), nullptr);
    EXPECT_EQ(state->zoomPercentage().val, 150);
    // Moved, not scaled: only the matrix message.
    state->setMatrix(orva::draw::Transform(1.5, 0, 0, 1.5, 30, 40), nullptr);
    // There are two matrix messages, one for each differing matrix. Only the first changed the
    // scale, so the zoom fired once.
    EXPECT_EQ(matrixChanges, 2);
    EXPECT_EQ(zoomChanges, 1);

    // Marking the matrix inited and then opening and closing the notation is what triggers the
    // reset checked below.
    state->setMatrixInited(true);
    master->setIsOpen(true);
    master->setIsOpen(false);
    EXPECT_FALSE(state->isMatrixInited());
    EXPECT_EQ(state->matrix(), orva::draw::Transform());
    // The reset to identity is the third matrix message.
    EXPECT_EQ(matrixChanges, 3);
}

// Reading keeps the first record for each track and never overwrites a record set before the read.
// Malformed entries are read with defaults instead of being skipped, and the whole read still
// succeeds.
TEST(NotationSoloMuteStateTests, reading_keeps_the_first_record_of_each_track_and_reads_leniently)
{
    NotationSoloMuteState state;
    // This value is set before reading, so the flute record in the JSON below is expected to be
    // ignored.
    state.setTrackSoloMuteState(statesTrack(7, "flute"), { false, true });

    const orva::Ret ret = state.readJson(statesBytes(R"({"tracks": [
        {"instrumentId": "piano", "partId": "42", "soloMuteState": {"mute": true, "solo": false}},
        {"instrumentId": "piano", "partId": "42", "soloMuteState": {"mute": false, "solo": true}},
        {"instrumentId": "flute", "partId": "7", "soloMuteState": {"mute": true, "solo": false}},
        {"instrumentId": "harp", "partId": "x"},
        "not an object"
    ]})"));

    EXPECT_TRUE(ret.success());
    // The result matches the first piano record, not the second, which carries the same part and
    // instrument.
    EXPECT_EQ(state.trackSoloMuteState(statesTrack(42, "piano")), (INotationSoloMuteState::SoloMuteState { true, false }));
    // Already there before reading: kept.
    EXPECT_EQ(state.trackSoloMuteState(statesTrack(7, "flute")), (INotationSoloMuteState::SoloMuteState { false, true }));
    // Unparsable part id reads as 0; no state object gives all false.
    EXPECT_TRUE(state.trackSoloMuteStateExists(statesTrack(0, "harp")));
    // Only the plain string entry can produce this key: a non-object entry is read as an empty
    // record under part 0 with an empty instrument id.
    EXPECT_TRUE(state.trackSoloMuteStateExists(statesTrack(0, "")));
}

// An empty byte array does not parse, so readJson fails and stores nothing, not even the part-0
// record that a malformed entry would give.
TEST(NotationSoloMuteStateTests, a_missing_entry_fails_and_changes_nothing)
{
    NotationSoloMuteState state;
    EXPECT_FALSE(state.readJson(orva::ByteArray()).success());
    EXPECT_FALSE(state.trackSoloMuteStateExists(statesTrack(0, "")));
}

TEST(NotationSoloMuteStateTests, setting_sends_only_real_changes_and_unknown_tracks_answer_all_false)
{
    NotationSoloMuteState state;
    int sent = 0;
    ivra::async::Asyncable receiver;
    state.trackSoloMuteStateChanged().onReceive(&receiver, [&sent](const InstrumentTrackId&,
                                                                   const INotationSoloMuteState::SoloMuteState&) { ++sent; });

    // An unknown track reads as a default SoloMuteState, while trackSoloMuteStateExists tells it
    // apart from a stored all-false record.
    EXPECT_EQ(state.trackSoloMuteState(statesTrack(1, "oboe")), INotationSoloMuteState::SoloMuteState());
    EXPECT_FALSE(state.trackSoloMuteStateExists(statesTrack(1, "oboe")));

    state.setTrackSoloMuteState(statesTrack(1, "oboe"), { true, false });
    // Repeating the same value sends nothing; the next call sets a different value and sends.
    state.setTrackSoloMuteState(statesTrack(1, "oboe"), { true, false });
    state.setTrackSoloMuteState(statesTrack(1, "oboe"), { false, false });
    // Removing sends no message either. The count ends at 2: the first set from nothing, and the
    // change to all false.
    state.removeTrackSoloMuteState(statesTrack(1, "oboe"));

    EXPECT_EQ(sent, 2);
    EXPECT_FALSE(state.trackSoloMuteStateExists(statesTrack(1, "oboe")));
}

TEST(NotationSoloMuteStateTests, written_tracks_read_back_and_an_empty_state_writes_an_empty_list)
{
    NotationSoloMuteState empty;
    // Even with no tracks, the tracks key is written, holding an empty array spread over two lines
    // in the same indented form.
    EXPECT_EQ(statesText(empty.toJson()), "{\n    \"tracks\": [\n    ]\n}\n");

    NotationSoloMuteState state;
    state.setTrackSoloMuteState(statesTrack(42, "piano"), { true, false });
    // write goes through an IO device rather than returning bytes, so the buffer is opened for
    // writing before the call.
    orva::io::Buffer buffer;
    buffer.open(orva::io::IODevice::WriteOnly);
    EXPECT_TRUE(state.write(&buffer).success());

    // The output is parsed with Qt's JSON reader instead of being compared as text, so only field
    // values matter: the part id is written as a string and the mute flag as a bool.
    const QJsonObject track = QJsonDocument::fromJson(QByteArray(statesText(buffer.data()).c_str())).object()
                              .value("tracks").toArray().at(0).toObject();
    EXPECT_EQ(track.value("partId").toString(), QString("42"));
    EXPECT_EQ(track.value("instrumentId").toString(), QString("piano"));
    EXPECT_TRUE(track.value("soloMuteState").toObject().value("mute").toBool());

    NotationSoloMuteState back;
    // The written bytes are fed straight back into readJson, which closes the round trip.
    back.readJson(buffer.data());
    EXPECT_EQ(back.trackSoloMuteState(statesTrack(42, "piano")), (INotationSoloMuteState::SoloMuteState { true, false }));
}
