#pragma once

#include "components/bottom_sheet.h"

#include <QList>

class QToolButton;

namespace veyra {

class AppRoutesNotifier;
class TapArea;

// "添加应用分流": the preset applications not yet routed, three to a row. A tap adds the
// preset's route and closes the sheet; "自建" closes it and asks for the custom-application
// dialog instead.
class AddAppSheet : public BottomSheet {
    Q_OBJECT
public:
    AddAppSheet(QWidget* anchor, AppRoutesNotifier& routes);

    const QList<TapArea*>& presetCells() const { return m_cells; }
    // "所有预设应用已添加" when no preset is left, else empty.
    QString emptyText() const { return m_emptyText; }
    QToolButton* customButton() const { return m_custom; }
    QToolButton* dismissButton() const { return m_dismiss; }

Q_SIGNALS:
    void customAppRequested();

private:
    QWidget* buildHeader();
    QWidget* buildGrid();

    AppRoutesNotifier& m_routes;
    QList<TapArea*> m_cells;
    QString m_emptyText;
    QToolButton* m_custom = nullptr;
    QToolButton* m_dismiss = nullptr;
};

}  // namespace veyra
