#pragma once

// The request and response types of the loopback servers live with the shared HTTP plumbing.
#include "devnet/http_exchange.h"
