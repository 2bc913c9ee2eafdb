#pragma once

#include "panel/models/notice.h"

#include <QColor>
#include <QString>

namespace veyra {

// How a channel notice's category is labelled in tiles and the detail dialog.
struct NoticeCategoryTag {
    QString text;  // shown after "#"
    QColor color;
};

NoticeCategoryTag noticeCategoryTag(TgNoticeCategory category);

// A tile's heading: the notice's title, or its whole text when the first line held only a tag.
QString noticeTileTitle(const TgNotice& notice);
// The detail dialog's heading: the title, or "通知" when it is empty.
QString noticeDetailTitle(const TgNotice& notice);
// The detail dialog's body: the content without one leading hashtag word, trimmed.
QString noticeDetailBody(const QString& content);

}  // namespace veyra
