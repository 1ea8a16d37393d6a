#pragma once

#include "playback/iplaybackconfiguration.h"

namespace tes::project::tests {
// Sound profile names that a test chooses; the application registers the real service.
class PlaybackConfigurationFake : public playback::IPlaybackConfiguration
{
public:
    orva::String soundProfileForNewProjects() const override { return newProjects; }
    const orva::String& replacedSoundProfileName() const override { return replaced; }
    const orva::String& replacementSoundProfileName() const override { return replacement; }

    orva::String newProjects = u"Tessiva Basic";
    orva::String replaced = u"Old Profile";
    orva::String replacement = u"Tessiva Basic";
};
}
