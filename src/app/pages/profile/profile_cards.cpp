/*
 * Builds the profile's three reusable widgets: the account card, a statistic card and a
 * custom-painted menu row. Each one gets its numbers and strings already formatted by the
 * profile_format helpers, so the widgets only lay them out and colour them. All three take their
 * colours from Theme::colors(). The two cards write those colours into per-label style sheets, so
 * they re-apply them whenever a palette change arrives. MenuTile draws everything itself in
 * paintEvent, and its setters store state and then schedule a repaint.
 */
#include "pages/profile/profile_cards.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/icons.h"
#include "components/spinner.h"
#include "components/tag.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/usage_bar.h"

namespace veyra {

namespace {
// The avatar is a square label, and refreshColors rounds it to a circle with a radius of half this
// size (28 px).
constexpr int kAvatarSize = 56;
constexpr int kTileHeight = 56;
// Side of the coloured icon square in a menu tile; paintEvent insets it by 7 px on each side,
// leaving the 18 px the icon pixmap is requested at.
constexpr int kIconBox = 32;
// The invite badge's amber, the same in both themes.
constexpr QRgb kAmber = 0xFFFFB300;

// Maps an expiry tone to a CSS colour: primary and error come from the scheme, and normal falls
// through to the caller's fallback colour.
QString toneColor(ProfileTone tone, const ColorScheme& s, const QColor& normal) {
    switch (tone) {
        case ProfileTone::primary:
            return cssColor(s.primary);
        case ProfileTone::error:
            return cssColor(s.error);
        case ProfileTone::normal:
            break;
    }
    return cssColor(normal);
}
}  // namespace

// Every child label is parented to the card, and the layout built below places them: avatar, names
// and refresh button on top, then the traffic line, the bar and the expiry row.
UserCard::UserCard(QWidget* parent)
    : Card(CardStyle::filled, parent)
    , m_avatar(new TextLabel(QString(), this))
    , m_email(new TextLabel(QString(), this))
    , m_plan(new Tag(QString(), TagTone::primary, this))
    , m_uid(new TextLabel(QString(), this))
    , m_refresh(new Button(QString(), ButtonVariant::text, this))
    , m_usageTitle(new TextLabel(QStringLiteral("流量使用"), this))
    , m_traffic(new TextLabel(QString(), this))
    , m_bar(new UsageBar(this))
    , m_expiryLeft(new TextLabel(QString(), this))
    , m_expiryRight(new TextLabel(QString(), this)) {
    // Named so the card can be found or styled by object name.
    setObjectName(QStringLiteral("profileUserCard"));
    m_avatar->setFixedSize(kAvatarSize, kAvatarSize);
    m_avatar->setAlignment(Qt::AlignCenter);
    m_avatar->setFont(Theme::font(24, QFont::Bold));
    m_email->setFont(Theme::font(17, QFont::DemiBold));
    // An Ignored horizontal policy stops a long address from widening the card; the text is elided
    // to the label's actual width in elideEmail instead.
    m_email->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_uid->setFont(Theme::font(12));
    m_refresh->setIconName(QStringLiteral("refresh"));
    m_refresh->setToolTip(QStringLiteral("刷新"));
    m_refresh->setAccessibleName(QStringLiteral("刷新"));
    for (QLabel* label : {m_usageTitle, m_traffic, m_expiryLeft, m_expiryRight}) {
        label->setFont(Theme::font(13));
    }

    auto* badges = new QHBoxLayout;
    badges->setSpacing(8);
    badges->addWidget(m_plan);
    badges->addWidget(m_uid);
    badges->addStretch(1);
    auto* names = new QVBoxLayout;
    names->setSpacing(6);
    names->addWidget(m_email);
    names->addLayout(badges);
    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(m_avatar);
    top->addLayout(names, 1);
    top->addWidget(m_refresh, 0, Qt::AlignTop);
    auto* usage = new QHBoxLayout;
    usage->addWidget(m_usageTitle);
    usage->addStretch(1);
    usage->addWidget(m_traffic);
    auto* expiry = new QHBoxLayout;
    expiry->addWidget(m_expiryLeft);
    expiry->addStretch(1);
    expiry->addWidget(m_expiryRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addLayout(top);
    column->addSpacing(6);
    column->addLayout(usage);
    column->addWidget(m_bar);
    column->addLayout(expiry);
    // The card only re-emits the click; the page connects refreshRequested to its refresh routine.
    connect(m_refresh, &QPushButton::clicked, this, &UserCard::refreshRequested);
    // Colours are applied once here, and again on display and on each palette change.
    refreshColors();
}

// Fills every field from one account snapshot, and can be called again for each new snapshot.
void UserCard::display(const UserInfo& user, const QString& planName,
                       const ProfileFigures& figures) {
    // The full address is kept apart because the label itself only holds the elided form.
    m_emailText = user.email();
    m_avatar->setText(user.email().isEmpty() ? QStringLiteral("?")
                                             : user.email().left(1).toUpper());
    elideEmail();
    m_plan->setText(planName);
    m_plan->setAccessibleName(planName);
    m_uid->setText(QStringLiteral("UID: ") + uidText(user));
    m_traffic->setText(fmtBytes(figures.used) + QStringLiteral(" / ") + fmtBytes(figures.total));
    m_bar->setFraction(figures.ratio);
    // The expiry row is stored because refreshColors needs its tones, not just the two strings.
    m_expiry = veyra::expiryRow(figures);
    m_expiryLeft->setText(m_expiry.left);
    m_expiryRight->setText(m_expiry.right);
    // Re-run because the expiry tones may have changed with this snapshot.
    refreshColors();
}

void UserCard::setRefreshing(bool refreshing) {
    m_refresh->setBusy(refreshing);
}

QString UserCard::avatarText() const {
    return m_avatar->text();
}

QString UserCard::planBadgeText() const {
    return m_plan->text();
}

QString UserCard::uidLine() const {
    return m_uid->text();
}

QString UserCard::trafficText() const {
    return m_traffic->text();
}

// Colours live in style sheets, so they do not follow the palette by themselves; a palette change
// rebuilds those sheets from the current scheme.
void UserCard::changeEvent(QEvent* event) {
    Card::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

// Re-elides the address for the new width after the base class has resized.
void UserCard::resizeEvent(QResizeEvent* event) {
    Card::resizeEvent(event);
    elideEmail();
}

// The label's width is floored at 40 px, so the address still elides to something before the
// layout has sized the label. The accessible name always carries the full address.
void UserCard::elideEmail() {
    const int room = qMax(40, m_email->width());
    m_email->setText(m_email->fontMetrics().elidedText(m_emailText, Qt::ElideRight, room));
    m_email->setAccessibleName(m_emailText);
}

// Each label gets a colour-only sheet built from the current scheme, with muted text for the
// secondary labels. The expiry labels take their tone colour, or the muted colour when the tone is
// normal.
void UserCard::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_avatar->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: %3px;")
                                .arg(cssColor(s.primary), cssColor(s.onPrimary))
                                .arg(kAvatarSize / 2));
    m_email->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    const QString muted = QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant));
    m_uid->setStyleSheet(muted);
    m_usageTitle->setStyleSheet(muted);
    m_traffic->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_expiryLeft->setStyleSheet(
        QStringLiteral("color: %1;").arg(toneColor(m_expiry.leftTone, s, s.onSurfaceVariant)));
    m_expiryRight->setStyleSheet(
        QStringLiteral("color: %1;").arg(toneColor(m_expiry.rightTone, s, s.onSurfaceVariant)));
}

// A small filled card: the label on top, and below it the value and unit sharing a baseline.
StatCard::StatCard(const QString& label, QWidget* parent)
    : Card(CardStyle::filled, parent)
    , m_label(new TextLabel(label, this))
    , m_value(new TextLabel(QString(), this))
    , m_unit(new TextLabel(QString(), this)) {
    setCornerRadius(16);
    m_label->setFont(Theme::font(12));
    m_value->setFont(Theme::font(22, QFont::Bold));
    m_unit->setFont(Theme::font(12));
    auto* figure = new QHBoxLayout;
    figure->setSpacing(3);
    figure->addWidget(m_value, 0, Qt::AlignBaseline);
    figure->addWidget(m_unit, 0, Qt::AlignBaseline);
    figure->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    column->addWidget(m_label);
    column->addLayout(figure);
    refreshColors();
}

// Stores the whole StatText so value() returns what was set, and not what the labels show.
void StatCard::setValue(const StatText& text) {
    m_text = text;
    m_value->setText(text.value);
    m_unit->setText(text.unit);
    // The unit label is hidden when the unit is empty; for example, daysStat's "∞" has none.
    m_unit->setVisible(!text.unit.isEmpty());
    // Screen readers get the whole statistic as one string: the label, a space, then the value and
    // unit with no space between them, such as the label followed by " 12天".
    setAccessibleName(m_label->text() + QStringLiteral(" ") + text.value + text.unit);
}

QString StatCard::label() const {
    return m_label->text();
}

void StatCard::changeEvent(QEvent* event) {
    Card::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void StatCard::refreshColors() {
    const ColorScheme& s = Theme::colors();
    const QString muted = QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant));
    m_label->setStyleSheet(muted);
    m_unit->setStyleSheet(muted);
    m_value->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
}

// The title is the button's text and also its accessible name; the badge and value text go into
// the accessible description.
MenuTile::MenuTile(const QString& iconName, const QColor& iconColor, const QString& title,
                   QWidget* parent)
    : QAbstractButton(parent)
    , m_iconName(iconName)
    , m_iconColor(iconColor)
    , m_spin(new SpinnerAnimation(this)) {
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    // WA_Hover makes hover enter and leave events repaint the tile, which is what the underMouse()
    // highlight in paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    setFont(Theme::font(15));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MenuTile::setValueText(const QString& text) {
    m_value = text;
    updateDescription();
    update();
}

// A highlighted badge is drawn in amber with black text; otherwise it uses the error-container
// colours.
void MenuTile::setBadgeText(const QString& text, bool highlight) {
    m_badge = text;
    m_highlight = highlight;
    updateDescription();
    update();
}

// Switches the chevron for a spinner and runs or stops its animation.
void MenuTile::setBusy(bool busy) {
    m_busy = busy;
    m_spin->setRunning(busy);
    update();
}

// Joins the non-empty texts with a full-width comma, badge first and then value. For example,
// badge "3" and value "v1.0" give "3，v1.0", and both empty give an empty description.
void MenuTile::updateDescription() {
    QStringList parts;
    for (const QString& part : {m_badge, m_value}) {
        if (!part.isEmpty()) {
            parts.append(part);
        }
    }
    setAccessibleDescription(parts.join(QStringLiteral("，")));
}

// 320 px is only a preferred width: the Expanding horizontal policy lets the row take any width,
// while the height stays fixed at kTileHeight.
QSize MenuTile::sizeHint() const {
    return {320, kTileHeight};
}

// The row is painted in two directions: the icon from the left, and the chevron, value and badge
// from the right edge inward, each step moving the right limit left. The title then gets whatever
// space remains and is elided to fit it.
void MenuTile::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A faint overlay of onSurface marks the row, at 5% alpha on hover and 10% while pressed,
    // inset 2 px with 14 px corners.
    if (underMouse() || isDown()) {
        QColor hover = s.onSurface;
        hover.setAlphaF(isDown() ? 0.10 : 0.05);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 14, 14);
        painter.fillPath(shape, hover);
    }
    int x = 16;
    // The icon square starts 16 px from the left and is centred vertically; the title then starts
    // at 16 + 32 + 14 = 62 px.
    const QRectF box(x, (height() - kIconBox) / 2.0, kIconBox, kIconBox);
    QPainterPath square;
    square.addRoundedRect(box, 9, 9);
    painter.fillPath(square, m_iconColor);
    painter.drawPixmap(box.adjusted(7, 7, -7, -7).toRect(),
                       Icons::pixmap(m_iconName, Qt::white, 18, devicePixelRatioF()));
    x += kIconBox + 14;

    int right = width() - 16;
    // A 20 px slot, 16 px from the right edge; on a 320 px row it spans x 284 to 304.
    const QRect chevron(right - 20, (height() - 20) / 2, 20, 20);
    // While busy, the spinner takes the chevron's slot, shrunk by 2 px on each side.
    if (m_busy) {
        paintSpinner(painter, QRectF(chevron).adjusted(2, 2, -2, -2), s.primary, m_spin->angle(),
                     2.0);
    } else {
        painter.drawPixmap(chevron, Icons::pixmap(QStringLiteral("chevron_right"),
                                                  s.onSurfaceVariant, 20, devicePixelRatioF()));
    }
    // From here, the right limit sits 8 px left of the chevron; on a 320 px row that is 276.
    right = chevron.left() - 8;
    const QFont small = Theme::font(13);
    if (!m_value.isEmpty()) {
        painter.setFont(small);
        painter.setPen(s.onSurfaceVariant);
        const int width = QFontMetrics(small).horizontalAdvance(m_value);
        painter.drawText(QRect(right - width, 0, width, height()), Qt::AlignVCenter, m_value);
        // Each drawn item shifts the limit left by its width plus a 10 px gap.
        right -= width + 10;
    }
    if (!m_badge.isEmpty()) {
        const QFont badgeFont = Theme::font(11, QFont::DemiBold);
        // The badge pill is its text width plus 14 px of padding, 20 px tall, with fully rounded
        // 10 px ends.
        const int width = QFontMetrics(badgeFont).horizontalAdvance(m_badge) + 14;
        const QRectF pill(right - width, (height() - 20) / 2.0, width, 20);
        QPainterPath shape;
        shape.addRoundedRect(pill, 10, 10);
        painter.fillPath(shape, m_highlight ? QColor::fromRgba(kAmber) : s.errorContainer);
        painter.setFont(badgeFont);
        painter.setPen(m_highlight ? QColor(Qt::black) : s.onErrorContainer);
        painter.drawText(pill, Qt::AlignCenter, m_badge);
        right -= width + 10;
    }
    painter.setFont(font());
    painter.setPen(s.onSurface);
    // The width is floored at 0, so a crowded row draws an empty title rather than passing a
    // negative width.
    painter.drawText(QRect(x, 0, qMax(0, right - x), height()), Qt::AlignVCenter,
                     QFontMetrics(font()).elidedText(text(), Qt::ElideRight, qMax(0, right - x)));
}

}  // namespace veyra
