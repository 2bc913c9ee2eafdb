/*
 * Shows one ticket's conversation with a custom header, a scrollable message list and a reply bar.
 * It starts from the list's copy of the ticket and then loads the detail through the panel
 * adapter. A generation counter drops responses that a newer load has overtaken. A successful load
 * replaces all bubbles and animates the scroll to the end. The animation's target is moved while
 * the scroll range still grows. Sending a reply clears the field and reloads the detail, and the
 * reply bar is shown only for open tickets.
 */
#include "pages/tickets/ticket_detail_page.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/pull_refresh_area.h"
#include "components/state_view.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast.h"
#include "pages/account/page_header.h"
#include "pages/tickets/ticket_bubble.h"
#include "pages/tickets/ticket_card.h"
#include "pages/tickets/ticket_format.h"
#include "panel/adapters/panel_adapter.h"
#include "providers/app_container.h"

namespace veyra {

namespace {

// Duration in milliseconds of the animated scroll to the newest message.
constexpr int kScrollMs = 300;
// The reply field grows with its text up to this many lines, then scrolls.
constexpr int kMaxReplyLines = 4;

// The ticket's title on one line, cut with "…" when the bar is too narrow for it.
class ElidedTitle : public TextLabel {
public:
    using TextLabel::TextLabel;

    // A 40 px minimum width lets the header shrink the title instead of widening the page.
    QSize minimumSizeHint() const override { return {40, TextLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override {
        // The preferred width is capped at 480 px, whatever the text length.
        return {qMin(TextLabel::sizeHint().width(), 480), TextLabel::sizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(Theme::colors().onSurface);
        // Eliding happens at paint time against the current width, so a resize changes the cut
        // without any extra bookkeeping.
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
        painter.drawText(rect(), int(Qt::AlignLeft | Qt::AlignVCenter), shown);
    }
};

}  // namespace

TicketDetailPage::TicketDetailPage(AppContainer& container, Ticket ticket, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_listTicket(std::move(ticket))
    , m_header(new PageHeader({}, this))
    , m_title(new ElidedTitle(m_listTicket.title(), m_header))
    , m_chip(new TicketStatusChip(m_listTicket, m_header))
    , m_state(new StateView(this))
    , m_area(new PullRefreshArea)
    , m_list(new QWidget)
    , m_messages(new QVBoxLayout(m_list))
    , m_empty(new TextLabel(QStringLiteral("暂无消息"), m_list)) {
    setObjectName(QStringLiteral("ticketDetailPage"));
    setAutoFillBackground(true);
    m_title->setFont(Theme::font(18, QFont::DemiBold));
    // The header's own title stays empty: this one elides a long ticket title instead of
    // widening the page.
    auto* headerRow = static_cast<QHBoxLayout*>(m_header->layout());
    // Spacers in the header row lose their stretch so the title's stretch of 1 takes the spare
    // room.
    for (int i = 0; i < headerRow->count(); ++i) {
        if (headerRow->itemAt(i)->spacerItem() != nullptr) {
            headerRow->setStretch(i, 0);
        }
    }
    // The header's own (empty) title gives way to this one.
    if (QWidget* own = headerRow->itemAt(1)->widget()) {
        own->hide();
    }
    headerRow->insertWidget(2, m_title, 1);
    headerRow->addWidget(m_chip, 0, Qt::AlignVCenter);
    headerRow->addSpacing(8);

    m_area->setAccessibleName(QStringLiteral("工单消息"));
    m_list->setObjectName(QStringLiteral("ticketMessages"));
    m_messages->setContentsMargins(16, 12, 16, 16);
    m_messages->setSpacing(14);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(160);
    m_empty->setFont(Theme::font(14));
    m_empty->hide();
    m_messages->addWidget(m_empty);
    m_messages->addStretch(1);
    m_area->setWidget(m_list);
    m_state->setContent(m_area);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_state, 1);
    // The reply bar is built here, before showTicket and refreshColors, which both use m_replyBar
    // and m_reply.
    column->addWidget(buildReplyBar());

    connect(m_header, &PageHeader::backRequested, this, &TicketDetailPage::closeRequested);
    connect(m_state, &StateView::retryRequested, this, [this] { loadDetail(); });
    connect(m_area, &PullRefreshArea::refreshRequested, this, [this] { loadDetail(); });
    // A conversation that grows while it is laid out is followed to its new end.
    connect(m_area->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        if (m_scrollPending && m_scroll) {
            m_scroll->setEndValue(max);
        }
    });
    showTicket();
    refreshColors();
    // The first load starts at once; the list ticket is shown in the meantime.
    loadDetail();
}

QWidget* TicketDetailPage::buildReplyBar() {
    m_replyBar = new QWidget(this);
    m_replyBar->setObjectName(QStringLiteral("replyBar"));
    m_replyBar->setAutoFillBackground(true);
    m_reply = new QPlainTextEdit(m_replyBar);
    m_reply->setObjectName(QStringLiteral("replyField"));
    m_reply->setAccessibleName(QStringLiteral("回复内容"));
    m_reply->setPlaceholderText(QStringLiteral("输入回复内容…"));
    m_reply->setFont(Theme::font(14));
    m_reply->setTabChangesFocus(true);
    m_reply->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_send = new Button({}, ButtonVariant::filled, m_replyBar);
    m_send->setIconName(QStringLiteral("send"));
    m_send->setAccessibleName(QStringLiteral("发送"));
    m_send->setToolTip(QStringLiteral("发送"));
    m_send->setFixedSize(48, 44);
    auto* row = new QHBoxLayout(m_replyBar);
    row->setContentsMargins(16, 8, 16, 12);
    row->setSpacing(8);
    row->addWidget(m_reply, 1, Qt::AlignBottom);
    row->addWidget(m_send, 0, Qt::AlignBottom);
    connect(m_reply->document(), &QTextDocument::contentsChanged, this,
            &TicketDetailPage::fitReplyField);
    connect(m_send, &QPushButton::clicked, this, [this] { sendReply(); });
    fitReplyField();
    return m_replyBar;
}

QCoro::Task<> TicketDetailPage::loadDetail() {
    const QPointer<TicketDetailPage> self(this);
    // Each load takes a new number. Worked example: a pull-to-refresh during the first load makes
    // the count 2, so when the first response arrives 1 ≠ 2 and it is dropped.
    const quint64 generation = ++m_generation;
    const std::shared_ptr<PanelAdapter> adapter = m_container.panelAdapterProvider();
    const qint64 id = m_listTicket.id();
    m_state->showLoading();
    m_area->setRefreshing(true);
    try {
        Ticket detail = co_await adapter->getTicketDetail(id);
        // The object might already be gone, so self is checked before m_generation is read.
        if (!self || generation != m_generation) {
            co_return;
        }
        m_area->setRefreshing(false);
        m_detail = std::move(detail);
        showTicket();
        // conversationOrder decides the message order; bubbles are rebuilt from scratch each time.
        showMessages(conversationOrder(*m_detail));
        m_state->showContent();
        scrollToEndOnceLaidOut();
    } catch (...) {
        if (!self || generation != m_generation) {
            co_return;
        }
        m_area->setRefreshing(false);
        // The error replaces the content view with a state that offers a retry, which calls
        // loadDetail again.
        m_state->showErrorText(ticketErrorText(std::current_exception()));
    }
}

QCoro::Task<> TicketDetailPage::sendReply() {
    const QString text = m_reply->toPlainText().trimmed();
    // Whitespace-only text is not sent, and a click while a send is pending is ignored.
    if (text.isEmpty() || m_sending) {
        co_return;
    }
    const QPointer<TicketDetailPage> self(this);
    // The shared pointer keeps the adapter alive across the await.
    const std::shared_ptr<PanelAdapter> adapter = m_container.panelAdapterProvider();
    setSending(true);
    bool sent = false;
    QString failure;
    try {
        co_await adapter->replyTicket(m_listTicket.id(), text);
        sent = true;
    } catch (...) {
        // The failure text is captured inside the handler, and the outcome is acted on after it,
        // once self is checked.
        failure = ticketErrorText(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    setSending(false);
    // On failure the typed reply is kept and an error toast is shown.
    if (!sent) {
        Toast::showError(this, failure);
        co_return;
    }
    m_reply->clear();
    // A fresh load shows the new message and scrolls to the end.
    loadDetail();
}

QString TicketDetailPage::titleText() const {
    return m_title->text();
}

QList<TicketBubble*> TicketDetailPage::bubbles() const {
    // Only direct children of the list count, so the bubbles' own labels and surfaces are not
    // returned.
    return m_list->findChildren<TicketBubble*>(Qt::FindDirectChildrenOnly);
}

void TicketDetailPage::showTicket() {
    const Ticket& shown = ticket();
    m_title->setText(shown.title());
    m_title->setAccessibleName(shown.title());
    m_title->update();
    m_chip->showTicket(shown);
    // A closed ticket takes no replies.
    m_replyBar->setVisible(shown.isOpen());
}

void TicketDetailPage::showMessages(const QList<TicketMessage>& messages) {
    for (TicketBubble* bubble : bubbles()) {
        // The bubble is removed from the layout before deletion, so no layout item points at a
        // deleted widget.
        m_messages->removeWidget(bubble);
        delete bubble;
    }
    m_empty->setVisible(messages.isEmpty());
    int at = 0;
    for (const TicketMessage& message : messages) {
        // Bubbles go in from index 0 on, ahead of the empty label and the trailing stretch, which
        // stay at the bottom.
        m_messages->insertWidget(at++, new TicketBubble(message, m_list));
    }
}

void TicketDetailPage::scrollToEndOnceLaidOut() {
    QScrollBar* bar = m_area->verticalScrollBar();
    // A running animation is stopped and deleted later, so only one scroll drives the bar at a
    // time.
    if (m_scroll) {
        m_scroll->stop();
        m_scroll->deleteLater();
    }
    m_scroll = new QPropertyAnimation(bar, "value", this);
    m_scroll->setDuration(kScrollMs);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    m_scrollPending = true;
    // After the next frame the new bubbles have their sizes and the bar its final range.
    QTimer::singleShot(0, m_scroll, [this, bar] {
        m_scroll->setStartValue(bar->value());
        m_scroll->setEndValue(bar->maximum());
        connect(m_scroll, &QPropertyAnimation::finished, this, [this] {
            m_scrollPending = false;
            QScrollBar* done = m_area->verticalScrollBar();
            // The bar is snapped to the current maximum at the end, in case the range grew after
            // the last retarget.
            done->setValue(done->maximum());
        });
        m_scroll->start();
    });
}

void TicketDetailPage::fitReplyField() {
    const int lineHeight = QFontMetrics(m_reply->font()).lineSpacing();
    // QPlainTextEdit's document layout reports its height in lines, not pixels, so this is a line
    // count.
    const auto lines = int(m_reply->document()->documentLayout()->documentSize().height());
    // The count is clamped to 1–4 lines. With a line spacing of 20, a document margin of 4 and six
    // lines of text: 4 × 20 + 2 × 4 + 14 = 102 px.
    const int shown = qBound(1, lines, kMaxReplyLines);
    m_reply->setFixedHeight(shown * lineHeight + 2 * int(m_reply->document()->documentMargin()) +
                            14);
}

void TicketDetailPage::setSending(bool sending) {
    m_sending = sending;
    m_send->setBusy(sending);
}

void TicketDetailPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void TicketDetailPage::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    m_reply->setStyleSheet(
        QStringLiteral("QPlainTextEdit { color: %1; background: %2; border: 1px solid %3; "
                       "border-radius: 12px; padding: 4px 6px; }")
            .arg(cssColor(s.onSurface), cssColor(s.surfaceContainerLow), cssColor(s.outline)));
    QPalette bar = m_replyBar->palette();
    // The bar fills its background from the palette's Window role, so the colour is set there
    // rather than in a stylesheet.
    bar.setColor(QPalette::Window, s.surfaceContainer);
    m_replyBar->setPalette(bar);
    // ElidedTitle paints with the theme colour inside paintEvent, so it only needs a repaint to
    // pick up a new look.
    m_title->update();
}

}  // namespace veyra
