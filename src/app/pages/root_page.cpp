/*
 * Lays out the welcome page: a centred product title in an enlarged DemiBold font, and a muted
 * subtitle below it. Stretches above and below keep both in the vertical middle. The container
 * reference is only stored, for callers to read.
 */
#include "pages/root_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace veyra {

namespace {

constexpr qreal kTitleScale = 2.6;

QLabel* makeTitle(QWidget* parent) {
    auto* title = new QLabel(QStringLiteral("Veyra"), parent);
    title->setObjectName(QStringLiteral("rootTitle"));
    QFont font = title->font();
    // Scales the inherited size: a 10 pt default becomes 26 pt.
    font.setPointSizeF(font.pointSizeF() * kTitleScale);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    return title;
}

}  // namespace

RootPage::RootPage(AppContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container) {
    setObjectName(QStringLiteral("rootPage"));
    auto* subtitle = new QLabel(QStringLiteral("欢迎使用"), this);
    subtitle->setObjectName(QStringLiteral("rootSubtitle"));
    subtitle->setAlignment(Qt::AlignCenter);
    // Uses a palette role instead of a fixed colour, so the subtitle takes its colour from the
    // current palette.
    subtitle->setForegroundRole(QPalette::PlaceholderText);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(makeTitle(this));
    layout->addSpacing(8);
    layout->addWidget(subtitle);
    layout->addStretch();
}

}  // namespace veyra
