#pragma once

#include "components/modal_overlay.h"

#include <QList>

class QAbstractButton;
class QPlainTextEdit;

namespace veyra {

class AppRoutesNotifier;
class Button;
class RadioRow;
class TextField;

// "添加自定义应用": a name, a colour from the palette, a typed domain list and an action. "添加"
// adds the route and closes; with no name or no domain it does nothing, and a domain the
// engine could not use is named in an error notice instead.
class CustomAppDialog : public ModalOverlay {
    Q_OBJECT
public:
    CustomAppDialog(QWidget* anchor, AppRoutesNotifier& routes);

    TextField* nameField() const { return m_name; }
    QPlainTextEdit* domainsEdit() const { return m_domains; }
    const QList<QAbstractButton*>& colorButtons() const { return m_colors; }
    RadioRow* proxyChoice() const { return m_proxy; }
    RadioRow* directChoice() const { return m_direct; }
    Button* addButton() const { return m_add; }
    Button* cancelButton() const { return m_cancel; }

protected:
    QRect panelGeometry(qreal progress) const override;

private:
    void submit();
    int selectedColorIndex() const;

    AppRoutesNotifier& m_routes;
    TextField* m_name;
    QPlainTextEdit* m_domains;
    QList<QAbstractButton*> m_colors;
    RadioRow* m_proxy;
    RadioRow* m_direct;
    Button* m_add;
    Button* m_cancel;
};

}  // namespace veyra
