#include "components/page_stack.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QResizeEvent>
#include <QVariantAnimation>

#include <functional>

namespace veyra {

namespace {

// How far (as a share of the width) a page travels while it slides in or out.
constexpr qreal kSlideShare = 0.06;

const QString& transitionName() {
    static const QString name = QStringLiteral("pageTransition");
    return name;
}

// Moves the page from `from` to `to` (0 = in place and opaque, 1 = shifted and transparent)
// and calls done at the end. The animation belongs to the page, so it ends with it, and a newer
// transition of the same page replaces an older one.
void runTransition(QWidget* page, qreal from, qreal to, int durationMs,
                   std::function<void()> done) {
    for (auto* running :
         page->findChildren<QVariantAnimation*>(transitionName(), Qt::FindDirectChildrenOnly)) {
        // Carry on from where the interrupted transition got to. Stopping would report it as
        // finished; its ending no longer applies.
        if (running->state() == QAbstractAnimation::Running) {
            from = running->currentValue().toReal();
        }
        running->disconnect();
        running->stop();
    }
    auto apply = [page](qreal progress) {
        const int shift = qRound(page->width() * kSlideShare * progress);
        page->move(shift, 0);
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page->graphicsEffect())) {
            effect->setOpacity(1.0 - progress);
        }
    };
    if (durationMs <= 0) {
        apply(to);
        page->setGraphicsEffect(nullptr);
        done();
        return;
    }
    if (page->graphicsEffect() == nullptr) {
        page->setGraphicsEffect(new QGraphicsOpacityEffect(page));
    }
    apply(from);
    auto* animation = new QVariantAnimation(page);
    animation->setObjectName(transitionName());
    animation->setDuration(durationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(from);
    animation->setEndValue(to);
    QObject::connect(animation, &QVariantAnimation::valueChanged, page,
                     [apply](const QVariant& value) { apply(value.toReal()); });
    QObject::connect(animation, &QVariantAnimation::finished, page, [page, done = std::move(done)] {
        // The effect costs a full off-screen render per frame; drop it.
        page->setGraphicsEffect(nullptr);
        done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace

PageStack::PageStack(QWidget* parent) : QWidget(parent) {}

PageStack* PageStack::containing(QWidget* widget) {
    for (QWidget* ancestor = widget; ancestor != nullptr; ancestor = ancestor->parentWidget()) {
        if (auto* stack = qobject_cast<PageStack*>(ancestor)) {
            return stack;
        }
    }
    return nullptr;
}

void PageStack::push(QWidget* page) {
    if (page == nullptr) {
        return;
    }
    page->setParent(this);
    page->setGeometry(rect());
    m_pages.append(page);
    page->show();
    page->raise();
    slideIn(page);
    Q_EMIT changed();
}

bool PageStack::pop() {
    if (m_pages.size() <= 1) {
        return false;
    }
    QPointer<QWidget> leaving = m_pages.takeLast();
    if (QWidget* revealed = top()) {
        revealed->setGeometry(rect());
        revealed->show();
    }
    if (leaving) {
        slideOut(leaving);
    }
    Q_EMIT changed();
    return true;
}

QWidget* PageStack::top() const {
    return m_pages.isEmpty() ? nullptr : m_pages.last().data();
}

int PageStack::depth() const {
    return int(m_pages.size());
}

void PageStack::setTransitionDuration(int milliseconds) {
    m_transitionMs = qMax(0, milliseconds);
}

void PageStack::resizeEvent(QResizeEvent* event) {
    for (const QPointer<QWidget>& page : std::as_const(m_pages)) {
        if (page) {
            page->resize(event->size());
        }
    }
    QWidget::resizeEvent(event);
}

void PageStack::slideIn(QWidget* page) {
    const QPointer<PageStack> self(this);
    runTransition(page, 1.0, 0.0, m_transitionMs, [self] {
        if (self) {
            self->hidePagesBelowTop();
        }
    });
}

void PageStack::slideOut(QWidget* page) {
    page->raise();
    runTransition(page, 0.0, 1.0, m_transitionMs, [page] { page->deleteLater(); });
}

void PageStack::hidePagesBelowTop() {
    QWidget* current = top();
    for (const QPointer<QWidget>& page : std::as_const(m_pages)) {
        if (page && page != current) {
            page->hide();
        }
    }
}

}  // namespace veyra
