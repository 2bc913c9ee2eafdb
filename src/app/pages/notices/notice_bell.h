#pragma once

#include <QToolButton>

namespace veyra {

class AppContainer;

// The bell in the home screen's top bar: opens the notice panel, and carries a red dot (no
// number) while any listed notice is unread.
class NoticeBell : public QToolButton {
    Q_OBJECT
public:
    explicit NoticeBell(AppContainer& container, QWidget* parent = nullptr);

    bool showsDot() const { return m_dot; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    AppContainer& m_container;
    bool m_dot = false;
};

}  // namespace veyra
