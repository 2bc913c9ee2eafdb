#pragma once

#include "providers/app_enums.h"

#include <QObject>

class QTranslator;

namespace veyra {

class LocaleNotifier;

// Keeps the toolkit's own texts (the text fields' context menu, standard dialogs) and the
// default locale in the language of the setting. The app's own texts are Chinese either way.
class LocaleController : public QObject {
    Q_OBJECT
public:
    LocaleController(LocaleNotifier& locale, QObject* parent = nullptr);
    ~LocaleController() override;

    // Applies the current setting and follows its changes.
    void start();
    // The locale applied last.
    AppLocale current() const { return m_current; }
    // Whether the toolkit's translation for it could be loaded (false without the package).
    bool hasBuiltinTranslation() const { return m_installed; }

private:
    void apply(AppLocale locale);

    LocaleNotifier& m_locale;
    QTranslator* m_translator = nullptr;
    AppLocale m_current = AppLocale::zh;
    bool m_installed = false;
};

}  // namespace veyra
