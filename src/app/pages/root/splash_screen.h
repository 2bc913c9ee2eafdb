#pragma once

#include <QWidget>

namespace veyra {

class Spinner;

// What the window shows while the session restores itself: an empty page with a centred
// progress circle.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    Spinner* spinner() const { return m_spinner; }

private:
    Spinner* m_spinner;
};

}  // namespace veyra
