#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace veyra::bench {

// Counts the paint events each kind of widget receives while it is counting, so that a figure
// above the target shows which parts repaint.
class PaintCensus : public QObject {
public:
    void start();
    void stop();
    // "Class: count" lines, most painted first.
    QList<QPair<QString, int>> counts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QString, int> m_counts;
    bool m_counting = false;
};

}  // namespace veyra::bench
