#pragma once

#include "core/json.h"

#include <string>

namespace veyra::yaml_scalar {

// The value of an untagged plain scalar under the YAML 1.2 core schema: null ("", "~", "null"
// in its three spellings), booleans ("true"/"false" in three spellings), decimal, "0x" and "0o"
// integers (too large for 64 bits: a real), reals including ".inf" and ".nan"; anything else is
// the text itself.
Json resolvePlain(const std::string& text);

// A scalar with an explicit tag: the core tags ("!!str", "!!int", "!!float", "!!bool",
// "!!null") read the text as that kind when it is one; every other tag, and quoted or block
// scalars (tag "!"), keep the text.
Json resolveTagged(const std::string& tag, const std::string& text);

}  // namespace veyra::yaml_scalar
