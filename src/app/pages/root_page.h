#pragma once

#include <QWidget>

namespace veyra {

class AppContainer;

// The page that fills the main window once startup has finished. It lives inside the state
// container; for now it shows only the product name and a greeting.
class RootPage : public QWidget {
    Q_OBJECT
public:
    RootPage(AppContainer& container, QWidget* parent = nullptr);

    AppContainer& container() const { return m_container; }

private:
    AppContainer& m_container;
};

}  // namespace veyra
