/*
 * Builds the invitation bottom sheet and lets the user resize it by dragging. showInviteSheet
 * creates a sheet with a system clipboard and opens it. The constructor builds a scrolling body
 * from the invite info, adding a section only when it has data, and then colours it. Labels are
 * tagged with an Ink property as they are made, and icons also with an icon name, so refreshColors
 * can colour every tagged label from the theme, both at build time and on each palette change. An
 * event filter on the panel turns drags on its top strip into a height share, and panelGeometry
 * sizes the panel from that share.
 */
#include "pages/invite/invite_sheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "components/icons.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/invite/invite_sheet_parts.h"
#include "pages/shop/commerce_format.h"
#include "platform/gui/qt_clipboard.h"

namespace veyra {

namespace {

// The strip at the top of the sheet that holds the drag handle.
constexpr int kHandleStrip = 28;
const QColor kGreen(0xFF16A34A);

// Which colour a label or icon of the sheet takes; kept on the widget so that a theme change
// can colour it again.
enum class Ink { onSurface, onSurfaceVariant, onPrimaryContainer, green };
// Dynamic property names: kInk holds an Ink as an int, and a kIcon name marks the label as an icon
// rather than text.
constexpr const char* kInk = "inviteInk";
constexpr const char* kIcon = "inviteIcon";

QColor colorOf(Ink ink) {
    const ColorScheme& s = Theme::colors();
    switch (ink) {
        case Ink::onSurfaceVariant:
            return s.onSurfaceVariant;
        case Ink::onPrimaryContainer:
            return s.onPrimaryContainer;
        case Ink::green:
            return kGreen;
        case Ink::onSurface:
            break;
    }
    return s.onSurface;
}

// A template, so the caller gets back the concrete label type, such as TextLabel*, for further
// setup.
template <class Label>
Label* inked(Label* label, Ink ink) {
    label->setProperty(kInk, int(ink));
    return label;
}

// The label stays empty until refreshColors renders its pixmap in the ink's colour.
QLabel* icon(const QString& name, Ink ink, QWidget* parent) {
    auto* label = inked(new QLabel(parent), ink);
    label->setProperty(kIcon, name);
    return label;
}

TextLabel* caption(const QString& text, QWidget* parent) {
    auto* label = inked(new TextLabel(text, parent), Ink::onSurface);
    label->setFont(Theme::font(14, QFont::DemiBold));
    return label;
}

}  // namespace

void showInviteSheet(QWidget* context, const InviteInfo& info) {
    // Without a context nothing is opened.
    if (context == nullptr) {
        return;
    }
    (new InviteSheet(context, info, std::make_shared<QtClipboard>()))->open();
}

InviteSheet::InviteSheet(QWidget* anchor, const InviteInfo& info,
                         std::shared_ptr<Clipboard> clipboard)
    : BottomSheet(anchor, QStringLiteral("邀请好友")), m_clipboard(std::move(clipboard)) {
    setObjectName(QStringLiteral("inviteSheet"));
    // Caps the sheet at the same highest share that the drag is clamped to.
    setMaxHeightFraction(kHighestShare);
    // Filtering the panel lets presses on the handle strip reach eventFilter before the panel
    // handles them.
    sheetPanel()->installEventFilter(this);
    setContent(buildBody(info));
    // Runs after setContent, so every tagged label in the body exists when it is coloured.
    refreshColors();
}

void InviteSheet::changeEvent(QEvent* event) {
    BottomSheet::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void InviteSheet::refreshColors() {
    // The gift box exists only when the info had gift text.
    if (m_gift != nullptr) {
        m_gift->setStyleSheet(QStringLiteral("#inviteGift { background: %1; border-radius: 14px; }")
                                  .arg(cssColor(Theme::colors().primaryContainer)));
    }
    // The search is recursive and also reaches labels inside the chips and copy tiles. Only labels
    // carrying the ink property are touched; others keep their own styling.
    for (QLabel* label : findChildren<QLabel*>()) {
        const QVariant ink = label->property(kInk);
        if (!ink.isValid()) {
            continue;
        }
        const QColor color = colorOf(Ink(ink.toInt()));
        const QString iconName = label->property(kIcon).toString();
        // Text labels are coloured through a style sheet; icon labels get a fresh 22-pixel pixmap
        // at their own device pixel ratio.
        if (iconName.isEmpty()) {
            label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
        } else {
            label->setPixmap(Icons::pixmap(iconName, color, 22, label->devicePixelRatioF()));
        }
    }
}

QWidget* InviteSheet::buildBody(const InviteInfo& info) {
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAccessibleName(QStringLiteral("邀请好友"));
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("inviteBody"));
    body->setStyleSheet(QStringLiteral("#inviteBody { background: transparent; }"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(10);

    // Each optional section is skipped when its data is empty, which leaves its pointer null or
    // the row list empty.
    if (!info.inviteGift().isEmpty()) {
        m_gift = buildGiftBox(info.inviteGift(), body);
        column->addWidget(m_gift);
    }
    auto* stats = new QHBoxLayout;
    stats->setSpacing(12);
    stats->addWidget(
        new InviteStatChip(QStringLiteral("已邀请"), invitedUsersText(info.userNum()), body), 1);
    stats->addWidget(new InviteStatChip(QStringLiteral("累计返利"), fmtCents(info.backSum()), body),
                     1);
    column->addLayout(stats);

    if (!info.inviteUrl().isEmpty()) {
        column->addWidget(caption(QStringLiteral("邀请链接"), body));
        m_link =
            new InviteCopyTile(QStringLiteral("邀请链接"), info.inviteUrl(), m_clipboard, body);
        column->addWidget(m_link);
    }
    // Only the first code is offered, and only when it is not empty.
    if (!info.codes().isEmpty() && !info.codes().constFirst().code().isEmpty()) {
        column->addWidget(caption(QStringLiteral("邀请码"), body));
        m_code = new InviteCopyTile(QStringLiteral("邀请码"), info.codes().constFirst().code(),
                                    m_clipboard, body);
        column->addWidget(m_code);
    }
    if (!info.paybacks().isEmpty()) {
        column->addWidget(caption(QStringLiteral("邀请记录"), body));
        for (const InvitePayback& payback : info.paybacks()) {
            QWidget* row = buildPaybackRow(payback, body);
            // Rows are kept in the same order as the payback records.
            m_paybacks.append(row);
            column->addWidget(row);
        }
    }
    // The stretch keeps a short body at the top of the scroll area.
    column->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

QWidget* InviteSheet::buildGiftBox(const QString& text, QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("inviteGift"));
    auto* words = inked(new TextLabel(text, box), Ink::onPrimaryContainer);
    words->setWordWrap(true);
    words->setFont(Theme::font(13));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(icon(QStringLiteral("gift"), Ink::onPrimaryContainer, box), 0, Qt::AlignTop);
    row->addWidget(words, 1);
    return box;
}

QWidget* InviteSheet::buildPaybackRow(const InvitePayback& payback, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("inviteRecord"));
    auto* name = inked(new TextLabel(payback.userName(), row), Ink::onSurface);
    name->setFont(Theme::font(14));
    auto* amount = inked(new TextLabel(paybackAmountText(payback.amount()), row), Ink::green);
    amount->setFont(Theme::font(14, QFont::DemiBold));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 2, 4, 2);
    line->setSpacing(10);
    line->addWidget(icon(QStringLiteral("person"), Ink::onSurfaceVariant, row));
    line->addWidget(name, 1);
    line->addWidget(amount);
    return row;
}

QList<InviteStatChip*> InviteSheet::statChips() const {
    return findChildren<InviteStatChip*>();
}

QRect InviteSheet::panelGeometry(qreal progress) const {
    // The base geometry at full progress supplies only the x position and width; the height and
    // top come from the share.
    const QRect full = BottomSheet::panelGeometry(1.0);
    const int sheetHeight = int(height() * m_share);
    // With a window 800 high and share 0.72, the sheet is 576 high; at progress 0.5 its top is 800
    // - 288 = 512, and at progress 1 it is 224.
    const int top = height() - int(sheetHeight * progress);
    return {full.x(), top, full.width(), sheetHeight};
}

bool InviteSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sheetPanel()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            // Only presses within the top 28 pixels of the panel start a drag; other presses go on
            // to the base filter.
            if (press->position().y() <= kHandleStrip) {
                // Global coordinates are used because the panel moves during the drag, and
                // positions local to it would shift under the pointer.
                m_dragFrom = int(press->globalPosition().y());
                m_shareAtDrag = m_share;
                return true;
            }
        } else if (event->type() == QEvent::MouseMove && m_dragFrom) {
            const auto* move = static_cast<QMouseEvent*>(event);
            // Dragging up 80 pixels in an 800-high window gives 0.1, taking the share from 0.72 to
            // 0.82. The qMax keeps a zero height from dividing by zero.
            const double moved = (*m_dragFrom - move->globalPosition().y()) / qMax(1, height());
            m_share = std::clamp(m_shareAtDrag + moved, kLowestShare, kHighestShare);
            relayout();
            return true;
        } else if (event->type() == QEvent::MouseButtonRelease && m_dragFrom) {
            // Releasing ends the drag, so later moves fall through to the base filter.
            m_dragFrom.reset();
            return true;
        }
    }
    return BottomSheet::eventFilter(watched, event);
}

}  // namespace veyra
