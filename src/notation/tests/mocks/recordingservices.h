/*
 * Each recorder appends to a public vector that a test reads after the call under test.
 * Registration, lookup and state queries do nothing or answer null or false, so only the recorded
 * calls leave a trace. The three classes share no state.
 */
#pragma once

// Recording stand-ins for the outside services that note input and MIDI input call: they keep
// what they were asked, in order.

#include <string>
#include <vector>

#include <QString>

#include "global/accessibility/iaccessibilitycontroller.h"
#include "global/actions/iactionsdispatcher.h"
#include "global/modularity/ioc.h"

#include "engraving/dom/note.h"
#include "playback/iplaybackcontroller.h"

namespace tes::notation::testing {
class RecordingAccessibility : public orva::accessibility::IAccessibilityController
{
public:
    void registerAccessible(orva::accessibility::IAccessible*) override {}
    void unregisterAccessible(orva::accessibility::IAccessible*) override {}
    const orva::accessibility::IAccessible* accessibleRoot() const override { return nullptr; }
    // Each announcement is kept, repeats included, so a test can count them.
    void announce(const QString& text) override { announced.push_back(text); }

    std::vector<QString> announced;
};

class RecordingDispatcher : public orva::actions::IActionsDispatcher
{
public:
    void dispatch(const orva::actions::ActionCode& code) override { dispatched.push_back(code); }
    // The action data is dropped, so two dispatches of one code with different data record the
    // same entry.
    void dispatch(const orva::actions::ActionCode& code, const orva::actions::ActionData&) override { dispatched.push_back(code); }
    void reg(orva::actions::Actionable*, const orva::actions::ActionCode&, const ActionCallBack&) override {}
    void reg(orva::actions::Actionable*, const orva::actions::ActionCode&, const ActionCallBackWithData&) override {}
    void unReg(orva::actions::Actionable*) override {}

    std::vector<std::string> dispatched;
};

class RecordingPlayback : public tes::playback::IPlaybackController
{
public:
    // One playback request: the pitches in the order the notes or values were given, plus a copy
    // of the play parameters.
    struct Played {
        std::vector<int> pitches;
        tes::playback::PlayParams params;
    };

    bool isPlaying() const override { return false; }
    void stop() override {}
    // The trailing flag is ignored. Only pitches and parameters reach the record.
    void playNotes(const std::vector<const engraving::Note*>& notes, const tes::playback::PlayParams& params, bool) override
    {
        Played p { {}, params };
        for (const engraving::Note* n : notes) {
            p.pitches.push_back(n->pitch());
        }
        played.push_back(p);
    }

    // The size and segment arguments are ignored. Note values go to playedValues, apart from
    // played, so a test can tell which entry point was used.
    void playNoteValues(const std::vector<engraving::NoteVal>& values, size_t, const engraving::Segment*,
                        const tes::playback::PlayParams& params) override
    {
        Played p { {}, params };
        for (const engraving::NoteVal& v : values) {
            p.pitches.push_back(v.pitch);
        }
        playedValues.push_back(p);
    }

    void playMetronome(int tick) override { metronomeTicks.push_back(tick); }
    // Only the list of changes is kept. The size and int arguments are dropped.
    void triggerControllers(const std::vector<tes::playback::ControllerChange>& changes, size_t, int) override
    {
        controllers.push_back(changes);
    }

    // Counts calls only; the note and flag are not stored.
    void onFirstNoteEntered(const engraving::Note*, bool) override { ++firstNotes; }

    std::vector<Played> played;
    std::vector<Played> playedValues;
    std::vector<int> metronomeTicks;
    std::vector<std::vector<tes::playback::ControllerChange> > controllers;
    int firstNotes = 0;
};
}
