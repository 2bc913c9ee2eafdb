/*
 * Counts paint events per widget class through an event filter on the application object, which
 * sees the events of every object. start clears the counts and installs the filter, stop removes
 * it again, and counts returns a sorted copy.
 */
#include "paint_census.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace veyra::bench {

void PaintCensus::start() {
    m_counts.clear();
    m_counting = true;
    QCoreApplication::instance()->installEventFilter(this);
}

void PaintCensus::stop() {
    m_counting = false;
    QCoreApplication::instance()->removeEventFilter(this);
}

QList<QPair<QString, int>> PaintCensus::counts() const {
    QList<QPair<QString, int>> list;
    for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it) {
        list.append({it.key(), it.value()});
    }
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        // Higher counts come first and ties are broken by class name, so the order stays stable
        // between runs.
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return list;
}

bool PaintCensus::eventFilter(QObject* watched, QEvent* event) {
    if (m_counting && event->type() == QEvent::Paint && watched->isWidgetType()) {
        ++m_counts[QString::fromLatin1(watched->metaObject()->className())];
    }
    // Returning false lets each paint event through unchanged.
    return false;
}

}  // namespace veyra::bench
