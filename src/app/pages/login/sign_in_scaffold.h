#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "components/color_scheme.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace veyra {

class CrispFab;

// The frame shared by the signed-out screens: one scrolling column, at most 480 pixels wide
// with 28 pixels of side padding, centred at the top, and the customer-service button floating
// in the bottom-right corner.
class SignInScaffold : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxColumnWidth = 480;
    static constexpr int kSidePadding = 28;

    explicit SignInScaffold(QWidget* parent = nullptr);

    QVBoxLayout* column() const { return m_column; }
    QWidget* columnWidget() const { return m_columnWidget; }
    CrispFab* chatButton() const { return m_fab; }

    // A label painted in a role of the active colour scheme, kept in it across theme changes.
    QLabel* addLabel(const QString& text, const QFont& font, QColor ColorScheme::*role,
                     Qt::Alignment alignment = Qt::AlignHCenter);
    QLabel* makeLabel(const QString& text, const QFont& font, QColor ColorScheme::*role,
                      QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Tinted {
        QPointer<QLabel> label;
        QColor ColorScheme::*role;
    };

    void placeChatButton();
    void refreshColors();

    QScrollArea* m_scroll;
    QWidget* m_columnWidget;
    QVBoxLayout* m_column;
    CrispFab* m_fab;
    QList<Tinted> m_tinted;
};

}  // namespace veyra
