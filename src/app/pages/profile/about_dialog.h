#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

namespace veyra {

class AppContainer;

// The text of the about dialog: the app's version, the engine's version line ("未找到 sing-box
// 引擎" when none answered) and the licences.
QString aboutText(const QString& appVersion, const QString& engineVersion);

// The standard about dialog over anchor's window. It reads the engine's version first (once per
// engine), and offers "打开日志目录" when the app keeps a log file.
QCoro::Task<> showAboutDialog(QWidget* anchor, AppContainer& container);

}  // namespace veyra
