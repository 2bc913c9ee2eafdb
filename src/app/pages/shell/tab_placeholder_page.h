#pragma once

#include <QWidget>

class QLabel;

namespace veyra {

// Stands in for a tab whose screen is still to come: its title and a quiet line of text.
class TabPlaceholderPage : public QWidget {
    Q_OBJECT
public:
    TabPlaceholderPage(const QString& title, const QString& note, QWidget* parent = nullptr);

    QString title() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    QLabel* m_title;
    QLabel* m_note;
};

}  // namespace veyra
