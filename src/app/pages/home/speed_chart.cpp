/*
 * Shows live download and upload rates above a chart of recent samples. SpeedChartCard stores the
 * latest rates set from outside. On each tick of its own timer it appends them to a sample buffer
 * and passes the buffer to SpeedChart, which repaints only when the new samples would draw
 * differently. speedChartGeometry decides whether to draw nothing, a flat baseline or the two
 * curves, and computes the paths. setSelfTimed(false) stops the timer.
 */
#include "pages/home/speed_chart.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "components/card.h"
#include "components/icons.h"
#include "components/paint_helpers.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/home/home_format.h"

namespace veyra {

namespace {

const QColor kGreen(0xFF22C55E);
const QColor kBlue(0xFF3B82F6);

}  // namespace

SpeedChart::SpeedChart(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("速度曲线"));
}

// drawsAlike compares against the previous samples before they are replaced. The samples are
// stored either way, so the next comparison starts from the latest list.
void SpeedChart::setSamples(const QList<SpeedSample>& samples) {
    const bool alike = drawsAlike(samples, m_samples);
    m_samples = samples;
    if (!alike) {
        update();
    }
}

void SpeedChart::paintEvent(QPaintEvent*) {
    const SpeedChartGeometry geometry = speedChartGeometry(m_samples, QSizeF(size()));
    if (geometry.kind == SpeedChartGeometry::Kind::nothing) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A baseline result draws only a faint flat line at the height the geometry gives, with no
    // curves.
    if (geometry.kind == SpeedChartGeometry::Kind::baseline) {
        painter.setPen(QPen(withAlpha(kGreen, 0.15), 1));
        painter.drawLine(QPointF(0, geometry.baselineY), QPointF(width(), geometry.baselineY));
        return;
    }
    // The gradient spans the widget's height and fades from 28% to almost clear, so the area under
    // the download line fades toward the bottom.
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, withAlpha(kGreen, 0.28));
    fill.setColorAt(1, withAlpha(kGreen, 0.01));
    painter.fillPath(geometry.downloadArea, fill);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kGreen, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(geometry.download.path);
    // Upload is drawn last, thinner and translucent, over the download fill and line.
    painter.setPen(QPen(withAlpha(kBlue, 0.65), 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(geometry.upload.path);
}

SpeedChartCard::SpeedChartCard(QWidget* parent)
    : QWidget(parent)
    , m_card(new Card(CardStyle::filled, this))
    , m_downIcon(new QLabel(m_card))
    , m_downCaption(new TextLabel(QStringLiteral("下载"), m_card))
    , m_downRate(new TextLabel({}, m_card))
    , m_upIcon(new QLabel(m_card))
    , m_upCaption(new TextLabel(QStringLiteral("上传"), m_card))
    , m_upRate(new TextLabel({}, m_card))
    , m_chart(new SpeedChart(m_card))
    , m_timer(new QTimer(this)) {
    m_card->setCornerRadius(16);
    for (QLabel* label : {m_downCaption, m_upCaption}) {
        label->setFont(Theme::font(12));
    }
    for (QLabel* label : {m_downRate, m_upRate}) {
        label->setFont(Theme::font(13, QFont::DemiBold));
    }
    auto* header = new QHBoxLayout;
    header->setSpacing(4);
    header->addWidget(m_downIcon);
    header->addWidget(m_downCaption);
    header->addSpacing(4);
    header->addWidget(m_downRate);
    header->addStretch(1);
    header->addWidget(m_upIcon);
    header->addWidget(m_upCaption);
    header->addSpacing(4);
    header->addWidget(m_upRate);
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    column->addLayout(header);
    column->addWidget(m_chart);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_card);

    // setRates(0, 0) fills the labels, and sample() records a first point at once, so the chart
    // has data before the first tick.
    setRates(0, 0);
    refreshColors();
    sample();
    m_timer->setInterval(kSampleIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &SpeedChartCard::sample);
    m_timer->start();
}

// The stored rates reach the chart only at the next sample.
void SpeedChartCard::setRates(qint64 download, qint64 upload) {
    m_download = download;
    m_upload = upload;
    const QString down = formatRate(download);
    const QString up = formatRate(upload);
    // Labels and accessible names change only when the formatted text does, so equal readings
    // cause no label update.
    if (m_downRate->text() != down) {
        m_downRate->setText(down);
        m_downRate->setAccessibleName(QStringLiteral("下载 ") + down);
    }
    if (m_upRate->text() != up) {
        m_upRate->setText(up);
        m_upRate->setAccessibleName(QStringLiteral("上传 ") + up);
    }
}

QString SpeedChartCard::downloadText() const {
    return m_downRate->text();
}

QString SpeedChartCard::uploadText() const {
    return m_upRate->text();
}

// Each tick appends the rates last set, even when they are unchanged, so a steady rate still moves
// the chart along.
void SpeedChartCard::sample() {
    m_samples.append({m_download, m_upload});
    m_chart->setSamples(m_samples.samples());
}

// isSelfTimed reads the timer's own state, so a repeated call changes nothing.
void SpeedChartCard::setSelfTimed(bool selfTimed) {
    if (selfTimed == isSelfTimed()) {
        return;
    }
    if (selfTimed) {
        m_timer->start();
    } else {
        m_timer->stop();
    }
}

bool SpeedChartCard::isSelfTimed() const {
    return m_timer->isActive();
}

void SpeedChartCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

// The arrow icons and rate texts keep fixed green and blue in both themes; only the captions
// follow the scheme.
void SpeedChartCard::refreshColors() {
    const ColorScheme& s = Theme::colors();
    const qreal ratio = devicePixelRatioF();
    m_downIcon->setPixmap(Icons::pixmap(QStringLiteral("arrow_downward"), kGreen, 14, ratio));
    m_upIcon->setPixmap(Icons::pixmap(QStringLiteral("arrow_upward"), kBlue, 14, ratio));
    const QString muted = colorRule(s.onSurfaceVariant);
    m_downCaption->setStyleSheet(muted);
    m_upCaption->setStyleSheet(muted);
    m_downRate->setStyleSheet(colorRule(kGreen));
    m_upRate->setStyleSheet(colorRule(kBlue));
}

}  // namespace veyra
