/*
 * Gives the abstract system proxy its out-of-line virtual destructor.
 */
#include "services/system_proxy/system_proxy.h"

namespace veyra {

SystemProxy::~SystemProxy() = default;

}  // namespace veyra
