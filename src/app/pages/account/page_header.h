#pragma once

#include <QWidget>

namespace veyra {

class Button;
class TextLabel;

// The top bar of a page pushed over the shell: a back arrow, the title and, optionally, one
// action at the right.
class PageHeader : public QWidget {
    Q_OBJECT
public:
    explicit PageHeader(const QString& title, QWidget* parent = nullptr);

    // Adds the action button at the right; the header owns it.
    Button* addAction(const QString& text, const QString& iconName);

    Button* backButton() const { return m_back; }
    QString title() const;

Q_SIGNALS:
    void backRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    Button* m_back;
    TextLabel* m_title;
};

}  // namespace veyra
