#pragma once

#include <QWidget>

#include <memory>

#include "components/card.h"
#include "components/tag.h"
#include "panel/models/order.h"

namespace veyra {

class Clipboard;
class CopyIdButton;
class TextLabel;

// The status label in its colour: pending orange, paid blue, cancelled grey, completed green.
class StatusChip : public Tag {
    Q_OBJECT
public:
    explicit StatusChip(qint64 status, QWidget* parent = nullptr);
    static TagTone toneFor(qint64 status);
};

// One order in the list: status and date, plan, amount and the copyable order number. A click
// elsewhere on the card asks for the receipt.
//
// Pay and cancel are not offered: this panel lists only settled orders, checkout takes a shop
// item reference rather than an order number, and it has no cancel request. They come back with
// the panel requests that make them real.
class OrderCard : public Card {
    Q_OBJECT
public:
    OrderCard(Order order, std::shared_ptr<Clipboard> clipboard, QWidget* parent = nullptr);

    const Order& order() const { return m_order; }
    StatusChip* statusChip() const { return m_chip; }
    CopyIdButton* copyButton() const { return m_copy; }
    QString dateText() const;
    QString totalText() const;

Q_SIGNALS:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    Order m_order;
    StatusChip* m_chip;
    TextLabel* m_date;
    TextLabel* m_shop = nullptr;
    TextLabel* m_total;
    CopyIdButton* m_copy;
};

}  // namespace veyra
