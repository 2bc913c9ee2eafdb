#pragma once

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

#include <string>

namespace veyra {

// The controls under root that a screen reader would announce without a name: shown buttons,
// inputs and sliders whose accessible name is empty. Each is described by class and object
// name, joined by ", " (empty when every control has a name), so a failure says which one.
// Scroll bars are left out: the area they belong to carries the name.
inline std::string unnamedControls(QWidget* root) {
    QStringList unnamed;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const bool control =
            qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
            qobject_cast<QAbstractSlider*>(widget) || qobject_cast<QComboBox*>(widget) ||
            qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget);
        if (!control || qobject_cast<QScrollBar*>(widget) || !widget->isVisibleTo(root)) {
            continue;
        }
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        if (face == nullptr || face->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed.append(QString::fromLatin1(widget->metaObject()->className()) + u' ' +
                           widget->objectName());
        }
    }
    return unnamed.join(QStringLiteral(", ")).toStdString();
}

}  // namespace veyra
