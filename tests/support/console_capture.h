#pragma once

// Moved to the shared test support; this forwarder keeps older includes building.
#include "support/console_capture.h"
