#pragma once

// The provider kinds the state container is built from.
#include "providers/computed.h"       // derived values
#include "providers/future_value.h"   // asynchronous loads: loading, data or error
#include "providers/notifier.h"       // state replaced by its holder's operations
#include "providers/provider_base.h"  // changed() and watchChanges for any service
#include "providers/state_cell.h"     // values any reader may replace
