#pragma once

#include <QStringList>
#include <QtGlobal>

namespace veyra {

// Collects the console lines written while it exists.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    const QStringList& lines() const;

private:
    QtMessageHandler m_previous;
};

}  // namespace veyra
