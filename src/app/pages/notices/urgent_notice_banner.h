#pragma once

#include "panel/models/notice.h"

#include <QAbstractButton>
#include <optional>

class QLabel;
class QToolButton;

namespace veyra {

class AppContainer;
class ClampedLabel;

// The first unread maintenance notice as an amber box at the top of the home screen: the box
// opens it, the close icon only marks it read. Takes no space when there is none; marking one
// read brings up the next.
class UrgentNoticeBanner : public QAbstractButton {
    Q_OBJECT
public:
    explicit UrgentNoticeBanner(AppContainer& container, QWidget* parent = nullptr);

    std::optional<TgNotice> notice() const { return m_notice; }
    QString shownText() const;
    QToolButton* dismissButton() const { return m_dismiss; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void refreshColors();
    void open();
    void dismiss();

    AppContainer& m_container;
    std::optional<TgNotice> m_notice;
    QLabel* m_icon;
    ClampedLabel* m_text;
    QLabel* m_view;
    QToolButton* m_dismiss;
};

}  // namespace veyra
