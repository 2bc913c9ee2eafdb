#pragma once

#include <QWidget>

#include "pages/home/speed_samples.h"

class QLabel;
class QTimer;

namespace veyra {

class Card;

// The chart area: the download series as a filled green curve, the upload series as a blue
// line over it.
class SpeedChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 62;

    explicit SpeedChart(QWidget* parent = nullptr);

    // Repaints only when the picture changes.
    void setSamples(const QList<SpeedSample>& samples);
    const QList<SpeedSample>& samples() const { return m_samples; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<SpeedSample> m_samples;
};

// The live speeds: the download and upload rates over the chart, which takes one sample as it
// is made and one every second after that.
class SpeedChartCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSampleIntervalMs = 1000;

    explicit SpeedChartCard(QWidget* parent = nullptr);

    // The tunnel's latest rates, bytes per second.
    void setRates(qint64 download, qint64 upload);
    SpeedChart* chart() const { return m_chart; }
    QString downloadText() const;
    QString uploadText() const;
    // Takes a sample now (the timer calls this every second).
    void sample();
    // Whether the card's own timer samples; an owner with a once-a-second tick of its own turns
    // it off and calls sample() from that tick, so the window repaints once a second, not twice.
    void setSelfTimed(bool selfTimed);
    bool isSelfTimed() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    Card* m_card;
    QLabel* m_downIcon;
    QLabel* m_downCaption;
    QLabel* m_downRate;
    QLabel* m_upIcon;
    QLabel* m_upCaption;
    QLabel* m_upRate;
    SpeedChart* m_chart;
    QTimer* m_timer;
    SpeedSamples m_samples;
    qint64 m_download = 0;
    qint64 m_upload = 0;
};

}  // namespace veyra
