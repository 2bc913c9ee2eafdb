/*
 * Turns a ModalOverlay into an awaitable answer. A watcher stores the result of finished and emits
 * gone when the dialog is destroyed, so askDialog resumes only once the dialog object is deleted.
 * The result stays kDismissed if finished never fired.
 */
#include "pages/account/dialog_answer.h"

#include <QCoroSignal>
#include <QObject>
#include <QPointer>

#include "components/modal_overlay.h"

namespace veyra {

namespace {

class DialogGone : public QObject {
    Q_OBJECT
public:
    explicit DialogGone(ModalOverlay* dialog) {
        connect(dialog, &ModalOverlay::finished, this, [this](int result) { m_result = result; });
        connect(dialog, &QObject::destroyed, this, &DialogGone::gone);
    }
    int result() const { return m_result; }

Q_SIGNALS:
    void gone();

private:
    int m_result = ModalOverlay::kDismissed;
};

}  // namespace

QCoro::Task<int> askDialog(ModalOverlay* dialog) {
    DialogGone watcher(dialog);
    dialog->open();
    co_await qCoro(&watcher, &DialogGone::gone);
    co_return watcher.result();
}

}  // namespace veyra

#include "dialog_answer.moc"
