#pragma once

#include <QWidget>

#include <memory>
#include <optional>

#include "components/card.h"
#include "panel/models/order.h"
#include "panel/models/user_info.h"

class QGridLayout;
class QLabel;

namespace veyra {

class Clipboard;
class CopyIdButton;
class TextLabel;

// The receipt of one order: outcome, subject, amount and the detail rows, with the copyable
// order number.
class InvoiceCard : public Card {
    Q_OBJECT
public:
    InvoiceCard(Order order, std::optional<UserInfo> user, std::shared_ptr<Clipboard> clipboard,
                QWidget* parent = nullptr);

    QString outcomeText() const;
    QString subtitleText() const;
    QString totalText() const;
    // The value of the detail row with that label, or nothing when the row is not shown.
    std::optional<QString> rowValue(const QString& label) const;
    CopyIdButton* copyButton() const { return m_copy; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void addRow(const QString& label, const QString& value, bool outcomeColoured = false);
    void refreshColors();

    Order m_order;
    bool m_success;
    QLabel* m_icon;
    TextLabel* m_outcome;
    TextLabel* m_subtitle;
    TextLabel* m_total;
    QGridLayout* m_rows;
    QList<TextLabel*> m_labels;
    QList<TextLabel*> m_values;
    TextLabel* m_statusValue = nullptr;
    CopyIdButton* m_copy;
    TextLabel* m_hint;
};

}  // namespace veyra
