#pragma once

#include <QAbstractButton>
#include <QPointer>

#include "components/paint_cache.h"

namespace veyra {

class AppContainer;
class NodeSheet;

// The selected node at the foot of the home screen's tunnel card: its flag, name, protocol,
// rate and last measured latency. A tap opens the node sheet; a node picked there becomes the
// selection and, while connected or connecting, the tunnel's node at once.
class NodeBar : public QAbstractButton {
    Q_OBJECT
public:
    explicit NodeBar(AppContainer& container, QWidget* parent = nullptr);

    // What the bar shows, as read by tests and screen readers.
    QString flagText() const;
    QString nameText() const;
    // Empty when no node is selected.
    QString protocolText() const;
    QString rateText() const;
    // Empty when the selected node was never probed.
    QString latencyLabel() const;

    // The open sheet, if any.
    NodeSheet* sheet() const;
    void openSheet();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void drawContent(QPainter& painter) const;

    AppContainer& m_container;
    QPointer<NodeSheet> m_sheet;
    PaintCache m_cache;
};

}  // namespace veyra
