/*
 * Checks that LocaleController installs the toolkit's own translations for the chosen language,
 * swaps them when the setting changes, and removes them when it is destroyed. Qt's line-edit Copy
 * entry serves as the probe.
 */
#include "pages/root/locale_controller.h"

#include "platform/memory/memory_preferences_store.h"
#include "providers/setting_notifiers.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

namespace veyra {
namespace {

QString copyAction() {
    // Returns the source text unchanged when no installed translator has this entry.
    return QCoreApplication::translate("QLineEdit", "&Copy");
}

TEST(LocaleController, TheToolkitsOwnTextsFollowTheLanguageSetting) {
    auto preferences = std::make_shared<MemoryPreferencesStore>();
    LocaleNotifier setting(preferences);
    {
        LocaleController controller(setting);
        controller.start();
        // Stops here when the system lacks the toolkit's translation files.
        ASSERT_TRUE(controller.hasBuiltinTranslation())
            << "the toolkit's translations are missing (package qt6-translations-l10n)";
        EXPECT_EQ(controller.current(), AppLocale::zh);
        EXPECT_EQ(QLocale().language(), QLocale::Chinese);
        EXPECT_NE(copyAction(), QStringLiteral("&Copy"));
        EXPECT_TRUE(copyAction().contains(QStringLiteral("复制"))) << copyAction().toStdString();

        setting.set(AppLocale::en);
        EXPECT_EQ(controller.current(), AppLocale::en);
        EXPECT_EQ(QLocale().language(), QLocale::English);
        EXPECT_EQ(copyAction(), QStringLiteral("&Copy"));

        setting.set(AppLocale::zh);
        EXPECT_TRUE(copyAction().contains(QStringLiteral("复制")));
    }
    // Gone with its controller: nothing stays installed behind it.
    EXPECT_EQ(copyAction(), QStringLiteral("&Copy"));
    // Resets the default locale, so later tests start from the C locale.
    QLocale::setDefault(QLocale::c());
}

}  // namespace
}  // namespace veyra
