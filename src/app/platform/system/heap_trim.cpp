/*
 * Wraps glibc heap tuning and a debounced trimmer; elsewhere the heap calls compile to nothing.
 */
#include "platform/system/heap_trim.h"

#include "platform/system/font_pages.h"

#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace veyra {

void limitHeapArenas() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 2);
#endif
}

void returnFreedHeapMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

HeapTrimmer::HeapTrimmer(QObject* parent, int quietMs)
    : QObject(parent), m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
    m_timer->setInterval(quietMs);
    // Each schedule() restarts this single-shot timer for the full quiet period, so a burst yields
    // one trim; m_trims counts the trims that have run.
    connect(m_timer, &QTimer::timeout, this, [this] {
        returnFreedHeapMemory();
        releaseFontPages();
        ++m_trims;
    });
}

void HeapTrimmer::schedule() {
    m_timer->start();
}

bool HeapTrimmer::isScheduled() const {
    return m_timer->isActive();
}

}  // namespace veyra
