#pragma once

#include <QAbstractButton>
#include <QCoroTask>

#include "pages/community/community_icons.h"
#include "panel/models/guest_config.h"

class QLabel;

namespace veyra {

class HttpClient;
class TextLabel;

// The 40-unit rounded square of a link, tinted with its colour, holding its icon, the 𝕏 glyph
// or the picture at its icon address (20 units; the link icon while it loads and if it fails).
class CommunityBadge : public QWidget {
    Q_OBJECT
public:
    explicit CommunityBadge(CommunityIconStyle style, QWidget* parent = nullptr);

    const CommunityIconStyle& style() const { return m_style; }
    // What the badge shows now: "icon:<name>", "glyph:<text>" or "image".
    QString shownFace() const;
    bool isLoading() const { return m_loading; }
    // Fetches the picture through client; a failure or bytes that are no picture keep the icon.
    QCoro::Task<> loadImage(HttpClient& client);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CommunityIconStyle m_style;
    QImage m_image;
    bool m_loading = false;
};

// One community link: badge, title, subtitle when there is one, and an open-in-new mark.
// Pressing it (click, Space, a screen reader) emits clicked().
class CommunityRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit CommunityRow(CommunityLink link, QWidget* parent = nullptr);

    const CommunityLink& link() const { return m_link; }
    CommunityBadge* badge() const { return m_badge; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    CommunityLink m_link;
    CommunityBadge* m_badge;
    TextLabel* m_title;
    TextLabel* m_subtitle = nullptr;
    QLabel* m_open;
};

}  // namespace veyra
