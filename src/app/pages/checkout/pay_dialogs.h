#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include <qcorotask.h>

class QWidget;

namespace veyra {

class ModalOverlay;

// The answer of a dialog, told once the dialog is gone for good (dialogs delete themselves after
// finishing; one that went down with its window counts as dismissed).
class PayDialogAnswer : public QObject {
    Q_OBJECT
public:
    explicit PayDialogAnswer(ModalOverlay* dialog);
    int result() const { return m_result; }

Q_SIGNALS:
    void gone();

private:
    int m_result;
};

// Asks which channel a gateway method should use: "alipay", "wxpay", or none when the user
// cancels or dismisses. Callers only use it to decide whether to go on.
QCoro::Task<std::optional<QString>> pickEPayChannel(QWidget* anchor, QString methodName);

// The "支付失败" dialog with the failure's text and "确定".
void showPaymentFailure(QWidget* anchor, const QString& message);

}  // namespace veyra
