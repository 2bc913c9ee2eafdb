#pragma once

#include <QStyledItemDelegate>

namespace veyra {

struct ColorScheme;
struct NodeCardData;

// Paints one node card of the node sheet: flag badge, name, protocol tag and rate, and on the
// right the connectivity mark, the latency badge or the selection check.
class NodeCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 80;  // a 72-high card and its gap

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace veyra
