#pragma once

// The cloud conversion services that the project module constructs.

#include "convertfiletoscorescenario.h"
#include "convertfiletoscoreservice.h"
