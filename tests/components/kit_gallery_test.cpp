/*
 * Builds one window showing every kit component (buttons, fields, tags, chips, switch and radio
 * rows, usage bars, an error state) in a two-column grid. For each theme it saves a screenshot of
 * the window with a toast on it, then shots with a bottom sheet and with a confirm dialog. The
 * colours of headings and captions are read from the theme when they are created. So the test
 * applies the theme first and then builds a fresh gallery for each mode.
 */
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "components/bottom_sheet.h"
#include "components/button.h"
#include "components/card.h"
#include "components/confirm_dialog.h"
#include "components/icons.h"
#include "components/state_view.h"
#include "components/switch_row.h"
#include "components/tag.h"
#include "components/text_field.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast.h"
#include "components/usage_bar.h"
#include "window_fixture.h"

namespace veyra {
namespace {

// Font at the given size in DemiBold, coloured by the current theme's onSurface colour through a
// style sheet. The colour is fixed at creation time, so a theme change after this call does not
// recolour the label.
QLabel* heading(const QString& text, int size, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(Theme::font(size, QFont::DemiBold));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(Theme::colors().onSurface)));
    return label;
}

// Same as heading, but at 13 points in the quieter onSurfaceVariant colour.
QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(Theme::font(13));
    label->setStyleSheet(
        QStringLiteral("color: %1;").arg(cssColor(Theme::colors().onSurfaceVariant)));
    return label;
}

// Returns a filled card whose layout already holds the title. The layout is written through body,
// so callers append their content below the heading. body must point to a writable pointer.
Card* titledCard(const QString& title, QWidget* parent, QVBoxLayout** body) {
    auto* card = new Card(CardStyle::filled, parent);
    *body = new QVBoxLayout(card);
    (*body)->setContentsMargins(20, 18, 20, 20);
    (*body)->setSpacing(12);
    (*body)->addWidget(heading(title, 16, card));
    return card;
}

// The first row shows the four variants side by side. The second shows states: busy, disabled,
// with an icon, and destructive.
QWidget* buttonsCard(QWidget* parent) {
    QVBoxLayout* body = nullptr;
    Card* card = titledCard(QStringLiteral("按钮"), parent, &body);
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    row->addWidget(new Button(QStringLiteral("登录"), ButtonVariant::filled, card));
    auto* tonal = new Button(QStringLiteral("获取验证码"), ButtonVariant::tonal, card);
    row->addWidget(tonal);
    row->addWidget(new Button(QStringLiteral("注册新账号"), ButtonVariant::outlined, card));
    row->addWidget(new Button(QStringLiteral("忘记密码？"), ButtonVariant::text, card));
    row->addStretch(1);
    body->addLayout(row);
    auto* second = new QHBoxLayout();
    second->setSpacing(10);
    auto* busy = new Button(QStringLiteral("重置密码"), ButtonVariant::filled, card);
    // Busy at build time, so the spinner appears in the screenshot.
    busy->setBusy(true);
    second->addWidget(busy);
    // A disabled tonal button labelled with a countdown, to show the disabled colours.
    auto* disabled = new Button(QStringLiteral("59s"), ButtonVariant::tonal, card);
    disabled->setEnabled(false);
    second->addWidget(disabled);
    auto* withIcon = new Button(QStringLiteral("连接"), ButtonVariant::filled, card);
    withIcon->setIconName(QStringLiteral("bolt"));
    second->addWidget(withIcon);
    auto* danger = new Button(QStringLiteral("退出应用"), ButtonVariant::text, card);
    danger->setDestructive(true);
    second->addWidget(danger);
    second->addStretch(1);
    body->addLayout(second);
    return card;
}

// Three fields: one filled in, one a password with an error text showing, and one empty with only
// its label.
QWidget* fieldsCard(QWidget* parent) {
    QVBoxLayout* body = nullptr;
    Card* card = titledCard(QStringLiteral("输入"), parent, &body);
    auto* email = new TextField(QStringLiteral("邮箱地址"), card);
    email->setLeadingIcon(QStringLiteral("mail"));
    email->setText(QStringLiteral("demo@veyra.app"));
    auto* password = new TextField(QStringLiteral("密码"), card);
    password->setLeadingIcon(QStringLiteral("lock"));
    // Password mode with a five-character text, next to its error text, to show the error state.
    password->setPasswordMode(true);
    password->setText(QStringLiteral("12345"));
    password->setErrorText(QStringLiteral("密码不能少于6位"));
    auto* invite = new TextField(QStringLiteral("邀请码（可选）"), card);
    invite->setLeadingIcon(QStringLiteral("gift"));
    body->addWidget(email);
    body->addWidget(password);
    body->addWidget(invite);
    return card;
}

// Tags in each tone, then badges with a small count (3) and a large count (128). Below them, a row
// of chips.
QWidget* tagsCard(QWidget* parent) {
    QVBoxLayout* body = nullptr;
    Card* card = titledCard(QStringLiteral("标签与徽标"), parent, &body);
    auto* tags = new QHBoxLayout();
    tags->setSpacing(8);
    tags->addWidget(new Tag(QStringLiteral("推荐"), TagTone::primary, card));
    tags->addWidget(new Tag(QStringLiteral("vless"), TagTone::neutral, card));
    tags->addWidget(new Tag(QStringLiteral("已支付"), TagTone::success, card));
    tags->addWidget(new Tag(QStringLiteral("即将到期"), TagTone::warning, card));
    tags->addWidget(new Tag(QStringLiteral("已过期"), TagTone::error, card));
    auto* badge = new Badge(card);
    badge->setCount(3);
    tags->addWidget(badge);
    auto* many = new Badge(card);
    many->setCount(128);
    tags->addWidget(many);
    tags->addStretch(1);
    body->addLayout(tags);
    auto* chips = new QHBoxLayout();
    chips->setSpacing(8);
    const QStringList periods = {QStringLiteral("月付"), QStringLiteral("季付"),
                                 QStringLiteral("年付")};
    for (const QString& period : periods) {
        auto* chip = new Chip(period, card);
        // Auto-exclusive chips allow only one checked at a time. The first period is the one
        // checked.
        chip->setAutoExclusive(true);
        chip->setChecked(period == periods.first());
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    body->addLayout(chips);
    return card;
}

// A section with two switch rows (one on, one off, one without a subtitle) and two radio rows with
// the first selected.
QWidget* settingsSection(QWidget* parent) {
    auto* section = new SectionFrame(QStringLiteral("连接设置"), parent);
    auto* tun =
        new SwitchRow(QStringLiteral("TUN 模式"), QStringLiteral("接管所有应用的流量"), section);
    tun->setIconName(QStringLiteral("shield"));
    // Sets the row on by the silent setter rather than a plain setChecked.
    tun->setCheckedSilently(true);
    auto* lan = new SwitchRow(QStringLiteral("局域网共享"), {}, section);
    lan->setIconName(QStringLiteral("devices"));
    section->addRow(tun);
    section->addRow(lan);
    auto* rules =
        new RadioRow(QStringLiteral("规则模式"), QStringLiteral("国内直连，国外走代理"), section);
    rules->setChecked(true);
    section->addRow(rules);
    section->addRow(new RadioRow(QStringLiteral("全局模式"), {}, section));
    return section;
}

// Three bars at 0.325, 0.78 and 0.952, each under a caption with the matching amounts.
QWidget* usageCard(QWidget* parent) {
    QVBoxLayout* body = nullptr;
    Card* card = titledCard(QStringLiteral("流量"), parent, &body);
    const QList<QPair<QString, double>> rows = {{QStringLiteral("32.5 GB / 100 GB"), 0.325},
                                                {QStringLiteral("78 GB / 100 GB"), 0.78},
                                                {QStringLiteral("95.2 GB / 100 GB"), 0.952}};
    for (const auto& [text, fraction] : rows) {
        body->addWidget(caption(text, card));
        auto* bar = new UsageBar(card);
        bar->setFraction(fraction);
        body->addWidget(bar);
    }
    return card;
}

// An outlined card holding a StateView in its error state. The minimum height of 190 gives the
// error layout room.
QWidget* stateCard(QWidget* parent) {
    auto* card = new Card(CardStyle::outlined, parent);
    auto* body = new QVBoxLayout(card);
    body->setContentsMargins(4, 4, 4, 4);
    auto* view = new StateView(card);
    view->showError(QStringLiteral("连接超时，请检查网络"));
    view->setMinimumHeight(190);
    body->addWidget(view);
    return card;
}

// The whole kit on one window, as the screens will use it.
std::unique_ptr<QWidget> buildGallery() {
    auto window = std::make_unique<QWidget>();
    // The auto-filled background is what makes pixel (4, 4) show the surface colour the test
    // checks.
    window->setAutoFillBackground(true);
    window->resize(1100, 760);
    // Row 0 is the title across both columns. Row 1 holds the left and right columns, widened in a
    // ratio of 11 to 9.
    auto* grid = new QGridLayout(window.get());
    grid->setContentsMargins(32, 28, 32, 28);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(18);
    auto* title = new QHBoxLayout();
    title->setSpacing(10);
    auto* logo = new QLabel(window.get());
    logo->setPixmap(Icons::pixmap(QStringLiteral("shield"), Theme::colors().primary, 30,
                                  window->devicePixelRatioF()));
    title->addWidget(logo);
    title->addWidget(heading(QStringLiteral("Veyra 组件"), 24, window.get()));
    title->addStretch(1);
    grid->addLayout(title, 0, 0, 1, 2);
    auto* left = new QVBoxLayout();
    left->setSpacing(18);
    left->addWidget(buttonsCard(window.get()));
    left->addWidget(fieldsCard(window.get()));
    left->addWidget(tagsCard(window.get()));
    left->addStretch(1);
    auto* right = new QVBoxLayout();
    right->setSpacing(18);
    right->addWidget(settingsSection(window.get()));
    right->addWidget(usageCard(window.get()));
    right->addWidget(stateCard(window.get()));
    right->addStretch(1);
    grid->addLayout(left, 1, 0);
    grid->addLayout(right, 1, 1);
    grid->setColumnStretch(0, 11);
    grid->setColumnStretch(1, 9);
    return window;
}

// Writes into docs/screenshots when VEYRA_WRITE_SCREENSHOTS is set, else into a scratch folder,
// so an ordinary test run leaves the tree alone.
QString screenshotDir(const QTemporaryDir& scratch) {
    // Only the presence of the variable matters, not its value.
    if (qEnvironmentVariableIsSet("VEYRA_WRITE_SCREENSHOTS")) {
        // VEYRA_SOURCE_DIR is a string literal joined to the path at compile time.
        return QStringLiteral(VEYRA_SOURCE_DIR "/docs/screenshots");
    }
    return scratch.path();
}

// The sheet and the dialog over the gallery, one picture each.
void saveOverlayShots(QWidget* gallery, ThemeMode mode, const QString& dir) {
    const QString suffix =
        mode == ThemeMode::light ? QStringLiteral("_light.png") : QStringLiteral("_dark.png");
    auto* sheet = new BottomSheet(gallery, QStringLiteral("路由模式"));
    auto* choices = new QWidget();
    auto* column = new QVBoxLayout(choices);
    column->setContentsMargins(0, 0, 0, 0);
    auto* rules =
        new RadioRow(QStringLiteral("规则模式"), QStringLiteral("国内直连，国外走代理"), choices);
    rules->setChecked(true);
    column->addWidget(rules);
    column->addWidget(
        new RadioRow(QStringLiteral("全局模式"), QStringLiteral("所有流量走代理"), choices));
    column->addWidget(
        new RadioRow(QStringLiteral("直连模式"), QStringLiteral("不使用代理"), choices));
    sheet->setContent(choices);
    // The sheet is parented to the gallery, so its grab includes the overlay. The 400 ms wait lets
    // it finish opening before the picture is taken.
    sheet->open();
    QTest::qWait(400);
    EXPECT_TRUE(gallery->grab().save(QDir(dir).filePath(QStringLiteral("kit_sheet") + suffix)));
    // Closed as dismissed before the dialog opens, so each shot holds one overlay.
    sheet->closeWithResult(ModalOverlay::kDismissed);

    auto* dialog =
        new ConfirmDialog(gallery, QStringLiteral("退出 Veyra"), QStringLiteral("选择操作方式"));
    // Two actions with results 1 and 0. The first also gets the extra true flag, as the dialog in
    // the overlay test does.
    dialog->addAction(QStringLiteral("退出应用"), ButtonVariant::text, 1, true);
    dialog->addAction(QStringLiteral("后台运行"), ButtonVariant::filled, 0);
    dialog->open();
    QTest::qWait(400);
    EXPECT_TRUE(gallery->grab().save(QDir(dir).filePath(QStringLiteral("kit_dialog") + suffix)));
    dialog->closeWithResult(0);
    // Lets the dialog finish closing before the caller moves on.
    QTest::qWait(300);
}

// Each pass applies the theme first, then builds a new gallery, because the components take their
// colours when they are built.
TEST(KitGalleryTest, RendersInLightAndDark) {
    QTemporaryDir scratch;
    // Theme::apply needs a QApplication, not just a core application.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        Theme::apply(*app, mode);
        std::unique_ptr<QWidget> gallery = buildGallery();
        gallery->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(gallery.get()));
        ToastOptions options;
        options.actionText = QStringLiteral("查看");
        // A minute-long toast is certain to still be showing when the grab is taken.
        options.durationMs = 60000;
        Toast::show(gallery.get(), QStringLiteral("验证码已发送，请查收邮件"), options);
        QTest::qWait(400);
        const QImage image = gallery->grab().toImage();
        // The window is painted in the scheme's surface colour.
        EXPECT_EQ(image.pixelColor(4, 4).rgb(), Theme::colors().surface.rgb());
        const QString name = mode == ThemeMode::light ? QStringLiteral("kit_light.png")
                                                      : QStringLiteral("kit_dark.png");
        // Each call to screenshotDir returns the same folder for the same scratch directory, so
        // all shots of a run land together.
        EXPECT_TRUE(image.save(QDir(screenshotDir(scratch)).filePath(name)));
        saveOverlayShots(gallery.get(), mode, screenshotDir(scratch));
    }
    // Leaves the light theme applied after the test, whichever mode ran last.
    Theme::apply(*app, ThemeMode::light);
}

}  // namespace
}  // namespace veyra
