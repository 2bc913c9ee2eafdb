#pragma once

#include <QWidget>

#include "components/card.h"
#include "panel/models/backpack.h"

class QGridLayout;

namespace veyra {

class Button;
class TextLabel;
class UsageBar;

// A label at the left and its value right-aligned.
class InfoRow : public QWidget {
    Q_OBJECT
public:
    InfoRow(const QString& label, const QString& value, QWidget* parent = nullptr);
    QString label() const;
    QString value() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();
    TextLabel* m_label;
    TextLabel* m_value;
};

// A section title with its icon ("当前激活", "背包中（n个）").
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    SectionHeader(const QString& title, const QString& iconName, QWidget* parent = nullptr);
    QString title() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();
    QString m_iconName;
    QWidget* m_icon;
    TextLabel* m_title;
};

// The plan in use: name with "激活中", expiry, days left and its traffic bar.
class ActiveCard : public Card {
    Q_OBJECT
public:
    explicit ActiveCard(const BackpackItem& item, QWidget* parent = nullptr);

    QString rowValue(const QString& label) const;
    QString trafficText() const;
    QString remainingText() const;
    UsageBar* usageBar() const { return m_bar; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();
    TextLabel* m_name;
    TextLabel* m_trafficCaption;
    TextLabel* m_traffic;
    UsageBar* m_bar;
    TextLabel* m_remaining;
};

// A plan waiting in the backpack, with "切换使用" (enabled only while switching is allowed).
class StandbyCard : public Card {
    Q_OBJECT
public:
    StandbyCard(const BackpackItem& item, bool switchAllowed, QWidget* parent = nullptr);

    const BackpackItem& item() const { return m_item; }
    Button* switchButton() const { return m_switch; }
    QString rowValue(const QString& label) const;

Q_SIGNALS:
    void switchRequested(const veyra::BackpackItem& item);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();
    BackpackItem m_item;
    TextLabel* m_name;
    Button* m_switch;
};

// "本月已切换，下次可切换时间：…" in the error-container colours.
class SwitchLimitBanner : public Card {
    Q_OBJECT
public:
    explicit SwitchLimitBanner(const QString& nextSwitch, QWidget* parent = nullptr);
    QString text() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();
    QWidget* m_icon;
    TextLabel* m_text;
};

}  // namespace veyra
