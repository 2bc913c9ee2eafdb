/*
 * Turns the app's locale setting into a QLocale, makes that the default and installs the toolkit's
 * qtbase translation for it. start applies the current setting once and then again on every
 * change. The controller owns at most one installed translator and removes it when destroyed.
 */
#include "pages/root/locale_controller.h"

#include "providers/setting_notifiers.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace veyra {

namespace {

// Every value other than en falls back to Chinese (China).
QLocale qtLocale(AppLocale locale) {
    return locale == AppLocale::en ? QLocale(QLocale::English, QLocale::UnitedStates)
                                   : QLocale(QLocale::Chinese, QLocale::China);
}

}  // namespace

LocaleController::LocaleController(LocaleNotifier& locale, QObject* parent)
    : QObject(parent), m_locale(locale) {}

LocaleController::~LocaleController() {
    if (m_translator != nullptr) {
        QCoreApplication::removeTranslator(m_translator);
    }
}

void LocaleController::start() {
    apply(m_locale.state());
    connect(&m_locale, &LocaleNotifier::changed, this, [this] { apply(m_locale.state()); });
}

void LocaleController::apply(AppLocale locale) {
    m_current = locale;
    const QLocale qt = qtLocale(locale);
    QLocale::setDefault(qt);
    // The previous translator is removed and deleted before the next load, so at most one is ever
    // installed.
    if (m_translator != nullptr) {
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
        m_translator = nullptr;
    }
    auto translator = std::make_unique<QTranslator>();
    m_installed = translator->load(qt, QStringLiteral("qtbase"), QStringLiteral("_"),
                                   QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // If no qtbase file exists for the locale, nothing is installed and the unique_ptr deletes the
    // unused translator.
    if (m_installed) {
        m_translator = translator.release();
        QCoreApplication::installTranslator(m_translator);
    }
}

}  // namespace veyra
