#pragma once

#include <QWidget>

#include <optional>

class QLabel;

namespace veyra {

class AppContainer;
class Button;
class Card;
class CheckInRow;
class Tag;
class TextLabel;
class UsageBar;

// The account's plan: its name (cut to fit), the monthly reset day, the expiry, "续费" and the
// daily check-in row under a thin divider.
class SubscribeCard : public QWidget {
    Q_OBJECT
public:
    explicit SubscribeCard(AppContainer& container, QWidget* parent = nullptr);

    void setPlan(const std::optional<QString>& planName, const std::optional<qint64>& expiredAt,
                 const std::optional<qint64>& resetDay);

    // The whole title before it is cut to the card's width.
    QString title() const { return m_fullTitle; }
    QString expiryLine() const;
    bool isExpired() const { return m_expired; }
    // Empty without a reset day.
    QString resetBadge() const;
    Button* renewButton() const { return m_renew; }
    CheckInRow* checkInRow() const { return m_checkIn; }

Q_SIGNALS:
    void renewRequested();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshColors();
    void fitTitle();

    Card* m_card;
    QLabel* m_icon;
    TextLabel* m_title;
    Tag* m_reset;
    TextLabel* m_expiry;
    Button* m_renew;
    QWidget* m_divider;
    CheckInRow* m_checkIn;
    QString m_fullTitle;
    bool m_expired = false;
};

// Shown without a plan (or with no traffic allowance): a warning in the error colours.
class NoSubscribeCard : public QWidget {
    Q_OBJECT
public:
    explicit NoSubscribeCard(QWidget* parent = nullptr);
    QString text() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    Card* m_card;
    QLabel* m_icon;
    TextLabel* m_text;
};

// "流量使用": used and allowed traffic, a bar coloured by how full it is, and what is left.
class TrafficCard : public QWidget {
    Q_OBJECT
public:
    explicit TrafficCard(QWidget* parent = nullptr);

    void setTraffic(qint64 used, qint64 quota);
    QString header() const;
    QString footer() const;
    UsageBar* bar() const { return m_bar; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    Card* m_card;
    TextLabel* m_title;
    TextLabel* m_amounts;
    UsageBar* m_bar;
    TextLabel* m_footer;
};

}  // namespace veyra
