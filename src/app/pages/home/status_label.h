#pragma once

#include <QWidget>

#include "pages/home/home_format.h"

class QLabel;

namespace veyra {

// The connection's state in words: a large status word, a secondary line when there is one and,
// while connected with a known exit address, that address after a location icon.
class StatusLabel : public QWidget {
    Q_OBJECT
public:
    explicit StatusLabel(QWidget* parent = nullptr);

    // Touches only the lines whose text or colour changed.
    void setStatus(const StatusText& status, const std::optional<QString>& exitIp);

    QString word() const;
    QString detail() const;
    // Empty when the address line is hidden.
    QString exitIp() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    QLabel* m_word;
    QLabel* m_detail;
    QWidget* m_ipRow;
    QLabel* m_ipIcon;
    QLabel* m_ip;
    StatusTone m_tone = StatusTone::muted;
};

}  // namespace veyra
