/*
 * Shows the community links in a bottom sheet and keeps the list in step with the links provider.
 * The constructor wraps a column inside a scroll area and calls rebuild at once and on each
 * provider change. rebuild empties the column and refills it with a spinner, a notice, or one row
 * per link separated by hairlines, starting each badge's image load, then sizes the scroll area. A
 * tap opens the row's address through the platform's URL opener when both exist.
 */
#include "pages/community/community_sheet.h"

#include <QEvent>
#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

#include "components/spinner.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/community/community_row.h"
#include "providers/app_container.h"

namespace veyra {

namespace {

// Taller lists scroll inside the sheet rather than squeezing their rows.
constexpr int kMostListHeight = 500;

QFrame* hairline(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("communityHairline"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;")
                            .arg(cssColor(Theme::colors().outlineVariant)));
    return line;
}

}  // namespace

void showCommunitySheet(QWidget* context, AppContainer& container) {
    // A null context opens nothing.
    if (context == nullptr) {
        return;
    }
    (new CommunitySheet(context, container))->open();
}

CommunitySheet::CommunitySheet(QWidget* anchor, AppContainer& container)
    : BottomSheet(anchor, QStringLiteral("社区"))
    , m_container(container)
    , m_scroll(new QScrollArea(this))
    , m_body(new QWidget(m_scroll)) {
    setObjectName(QStringLiteral("communitySheet"));
    setMaxHeightFraction(0.9);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Resizable so the body fills the viewport's width; with the horizontal bar off, only vertical
    // scrolling is left.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAccessibleName(QStringLiteral("社区链接"));
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_body->setObjectName(QStringLiteral("communityLinks"));
    m_body->setStyleSheet(QStringLiteral("#communityLinks { background: transparent; }"));
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(0, 0, 0, 8);
    m_column->setSpacing(0);
    m_scroll->setWidget(m_body);
    setContent(m_scroll);
    // Each change of the provider rebuilds the whole list.
    watchChanges(&m_container.communityLinksProvider(), this, [this] { rebuild(); });
    rebuild();
}

QList<CommunityRow*> CommunitySheet::rows() const {
    // Only direct children of the body are searched; hairlines, the spinner and the notice are not
    // rows.
    return m_body->findChildren<CommunityRow*>(Qt::FindDirectChildrenOnly);
}

QString CommunitySheet::noticeText() const {
    return m_notice ? m_notice->text() : QString();
}

bool CommunitySheet::isLoadingLinks() const {
    // m_spinner is non-null only from a rebuild in the loading state until the next clear.
    return m_spinner != nullptr;
}

void CommunitySheet::clearBody() {
    // takeAt returns spacers as well as widgets; a spacer has no widget, and deleting a null
    // pointer does nothing. Deleting a row deletes its badge, and the badge's pending load checks
    // for that.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The pointers would dangle after the deletes above, and noticeText and isLoadingLinks read
    // them.
    m_spinner = nullptr;
    m_notice = nullptr;
}

void CommunitySheet::rebuild() {
    clearBody();
    auto& links = m_container.communityLinksProvider();
    const FutureState state = links.state();
    if (state == FutureState::loading) {
        m_spinner = new Spinner(32, m_body);
        m_spinner->setAccessibleName(QStringLiteral("加载中"));
        m_column->addSpacing(24);
        m_column->addWidget(m_spinner, 0, Qt::AlignHCenter);
        m_column->addSpacing(24);
    } else if (state == FutureState::error || !links.value() || links.value()->isEmpty()) {
        m_notice = new TextLabel(state == FutureState::error ? QStringLiteral("加载失败")
                                                             : QStringLiteral("暂无社区链接"),
                                 m_body);
        m_notice->setAlignment(Qt::AlignCenter);
        m_notice->setMinimumHeight(96);
        m_notice->setFont(Theme::font(14));
        m_notice->setStyleSheet(
            QStringLiteral("color: %1;").arg(cssColor(Theme::colors().onSurfaceVariant)));
        m_column->addWidget(m_notice);
    } else {
        // first keeps a hairline from going above the first row, so n links get n-1 hairlines.
        bool first = true;
        for (const CommunityLink& link : *links.value()) {
            if (!first) {
                m_column->addWidget(hairline(m_body));
            }
            first = false;
            auto* row = new CommunityRow(link, m_body);
            connect(row, &QAbstractButton::clicked, this, [this, row] { openLink(row); });
            m_column->addWidget(row);
            // The Task is not kept; the load runs on its own and repaints the badge when it
            // finishes.
            row->badge()->loadImage(m_container.httpClientProvider());
        }
    }
    // Shown now rather than at the layout's queued show, so that the size below counts them.
    for (QWidget* child : m_body->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->show();
    }
    // A body asking for 320 gets a minimum of 320, while one asking for 800 is held to 500 and
    // scrolls.
    m_scroll->setMinimumHeight(qMin(m_body->sizeHint().height(), kMostListHeight));
    relayout();
}

void CommunitySheet::changeEvent(QEvent* event) {
    BottomSheet::changeEvent(event);
    if (event->type() != QEvent::PaletteChange) {
        return;
    }
    const ColorScheme& s = Theme::colors();
    // Rows restyle themselves in their own changeEvent; the sheet only redoes its hairlines and
    // the notice, and leaves the spinner as it is.
    for (QFrame* line : m_body->findChildren<QFrame*>(QStringLiteral("communityHairline"))) {
        line->setStyleSheet(
            QStringLiteral("background: %1; border: none;").arg(cssColor(s.outlineVariant)));
    }
    if (m_notice != nullptr) {
        m_notice->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    }
}

void CommunitySheet::openLink(const CommunityRow* row) {
    // Nothing happens when the address is refused or the platform has no URL opener.
    const std::optional<QUrl> target = communityLinkTarget(row->link().url());
    const std::shared_ptr<UrlOpener> opener = m_container.platform().urlOpener;
    if (target && opener) {
        opener->open(*target);
    }
}

}  // namespace veyra
