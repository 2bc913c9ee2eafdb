#pragma once

#include <QToolButton>

#include <memory>

namespace veyra {

class Clipboard;

// An order number with a copy icon; a click copies the number and says "订单号已复制".
class CopyIdButton : public QToolButton {
    Q_OBJECT
public:
    CopyIdButton(QString prefix, QString id, std::shared_ptr<Clipboard> clipboard,
                 QWidget* parent = nullptr);

    const QString& id() const { return m_id; }
    // Copies the number (when the platform has a clipboard) and shows the notice.
    void copy();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshLook();

    QString m_prefix;
    QString m_id;
    std::shared_ptr<Clipboard> m_clipboard;
    bool m_restyling = false;
};

}  // namespace veyra
