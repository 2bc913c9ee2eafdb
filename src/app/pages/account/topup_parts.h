#pragma once

#include <QRadioButton>
#include <QWidget>

namespace veyra {

class AppContainer;
class TextLabel;

// "账户余额" with the signed-in user's balance on a band of the primary colour; follows the
// session as it changes.
class BalanceCard : public QWidget {
    Q_OBJECT
public:
    explicit BalanceCard(AppContainer& container, QWidget* parent = nullptr);

    QString balanceText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void refreshColors();

    AppContainer& m_container;
    QWidget* m_icon;
    TextLabel* m_caption;
    TextLabel* m_balance;
};

// One payment channel row: icon, name and a radio mark; the rows of one card share a group.
class PayMethodTile : public QRadioButton {
    Q_OBJECT
public:
    PayMethodTile(const QString& iconName, const QColor& iconColor, const QString& name,
                  QString value, QWidget* parent = nullptr);

    const QString& value() const { return m_value; }

private:
    QString m_value;
};

}  // namespace veyra
