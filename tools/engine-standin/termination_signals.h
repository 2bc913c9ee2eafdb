#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace standin {

// Turns SIGTERM and SIGINT into a Qt signal on the event loop, or ignores them altogether.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(bool ignore, QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void requested();

private:
    void drain();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace standin
