/*
 * A modal card that shows one notice. It holds a row with the category chip and the age, a wrapped
 * title, a read-only plain-text body and a close button that closes with result 0. panelGeometry
 * sizes the card at each layout: it caps the width, measures the body document at that width to
 * fix the body's height, then takes the layout's wanted height capped to the overlay.
 * showNoticeDetail creates the dialog, opens it and returns it.
 */
#include "pages/notices/notice_detail_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/card.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/notices/notice_category_chip.h"
#include "pages/notices/notice_presentation.h"

namespace veyra {

namespace {
constexpr int kNoticeDetailDialogMaxWidth = 460;
constexpr int kNoticeDetailDialogSideMargin = 28;
constexpr int kVerticalMargin = 52;
constexpr int kBodyMaxHeight = 360;
}  // namespace

NoticeDetailDialog::NoticeDetailDialog(QWidget* anchor, const TgNotice& notice)
    : ModalOverlay(anchor, new Card(CardStyle::elevated, anchor))
    , m_title(new TextLabel(noticeDetailTitle(notice)))
    , m_body(new QTextEdit())
    , m_close(new Button(QStringLiteral("关闭"), ButtonVariant::text)) {
    const ColorScheme& s = Theme::colors();
    auto* card = static_cast<Card*>(panel());
    card->setCornerRadius(28);
    card->setBackgroundColor(s.surfaceContainerHigh);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 16);
    column->setSpacing(12);

    auto* meta = new QHBoxLayout();
    meta->addWidget(new NoticeCategoryChip(notice.category(), card));
    meta->addStretch(1);
    auto* age = new TextLabel(notice.timeAgo(), card);
    age->setFont(Theme::font(12));
    age->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    meta->addWidget(age);
    column->addLayout(meta);

    m_title->setFont(Theme::font(18, QFont::Bold));
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    column->addWidget(m_title);

    // Plain text: the channel's words are never read as markup.
    m_body->setReadOnly(true);
    m_body->setAcceptRichText(false);
    m_body->setPlainText(noticeDetailBody(notice.content()));
    // Selection by mouse and keyboard only; with read-only set as well, the body cannot be edited.
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->document()->setDocumentMargin(0);
    m_body->setFont(Theme::font(14));
    m_body->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; color: %1; }")
                              .arg(cssColor(s.onSurfaceVariant)));
    m_body->setAccessibleName(QStringLiteral("通知内容"));
    column->addWidget(m_body, 1);

    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    actions->addWidget(m_close);
    column->addLayout(actions);
    connect(m_close, &Button::clicked, this, [this] { closeWithResult(0); });
}

QString NoticeDetailDialog::title() const {
    return m_title->text();
}

QString NoticeDetailDialog::bodyText() const {
    return m_body->toPlainText();
}

// The width is the smaller of 460 and the overlay width less 28 px on each side. For a 400 px
// overlay that gives 344, and the body text wraps at 296. The body shows up to 360 px of its
// height, plus 8. The lift is 16 px at progress 0 and falls to 0 at progress 1, so the card rises
// into the centre.
QRect NoticeDetailDialog::panelGeometry(qreal progress) const {
    const int width =
        qMin(kNoticeDetailDialogMaxWidth, this->width() - 2 * kNoticeDetailDialogSideMargin);
    // The 48 matches the card's 24 px left and right layout margins, so the text is measured at
    // the width it is shown in.
    m_body->document()->setTextWidth(width - 48);
    const int bodyHeight = qMin(kBodyMaxHeight, int(m_body->document()->size().height()) + 8);
    m_body->setFixedHeight(bodyHeight);
    const int wanted = panel()->layout()->sizeHint().height();
    const int height = qMin(wanted, this->height() - 2 * kVerticalMargin);
    const int lift = int((1.0 - progress) * 16);
    return {(this->width() - width) / 2, (this->height() - height) / 2 + lift, width, height};
}

NoticeDetailDialog* showNoticeDetail(QWidget* anchor, const TgNotice& notice) {
    auto* dialog = new NoticeDetailDialog(anchor, notice);
    dialog->open();
    return dialog;
}

}  // namespace veyra
