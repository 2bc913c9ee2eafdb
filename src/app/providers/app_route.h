#pragma once

// The per-application route is the engine's vocabulary; the routes providers hand it on.
#include "services/tunnel/app_route.h"
