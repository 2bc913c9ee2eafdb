#pragma once

#include <QObject>

class QTimer;

namespace veyra {

// Keeps a long-running process's heap close to what it uses. Signing in and connecting parse and
// build a lot (configuration, node lists, engine documents) and then free it; the C library keeps
// those pages, and each thread's own allocation arena keeps its own. Both cost resident memory for
// the rest of the session, which a tray app lives in for days.

// Caps the allocation arenas at two; call first thing in main, before any thread starts.
void limitHeapArenas();

// Hands freed heap pages back to the system now.
void returnFreedHeapMemory();

// Returns freed pages, and the font pages read around the glyphs drawn, once things are quiet again
// after a burst of work: schedule() after each burst, and the trim runs when no other schedule()
// came for the quiet period.
class HeapTrimmer : public QObject {
    Q_OBJECT
public:
    static constexpr int kQuietMs = 3000;

    explicit HeapTrimmer(QObject* parent = nullptr, int quietMs = kQuietMs);

    void schedule();
    bool isScheduled() const;
    int trims() const { return m_trims; }

private:
    QTimer* m_timer;
    int m_trims = 0;
};

}  // namespace veyra
