/*
 * Centres a Spinner on an otherwise empty page, the router's splash page.
 */
#include "pages/root/splash_screen.h"

#include "components/spinner.h"

#include <QVBoxLayout>

namespace veyra {

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent), m_spinner(new Spinner(36, this)) {
    setObjectName(QStringLiteral("splashScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
}

}  // namespace veyra
