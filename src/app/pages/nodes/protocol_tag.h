#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace veyra {

// The small blue tag with a node's protocol ("SS", "Trojan") that the node bar and the node list
// draw under the name, its top-left corner at `topLeft`. Returns where it went, so that the rate
// can follow it on the same line.
QRectF paintProtocolTag(QPainter& painter, QPointF topLeft, const QString& protocol);

}  // namespace veyra
