#pragma once

// The build settings live in core/ (target veyra_base). This forwarder only keeps older includes
// building; include "core/build_settings.h" instead.
#include "core/build_settings.h"
