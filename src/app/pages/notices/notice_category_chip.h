#pragma once

#include "panel/models/notice.h"

#include <QWidget>

namespace veyra {

// "#" and the category's name in its colour on a faint tint of it.
class NoticeCategoryChip : public QWidget {
    Q_OBJECT
public:
    explicit NoticeCategoryChip(TgNoticeCategory category, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
};

}  // namespace veyra
