/*
 * Holds only ProviderBase's out-of-line destructor definition.
 */
#include "providers/provider_base.h"

namespace veyra {

ProviderBase::~ProviderBase() = default;

}  // namespace veyra
