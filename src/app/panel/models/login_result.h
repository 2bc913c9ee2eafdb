#pragma once

namespace veyra {

// The answer of a successful sign-in; it carries nothing, its arrival is the news.
class LoginResult {
public:
    bool operator==(const LoginResult&) const = default;
};

}  // namespace veyra
