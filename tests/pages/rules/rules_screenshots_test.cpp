/*
 * Renders the rules page, its sheets and its dialog to PNG files, with data seeded so the pictures
 * look filled. RulesScreenshots extends the rules fixture. It forces the light theme, adds proxy
 * and direct rules, three app routes and one LAN interface. Each test then moves the page through
 * several states and saves an image after each, into the folder screenshotDir picks. Every save
 * first waits briefly so queued updates can run.
 */
#include <QAbstractButton>
#include <QDir>
#include <QHostAddress>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTemporaryDir>

#include "components/text_field.h"
#include "pages/rules/add_app_sheet.h"
#include "pages/rules/app_options_sheet.h"
#include "pages/rules/custom_app_dialog.h"
#include "pages/rules/rules_widgets.h"
#include "providers/app_presets.h"
#include "rules_ui_fixture.h"

namespace veyra::rules_ui_test {
namespace {

// Writes into docs/screenshots when VEYRA_WRITE_SCREENSHOTS is set, else into a scratch folder,
// so an ordinary test run leaves the tree alone.
QString screenshotDir(const QTemporaryDir& scratch) {
    if (qEnvironmentVariableIsSet("VEYRA_WRITE_SCREENSHOTS")) {
        return QStringLiteral(VEYRA_SOURCE_DIR "/docs/screenshots");
    }
    return scratch.path();
}

class RulesScreenshots : public RulesUiTest {
protected:
    void SetUp() override {
        RulesUiTest::SetUp();
        // Applies the light theme first, so the first images do not depend on whatever theme an
        // earlier test left applied.
        Theme::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()), ThemeMode::light);
        m_dir = QDir(screenshotDir(m_scratch));
        auto& proxy = m_container->customProxyRulesProvider();
        proxy.add(QStringLiteral("openai.com"));
        proxy.add(QStringLiteral("github.com"));
        proxy.add(QStringLiteral("91.108.4.0/22"));
        auto& direct = m_container->customDirectRulesProvider();
        direct.add(QStringLiteral("company.internal"));
        direct.add(QStringLiteral("10.8.0.0/16"));
        // Preset 0 gets a node so its row shows a node name. Preset 5 is paused and set to direct,
        // so a faint row with an action label appears too.
        AppRoute netflix = appPresets()[0].toRoute();
        netflix.serverId = 1;
        netflix.serverName = QStringLiteral("🇭🇰 香港 01 · IPLC");
        m_container->appRoutesProvider().add(netflix);
        m_container->appRoutesProvider().add(appPresets()[2].toRoute());
        AppRoute paused = appPresets()[5].toRoute();
        paused.enabled = false;
        paused.action = AppRoute::actionDirect();
        m_container->appRoutesProvider().add(paused);
        m_platform.networkInterfaces->setInterfaces({NetworkInterfaceInfo{
            QStringLiteral("en0"), false, {QHostAddress(QStringLiteral("192.168.1.23"))}}});
    }

    // The whole scrolling page, top to bottom.
    void saveFullPage(const QString& name) {
        QTest::qWait(300);
        QWidget* content = page().scrollArea()->widget();
        // Resizes the content to its full height at the viewport's width, so the grab includes
        // what would otherwise need scrolling.
        content->resize(page().scrollArea()->viewport()->width(), content->sizeHint().height());
        const QImage image = content->grab().toImage();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(m_dir.filePath(name)));
    }

    void saveWindow(const QString& name) {
        QTest::qWait(300);
        const QImage image = m_window->grab().toImage();
        // Window grabs must match the fixture's 960×680 window.
        EXPECT_EQ(image.size(), QSize(960, 680));
        EXPECT_TRUE(image.save(m_dir.filePath(name)));
    }

    QTemporaryDir m_scratch;
    QDir m_dir;
};

TEST_F(RulesScreenshots, TabsInLightAndDark) {
    // A connected tunnel and TUN mode on put the notice and warning into the first image. Both are
    // turned off before the next image.
    tunnel().become(TunnelStatus::connected);
    m_container->tunModeProvider().setValue(true);
    page()
        .customRules()
        ->ruleField(CustomRulesSection::proxyTab)
        ->setText(QStringLiteral("example.org"));
    saveFullPage(QStringLiteral("rules_proxy_light.png"));

    tunnel().become(TunnelStatus::disconnected);
    m_container->tunModeProvider().setValue(false);
    page().customRules()->selectTab(CustomRulesSection::appsTab);
    saveFullPage(QStringLiteral("rules_apps_light.png"));

    m_container->lanProxyEnabledProvider().setValue(true);
    m_container->proxyModeProvider().set(ProxyMode::direct);
    page().customRules()->selectTab(CustomRulesSection::directTab);
    // The LAN cards appear only after the address lookup ends, so the image waits for it.
    ASSERT_TRUE(eventually([&] { return !m_container->localIpProvider().isLoading(); }));
    saveFullPage(QStringLiteral("rules_direct_light.png"));

    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    const QPointer<CustomRulesSection> before = page().customRules();
    Theme::apply(*app, ThemeMode::dark);
    // The theme change builds a new section, so the apps tab is selected again on the new one.
    ASSERT_TRUE(eventually([&] { return page().customRules() != before.data(); }));
    page().customRules()->selectTab(CustomRulesSection::appsTab);
    saveFullPage(QStringLiteral("rules_dark.png"));
}

TEST_F(RulesScreenshots, SheetsAndDialog) {
    page().openAddAppSheet();
    ASSERT_NE(openOverlay<AddAppSheet>(), nullptr);
    saveWindow(QStringLiteral("rules_add_app_sheet_light.png"));
    // Each overlay is dismissed and awaited gone before the next one opens, so it does not show in
    // the next window grab.
    openOverlay<AddAppSheet>()->closeWithResult(ModalOverlay::kDismissed);
    ASSERT_TRUE(overlayGone<AddAppSheet>());

    page().openCustomAppDialog();
    auto* dialog = openOverlay<CustomAppDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->nameField()->setText(QStringLiteral("公司内网"));
    // Picks the fifth colour button and types two domains so the image shows a filled form.
    dialog->colorButtons()[4]->click();
    dialog->domainsEdit()->setPlainText(QStringLiteral("corp.example.com\nwiki.corp.example.com"));
    saveWindow(QStringLiteral("rules_custom_app_dialog_light.png"));
    dialog->closeWithResult(ModalOverlay::kDismissed);
    ASSERT_TRUE(overlayGone<CustomAppDialog>());

    page().openAppOptions(m_container->appRoutesProvider().state().front());
    auto* options = openOverlay<AppOptionsSheet>();
    ASSERT_NE(options, nullptr);
    // Expands the domain list for the image.
    options->domainsToggle()->click();
    saveWindow(QStringLiteral("rules_app_options_light.png"));
}

}  // namespace
}  // namespace veyra::rules_ui_test
