#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>

namespace veyra {

struct TcpConnectResult {
    bool connected = false;
    std::chrono::milliseconds elapsed{0};  // from the start to success or failure
    QString error;                         // empty on success
};

// Opens a TCP connection and closes it again. A refused connection fails as soon as the refusal
// arrives, not at the time-out.
class TcpConnector {
public:
    virtual ~TcpConnector() = default;
    virtual QCoro::Task<TcpConnectResult> connect(QString host, quint16 port,
                                                  std::chrono::milliseconds timeout) = 0;
};

}  // namespace veyra
