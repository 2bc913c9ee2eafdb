/*
 * Declares the backpack page: the Face enum used by the stacked layout, the load and activate
 * coroutines, and accessors that expose its current face and child widgets. It also declares the
 * close signal, which the opener connects to pop the page.
 */
#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "panel/models/backpack.h"

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace veyra {

class ActiveCard;
class AppContainer;
class Button;
class PageHeader;
class Spinner;
class StandbyCard;
class SwitchLimitBanner;
class TextLabel;

// "套餐背包": the plan in use, the plans waiting, and the once-a-month switch between them. The
// panel enforces the monthly rule; the page only reflects it.
class BackpackPage : public QWidget {
    Q_OBJECT
public:
    // The order must match the order in which faces are added to m_faces, since face() casts the
    // stack index back to this enum.
    enum class Face { progress, error, empty, list };

    explicit BackpackPage(AppContainer& container, QWidget* parent = nullptr);

    QCoro::Task<> load();
    // Asks, switches to item, refreshes the session and reloads.
    QCoro::Task<> activate(BackpackItem item);

    Face face() const;
    QString errorText() const;
    PageHeader* header() const { return m_header; }
    Button* refreshButton() const { return m_refresh; }
    Button* retryButton() const { return m_retry; }
    ActiveCard* activeCard() const;
    QList<StandbyCard*> standbyCards() const;
    SwitchLimitBanner* limitBanner() const;
    QStringList sectionTitles() const;

Q_SIGNALS:
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildErrorFace();
    QWidget* buildEmptyFace();
    void refreshBody();
    void fillList(const BackpackResult& result);
    void refreshColors();

    AppContainer& m_container;
    // True from the start because the constructor begins a load right away.
    bool m_loading = true;
    bool m_switching = false;
    // This is the last successful result. A later failed load leaves it in place.
    std::optional<BackpackResult> m_result;
    std::optional<QString> m_error;
    // Incremented by each load(). A reply whose captured value no longer matches is ignored.
    quint64 m_generation = 0;

    PageHeader* m_header;
    Button* m_refresh;
    QStackedLayout* m_faces;
    Spinner* m_spinner;
    TextLabel* m_errorLabel;
    Button* m_retry;
    QWidget* m_emptyIcon;
    TextLabel* m_emptyTitle;
    TextLabel* m_emptyHint;
    QScrollArea* m_scroll;
    QWidget* m_list;
    QVBoxLayout* m_listColumn;
    // Guarded because fillList deletes and re-creates the hint.
    QPointer<TextLabel> m_hint;
};

}  // namespace veyra
