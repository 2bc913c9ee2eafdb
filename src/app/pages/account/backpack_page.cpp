/*
 * Shows the user's plan backpack through a stacked layout with four faces: progress, error, empty
 * and list. A single refreshBody call picks the face from the loading, switching, error and result
 * state. load() fetches the backpack through the panel adapter, and a generation counter discards
 * replies that a newer load has overtaken. activate() asks for confirmation, switches the plan,
 * refreshes the session and reloads. Each time the list is shown it is rebuilt from scratch, and
 * every standby card's switch request is routed back into activate().
 */
#include "pages/account/backpack_page.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/confirm_dialog.h"
#include "components/icons.h"
#include "components/spinner.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast.h"
#include "core/error.h"
#include "pages/account/backpack_cards.h"
#include "pages/account/dialog_answer.h"
#include "pages/account/page_header.h"
#include "panel/adapters/panel_adapter.h"
#include "providers/app_container.h"
#include "providers/auth_notifier.h"

namespace veyra {

namespace {

// The dialog answer that means "确认切换"; any other answer, including dismissal, cancels the switch.
constexpr int kConfirmSwitch = 1;
constexpr int kMaxContentWidth = 640;

// Removes the first "Exception: " (11 characters) wherever it occurs. For example, "Exception:
// 余额不足" becomes "余额不足". Text without that marker is returned unchanged.
QString withoutExceptionPrefix(QString text) {
    const qsizetype at = text.indexOf(QStringLiteral("Exception: "));
    if (at >= 0) {
        text.remove(at, 11);
    }
    return text;
}

QString switchQuestion(const BackpackItem& item) {
    return QStringLiteral("确认切换到「") + item.shopName() +
           QStringLiteral(
               "」？\n\n• 当前套餐的剩余天数和流量将被快照保存\n• 每月只可切换一次\n"
               "• 切换后立即生效");
}

}  // namespace

// Faces are added in the same order as the Face enum, so an enum value cast to int is the stack
// index. load() runs at the end, which is why m_loading starts as true.
BackpackPage::BackpackPage(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_header(new PageHeader(QStringLiteral("套餐背包"), this))
    , m_faces(new QStackedLayout)
    , m_spinner(new Spinner(36))
    , m_scroll(new QScrollArea)
    , m_list(new QWidget)
    , m_listColumn(new QVBoxLayout(m_list)) {
    setObjectName(QStringLiteral("backpackPage"));
    setAutoFillBackground(true);
    m_refresh = m_header->addAction(QStringLiteral("刷新"), QStringLiteral("refresh"));
    m_spinner->setAccessibleName(QStringLiteral("加载中"));
    auto* progress = new QWidget;
    auto* progressColumn = new QVBoxLayout(progress);
    progressColumn->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_faces->addWidget(progress);
    m_faces->addWidget(buildErrorFace());
    m_faces->addWidget(buildEmptyFace());
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAccessibleName(QStringLiteral("套餐列表"));
    m_list->setObjectName(QStringLiteral("backpackList"));
    m_list->setMaximumWidth(kMaxContentWidth);
    auto* listHolder = new QWidget;
    auto* holderColumn = new QVBoxLayout(listHolder);
    holderColumn->setContentsMargins(16, 4, 16, 24);
    holderColumn->addWidget(m_list, 0, Qt::AlignHCenter);
    holderColumn->addStretch(1);
    m_list->setMinimumWidth(kMaxContentWidth);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(10);
    m_scroll->setWidget(listHolder);
    m_faces->addWidget(m_scroll);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addLayout(m_faces, 1);

    connect(m_header, &PageHeader::backRequested, this, &BackpackPage::closeRequested);
    connect(m_refresh, &QPushButton::clicked, this, [this] { load(); });
    connect(m_retry, &QPushButton::clicked, this, [this] { load(); });
    refreshColors();
    load();
}

QWidget* BackpackPage::buildErrorFace() {
    auto* face = new QWidget;
    m_errorLabel = new TextLabel({}, face);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setFont(Theme::font(14));
    m_retry = new Button(QStringLiteral("重试"), ButtonVariant::tonal, face);
    m_retry->setAccessibleName(QStringLiteral("重试"));
    auto* column = new QVBoxLayout(face);
    column->addStretch(1);
    column->addWidget(m_errorLabel);
    column->addSpacing(12);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return face;
}

QWidget* BackpackPage::buildEmptyFace() {
    auto* face = new QWidget;
    m_emptyIcon = new QLabel(face);
    m_emptyTitle = new TextLabel(QStringLiteral("背包为空"), face);
    m_emptyTitle->setFont(Theme::font(17, QFont::DemiBold));
    m_emptyHint = new TextLabel(QStringLiteral("购买套餐后将显示在此处"), face);
    m_emptyHint->setFont(Theme::font(13));
    auto* column = new QVBoxLayout(face);
    column->addStretch(1);
    column->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    column->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    column->addWidget(m_emptyHint, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return face;
}

// Bumps the generation, shows the progress face, then awaits the adapter. The adapter is held in a
// local shared pointer so it stays alive across the suspension.
QCoro::Task<> BackpackPage::load() {
    const QPointer<BackpackPage> self(this);
    const quint64 generation = ++m_generation;
    const std::shared_ptr<PanelAdapter> adapter = m_container.panelAdapterProvider();
    m_loading = true;
    m_error.reset();
    refreshBody();
    try {
        BackpackResult result = co_await adapter->getBackpack();
        // After resuming, the result is dropped if the page has been destroyed or a newer load has
        // started. For example, load #1 resuming after load #2 began sees generation 1 != 2 and
        // returns without touching state.
        if (!self || generation != m_generation) {
            co_return;
        }
        m_result = std::move(result);
    } catch (...) {
        if (!self || generation != m_generation) {
            co_return;
        }
        // The earlier result is kept but not shown while the error is.
        m_error = withoutExceptionPrefix(failureMessage(std::current_exception()));
    }
    m_loading = false;
    refreshBody();
}

// item is taken by value, so it is copied into the coroutine frame. The reload below deletes the
// card that emitted it, along with that card's copy.
QCoro::Task<> BackpackPage::activate(BackpackItem item) {
    if (m_switching) {
        co_return;
    }
    const QPointer<BackpackPage> self(this);
    auto* dialog = new ConfirmDialog(this, QStringLiteral("切换套餐"), switchQuestion(item));
    dialog->addAction(QStringLiteral("取消"), ButtonVariant::text, ModalOverlay::kDismissed);
    dialog->addAction(QStringLiteral("确认切换"), ButtonVariant::filled, kConfirmSwitch);
    const int answer = co_await askDialog(dialog);
    // m_switching is checked again because another switch may have started while the dialog was
    // waiting for an answer.
    if (!self || answer != kConfirmSwitch || m_switching) {
        co_return;
    }
    // While switching, refreshBody keeps the progress face up, which hides the cards so no second
    // switch can be requested.
    m_switching = true;
    refreshBody();
    const std::shared_ptr<PanelAdapter> adapter = m_container.panelAdapterProvider();
    try {
        co_await adapter->activateBackpack(item.id());
        if (!self) {
            co_return;
        }
        // Plan, traffic and expiry elsewhere follow; the list does not wait for it.
        m_container.authNotifierProvider().refresh();
        Toast::show(this, QStringLiteral("套餐切换成功！新套餐已立即生效"));
        // This reload runs while m_switching is still true, so progress stays visible until the
        // reload ends. The flag is cleared afterwards.
        co_await load();
        if (!self) {
            co_return;
        }
    } catch (...) {
        if (!self) {
            co_return;
        }
        Toast::showError(this, withoutExceptionPrefix(failureMessage(std::current_exception())));
    }
    m_switching = false;
    refreshBody();
}

// Order of precedence: busy (loading or switching) shows progress, then an error, then an empty
// result, then the list. The refresh button is disabled only while loading.
void BackpackPage::refreshBody() {
    m_refresh->setEnabled(!m_loading);
    if (m_loading || m_switching) {
        m_faces->setCurrentIndex(static_cast<int>(Face::progress));
        return;
    }
    if (m_error) {
        m_errorLabel->setText(*m_error);
        m_faces->setCurrentIndex(static_cast<int>(Face::error));
        return;
    }
    // The page counts as empty when there is no result yet, or when it has neither an active plan
    // nor any standby plans.
    if (!m_result || (!m_result->active() && m_result->standby().isEmpty())) {
        m_faces->setCurrentIndex(static_cast<int>(Face::empty));
        return;
    }
    fillList(*m_result);
    m_faces->setCurrentIndex(static_cast<int>(Face::list));
}

// Every widget in the column is deleted first; spacer items have no widget, so only the item
// itself is deleted. The old hint's QPointer then becomes null.
void BackpackPage::fillList(const BackpackResult& result) {
    while (QLayoutItem* item = m_listColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The banner appears only when switching is locked and a next-switch time is known.
    if (!result.canSwitch() && result.nextSwitch()) {
        m_listColumn->addWidget(new SwitchLimitBanner(*result.nextSwitch(), m_list));
    }
    if (result.active()) {
        m_listColumn->addWidget(
            new SectionHeader(QStringLiteral("当前激活"), QStringLiteral("bolt"), m_list));
        m_listColumn->addWidget(new ActiveCard(*result.active(), m_list));
    }
    if (!result.standby().isEmpty()) {
        m_listColumn->addWidget(
            new SectionHeader(QStringLiteral("背包中（%1个）").arg(result.standby().size()),
                              QStringLiteral("inventory"), m_list));
        for (const BackpackItem& item : result.standby()) {
            auto* card = new StandbyCard(item, result.canSwitch(), m_list);
            connect(card, &StandbyCard::switchRequested, this,
                    [this](const BackpackItem& chosen) { activate(chosen); });
            m_listColumn->addWidget(card);
        }
    }
    auto* hint = new TextLabel(
        QStringLiteral("每月限切换一次 · 切换时当前套餐剩余天数和流量将被快照保存"), m_list);
    hint->setObjectName(QStringLiteral("backpackHint"));
    hint->setFont(Theme::font(12));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    // Stored as a guarded pointer so refreshColors can skip it before the list has been built. It
    // is coloured right away, before being added to the column.
    m_hint = hint;
    refreshColors();
    m_listColumn->addSpacing(8);
    m_listColumn->addWidget(hint);
}

// This is only valid because the faces were added in the enum's order.
BackpackPage::Face BackpackPage::face() const {
    return static_cast<Face>(m_faces->currentIndex());
}

QString BackpackPage::errorText() const {
    return m_errorLabel->text();
}

ActiveCard* BackpackPage::activeCard() const {
    return m_list->findChild<ActiveCard*>();
}

QList<StandbyCard*> BackpackPage::standbyCards() const {
    return m_list->findChildren<StandbyCard*>();
}

SwitchLimitBanner* BackpackPage::limitBanner() const {
    return m_list->findChild<SwitchLimitBanner*>();
}

QStringList BackpackPage::sectionTitles() const {
    QStringList titles;
    for (const SectionHeader* header : m_list->findChildren<SectionHeader*>()) {
        titles.append(header->title());
    }
    return titles;
}

void BackpackPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

// The empty-state icon is rasterised again at the current device pixel ratio. The hint exists only
// after fillList has run.
void BackpackPage::refreshColors() {
    const ColorScheme& s = Theme::colors();
    static_cast<QLabel*>(m_emptyIcon)
        ->setPixmap(Icons::pixmap(QStringLiteral("inventory"), s.outline, 72, devicePixelRatioF()));
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    m_emptyTitle->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_emptyHint->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    if (m_hint) {
        m_hint->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    }
}

}  // namespace veyra
