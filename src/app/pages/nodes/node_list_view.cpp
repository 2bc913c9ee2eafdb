#include "pages/nodes/node_list_view.h"

#include <QItemSelectionModel>

#include <algorithm>

#include "pages/nodes/node_card_delegate.h"

namespace veyra {

NodeListView::NodeListView(QWidget* parent) : QListView(parent) {
    // Single selection so that an assistive tool can choose an item; mouse and keys never
    // select (selectionCommand below), so arrowing through the list picks nothing.
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListView::clicked, this, &NodeListView::nodePicked);
    connect(this, &QListView::activated, this, &NodeListView::nodePicked);
}

void NodeListView::setModel(QAbstractItemModel* model) {
    QListView::setModel(model);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (selected.isEmpty()) {
                    return;
                }
                const QModelIndex chosen = selected.indexes().constFirst();
                // The selection was only the way the choice arrived; nothing stays selected.
                selectionModel()->clearSelection();
                Q_EMIT nodePicked(chosen);
            });
}

QSize NodeListView::sizeHint() const {
    const int rows = model() ? model()->rowCount() : 0;
    return {QListView::sizeHint().width(),
            std::clamp(rows * NodeCardDelegate::kRowHeight, 240, 4000)};
}

QItemSelectionModel::SelectionFlags NodeListView::selectionCommand(const QModelIndex&,
                                                                   const QEvent*) const {
    return QItemSelectionModel::NoUpdate;
}

}  // namespace veyra
