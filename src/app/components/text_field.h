#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace veyra {

class FieldFrame;

// A rounded, outlined text input with a hint, an optional leading icon, an optional eye button
// that shows or hides a password, and an error line under it.
class TextField : public QWidget {
    Q_OBJECT
public:
    // Returns the error message for a value, or an empty string when it is acceptable.
    using Check = std::function<QString(const QString&)>;

    explicit TextField(const QString& hint = {}, QWidget* parent = nullptr);

    void setHint(const QString& hint);
    void setLeadingIcon(const QString& iconName);
    // Hides the text and adds the eye button that toggles it.
    void setPasswordMode(bool enabled);
    bool isObscured() const;
    void setObscured(bool obscured);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* eyeButton() const { return m_eye; }

    // An empty text hides the error line.
    void setErrorText(const QString& error);
    QString errorText() const;
    bool hasError() const;

    void setCheck(Check check);
    // Runs the check, shows its message and tells whether the value passed.
    bool validate();

Q_SIGNALS:
    void textChanged(const QString& text);
    void returnPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();
    void refreshIcons();

    FieldFrame* m_frame;
    QLabel* m_icon;
    QLineEdit* m_edit;
    QToolButton* m_eye;
    QLabel* m_error;
    QString m_iconName;
    Check m_check;
};

}  // namespace veyra
