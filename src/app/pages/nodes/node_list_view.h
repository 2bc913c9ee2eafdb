#pragma once

#include <QListView>

namespace veyra {

// The node sheet's list. A click or Enter picks a node (through clicked/activated); the view
// itself never selects anything, so a selection can only come from an assistive tool choosing
// an item, which the sheet takes as a pick (nodePicked) too.
class NodeListView : public QListView {
    Q_OBJECT
public:
    explicit NodeListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // Room for every card, so the sheet grows up to its height limit with the list.
    QSize sizeHint() const override;

Q_SIGNALS:
    void nodePicked(const QModelIndex& index);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
};

}  // namespace veyra
