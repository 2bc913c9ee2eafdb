#pragma once

#include <QFrame>

class QHBoxLayout;
class QVBoxLayout;

namespace veyra {

// The frame every section of the rules page shares: a header with an icon, a bold title, a
// lighter subtitle, an optional badge at the right end and an optional note line, then the
// section's rows separated by thin dividers.
class SectionBlock : public QFrame {
    Q_OBJECT
public:
    SectionBlock(const QString& iconName, const QString& title, const QString& subtitle,
                 QWidget* parent = nullptr);

    void setBadge(const QString& text);
    void setNote(const QString& text);
    // Appends a row under a divider; the block takes it over.
    void addRow(QWidget* row);
    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_column;
    QVBoxLayout* m_header;
    QHBoxLayout* m_titleRow;
    QString m_title;
};

}  // namespace veyra
