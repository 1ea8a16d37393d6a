#pragma once

// The tapping half slur lives with the hammer-on/pull-off slurs it shares its segments' code
// with; one definition keeps every source agreeing on its layout.
#include "hammeronpulloff.h"
