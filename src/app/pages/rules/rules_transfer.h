#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace veyra {

class AppContainer;

// Backs the custom rules up to a file the user picks, and merges a picked backup back in after
// a confirmation. Messages appear over the page; a flow whose page has gone stops quietly.
class RulesTransfer : public QObject {
    Q_OBJECT
public:
    RulesTransfer(AppContainer& container, QWidget* page);

    QCoro::Task<> exportRules();
    QCoro::Task<> importRules();

private:
    AppContainer& m_container;
    QPointer<QWidget> m_page;
};

}  // namespace veyra
