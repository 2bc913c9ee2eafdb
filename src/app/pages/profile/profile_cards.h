#pragma once

#include <QAbstractButton>
#include <QWidget>

#include "components/card.h"
#include "pages/profile/profile_format.h"

class QLabel;

namespace veyra {

class Button;
class SpinnerAnimation;
class Tag;
class UsageBar;

// The account card: avatar, e-mail, plan badge and UID, the refresh button, the traffic bar and
// the expiry row.
class UserCard : public Card {
    Q_OBJECT
public:
    explicit UserCard(QWidget* parent = nullptr);

    void display(const UserInfo& user, const QString& planName, const ProfileFigures& figures);
    void setRefreshing(bool refreshing);

    Button* refreshButton() const { return m_refresh; }
    QString avatarText() const;
    QString email() const { return m_emailText; }
    QString planBadgeText() const;
    QString uidLine() const;
    QString trafficText() const;
    UsageBar* usageBar() const { return m_bar; }
    const ExpiryRow& expiryRow() const { return m_expiry; }

Q_SIGNALS:
    void refreshRequested();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshColors();
    void elideEmail();

    QLabel* m_avatar;
    QLabel* m_email;
    Tag* m_plan;
    QLabel* m_uid;
    Button* m_refresh;
    QLabel* m_usageTitle;
    QLabel* m_traffic;
    UsageBar* m_bar;
    QLabel* m_expiryLeft;
    QLabel* m_expiryRight;
    QString m_emailText;
    ExpiryRow m_expiry;
};

// One of the four statistics: a label, a large value and a small unit.
class StatCard : public Card {
    Q_OBJECT
public:
    StatCard(const QString& label, QWidget* parent = nullptr);

    void setValue(const StatText& text);
    QString label() const;
    StatText value() const { return m_text; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    QLabel* m_label;
    QLabel* m_value;
    QLabel* m_unit;
    StatText m_text;
};

// A menu row: a coloured square with a white icon, the title, an optional badge (amber when
// highlighted), an optional value and a chevron. Its accessible name is the title.
class MenuTile : public QAbstractButton {
    Q_OBJECT
public:
    MenuTile(const QString& iconName, const QColor& iconColor, const QString& title,
             QWidget* parent = nullptr);

    void setValueText(const QString& text);
    void setBadgeText(const QString& text, bool highlight = false);
    void setBusy(bool busy);
    QString valueText() const { return m_value; }
    QString badgeText() const { return m_badge; }
    bool isBusy() const { return m_busy; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateDescription();

    QString m_iconName;
    QColor m_iconColor;
    SpinnerAnimation* m_spin;
    QString m_value;
    QString m_badge;
    bool m_highlight = false;
    bool m_busy = false;
};

}  // namespace veyra
