#pragma once

#include <functional>

class QWidget;

namespace veyra {

// The three full-window pages the router chooses between. Each factory makes a new page as a
// child of parent; the router owns and deletes it.
struct RouterPages {
    std::function<QWidget*(QWidget* parent)> splash;
    std::function<QWidget*(QWidget* parent)> signedOut;
    std::function<QWidget*(QWidget* parent)> signedIn;
};

}  // namespace veyra
