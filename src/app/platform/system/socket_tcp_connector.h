#pragma once

#include "platform/tcp_connector.h"

namespace veyra {

// Connects with a QTcpSocket and follows its state, so a refusal ends the attempt as soon as
// it arrives; only an address that never answers waits for the time-out.
class SocketTcpConnector : public TcpConnector {
public:
    QCoro::Task<TcpConnectResult> connect(QString host, quint16 port,
                                          std::chrono::milliseconds timeout) override;
};

}  // namespace veyra
