#pragma once

#include "panel/models/notice.h"

#include <QAbstractButton>

class QLabel;
class QVariantAnimation;

namespace veyra {

class ClampedLabel;

// One channel notice in the notice panel: an unread dot, the category and age, the title (or
// the whole text) and the preview. Read tiles fade to half strength; the change animates.
class NoticeTile : public QAbstractButton {
    Q_OBJECT
public:
    NoticeTile(const TgNotice& notice, bool read, QWidget* parent = nullptr);

    const TgNotice& notice() const { return m_notice; }
    bool isRead() const { return m_read; }
    void setRead(bool read);
    QString titleText() const;
    QString previewText() const;
    // 1 while unread; fades to 0 once read.
    qreal dotOpacity() const { return m_dotOpacity; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    TgNotice m_notice;
    bool m_read;
    QLabel* m_age;
    ClampedLabel* m_title;
    ClampedLabel* m_preview = nullptr;
    QVariantAnimation* m_dotFade;
    QVariantAnimation* m_readFade;
    qreal m_dotOpacity;
    qreal m_readLevel;  // 0 unread, 1 read
};

}  // namespace veyra
